// The text menu's door line as vestrel writes it and the display-code reader
// finds it again: the box edge around it, the row colours, the column widths.
#pragma once

#include <cstddef>
#include <string_view>

namespace vestrel::text_menu {

// Opens and closes every door line and every line of the box: the colour,
// a blank, the upright line.
inline constexpr std::string_view kBoxEdge = "@0B@ \xB3";

// The box's columns between its two upright lines, and how a line of the box
// that is no door line closes: the colour and the upright line alone.
inline constexpr std::size_t kBoxInterior = 73;
inline constexpr std::string_view kBoxClose = "@0B@\xB3";

// A line of the box across its interior: the colour and a blank, its
// left end, the rule, its right end.
struct BoxLine {
  static constexpr std::string_view kStart = "@0B@ ";
  char bytes[kStart.size() + 1 + kBoxInterior + 1];
  constexpr BoxLine(char left, char right) : bytes() {
    std::size_t at = 0;
    for (char c : kStart) bytes[at++] = c;
    bytes[at++] = left;
    while (at < sizeof bytes - 1) bytes[at++] = '\xC4';
    bytes[at] = right;
  }
  constexpr std::string_view text() const { return {bytes, sizeof bytes}; }
};

// The box's top, the line under its heading, and its bottom.
inline constexpr BoxLine kBoxTopLine('\xDA', '\xBF');
inline constexpr BoxLine kBoxSeparatorLine('\xC3', '\xB4');
inline constexpr BoxLine kBoxBottomLine('\xC0', '\xD9');
inline constexpr std::string_view kBoxTop = kBoxTopLine.text();
inline constexpr std::string_view kBoxSeparator = kBoxSeparatorLine.text();
inline constexpr std::string_view kBoxBottom = kBoxBottomLine.text();

// The title's colour, and the colour of the lines under it.
inline constexpr std::string_view kTitleColour = "@0C@";
inline constexpr std::string_view kLegendColour = "@0E@";

// Lines that only control the screen: each page starts without pausing,
// after a clear screen when the node file asks, and ends in a pause.
inline constexpr std::string_view kClearScreenLine = "@0B@ @CLS@";
inline constexpr std::string_view kNoPauseLine = "@NOPAUSE@";
inline constexpr std::string_view kPauseLine = "@PAUSE@";

// Rows of a page alternate, the first white.
inline constexpr std::string_view kOddRowColour = "@0F@";
inline constexpr std::string_view kEvenRowColour = "@0A@";

// The door number, right-aligned by blanks before the row's colour.
inline constexpr std::size_t kNumberWidth = 3;

// The fields after the number and its blank, in order; both menus share the
// widths from the last user on.
inline constexpr std::size_t kNameWidth = 24;
inline constexpr std::size_t kLastUserWidth = 20;
inline constexpr std::size_t kTimesUsedWidth = 5;
inline constexpr std::string_view kGap = "  ";  // before graphics, date and time
inline constexpr std::size_t kGraphicsWidth = 3;
// A date or a time at most; a shorter one is written whole, not padded.
inline constexpr std::size_t kStampWidth = 5;

// What the fields span between the number's blank and the closing edge.
inline constexpr std::size_t kShortestFields =
    kNameWidth + kLastUserWidth + kTimesUsedWidth + kGap.size() + kGraphicsWidth + kGap.size() + kGap.size();
inline constexpr std::size_t kLongestFields = kShortestFields + kStampWidth + kStampWidth;

constexpr std::string_view row_colour(int row) { return row % 2 == 1 ? kOddRowColour : kEvenRowColour; }

}  // namespace vestrel::text_menu
