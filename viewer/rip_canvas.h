// The RIP screen: 640 x 350 pixels in the 16 colours of the PC palette, and
// what RIP draws on it beyond boxes and text across: lines, in either write
// mode, and text upwards.
#pragma once

#include <string_view>

#include "common/pc_colours.h"
#include "common/pixel_canvas.h"

namespace vestrel {

inline constexpr int kRipWidth = 640;
inline constexpr int kRipHeight = 350;
inline constexpr int kColours = static_cast<int>(kPcColours.size());
inline constexpr Box kRipScreen{0, 0, kRipWidth - 1, kRipHeight - 1};

class RipCanvas : public PixelCanvas {
 public:
  RipCanvas() : PixelCanvas(kRipWidth, kRipHeight) {}

  // exclusive_or: the line's colour is XORed onto the screen (write mode 1).
  void line(long x0, long y0, long x1, long y1, std::uint8_t colour, bool exclusive_or = false);
  // bitmap_text upwards, as RIP draws vertical text.
  void bitmap_text_up(long x, long y, std::string_view text, int size, std::uint8_t colour);
};

}  // namespace vestrel
