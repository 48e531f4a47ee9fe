// Stroked text on the RIP screen: its capitals stand inside the width it
// reports and 3 to 10 pixels a size from the given point, across or turned
// upwards, whatever the font and the size.
#include "viewer/stroke_text.h"

#include <string>

#include "tests/test_util.h"

namespace vestrel {
namespace {

struct Extent {
  int x0 = kRipWidth, y0 = kRipHeight, x1 = -1, y1 = -1;
};

Extent drawn_extent(const RipCanvas& canvas) {
  Extent e;
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; ++x) {
      if (canvas.at(x, y) == 0) continue;
      e.x0 = std::min(e.x0, x);
      e.x1 = std::max(e.x1, x);
      e.y0 = std::min(e.y0, y);
      e.y1 = std::max(e.y1, y);
    }
  }
  return e;
}

struct TextCase {
  int style;
  int size;
  std::string text;
};

const TextCase kTexts[] = {
    {1, 1, "HELLO"}, {1, 2, "EXIT DOORS"}, {2, 1, "NEXT PAGE"}, {3, 3, "VESTREL"}, {4, 2, "MENU"},
};

// Upwards, the same space turned a quarter to the left: along the line is
// up the screen from the point, across it is to the right.
TEST(StrokeText, CapitalsInsideTheirWidthAndBelowThePoint) {
  constexpr int kX = 40, kY = 300;
  for (bool upwards : {false, true}) {
    for (const TextCase& c : kTexts) {
      SCOPED_TRACE(std::string(upwards ? "upwards " : "across ") + std::to_string(c.style) + " " +
                   std::to_string(c.size) + " " + c.text);
      StrokeText form{c.style, c.size, upwards};
      const long width = stroke_text_width(form, c.text);
      RipCanvas canvas;
      draw_stroke_text(canvas, form, kX, kY, c.text, kWhite, false);
      Extent e = drawn_extent(canvas);
      ASSERT_GE(e.x1, 0) << "nothing drawn";
      const int along0 = upwards ? kY - e.y1 : e.x0 - kX, along1 = upwards ? kY - e.y0 : e.x1 - kX;
      const int across0 = upwards ? e.x0 - kX : e.y0 - kY, across1 = upwards ? e.x1 - kX : e.y1 - kY;
      // A glyph's strokes lie inside its own width; the line's ends take a pixel of rounding.
      EXPECT_GE(along0, -1);
      EXPECT_LE(along1, width + 1);
      EXPECT_GT(along1 - along0, width / 2);
      EXPECT_GE(across0, 3 * c.size - 1);
      EXPECT_LE(across1, 10 * c.size + 1);
      EXPECT_LE(10 * c.size, stroke_line_height(form));
    }
  }
}

TEST(StrokeText, WidthGrowsWithTheSize) {
  for (int style : {1, 2, 3, 4}) {
    SCOPED_TRACE(style);
    const long one = stroke_text_width(StrokeText{style, 1, false}, "VESTREL");
    EXPECT_GT(one, 0);
    EXPECT_NEAR(stroke_text_width(StrokeText{style, 3, false}, "VESTREL"), 3 * one, 2);
    EXPECT_EQ(stroke_text_width(StrokeText{style, 1, false}, ""), 0);
  }
}

}  // namespace
}  // namespace vestrel
