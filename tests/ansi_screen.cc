// Playing ANSI output onto a model screen.
#include "tests/ansi_screen.h"

#include <optional>

#include "common/cp437.h"
#include "tests/test_util.h"

namespace vestrel::testing {

std::string ScreenPage::text(std::size_t r) const {
  if (r >= rows.size()) return {};
  std::string out;
  for (const Cell& cell : rows[r]) out += static_cast<char>(cell.byte);
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string ScreenPage::colour(std::size_t r, std::size_t column) const {
  if (r >= rows.size() || column >= rows[r].size()) return "-";
  const Cell& cell = rows[r][column];
  return std::to_string(cell.foreground) + "/" + std::to_string(cell.background);
}

namespace {

// ANSI numbers its colours red first, the PC's text palette blue first.
constexpr int kPaletteOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool shows_nothing(const ScreenPage& page) {
  for (std::size_t r = 0; r < page.rows.size(); ++r) {
    if (!page.text(r).empty()) return false;
  }
  return true;
}

}  // namespace

PlayedScreen play_ansi(std::string_view bytes, bool utf8) {
  PlayedScreen played;
  played.pages.emplace_back();
  std::size_t row = 0;
  std::size_t column = 0;
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  auto put = [&](unsigned char byte) {
    ScreenPage& page = played.pages.back();
    if (page.rows.size() <= row) page.rows.resize(row + 1);
    std::vector<Cell>& cells = page.rows[row];
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = Cell{byte, foreground + (bold ? 8 : 0), background + (blink ? 8 : 0)};
    ++column;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x1B) {
      std::size_t end =
          i + 1 < bytes.size() && bytes[i + 1] == '[' ? bytes.find_first_of("mJH", i + 2) : std::string_view::npos;
      if (end == std::string_view::npos) {
        played.problems.push_back("ESC not starting a sequence at byte " + std::to_string(i));
        continue;
      }
      std::string_view parameters = bytes.substr(i + 2, end - i - 2);
      char final_byte = bytes[end];
      if (final_byte == 'J' && parameters == "2") {
        if (played.pages.size() == 1 && shows_nothing(played.pages[0])) played.pages.clear();
        played.pages.emplace_back();
      } else if (final_byte == 'H' && parameters.empty()) {
        row = column = 0;
      } else if (final_byte == 'm') {
        std::size_t start = 0;
        while (start <= parameters.size()) {
          std::size_t semicolon = parameters.find(';', start);
          if (semicolon == std::string_view::npos) semicolon = parameters.size();
          int value = std::stoi("0" + std::string(parameters.substr(start, semicolon - start)));
          if (value == 0) {
            foreground = 7;
            background = 0;
            bold = blink = false;
          } else if (value == 1) {
            bold = true;
          } else if (value == 5) {
            blink = true;
          } else if (value >= 30 && value <= 37) {
            foreground = kPaletteOfAnsi[value - 30];
          } else if (value >= 40 && value <= 47) {
            background = kPaletteOfAnsi[value - 40];
          } else if (value >= 90 && value <= 97) {
            foreground = kPaletteOfAnsi[value - 90];
            bold = true;
          } else {
            played.problems.push_back("colour parameter " + std::to_string(value));
          }
          start = semicolon + 1;
        }
      } else {
        played.problems.push_back("sequence " + visible(bytes.substr(i, end - i + 1)));
      }
      i = end;
      continue;
    }
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      ++row;
    } else if (c < 0x20) {
      played.problems.push_back("control byte " + std::to_string(c) + " at byte " + std::to_string(i));
    } else if (utf8 && c >= 0x80) {
      std::size_t length = static_cast<std::size_t>(std::max(utf8_sequence_length(c), 1));
      std::optional<unsigned char> byte = cp437_byte_of_utf8(bytes.substr(i, length));
      if (!byte) played.problems.push_back("no code page 437 character at byte " + std::to_string(i));
      put(byte.value_or('?'));
      i += length - 1;
    } else {
      put(c);
    }
  }
  return played;
}

}  // namespace vestrel::testing
