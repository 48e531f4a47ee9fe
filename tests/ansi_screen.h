// A model of the screen that an ANSI file or a terminal's output draws:
// cells with their colours, a new page at every clear screen. For checking
// what vlview's forms show, cell by cell, apart from how they write it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestrel::testing {

struct Cell {
  unsigned char byte = ' ';  // code page 437
  int foreground = 7;
  int background = 0;
};

struct ScreenPage {
  std::vector<std::vector<Cell>> rows;

  // The bytes of row r (from 0), without the blanks at its end; "" past the last row.
  std::string text(std::size_t r) const;
  // The colour pair of a cell, as "fg/bg"; "-" when nothing was written there.
  std::string colour(std::size_t r, std::size_t column) const;
};

struct PlayedScreen {
  std::vector<ScreenPage> pages;      // a page before the first clear screen only when it shows more than blanks
  std::vector<std::string> problems;  // bytes or sequences no form should send
};

// Code page 437 bytes, or UTF-8 when utf8 is set (a terminal's output);
// ESC[...m with 0, 1 (bold: bright foreground), 5 (blink: bright
// background), 30-37, 40-47, 90-97; ESC[2J; ESC[H; CR; LF.
PlayedScreen play_ansi(std::string_view bytes, bool utf8 = false);

}  // namespace vestrel::testing
