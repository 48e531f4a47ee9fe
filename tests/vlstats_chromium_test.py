#!/usr/bin/env python3
# vlstats's web page as headless Chromium draws it: the first page's box
# unbroken around its rows, the top door's bar a solid run of blocks, read
# from the screenshot; and names that would be markup stay text in the DOM.
# Usage: vlstats_chromium_test.py PATH_TO_VLSTATS EXAMPLE_BOARD_DIR
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from chromium_support import LIGHT_CYAN, WHITE, box_lines, chromium, colour_runs, read_png, share

VLSTATS = BOARD = None
WIDTH, HEIGHT = 800, 420

# Three doors played 4, 2 and 1 times; names a browser would take for markup.
DOORS = [b"<script>x()</script>", b"<img src=x onerror=y>", b"&amp; &lt;b&gt;"]
LOG = (b"Time\tNode\tDoor\tDoor name\tCaller\tGraphics\r\n"
       + b"".join(b"2026-12-0%d 2%d:00:00\t1\t%d\t%s\t</pre><h1>x\tANSI\r\n" % (1 + i % 7, i % 4, door, DOORS[door - 1])
                  for i, door in enumerate([1, 1, 2, 1, 3, 2, 1])))


class Board:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vlstats-chromium-")
        shutil.copytree(BOARD, self.dir, dirs_exist_ok=True)
        with open(os.path.join(self.dir, "DOORS", "vestrel.dat"), "wb") as f:
            for name in DOORS:
                f.write(name + b"\r\nAnn\r\n 1 \r\nNA \r\n01-01\r\n10:00\r\n")
        with open(os.path.join(self.dir, "DOORS", "vestrel.log"), "wb") as f:
            f.write(LOG)
        self.page = os.path.join(self.dir, "top.html")
        subprocess.run([VLSTATS, "--top", "3", "--html", self.page], cwd=self.dir, capture_output=True, check=True,
                       env=dict(os.environ, VESTREL_DRIVE_C=self.dir))

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class StatsPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.board = Board()
        shot = os.path.join(cls.board.dir, "shot.png")
        chromium("--screenshot=" + shot, "--window-size=%d,%d" % (WIDTH, HEIGHT), "file://" + cls.board.page)
        cls.pixels = read_png(shot)
        cls.dom = chromium("--dump-dom", "file://" + cls.board.page).stdout.decode("utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.board.remove()

    def test_first_page_is_the_box_around_three_rows(self):
        lines = box_lines(self.pixels, LIGHT_CYAN, WIDTH // 2)
        self.assertGreaterEqual(len(lines), 3, lines)
        (top, (left, right)), (separator, _), (bottom, _) = lines[:3]
        # Title, period and column heads between the top and the separator.
        row_height = (separator - top) / 4
        self.assertAlmostEqual((bottom - separator) / row_height, 4, delta=0.2)
        for x in (left, right):
            gaps = [y for y in range(top + 2, bottom)
                    if max(share(self.pixels[y][x + dx], LIGHT_CYAN) for dx in (-1, 0, 1)) < 0.5]
            self.assertEqual(gaps, [], "the box's side at x=%d breaks at %s" % (x, gaps[:10]))

        # The top door's row is white, its bar 25 blocks that join into one run
        # of a 74-column box's 25 columns.
        y = round(separator + row_height)
        # Smoothed glyphs may leave a pixel's seam between two blocks.
        joined = []
        for run in colour_runs(self.pixels, y, WHITE, 0.9):
            if joined and run[0] - joined[-1][1] <= 2:
                joined[-1] = (joined[-1][0], run[1])
            else:
                joined.append(run)
        bars = [r for r in joined if r[1] - r[0] > 10 * (right - left) / 74]
        self.assertEqual(len(bars), 1, joined)
        self.assertAlmostEqual((bars[0][1] - bars[0][0] + 1) / ((right - left) / 74), 25, delta=0.6)

    def test_names_are_text_in_the_parsed_page(self):
        tags = set(re.findall(r"<([a-zA-Z0-9]+)", self.dom))
        self.assertLessEqual(tags, {"html", "head", "meta", "title", "style", "body", "h2", "pre", "span"})
        self.assertIn("&lt;script&gt;x()&lt;/script&gt;", self.dom)
        self.assertIn("&lt;img src=x onerror=y&gt;", self.dom)
        self.assertIn("&amp;amp; &amp;lt;b&amp;gt;", self.dom)
        self.assertIn("&lt;/pre&gt;&lt;h1&gt;x", self.dom)
        # Doors, callers, unplayed doors, hours, days: a page each.
        self.assertEqual(self.dom.count("<pre>"), 5)


if __name__ == "__main__":
    if shutil.which("chromium") is None:
        sys.exit("chromium is not installed: scripts/install-deps.sh test installs it")
    VLSTATS, BOARD = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
