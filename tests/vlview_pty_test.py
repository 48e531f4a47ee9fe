#!/usr/bin/env python3
# vlview on a real pseudo-terminal, as a sysop looks at the sample board's
# menu: code page 437 as UTF-8, colours, the clear screen, the pause prompt
# waiting for a key, and Q or Ctrl-C to stop.
# Usage: vlview_pty_test.py PATH_TO_VESTREL PATH_TO_VLVIEW EXAMPLE_BOARD_DIR
import os
import shutil
import subprocess
import sys
import unittest

from pty_session import PtySession

VESTREL = VLVIEW = BOARD = None

CLEAR = b"\x1b[2J\x1b[H"
LIGHT_CYAN = b"\x1b[0;96;40m"
WHITE = b"\x1b[0;97;40m"
PROMPT = b"-- any key for more, Q to stop --"
BOX_TOP = " \u250c" + "\u2500" * 73 + "\u2510"
DOOR_1 = " \u2502  ".encode() + WHITE + b"1 Legend of the Red Dragon"
DOOR_11 = WHITE + b"11 "
CALLER = b"   Walter You have 45 Minites left"


class Session(PtySession):
    """vlview on the sample board, its menus just built."""

    def __init__(self):
        super().__init__("vlview-pty-")
        shutil.copytree(BOARD, self.dir, dirs_exist_ok=True)
        env = dict(os.environ, VESTREL_DRIVE_C=self.dir)
        subprocess.run([VESTREL], cwd=self.dir, env=env, capture_output=True, check=True)
        self.start([VLVIEW], env)


class VlviewOnATerminal(unittest.TestCase):
    def start(self):
        session = Session()
        self.addCleanup(session.close)
        return session

    def test_first_page_then_a_key_for_the_next(self):
        s = self.start()
        s.expect(PROMPT)
        first = s.raw
        self.assertIn(CLEAR, first)
        self.assertIn(CLEAR + LIGHT_CYAN + BOX_TOP.encode("utf-8") + b"\r\n", first)
        self.assertIn(DOOR_1, first)
        self.assertIn(CALLER, first)
        self.assertNotIn(b"\xda", first.replace("\u250c".encode(), b""), "a raw code page 437 byte")
        for code in (b"@0B@", b"@CLS@", b"@PAUSE@", b"@FIRST@"):
            self.assertNotIn(code, first)
        self.assertNotIn(DOOR_11, first)
        self.assertTrue(s.still_running_after(0.5), "vlview did not wait at the pause")
        s.send(b" ")
        s.expect(DOOR_11)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.raw.count(PROMPT), 1)
        self.assertTrue(s.raw.endswith(b"\x1b[0m"), "the shell gets its colours back: %r" % s.raw[-40:])

    def test_q_or_ctrl_c_stops_at_the_pause(self):
        for key in (b"q", b"Q", b"\x03"):
            with self.subTest(key=key):
                s = self.start()
                s.expect(PROMPT)
                s.send(key)
                self.assertEqual(s.wait_exit(), 0)
                self.assertNotIn(DOOR_11, s.raw)


if __name__ == "__main__":
    VESTREL, VLVIEW, BOARD = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
