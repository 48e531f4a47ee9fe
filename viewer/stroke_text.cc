// Stroked text: Hershey glyphs scaled and narrowed to a DOS terminal's letters.
#include "viewer/stroke_text.h"

#include <cmath>

#include "viewer/stroke_font.h"

namespace vestrel {

namespace {

// The capitals' height at size 1, in pixels, against the Hershey fonts' 21
// units from the capitals' top (-12) to their foot; a DOS terminal's
// stroked letters are narrower than Hershey's.
constexpr double kStrokeCapital = 7.0;
constexpr double kHersheyCapital = 21.0;
constexpr double kHersheyCapitalTop = -12.0;
constexpr double kStrokeNarrowing = 0.86;

double stroke_scale(const StrokeText& form) { return kStrokeCapital * form.size / kHersheyCapital; }

}  // namespace

long stroke_text_width(const StrokeText& form, std::string_view text) {
  const StrokeFont& font = stroke_font(form.style);
  double units = 0;
  for (char c : text) {
    const StrokeGlyph& glyph = font.glyph(static_cast<unsigned char>(c));
    units += glyph.right - glyph.left;
  }
  return std::lround(units * stroke_scale(form) * kStrokeNarrowing);
}

long stroke_line_height(const StrokeText& form) { return std::lround(12.0 * form.size); }

void draw_stroke_text(RipCanvas& canvas, const StrokeText& form, long x, long y, std::string_view text,
                      std::uint8_t colour, bool exclusive_or) {
  const StrokeFont& font = stroke_font(form.style);
  const double scale = stroke_scale(form), narrow = scale * kStrokeNarrowing;
  // The capitals' tops stand 3 pixels a size below the given point.
  const double top = 3.0 * form.size - kHersheyCapitalTop * scale;
  const bool up = form.upwards;
  double pen = static_cast<double>(up ? y : x);
  const Box& clip = canvas.clip();
  for (char c : text) {
    const StrokeGlyph& glyph = font.glyph(static_cast<unsigned char>(c));
    double advance = (glyph.right - glyph.left) * narrow;
    if (up ? pen < clip.y0 - 1 : pen > clip.x1 + 1) break;
    long last_x = 0, last_y = 0;
    for (const StrokePoint& point : glyph.points) {
      double along = (point.x - glyph.left) * narrow;
      double across = top + point.y * scale;
      long px = up ? std::lround(static_cast<double>(x) + across) : std::lround(pen + along);
      long py = up ? std::lround(pen - along) : std::lround(static_cast<double>(y) + across);
      if (point.pen_down) canvas.line(last_x, last_y, px, py, colour, exclusive_or);
      last_x = px;
      last_y = py;
    }
    pen += up ? -advance : advance;
  }
}

}  // namespace vestrel
