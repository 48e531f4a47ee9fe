// The RIP screen: 640 x 350 pixels in the 16 colours of the PC palette, and
// the few ways the drawer puts pixels on it, always clipped.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/pc_colours.h"

namespace vestrel {

inline constexpr int kRipWidth = 640;
inline constexpr int kRipHeight = 350;
inline constexpr int kColours = static_cast<int>(kPcColours.size());

// Corners included.
struct Box {
  int x0 = 0;
  int y0 = 0;
  int x1 = kRipWidth - 1;
  int y1 = kRipHeight - 1;
};

class RipCanvas {
 public:
  RipCanvas() { pixels_.fill(0); }

  std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kRipWidth + x)]; }
  const std::array<std::uint8_t, kRipWidth * kRipHeight>& pixels() const { return pixels_; }

  // Drawing stays inside clip, which stays inside the screen.
  void set_clip(Box clip);
  const Box& clip() const { return clip_; }
  void clear(std::uint8_t colour);

  void pixel(int x, int y, std::uint8_t colour);
  void fill(Box box, std::uint8_t colour);
  // exclusive_or: the line's colour is XORed onto the screen (write mode 1).
  void line(long x0, long y0, long x1, long y1, std::uint8_t colour, bool exclusive_or = false);
  // The 8 x 8 font, each pixel size x size, left to right from its top left
  // corner; only the glyphs' set pixels are drawn.
  void bitmap_text(long x, long y, std::string_view text, int size, std::uint8_t colour);
  // The same, upwards, as RIP draws vertical text.
  void bitmap_text_up(long x, long y, std::string_view text, int size, std::uint8_t colour);

 private:
  std::array<std::uint8_t, kRipWidth * kRipHeight> pixels_;
  Box clip_;
};

}  // namespace vestrel
