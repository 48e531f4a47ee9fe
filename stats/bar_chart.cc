// Drawing the bar chart: bars and 8 x 8 text on a canvas of PC colours.
#include "stats/bar_chart.h"

#include <algorithm>

#include "common/bitmap_font.h"
#include "common/pc_colours.h"

namespace vestrel {

namespace {

constexpr int kMargin = 8;
constexpr int kGlyph = kBitmapGlyphSize;
constexpr int kRowHeight = 12;  // a bar of 8 and a gap of 4
constexpr int kNameColumns = 24;
constexpr int kBarsLeft = kMargin + (kNameColumns + 1) * kGlyph;
constexpr int kHourBarWidth = 16;
constexpr int kHourPitch = 24;
constexpr int kDayBarWidth = 56;
constexpr int kDayPitch = 80;
constexpr const char* kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The canvas's box of a bar from its top left corner, width and height.
Box bar(int x, int y, int width, int height) { return Box{x, y, x + width - 1, y + height - 1}; }

// A heading and a blank row, the rows, a blank row.
int top_part_height(std::size_t rows) {
  return 3 * kRowHeight + static_cast<int>(std::max<std::size_t>(rows, 1)) * kRowHeight;
}
constexpr int kUpwardPartHeight = 2 * kRowHeight + kTallestUpward + kRowHeight + kRowHeight;

// A heading, then a bar across for each entry, its plays after it.
int draw_top(PixelCanvas& canvas, int y, const std::string& heading, const std::vector<Ranked>& top,
             std::uint8_t colour, std::string_view none) {
  canvas.bitmap_text(kMargin, y, heading, 1, kYellow);
  y += 2 * kRowHeight;
  long largest = top.empty() ? 0 : top.front().plays;
  for (const Ranked& entry : top) {
    canvas.bitmap_text(kMargin, y, std::string_view(entry.name).substr(0, kNameColumns), 1, kLightGrey);
    int length = bar_pixels(entry.plays, largest, kLongestAcross);
    canvas.fill(bar(kBarsLeft, y, length, kGlyph), colour);
    canvas.bitmap_text(kBarsLeft + length + kGlyph, y, std::to_string(entry.plays), 1, kWhite);
    y += kRowHeight;
  }
  if (top.empty()) {
    canvas.bitmap_text(kMargin, y, none, 1, kLightGrey);
    y += kRowHeight;
  }
  return y + kRowHeight;
}

// A heading, then bars upward on one base line, a label under each.
template <std::size_t N>
int draw_upward(PixelCanvas& canvas, int y, const std::string& heading, const std::array<long, N>& values,
                const std::vector<std::string>& labels, int pitch, int bar_width, std::uint8_t colour) {
  canvas.bitmap_text(kMargin, y, heading, 1, kYellow);
  y += 2 * kRowHeight;
  int base = y + kTallestUpward;
  long largest = *std::max_element(values.begin(), values.end());
  for (std::size_t i = 0; i < N; ++i) {
    int x = kMargin + static_cast<int>(i) * pitch;
    int height = bar_pixels(values[i], largest, kTallestUpward);
    canvas.fill(bar(x, base - height, bar_width, height), colour);
    canvas.bitmap_text(x, base + kGlyph / 2, labels[i], 1, kLightGrey);
  }
  return base + kRowHeight + kRowHeight;
}

}  // namespace

int bar_pixels(long value, long largest, int longest) {
  if (value <= 0 || largest <= 0) return 0;
  auto length = static_cast<int>((static_cast<double>(value) * longest) / static_cast<double>(largest) + 0.5);
  return std::clamp(length, 1, longest);
}

PixelCanvas bar_chart(const UsageTally& tally, std::size_t top, const std::string& period) {
  std::string n = std::to_string(top);
  int height = kMargin + 2 * kRowHeight + top_part_height(tally.top_doors.size());
  if (tally.from_log) height += top_part_height(tally.top_callers.size()) + 2 * kUpwardPartHeight;
  height += kMargin;
  PixelCanvas canvas(kChartWidth, height);

  int y = kMargin;
  canvas.bitmap_text(kMargin, y, tally.from_log ? period : "All time, from the door list's counts", 1, kWhite);
  y += 2 * kRowHeight;
  y = draw_top(canvas, y, "Top " + n + " Doors", tally.top_doors, kDoorBarColour, "No door was played.");
  if (tally.from_log) {
    y = draw_top(canvas, y, "Top " + n + " Callers", tally.top_callers, kCallerBarColour, "No door was played.");
    std::vector<std::string> hours;
    for (int hour = 0; hour < 24; ++hour) hours.push_back(std::to_string(hour));
    y = draw_upward(canvas, y, "Plays by Hour", tally.hours, hours, kHourPitch, kHourBarWidth, kHourBarColour);
    y = draw_upward(canvas, y, "Plays by Day of the Week", tally.weekdays,
                    std::vector<std::string>(std::begin(kDayNames), std::end(kDayNames)), kDayPitch, kDayBarWidth,
                    kDayBarColour);
  }
  return canvas;
}

std::string bar_chart_png(const PixelCanvas& chart) { return chart.png(); }

}  // namespace vestrel
