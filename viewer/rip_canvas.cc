// Lines and upward 8 x 8 text on the RIP screen, clipped.
#include "viewer/rip_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/bitmap_font.h"

namespace vestrel {

void RipCanvas::line(long x0, long y0, long x1, long y1, std::uint8_t colour, bool exclusive_or) {
  const Box& clip = this->clip();
  // Cut to the clip first (Liang-Barsky), so that a line of absurd length
  // costs no more than the part of it that shows.
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
  auto cut = [&](double p, double q) {
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!cut(-dx, static_cast<double>(x0 - clip.x0)) || !cut(dx, static_cast<double>(clip.x1 - x0)) ||
      !cut(-dy, static_cast<double>(y0 - clip.y0)) || !cut(dy, static_cast<double>(clip.y1 - y0))) {
    return;
  }
  long ax = x0 + std::lround(t0 * dx), ay = y0 + std::lround(t0 * dy);
  long bx = x0 + std::lround(t1 * dx), by = y0 + std::lround(t1 * dy);
  long step_x = ax < bx ? 1 : -1, step_y = ay < by ? 1 : -1;
  long run = std::labs(bx - ax), rise = -std::labs(by - ay), error = run + rise;
  for (;;) {
    if (in_clip(ax, ay)) {
      int x = static_cast<int>(ax), y = static_cast<int>(ay);
      pixel(x, y, exclusive_or ? static_cast<std::uint8_t>(at(x, y) ^ colour) : colour);
    }
    if (ax == bx && ay == by) break;
    long twice = 2 * error;
    if (twice >= rise) {
      error += rise;
      ax += step_x;
    }
    if (twice <= run) {
      error += run;
      ay += step_y;
    }
  }
}

void RipCanvas::bitmap_text_up(long x, long y, std::string_view text, int size, std::uint8_t colour) {
  const Box& clip = this->clip();
  const long cell = static_cast<long>(kBitmapGlyphSize) * size;
  if (size <= 0 || x > clip.x1 || x + cell <= clip.x0) return;
  long first = y <= clip.y1 ? 0 : (y - clip.y1) / cell;
  for (long i = first; i < static_cast<long>(text.size()); ++i) {
    long bottom = y - i * cell;
    if (bottom < clip.y0) break;
    unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < kBitmapGlyphSize; ++row) {
      std::uint8_t bits = bitmap_glyph_row(c, row);
      for (int column = 0; column < kBitmapGlyphSize; ++column) {
        // The glyph turned a quarter to the left: its top faces left.
        if (bits & (0x80 >> column)) square(x + row * size, bottom - (column + 1) * size + 1, size, colour);
      }
    }
  }
}

}  // namespace vestrel
