// The bar chart read back from its PNG file: each bar found by its colour
// and measured in pixels against lengths worked out by hand.
#include "stats/bar_chart.h"

#include <gtest/gtest.h>
#include <png.h>

#include <map>

#include "common/pc_colours.h"

namespace vestrel {
namespace {

// The picture as colour numbers, read back through libpng's RGB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<int> colours;  // -1 for a pixel of no PC colour
  int at(int x, int y) const { return colours[std::size_t(y) * width + x]; }
};

Picture read_png(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    int colour = -1;
    for (int c = 0; c < 16; ++c) {
      const PcColourLook& look = kPcColours[static_cast<std::size_t>(c)];
      if (look.red == rgb[i] && look.green == rgb[i + 1] && look.blue == rgb[i + 2]) colour = c;
    }
    picture.colours.push_back(colour);
  }
  return picture;
}

// Bars across in a colour, top to bottom: each one's left edge and length,
// taken on its first row.
std::vector<std::pair<int, int>> bars_across(const Picture& picture, int colour) {
  std::vector<std::pair<int, int>> bars;
  bool in_bar = false;
  for (int y = 0; y < picture.height; ++y) {
    int left = -1, length = 0;
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != colour) continue;
      if (left < 0) left = x;
      ++length;
    }
    if (length > 0 && !in_bar) bars.emplace_back(left, length);
    in_bar = length > 0;
  }
  return bars;
}

// Bars upward in a colour, left to right: each one's left edge and height.
std::map<int, int> bars_upward(const Picture& picture, int colour) {
  std::map<int, int> bars;
  int previous = 0;
  for (int x = 0; x < picture.width; ++x) {
    int height = 0;
    for (int y = 0; y < picture.height; ++y) height += picture.at(x, y) == colour;
    if (height > 0 && height != previous) bars[x] = height;
    previous = height;
  }
  return bars;
}

UsageTally small_tally() {
  UsageTally tally;
  tally.plays = 7;
  tally.top_doors = {{"Trade Wars", 3, 1}, {"LORD", 2, 2}, {"Chess", 1, 3}, {"Gone Door", 1, 3}};
  tally.top_callers = {{"Ann", 1000, 1}, {"Bob", 1, 2}};
  tally.hours[13] = 2;
  tally.hours[20] = 5;
  tally.weekdays[0] = 4;
  tally.weekdays[6] = 3;
  return tally;
}

TEST(BarChart, BarsMeasuredInThePicture) {
  Picture picture = read_png(bar_chart_png(bar_chart(small_tally(), 10, "December 2026")));
  ASSERT_EQ(picture.width, kChartWidth);
  ASSERT_GT(picture.height, 0);

  // 368 pixels for the most plays; 368 x 2 / 3 = 245.3; 368 / 3 = 122.7.
  using Across = std::vector<std::pair<int, int>>;
  EXPECT_EQ(bars_across(picture, kDoorBarColour), (Across{{208, 368}, {208, 245}, {208, 123}, {208, 123}}));
  // One play in a thousand is still a pixel.
  EXPECT_EQ(bars_across(picture, kCallerBarColour), (Across{{208, 368}, {208, 1}}));

  // Hours 24 pixels apart from the margin, 16 wide: 13 at 320, 20 at 488;
  // 96 pixels for the most, 96 x 2 / 5 = 38.4.
  EXPECT_EQ(bars_upward(picture, kHourBarColour), (std::map<int, int>{{320, 38}, {488, 96}}));
  // Days 80 pixels apart: Monday at 8 and Sunday at 488; 96 x 3 / 4 = 72.
  EXPECT_EQ(bars_upward(picture, kDayBarColour), (std::map<int, int>{{8, 96}, {488, 72}}));
}

TEST(BarChart, ALongNameStopsShortOfItsBar) {
  UsageTally tally = small_tally();
  tally.top_doors = {{std::string(60, '\xDB'), 5, 1}};
  Picture picture = read_png(bar_chart_png(bar_chart(tally, 10, "All time")));
  std::vector<std::pair<int, int>> bars = bars_across(picture, kDoorBarColour);
  ASSERT_EQ(bars.size(), 1u);
  // The name's row holds its 24 full blocks (8 pixels each) in grey, then the bar.
  int y = 0;
  while (picture.at(bars[0].first, y) != kDoorBarColour) ++y;
  int grey = 0;
  for (int x = 0; x < picture.width; ++x) grey += picture.at(x, y) == kLightGrey;
  EXPECT_EQ(grey, 24 * 8);
  EXPECT_EQ(picture.at(bars[0].first - 1, y), kBlack);
}

TEST(BarChart, WithoutALogOnlyTheDoors) {
  UsageTally tally = small_tally();
  tally.from_log = false;
  Picture picture = read_png(bar_chart_png(bar_chart(tally, 10, "ignored")));
  EXPECT_EQ(bars_across(picture, kDoorBarColour).size(), 4u);
  EXPECT_TRUE(bars_across(picture, kCallerBarColour).empty());
  EXPECT_TRUE(bars_upward(picture, kHourBarColour).empty());
}

}  // namespace
}  // namespace vestrel
