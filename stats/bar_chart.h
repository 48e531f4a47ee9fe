// The tally as a PNG bar chart in the PC colours, lettered with the PC's
// 8 x 8 font: the top doors and callers as bars across, the hours of the
// day and the days of the week as bars upward.
#pragma once

#include <cstdint>
#include <string>

#include "common/pixel_canvas.h"
#include "stats/usage_tally.h"

namespace vestrel {

inline constexpr int kChartWidth = 640;
// The longest bar of a top list, across; of the hours and days, upward.
inline constexpr int kLongestAcross = 368;
inline constexpr int kTallestUpward = 96;

// Each part's bars in a colour of their own, so that a picture can be read back.
inline constexpr std::uint8_t kDoorBarColour = 11;    // light cyan
inline constexpr std::uint8_t kCallerBarColour = 10;  // light green
inline constexpr std::uint8_t kHourBarColour = 12;    // light red
inline constexpr std::uint8_t kDayBarColour = 13;     // light magenta

// A bar's length in pixels: in proportion to the largest value, rounded,
// and one pixel at least for any play.
int bar_pixels(long value, long largest, int longest);

// Names are drawn as the glyphs of their bytes: in a picture they can be
// nothing else. Without a log, the top doors and the unplayed count only.
PixelCanvas bar_chart(const UsageTally& tally, std::size_t top, const std::string& period);

// The chart's PNG file.
std::string bar_chart_png(const PixelCanvas& chart);

}  // namespace vestrel
