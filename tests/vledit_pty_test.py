#!/usr/bin/env python3
# vledit driven through a real pseudo-terminal as a sysop would use it:
# colours, the clear screen, the line editing keys, Ctrl-C and a pause cut short.
# Usage: vledit_pty_test.py PATH_TO_VLEDIT
import os
import sys
import time
import unittest

from pty_session import PtySession

VLEDIT = None

RED = b"\x1b[0;31;40m"
GREEN = b"\x1b[0;32;40m"
GREY = b"\x1b[0;37;40m"
CLEAR = b"\x1b[2J\x1b[H"
LEFT, RIGHT, HOME, END, DELETE, BACKSPACE = b"\x1b[D", b"\x1b[C", b"\x1b[H", b"\x1b[F", b"\x1b[3~", b"\x7f"
CTRL_C = b"\x03"

LISTING_PROMPT = b"Enter Door Number to edit, (A) to add, (X) to exit "
EDIT_PROMPT = b"Enter your selection now "
FIELD_PROMPT = b"> ? "

CHESS = b"Chess\r\nAnn Smith\r\n 12 \r\nAR \r\n03-04\r\n10:41\r\n"


class Session(PtySession):
    """One vledit run on its door list."""

    def __init__(self, door_list):
        super().__init__("vledit-pty-")
        self.list_path = os.path.join(self.dir, "vestrel.dat")
        with open(self.list_path, "wb") as f:
            f.write(door_list)
        self.start([VLEDIT])

    def door_list(self):
        with open(self.list_path, "rb") as f:
            return f.read()


