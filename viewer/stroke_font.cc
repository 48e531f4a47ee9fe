// Reading the Hershey ".jhf" form: per glyph a number, a count of pairs and
// the pairs as letters offset from "R", with " R" lifting the pen; a glyph
// may go on over several lines.
#include "viewer/stroke_font.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vestrel {

namespace {

constexpr int kFirstGlyph = ' ';
constexpr int kLastGlyph = '~';
constexpr int kMargin = 3;

}  // namespace

StrokeFont::StrokeFont(std::string_view jhf) {
  std::size_t at = 0;
  while (at < jhf.size() && static_cast<int>(glyphs_.size()) <= kLastGlyph - kFirstGlyph) {
    std::size_t end = jhf.find('\n', at);
    if (end == std::string_view::npos) end = jhf.size();
    std::string_view line = jhf.substr(at, end - at);
    at = end + 1;
    if (line.size() < 10) continue;
    int pairs = std::atoi(std::string(line.substr(5, 3)).c_str());
    // The pairs, with the lines they continue on joined.
    std::string coords(line.substr(8));
    while (static_cast<int>(coords.size()) < 2 * pairs && at < jhf.size()) {
      end = jhf.find('\n', at);
      if (end == std::string_view::npos) end = jhf.size();
      coords += jhf.substr(at, end - at);
      at = end + 1;
    }
    while (!coords.empty() && (coords.back() == '\r' || coords.back() == '\n')) coords.pop_back();
    StrokeGlyph glyph;
    if (coords.size() >= 2) {
      glyph.left = coords[0] - 'R';
      glyph.right = coords[1] - 'R';
    }
    bool pen_down = false;
    for (std::size_t i = 2; i + 1 < coords.size(); i += 2) {
      if (coords[i] == ' ' && coords[i + 1] == 'R') {
        pen_down = false;
        continue;
      }
      glyph.points.push_back({coords[i] - 'R', coords[i + 1] - 'R', pen_down});
      pen_down = true;
    }
    // A glyph the file gives no width (the triplex "J" among them) takes
    // that of its strokes, with the font's usual margin.
    if (glyph.right <= glyph.left && !glyph.points.empty()) {
      auto [low, high] = std::minmax_element(glyph.points.begin(), glyph.points.end(),
                                             [](const StrokePoint& a, const StrokePoint& b) { return a.x < b.x; });
      glyph.left = low->x - kMargin;
      glyph.right = high->x + kMargin;
    }
    glyphs_.push_back(std::move(glyph));
  }
}

const StrokeGlyph& StrokeFont::glyph(unsigned char c) const {
  static const StrokeGlyph blank{-8, 8, {}};
  if (c < kFirstGlyph || c > kLastGlyph) return glyphs_.empty() ? blank : glyphs_.front();
  std::size_t index = static_cast<std::size_t>(c - kFirstGlyph);
  return index < glyphs_.size() ? glyphs_[index] : blank;
}

const StrokeFont& stroke_font(int style) {
  static const StrokeFont triplex(kHershey_rowmant);
  static const StrokeFont sans(kHershey_futural);
  static const StrokeFont gothic(kHershey_gothiceng);
  switch (style) {
    case 2:
    case 3: return sans;
    case 4: return gothic;
    default: return triplex;
  }
}

}  // namespace vestrel
