// Clipped pixels, boxes and 8 x 8 text on a canvas of PC colours.
#include "common/pixel_canvas.h"

#include <algorithm>

#include "common/bitmap_font.h"
#include "common/png_writer.h"

namespace vestrel {

PixelCanvas::PixelCanvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0), clip_{0, 0, width - 1,
                                                                                            height - 1} {}

void PixelCanvas::set_clip(Box clip) {
  clip_.x0 = std::clamp(std::min(clip.x0, clip.x1), 0, width_ - 1);
  clip_.x1 = std::clamp(std::max(clip.x0, clip.x1), 0, width_ - 1);
  clip_.y0 = std::clamp(std::min(clip.y0, clip.y1), 0, height_ - 1);
  clip_.y1 = std::clamp(std::max(clip.y0, clip.y1), 0, height_ - 1);
}

void PixelCanvas::clear(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), colour & 15); }

void PixelCanvas::pixel(int x, int y, std::uint8_t colour) {
  if (in_clip(x, y)) pixels_[index(x, y)] = colour & 15;
}

void PixelCanvas::fill(Box box, std::uint8_t colour) {
  int x0 = std::max(box.x0, clip_.x0), x1 = std::min(box.x1, clip_.x1);
  int y0 = std::max(box.y0, clip_.y0), y1 = std::min(box.y1, clip_.y1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) pixels_[index(x, y)] = colour & 15;
  }
}

void PixelCanvas::square(long x, long y, int size, std::uint8_t colour) {
  // Far outside the canvas is as good as just outside it, and fits an int.
  auto near = [](long v) { return static_cast<int>(std::clamp(v, -1L, 100000L)); };
  fill(Box{near(x), near(y), near(x + size - 1), near(y + size - 1)}, colour);
}

void PixelCanvas::bitmap_text(long x, long y, std::string_view text, int size, std::uint8_t colour) {
  const long cell = static_cast<long>(kBitmapGlyphSize) * size;
  if (size <= 0 || y > clip_.y1 || y + cell <= clip_.y0) return;
  // Only the characters that reach into the clip are looked at.
  long first = x >= clip_.x0 ? 0 : (clip_.x0 - x) / cell;
  for (long i = first; i < static_cast<long>(text.size()); ++i) {
    long left = x + i * cell;
    if (left > clip_.x1) break;
    unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < kBitmapGlyphSize; ++row) {
      std::uint8_t bits = bitmap_glyph_row(c, row);
      if (bits == 0) continue;
      for (int column = 0; column < kBitmapGlyphSize; ++column) {
        if (bits & (0x80 >> column)) square(left + column * size, y + row * size, size, colour);
      }
    }
  }
}

std::string PixelCanvas::png() const { return png_bytes(pixels_, width_, height_); }

}  // namespace vestrel
