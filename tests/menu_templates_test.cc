// The fixed menu lines: their lengths, and the bytes a caller sees or clicks.
#include "builder/menu_templates.h"

#include <regex>
#include <string>

#include "common/failure.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

using T = MenuTemplates;

struct Length {
  const char* name;
  std::string_view bytes;
  std::size_t length;
};

TEST(MenuTemplates, EveryTemplateHasItsLength) {
  const Length table[] = {
      {"RipHeader1", T::RipHeader1, 56},
      {"RipHeader2", T::RipHeader2, 24},
      {"RipHeader3", T::RipHeader3, 79},
      {"RipHeader4", T::RipHeader4, 69},
      {"RipHeader5", T::RipHeader5, 85},
      {"RipButtonStyle", T::RipButtonStyle, 40},
      {"RipExitMore", T::RipExitMore, 75},
      {"RipExitLast", T::RipExitLast, 71},
      {"RipReList", T::RipReList, 30},
      {"RipNextPage", T::RipNextPage, 31},
      {"RipTimeLeft", T::RipTimeLeft, 50},
      {"RipSceneEnd", T::RipSceneEnd, 19},
      {"RipRowButton1", T::RipRowButton1, 18},
      {"RipRowButton2", T::RipRowButton2, 18},
      {"RipRowButton3", T::RipRowButton3, 18},
      {"RipRowButton4", T::RipRowButton4, 18},
      {"RipRowButton5", T::RipRowButton5, 18},
      {"RipRowButton6", T::RipRowButton6, 18},
      {"RipRowButton7", T::RipRowButton7, 18},
      {"RipRowButton8", T::RipRowButton8, 18},
      {"RipRowButton9", T::RipRowButton9, 18},
      {"RipRowButton10", T::RipRowButton10, 18},
      {"TextBoxTop", T::TextBoxTop, 80},
      {"TextTitle", T::TextTitle, 88},
      {"TextLegendN", T::TextLegendN, 88},
      {"TextLegendA", T::TextLegendA, 88},
      {"TextColumnHeader", T::TextColumnHeader, 88},
      {"TextBoxSeparator", T::TextBoxSeparator, 80},
      {"TextBoxBottom", T::TextBoxBottom, 80},
      {"TextBoxEdge", T::TextBoxEdge, 6},
      {"TextTimeLeft", T::TextTimeLeft, 39},
      {"ClearScreenLine", T::ClearScreenLine, 10},
      {"NoPauseLine", T::NoPauseLine, 9},
      {"PauseLine", T::PauseLine, 7},
  };
  for (const Length& row : table) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.bytes.size(), row.length);
    // Only the box lines carry bytes above 0x7F, and no template holds a line end.
    EXPECT_EQ(row.bytes.find_first_of("\r\n"), std::string_view::npos);
  }
}

// Two base-36 digits, as RIPscrip numbers are written.
int base36(std::string_view two) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return digit(two[0]) * 36 + digit(two[1]);
}

TEST(MenuTemplates, RowButtonsClimbFromTheLowestRow) {
  for (int row = 1; row <= 10; ++row) {
    SCOPED_TRACE(row);
    std::string_view button = T::rip_row_button(row);
    ASSERT_EQ(button.substr(0, 4), "!|1U");
    EXPECT_EQ(base36(button.substr(4, 2)), 20);
    EXPECT_EQ(base36(button.substr(6, 2)), 280 - 20 * row);
    EXPECT_EQ(base36(button.substr(8, 2)), 620);
    EXPECT_EQ(base36(button.substr(10, 2)), 300 - 20 * row);
    EXPECT_EQ(base36(button.substr(12, 2)), ' ');  // hotkey: the blank
    EXPECT_EQ(button.substr(14), "00<>");
  }
  EXPECT_EQ(T::rip_row_button(1), T::RipRowButton1);
  EXPECT_EQ(T::rip_row_button(10), T::RipRowButton10);
  EXPECT_THROW(T::rip_row_button(0), Failure);
  EXPECT_THROW(T::rip_row_button(11), Failure);
}

