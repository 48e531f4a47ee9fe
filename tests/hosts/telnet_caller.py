# A caller on a real host: a telnet client over a socket with an 80x25
# terminal model (pyte) that answers what a BBS asks of a terminal, and the
# one way a host test reports its checks.
import re
import socket
import time

import pyte

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
ECHO, SGA, TTYPE, NAWS = 1, 3, 24, 31
TIMEOUT = 20.0  # seconds for any one thing a caller waits for


class Caller:
    """One caller's telnet session. Everything the host sent is kept, decoded
    as code page 437, in self.text; expect() looks in it past self.mark."""

    def __init__(self, port, host="127.0.0.1", cols=80, rows=25, term="ansi-bbs"):
        self.cols, self.rows, self.term = cols, rows, term
        self.screen = pyte.Screen(cols, rows)
        self.screen.write_process_input = self._answer  # e.g. the cursor position report
        self.stream = pyte.ByteStream(self.screen)
        self.sock = socket.create_connection((host, port), timeout=TIMEOUT)
        self.raw = b""   # what the host sent, telnet commands taken out
        self.mark = 0    # where the next expect() starts looking in self.text
        self._pending = b""

    # -- telnet ------------------------------------------------------------
    def _answer(self, data):
        self.sock.sendall(data.encode("latin-1") if isinstance(data, str) else data)

    def _negotiate(self, verb, option):
        if verb == DO:
            if option in (TTYPE, NAWS, SGA):
                self._answer(bytes([IAC, WILL, option]))
                if option == NAWS:
                    self._answer(bytes([IAC, SB, NAWS, 0, self.cols, 0, self.rows, IAC, SE]))
            else:
                self._answer(bytes([IAC, WONT, option]))
        elif verb == WILL:
            self._answer(bytes([IAC, DO if option in (ECHO, SGA) else DONT, option]))

    def _take(self, data):
        data = self._pending + data
        self._pending = b""
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self._pending = data[i:]
                break
            verb = data[i + 1]
            if verb == IAC:
                out.append(IAC)
                i += 2
            elif verb in (DO, DONT, WILL, WONT):
                if i + 2 >= len(data):
                    self._pending = data[i:]
                    break
                self._negotiate(verb, data[i + 2])
                i += 3
            elif verb == SB:
                end = data.find(bytes([IAC, SE]), i)
                if end < 0:
                    self._pending = data[i:]
                    break
                if data[i + 2:i + 4] == bytes([TTYPE, 1]):  # SEND
                    self._answer(bytes([IAC, SB, TTYPE, 0]) + self.term.encode() + bytes([IAC, SE]))
                i = end + 2
            else:
                i += 2
        self.raw += bytes(out)
        self.stream.feed(bytes(out))

    def pump(self, timeout=0.2):
        """Reads what the host sends within timeout; False once it hung up."""
        self.sock.settimeout(timeout)
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return True
        except OSError:
            return False
        if not data:
            return False
        self._take(data)
        return True

    # -- what the caller does ------------------------------------------------
    @property
    def text(self):
        return self.raw.decode("cp437")

    def send(self, keys, pause=0.3):
        """Types keys ("\\r" is Enter), then lets the host answer."""
        for key in keys:
            self._answer(key.encode("cp437"))
            time.sleep(0.02)
        self.settle(pause)

    def settle(self, quiet=0.5, timeout=TIMEOUT):
        """Reads until the host has been quiet for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = len(self.raw)
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            if not self.pump(0.1):
                return
            if len(self.raw) != last:
                last, quiet_since = len(self.raw), time.monotonic()
            elif time.monotonic() - quiet_since >= quiet:
                return

    def expect(self, pattern, timeout=TIMEOUT):
        """Waits for pattern (text or compiled regex) past the mark, moves the
        mark past it and gives the match; None when it never came."""
        regex = pattern if isinstance(pattern, re.Pattern) else re.compile(re.escape(pattern))
        deadline = time.monotonic() + timeout
        while True:
            found = regex.search(self.text, self.mark)
            if found:
                self.mark = found.end()
                return found
            if time.monotonic() >= deadline or not self.pump(0.2):
                found = regex.search(self.text, self.mark)
                if found:
                    self.mark = found.end()
                return found

    def lines(self):
        """The 80x25 screen as the caller sees it now."""
        return [line.rstrip() for line in self.screen.display]

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Checks:
    """One line a check, then "N passed, N failed"."""

    def __init__(self, host):
        self.host, self.passed, self.failed = host, 0, 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {self.host}: {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL {self.host}: {name}" + (f" ({detail})" if detail else ""), flush=True)
        return ok

    def summary(self):
        print(f"{self.passed} passed, {self.failed} failed", flush=True)
        return 0 if self.failed == 0 else 1
