// A picture being drawn in the 16 PC colours: its pixels, a clip that all
// drawing stays inside, boxes and 8 x 8 text, and its PNG file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

// Corners included: a box whose x1 is left of x0 (or y1 above y0) is empty.
struct Box {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
};

class PixelCanvas {
 public:
  // Black all over, the clip the whole canvas.
  PixelCanvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
  // Colour numbers, row by row from the top, as png_bytes takes them.
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  // The clip is kept inside the canvas, its corners in order.
  void set_clip(Box clip);
  const Box& clip() const { return clip_; }
  bool in_clip(long x, long y) const { return x >= clip_.x0 && x <= clip_.x1 && y >= clip_.y0 && y <= clip_.y1; }

  // Every pixel, clip or no clip; the rest draw inside it.
  void clear(std::uint8_t colour);
  void pixel(int x, int y, std::uint8_t colour);
  void fill(Box box, std::uint8_t colour);
  // A size x size square from its top left corner, wherever that lies.
  void square(long x, long y, int size, std::uint8_t colour);
  // Code page 437 bytes in the 8 x 8 font, each pixel size x size, left to
  // right from the top left corner; only the glyphs' set pixels are drawn.
  void bitmap_text(long x, long y, std::string_view text, int size, std::uint8_t colour);

  // The picture's PNG file. Throws Failure.
  std::string png() const;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  Box clip_;
};

}  // namespace vestrel
