#!/usr/bin/env python3
# vlview on a real pseudo-terminal, as a sysop looks at the sample board's
# menu: code page 437 as UTF-8, colours, the clear screen, the pause prompt
# waiting for a key, and Q or Ctrl-C to stop.
# Usage: vlview_pty_test.py PATH_TO_VESTREL PATH_TO_VLVIEW EXAMPLE_BOARD_DIR
import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

VESTREL = VLVIEW = BOARD = None
TIMEOUT = 10.0

CLEAR = b"\x1b[2J\x1b[H"
LIGHT_CYAN = b"\x1b[0;96;40m"
WHITE = b"\x1b[0;97;40m"
PROMPT = b"-- any key for more, Q to stop --"
BOX_TOP = " \u250c" + "\u2500" * 73 + "\u2510"
DOOR_1 = " \u2502  ".encode() + WHITE + b"1 Legend of the Red Dragon"
DOOR_11 = WHITE + b"11 "
CALLER = b"   Walter You have 45 Minites left"


class Session:
    """vlview on the sample board, its menus just built, on an 80-column terminal."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vlview-pty-")
        shutil.copytree(BOARD, self.dir, dirs_exist_ok=True)
        env = dict(os.environ, VESTREL_DRIVE_C=self.dir)
        subprocess.run([VESTREL], cwd=self.dir, env=env, capture_output=True, check=True)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.dir)
            os.execve(VLVIEW, [VLVIEW], env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.screen = b""
        self.status = None

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:
            data = b""
        if not data:
            raise EOFError
        self.screen += data
        return True

    def expect(self, text):
        deadline = time.monotonic() + TIMEOUT
        while text not in self.screen:
            left = deadline - time.monotonic()
            try:
                if left <= 0 or not self.read_some(left):
                    raise AssertionError("timed out waiting for %r; the screen ends with %r" % (text, self.screen[-300:]))
            except EOFError:
                raise AssertionError("vlview ended before %r; the screen ends with %r" % (text, self.screen[-300:]))

    def send_when_reading_keys(self, keys):
        """Types once vlview reads key by key, as a person does after the prompt shows."""
        deadline = time.monotonic() + TIMEOUT
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                raise AssertionError("vlview never read the keyboard")
            self.read_some(0.01)
        os.write(self.fd, keys)

    def still_running_after(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self.read_some(0.05)
            except EOFError:
                break
            if os.waitpid(self.pid, os.WNOHANG)[0]:
                self.status = -1
                return False
        return True

    def wait_exit(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                self.read_some(0.05)
            except EOFError:
                pass
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
        raise AssertionError("vlview did not end; the screen ends with %r" % self.screen[-300:])

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.fd)
        shutil.rmtree(self.dir, ignore_errors=True)


class VlviewOnATerminal(unittest.TestCase):
    def start(self):
        session = Session()
        self.addCleanup(session.close)
        return session

    def test_first_page_then_a_key_for_the_next(self):
        s = self.start()
        s.expect(PROMPT)
        first = s.screen
        self.assertIn(CLEAR, first)
        self.assertIn(CLEAR + LIGHT_CYAN + BOX_TOP.encode("utf-8") + b"\r\n", first)
        self.assertIn(DOOR_1, first)
        self.assertIn(CALLER, first)
        self.assertNotIn(b"\xda", first.replace("\u250c".encode(), b""), "a raw code page 437 byte")
        for code in (b"@0B@", b"@CLS@", b"@PAUSE@", b"@FIRST@"):
            self.assertNotIn(code, first)
        self.assertNotIn(DOOR_11, first)
        self.assertTrue(s.still_running_after(0.5), "vlview did not wait at the pause")
        s.send_when_reading_keys(b" ")
        s.expect(DOOR_11)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.screen.count(PROMPT), 1)
        self.assertTrue(s.screen.endswith(b"\x1b[0m"), "the shell gets its colours back: %r" % s.screen[-40:])

    def test_q_or_ctrl_c_stops_at_the_pause(self):
        for key in (b"q", b"Q", b"\x03"):
            with self.subTest(key=key):
                s = self.start()
                s.expect(PROMPT)
                s.send_when_reading_keys(key)
                self.assertEqual(s.wait_exit(), 0)
                self.assertNotIn(DOOR_11, s.screen)


if __name__ == "__main__":
    VESTREL, VLVIEW, BOARD = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