TEST(MenuTemplates, FooterButtonsSendTheirHostCommands) {
  EXPECT_TRUE(T::RipExitMore.ends_with("<>Exit Doors<>S^M ^M"));
  EXPECT_TRUE(T::RipExitLast.ends_with("<>Exit Doors<>^M"));
  EXPECT_EQ(T::RipExitMore.substr(0, 40).find("01DY"), 10u);
  EXPECT_EQ(T::RipExitMore.substr(0, 71 - 3), T::RipExitLast.substr(0, 71 - 3));
  EXPECT_TRUE(T::RipReList.ends_with("<>ReList<>SL^M"));
  // "C^" and nothing after the caret.
  EXPECT_TRUE(T::RipNextPage.ends_with("<>Next Page<>C^"));
  EXPECT_EQ(base36(T::RipExitMore.substr(40 + 11, 2)), 'E');
  EXPECT_EQ(base36(T::RipReList.substr(12, 2)), 'R');
  EXPECT_EQ(base36(T::RipNextPage.substr(12, 2)), 'N');
  EXPECT_TRUE(T::RipSceneEnd.ends_with("|#|#|#"));
}

TEST(MenuTemplates, LegendsAndTitlesAsTheCallerReadsThem) {
  EXPECT_TRUE(T::RipHeader3.ends_with(std::string(57, ' ') + "No graphics"));
  EXPECT_TRUE(T::RipHeader4.ends_with(std::string(57, ' ') + "Ansi "));
  EXPECT_TRUE(T::RipHeader5.ends_with("Time    "));
  EXPECT_NE(T::RipTimeLeft.find("   @FIRST@ You have @LEFT@ Minites left"), std::string_view::npos);
  EXPECT_TRUE(T::RipTimeLeft.ends_with(T::TextTimeLeft));
  EXPECT_NE(T::TextLegendN.find("Nographics"), std::string_view::npos);
  EXPECT_NE(T::TextTitle.find("@0C@  The VESTREL"), std::string_view::npos);
}

// A box line as it shows: the @-codes taken out.
std::string shown(std::string_view line) {
  return std::regex_replace(std::string(line), std::regex("@[0-9A-F]{2}@"), "");
}

TEST(MenuTemplates, EveryBoxLineShowsSeventySixColumns) {
  const std::pair<const char*, std::string_view> lines[] = {
      {"TextBoxTop", T::TextBoxTop},
      {"TextTitle", T::TextTitle},
      {"TextLegendN", T::TextLegendN},
      {"TextLegendA", T::TextLegendA},
      {"TextColumnHeader", T::TextColumnHeader},
      {"TextBoxSeparator", T::TextBoxSeparator},
      {"TextBoxBottom", T::TextBoxBottom},
  };
  const std::pair<char, char> corners[] = {{'\xDA', '\xBF'}, {'\xB3', '\xB3'}, {'\xB3', '\xB3'}, {'\xB3', '\xB3'},
                                           {'\xB3', '\xB3'}, {'\xC3', '\xB4'}, {'\xC0', '\xD9'}};
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i].first);
    std::string columns = shown(lines[i].second);
    ASSERT_EQ(columns.size(), 76u);
    EXPECT_EQ(columns[0], ' ');
    EXPECT_EQ(columns[1], corners[i].first);
    EXPECT_EQ(columns[75], corners[i].second);
    if (corners[i].first != '\xB3') {
      EXPECT_EQ(columns.substr(2, 73), std::string(73, '\xC4'));
    }
    EXPECT_TRUE(lines[i].second.starts_with("@0B@ "));
  }
  EXPECT_EQ(shown(T::TextBoxEdge), " \xB3");
}

TEST(MenuTemplates, TextWordsStandOverTheirColumns) {
  // Interior column c (from 1) is byte c + 1 of the shown line.
  auto at = [](std::string_view line, std::size_t column, std::string_view word) {
    return shown(line).substr(column + 1, word.size()) == word;
  };
  EXPECT_TRUE(at(T::TextTitle, 27, "The VESTREL"));
  EXPECT_TRUE(at(T::TextLegendN, 56, "Nographics"));
  EXPECT_TRUE(at(T::TextLegendA, 56, "Ansi"));
  EXPECT_TRUE(at(T::TextColumnHeader, 2, "##"));
  EXPECT_TRUE(at(T::TextColumnHeader, 5, "Door NAME"));
  EXPECT_TRUE(at(T::TextColumnHeader, 29, "Last User"));
  EXPECT_TRUE(at(T::TextColumnHeader, 50, "Used"));
  EXPECT_TRUE(at(T::TextColumnHeader, 56, "Rip"));
  EXPECT_TRUE(at(T::TextColumnHeader, 61, "Date"));
  EXPECT_TRUE(at(T::TextColumnHeader, 68, "Time"));
}

}  // namespace
}  // namespace vestrel
