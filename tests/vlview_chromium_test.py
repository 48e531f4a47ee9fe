#!/usr/bin/env python3
# The web page of the sample board's menu as headless Chromium draws it: the
# colours of known cells and the box lines unbroken, read from the screenshot;
# and a page of hostile names parsed by Chromium holds no markup of theirs.
# Usage: vlview_chromium_test.py PATH_TO_VESTREL PATH_TO_VLVIEW EXAMPLE_BOARD_DIR
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from chromium_support import (BLACK, LIGHT_CYAN, LIGHT_GREEN, LIGHT_RED, TEXT_COLOURS, WHITE, YELLOW, box_lines,
                              chromium, colour_runs, distance, read_png, share)

VESTREL = VLVIEW = BOARD = None

WIDTH, HEIGHT = 800, 420  # page 1 of the menu, whole


class Board:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vlview-chromium-")
        shutil.copytree(BOARD, self.dir, dirs_exist_ok=True)

    def run(self, program, *args):
        env = dict(os.environ, VESTREL_DRIVE_C=self.dir)
        return subprocess.run([program, *args], cwd=self.dir, env=env, capture_output=True, check=True)

    def page(self, *args):
        self.run(VESTREL)
        path = os.path.join(self.dir, "menu.html")
        self.run(VLVIEW, "--html", path, *args)
        return path

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class SampleBoardPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.board = Board()
        page = cls.board.page("--fill")
        shot = os.path.join(cls.board.dir, "shot.png")
        chromium("--screenshot=" + shot, "--window-size=%d,%d" % (WIDTH, HEIGHT), "file://" + page)
        cls.pixels = read_png(shot)
        cls.find_box()

    @classmethod
    def tearDownClass(cls):
        cls.board.remove()

    @classmethod
    def find_box(cls):
        """The box's top, separator and bottom lines: rows with one long cyan run."""
        lines = box_lines(cls.pixels, LIGHT_CYAN, WIDTH // 2)
        assert len(lines) >= 3, "no box lines found on the page: %r" % lines
        (cls.top, (cls.left, cls.right)), (cls.separator, _), (cls.bottom, _) = lines[:3]
        # ┌ and ┐ draw from the middle of columns 1 and 75 (from 0).
        cls.cell_width = (cls.right - cls.left) / 74
        cls.row_height = (cls.separator - cls.top) / 5

    def cell(self, row, column):
        """The pixels of one cell of the page's first screen."""
        x0 = round(self.left + (column - 1.5) * self.cell_width)
        y0 = round(self.top + (row - 0.5) * self.row_height)
        return [self.pixels[y][x] for y in range(y0 + 1, round(y0 + self.row_height) - 1)
                for x in range(x0 + 1, round(x0 + self.cell_width) - 1)]

    def assertCellColour(self, row, column, colour):
        pixels = self.cell(row, column)
        nearest = [min(TEXT_COLOURS, key=lambda c: distance(p, c)) for p in pixels if distance(p, BLACK) > 96]
        self.assertTrue(nearest, "cell %d,%d is empty" % (row, column))
        self.assertTrue(any(distance(p, colour) <= 24 for p in pixels), "cell %d,%d lacks %r" % (row, column, colour))
        nearest = [max(TEXT_COLOURS, key=lambda c: share(p, c)) for p in pixels if distance(p, BLACK) > 96]
        others = [c for c in nearest if c != colour]
        self.assertLessEqual(len(others), len(nearest) // 10, "cell %d,%d: %r" % (row, column, set(others)))

    def test_box_is_one_width_and_rows_a_line_apart(self):
        self.assertEqual(self.bottom > self.separator, True)
        # Ten door rows between the separator and the bottom line.
        self.assertAlmostEqual((self.bottom - self.separator) / self.row_height, 11, delta=0.2)
        self.assertAlmostEqual(self.cell_width, (self.right - self.left) / 74)
        self.assertGreater(self.cell_width, 6)

    def test_upright_lines_unbroken(self):
        for x in (self.left, self.right):
            # From below the corner's line to above the bottom's.
            gaps = [y for y in range(self.top + 2, self.bottom)
                    if max(share(self.pixels[y][x + dx], LIGHT_CYAN) for dx in (-1, 0, 1)) < 0.5]
            self.assertEqual(gaps, [], "the box line at x=%d breaks at rows %s" % (x, gaps[:10]))

    def test_horizontal_lines_unbroken(self):
        for y in (self.top, self.separator, self.bottom):
            runs = [run for run in colour_runs(self.pixels, y, LIGHT_CYAN) if run[1] - run[0] > WIDTH // 2]
            self.assertEqual(runs, [(self.left, self.right)], "line at y=%d" % y)

    def test_colours_of_known_cells(self):
        cases = [
            (1, 28, LIGHT_RED),    # T of "The VESTREL"
            (2, 57, YELLOW),       # N of "Nographics"
            (4, 3, YELLOW),        # the "##" of the column titles
            (6, 4, WHITE),         # door 1, row 1 of the page
            (6, 6, WHITE),         # its name
            (7, 4, LIGHT_GREEN),   # door 2
            (7, 30, LIGHT_GREEN),  # its last user
            (15, 3, LIGHT_GREEN),  # door 10
            (6, 1, LIGHT_CYAN),    # the box line beside a door
            (17, 3, LIGHT_CYAN),   # "Walter You have 45 Minites left", below the box
        ]
        for row, column, colour in cases:
            with self.subTest(row=row, column=column):
                self.assertCellColour(row, column, colour)

    def test_blank_cells_are_black(self):
        for row, column in ((1, 10), (6, 5), (17, 60)):
            with self.subTest(row=row, column=column):
                self.assertTrue(all(distance(p, BLACK) <= 8 for p in self.cell(row, column)))


class HostileNames(unittest.TestCase):
    def test_names_are_text_in_the_parsed_page(self):
        board = Board()
        try:
            names = [b"<script>x()</script>", b"<img src=x onerror=y>", b"&amp; &lt;b&gt;", b"</pre><h1>x"]
            with open(os.path.join(board.dir, "DOORS", "vestrel.dat"), "wb") as f:
                for name in names:
                    f.write(name + b"\r\n" + name + b"\r\n 1 \r\nNA \r\n01-01\r\n10:00\r\n")
            page = board.page()
            dom = chromium("--dump-dom", "file://" + page).stdout.decode("utf-8")
        finally:
            board.remove()
        tags = set(re.findall(r"<([a-zA-Z0-9]+)", dom))
        self.assertLessEqual(tags, {"html", "head", "meta", "title", "style", "body", "h2", "pre", "span"})
        self.assertIn("&lt;script&gt;x()&lt;/script&gt;", dom)
        self.assertIn("&lt;img src=x onerror=y&gt;", dom)
        self.assertIn("&amp;amp; &amp;lt;b&amp;gt;", dom)
        self.assertEqual(dom.count("<pre>"), 1)


if __name__ == "__main__":
    if shutil.which("chromium") is None:
        sys.exit("chromium is not installed: scripts/install-deps.sh test installs it")
    VESTREL, VLVIEW, BOARD = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
