// The stroked fonts of RIP's font styles 1 to 4, drawn with the Hershey
// fonts: their letters differ a little from a DOS terminal's.
#pragma once

#include <string_view>
#include <vector>

namespace vestrel {

// One pen stroke of a glyph, in font units: x to the right, y downwards
// from the middle of the capitals' height.
struct StrokePoint {
  int x = 0;
  int y = 0;
  bool pen_down = false;  // drawn from the point before
};

struct StrokeGlyph {
  int left = 0;  // where the glyph starts and ends, in font units
  int right = 0;
  std::vector<StrokePoint> points;
};

// The glyphs of the printable ASCII characters, " " to "~".
class StrokeFont {
 public:
  explicit StrokeFont(std::string_view jhf);
  // Characters outside " " to "~" are drawn as blanks.
  const StrokeGlyph& glyph(unsigned char c) const;

 private:
  std::vector<StrokeGlyph> glyphs_;
};

// The stroke font of RIP font style 1 (triplex), 2 (small), 3 (sans serif)
// or 4 (gothic); any other style number gets the triplex.
const StrokeFont& stroke_font(int style);

// Compiled in from the Hershey font files when the build is configured.
extern const char* const kHershey_rowmant;
extern const char* const kHershey_futural;
extern const char* const kHershey_gothiceng;

}  // namespace vestrel
