// Clipped pixels, boxes, lines and 8 x 8 text on the RIP screen.
#include "viewer/rip_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/bitmap_font.h"

namespace vestrel {

void RipCanvas::set_clip(Box clip) {
  clip_.x0 = std::clamp(std::min(clip.x0, clip.x1), 0, kRipWidth - 1);
  clip_.x1 = std::clamp(std::max(clip.x0, clip.x1), 0, kRipWidth - 1);
  clip_.y0 = std::clamp(std::min(clip.y0, clip.y1), 0, kRipHeight - 1);
  clip_.y1 = std::clamp(std::max(clip.y0, clip.y1), 0, kRipHeight - 1);
}

void RipCanvas::clear(std::uint8_t colour) { pixels_.fill(static_cast<std::uint8_t>(colour & 15)); }

void RipCanvas::pixel(int x, int y, std::uint8_t colour) {
  if (x < clip_.x0 || x > clip_.x1 || y < clip_.y0 || y > clip_.y1) return;
  pixels_[static_cast<std::size_t>(y * kRipWidth + x)] = static_cast<std::uint8_t>(colour & 15);
}

void RipCanvas::fill(Box box, std::uint8_t colour) {
  int x0 = std::max(box.x0, clip_.x0), x1 = std::min(box.x1, clip_.x1);
  int y0 = std::max(box.y0, clip_.y0), y1 = std::min(box.y1, clip_.y1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) pixels_[static_cast<std::size_t>(y * kRipWidth + x)] = colour & 15;
  }
}

void RipCanvas::line(long x0, long y0, long x1, long y1, std::uint8_t colour, bool exclusive_or) {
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
  if (!cut(-dx, static_cast<double>(x0 - clip_.x0)) || !cut(dx, static_cast<double>(clip_.x1 - x0)) ||
      !cut(-dy, static_cast<double>(y0 - clip_.y0)) || !cut(dy, static_cast<double>(clip_.y1 - y0))) {
    return;
  }
  long ax = x0 + std::lround(t0 * dx), ay = y0 + std::lround(t0 * dy);
  long bx = x0 + std::lround(t1 * dx), by = y0 + std::lround(t1 * dy);
  long step_x = ax < bx ? 1 : -1, step_y = ay < by ? 1 : -1;
  long run = std::labs(bx - ax), rise = -std::labs(by - ay), error = run + rise;
  for (;;) {
    if (ax >= clip_.x0 && ax <= clip_.x1 && ay >= clip_.y0 && ay <= clip_.y1) {
      std::uint8_t& p = pixels_[static_cast<std::size_t>(ay * kRipWidth + ax)];
      p = exclusive_or ? static_cast<std::uint8_t>((p ^ colour) & 15) : static_cast<std::uint8_t>(colour & 15);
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

void RipCanvas::bitmap_text(long x, long y, std::string_view text, int size, std::uint8_t colour) {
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
        if (!(bits & (0x80 >> column))) continue;
        long px = left + column * size, py = y + row * size;
        Box dot{static_cast<int>(std::clamp(px, -1L, 100000L)), static_cast<int>(std::clamp(py, -1L, 100000L)),
                static_cast<int>(std::clamp(px + size - 1, -1L, 100000L)),
                static_cast<int>(std::clamp(py + size - 1, -1L, 100000L))};
        fill(dot, colour);
      }
    }
  }
}

void RipCanvas::bitmap_text_up(long x, long y, std::string_view text, int size, std::uint8_t colour) {
  const long cell = static_cast<long>(kBitmapGlyphSize) * size;
  if (size <= 0 || x > clip_.x1 || x + cell <= clip_.x0) return;
  long first = y <= clip_.y1 ? 0 : (y - clip_.y1) / cell;
  for (long i = first; i < static_cast<long>(text.size()); ++i) {
    long bottom = y - i * cell;
    if (bottom < clip_.y0) break;
    unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < kBitmapGlyphSize; ++row) {
      std::uint8_t bits = bitmap_glyph_row(c, row);
      for (int column = 0; column < kBitmapGlyphSize; ++column) {
        if (!(bits & (0x80 >> column))) continue;
        // The glyph turned a quarter to the left: its top faces left.
        long px = x + row * size, py = bottom - (column + 1) * size + 1;
        Box dot{static_cast<int>(std::clamp(px, -1L, 100000L)), static_cast<int>(std::clamp(py, -1L, 100000L)),
                static_cast<int>(std::clamp(px + size - 1, -1L, 100000L)),
                static_cast<int>(std::clamp(py + size - 1, -1L, 100000L))};
        fill(dot, colour);
      }
    }
  }
}

}  // namespace vestrel
