# One program on a real pseudo-terminal, for the pty tests of vledit and
# vlview: what it shows, keys typed as a person types them, how it ends.
import fcntl
import os
import pty
import select
import shutil
import struct
import tempfile
import termios
import time

TIMEOUT = 10.0  # seconds for any one screen to appear


class PtySession:
    """A program on a pseudo-terminal of 25 lines of 80 columns, run in a
    directory of its own (self.dir) that close() removes."""

    def __init__(self, prefix):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.name = None
        self.pid = self.fd = None
        self.raw = b""  # every byte the terminal received
        self.seen = 0   # where in the screen the next expect starts looking
        self.status = None

    def start(self, argv, env=None):
        self.name = os.path.basename(argv[0])
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(self.dir)
            os.execve(argv[0], argv, os.environ if env is None else env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def read_some(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # the program has ended and the terminal is gone
            data = b""
        if not data:
            raise EOFError
        self.raw += data
        return True

    @property
    def screen(self):
        """What was shown, with the line ends as the program wrote them (the
        terminal's own output processing turns each "\r\n" into "\r\r\n")."""
        return self.raw.replace(b"\r\r\n", b"\r\n")

    def expect(self, text, timeout=TIMEOUT):
        """Waits until text shows after what was last expected; gives the bytes up to its end."""
        deadline = time.monotonic() + timeout
        while True:
            at = self.screen.find(text, self.seen)
            if at >= 0:
                shown = self.screen[self.seen:at + len(text)]
                self.seen = at + len(text)
                return shown
            left = deadline - time.monotonic()
            try:
                if left <= 0 or not self.read_some(left):
                    raise AssertionError("timed out waiting for %r; the screen ends with %r" % (text, self.screen[-400:]))
            except EOFError:
                raise AssertionError("%s ended before %r; the screen ends with %r" % (self.name, text, self.screen[-400:]))

    def send(self, keys):
        """Types the keys once the program reads the keyboard key by key (at a
        prompt or a pause), as a person typing after the prompt shows; keys
        typed earlier would meet the terminal's own line mode."""
        deadline = time.monotonic() + TIMEOUT
        while termios.tcgetattr(self.fd)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                raise AssertionError("%s never read the keyboard; the screen ends with %r" % (self.name, self.screen[-400:]))
            try:
                self.read_some(0.01)
            except EOFError:
                raise AssertionError("%s ended before reading %r" % (self.name, keys))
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

    def wait_exit(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                self.read_some(0.05)
            except EOFError:
                pass
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
        raise AssertionError("%s did not end; the screen ends with %r" % (self.name, self.screen[-400:]))

    def close(self):
        if self.pid is not None and self.status is None:
            try:
                os.kill(self.pid, 9)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        if self.fd is not None:
            os.close(self.fd)
        shutil.rmtree(self.dir, ignore_errors=True)