class VleditOnATerminal(unittest.TestCase):
    def start(self, door_list=CHESS):
        session = Session(door_list)
        self.addCleanup(session.close)
        return session

    def test_colours_clear_screen_and_editing_keys(self):
        s = self.start()
        listing = s.expect(LISTING_PROMPT)
        self.assertIn(CLEAR, listing)
        self.assertIn(b" 1. Chess" + b" " * 31 + b"\r\n", listing)
        s.send(b"1\r")
        screen = s.expect(EDIT_PROMPT)
        self.assertIn(CLEAR, screen)
        self.assertIn(b"Now Editing door number  1 \r\n\r\n" + RED + b"1. Door Name " + GREEN + b"Chess\r\n", screen)
        self.assertIn(RED + b"3. Times Played " + GREEN + b" 12 \r\n", screen)
        self.assertIn(RED + b"6. Time  " + GREEN + b"10:41\r\n\r\n" + GREY + b"(#) Enter Line Number to edit\r\n", screen)

        s.send(b"1\r")
        s.expect(b"Enter New Information for line #1" + FIELD_PROMPT)
        # Typed with mistakes, then mended with the editing keys.
        s.send(b"XChss Deluxe!!")
        s.send(HOME)
        s.send(DELETE)            # Chss Deluxe!!
        s.send(RIGHT + RIGHT)
        s.send(b"e")              # Chess Deluxe!!
        s.send(END)
        s.send(BACKSPACE + BACKSPACE)  # Chess Deluxe
        s.send(LEFT * 7)
        s.send(b" Club")          # Chess Club Deluxe
        s.send(b"\r")
        screen = s.expect(EDIT_PROMPT)
        self.assertIn(RED + b"1. Door Name " + GREEN + b"Chess Club Deluxe\r\n", screen)

        s.send(b"x\r")
        listing = s.expect(LISTING_PROMPT)
        self.assertIn(b" 1. Chess Club Deluxe", listing)
        s.send(b"x\r")
        s.expect(b"\r\nVestrel.dat Updated\r\n" + RED + b"Run Vestrel with out any command line parameters to update Menus\r\n")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.door_list(), b"Chess Club Deluxe\r\nAnn Smith\r\n 12 \r\nAR \r\n03-04\r\n10:41\r\n")

    def test_ctrl_c_at_a_prompt_breaks_and_leaves_the_list(self):
        s = self.start()
        s.expect(LISTING_PROMPT)
        s.send(b"a\r")
        s.expect(EDIT_PROMPT)
        s.send(b"s\r")              # the new door is only in memory
        s.expect(LISTING_PROMPT)
        s.send(b"1\r")
        s.expect(EDIT_PROMPT)
        s.send(b"1\r")
        s.expect(FIELD_PROMPT)
        s.send(b"Half typed")
        s.send(CTRL_C)
        s.expect(b"*Break*")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.door_list(), CHESS)

    def test_a_key_ends_the_off_line_pause_early(self):
        s = self.start()
        s.expect(LISTING_PROMPT)
        s.send(b"1\r")
        s.expect(EDIT_PROMPT)
        s.send(b"o\r")
        s.expect(b"Chess has been marked as OFFline.\r\n")
        s.expect(b"or Use the (O)n line command.\r\n")
        began = time.monotonic()
        s.send(b" ")
        screen = s.expect(EDIT_PROMPT)
        self.assertLess(time.monotonic() - began, 1.5, "the 3-second pause did not end at the key")
        self.assertIn(GREEN + b"** OFF LINE **\r\n", screen)
        self.assertIn(b"(O) Place back On Line\r\n", screen)

        # Without a key the on-line message stays its 2 seconds.
        s.send(b"O\r")
        s.expect(b"Chess Door Is Online.\r\n")
        began = time.monotonic()
        screen = s.expect(EDIT_PROMPT)
        self.assertGreater(time.monotonic() - began, 1.5, "the 2-second pause was cut short")
        self.assertIn(GREEN + b"NoBody\r\n", screen)

        # The key that ended the pause was not taken as an answer.
        s.send(b"o\r")
        s.expect(b"or Use the (O)n line command.\r\n")
        s.send(b"q")
        s.expect(EDIT_PROMPT)
        s.send(b"x\r")
        s.expect(LISTING_PROMPT)
        s.send(b"x\r")
        s.expect(b"Vestrel.dat Updated")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.door_list(), b"Chess\r\n** OFF LINE **\r\n 12 \r\nAR \r\n03-04\r\n10:41\r\n")

    def test_full_list_message_pause_ends_at_a_key(self):
        door = b"Door\r\nNoBody\r\n 0 \r\nA  \r\n00-00\r\n00:00\r\n"
        s = self.start(door * 100)
        s.expect(b"Press enter to continue? ")
        s.send(b"\r")
        s.expect(b"Press enter to continue? ")
        s.send(b"\r")
        s.expect(LISTING_PROMPT)
        s.send(b"A\r")
        s.expect(b"The door list is full (100 doors).\r\n")
        began = time.monotonic()
        s.send(b" ")
        listing = s.expect(b"Press enter to continue? ")
        self.assertLess(time.monotonic() - began, 1.5)
        self.assertIn(CLEAR, listing)
        self.assertNotIn(b"Now Editing", s.screen)
        s.send(CTRL_C)
        s.expect(b"*Break*")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.door_list(), door * 100)

    def test_a_list_cut_short_is_repaired_on_yes(self):
        cut = CHESS + b"Go\r\nBob\r\n 5 \r\n"
        s = self.start(cut)
        s.expect(b"drops door 2.\r\n")
        s.expect(b"Repair Vestrel.dat Y/N ? ")
        s.send(b"y\r")
        s.expect(b"The damaged file is saved as vestrel.bad.\r\n 1  Doors Kept.\r\n")
        began = time.monotonic()
        s.send(b" ")
        listing = s.expect(LISTING_PROMPT)
        self.assertLess(time.monotonic() - began, 1.5, "the 3-second pause did not end at the key")
        self.assertIn(b" 1. Chess", listing)
        self.assertNotIn(b" 2. ", listing)
        s.send(b"x\r")
        s.expect(b"Vestrel.dat Updated")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.door_list(), CHESS)
        with open(os.path.join(s.dir, "vestrel.bad"), "rb") as f:
            self.assertEqual(f.read(), cut)

    def test_no_to_the_repair_leaves_every_file(self):
        cut = CHESS + b"Go\r\n"
        s = self.start(cut)
        s.expect(b"Repair Vestrel.dat Y/N ? ")
        s.send(b"n\r")
        s.expect(b"Nothing was repaired: Vestrel.dat is left as it is.\r\n")
        s.expect(b"Input past end of file (error 62)")
        self.assertEqual(s.wait_exit(), 1)
        self.assertEqual(s.door_list(), cut)
        self.assertEqual(sorted(os.listdir(s.dir)), ["vestrel.dat", "vestrel.lck"])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: vledit_pty_test.py PATH_TO_VLEDIT")
    VLEDIT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
