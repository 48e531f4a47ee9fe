// The Hershey ".jhf" form read into glyphs, and the fonts compiled in.
#include "viewer/stroke_font.h"

#include "tests/test_util.h"

namespace vestrel {
namespace {

TEST(StrokeFont, ReadsPairsPenLiftsAndContinuedLines) {
  // A blank, then "!" whose pairs go on over a second line.
  StrokeFont font("  501  1JZ\n  502  5MWRFRT R\nRYQZ\n");
  const StrokeGlyph& blank = font.glyph(' ');
  EXPECT_EQ(blank.left, -8);
  EXPECT_EQ(blank.right, 8);
  EXPECT_TRUE(blank.points.empty());
  const StrokeGlyph& bang = font.glyph('!');
  EXPECT_EQ(bang.left, -5);
  EXPECT_EQ(bang.right, 5);
  ASSERT_EQ(bang.points.size(), 4u);
  EXPECT_EQ(bang.points[0].x, 0);
  EXPECT_EQ(bang.points[0].y, -12);
  EXPECT_FALSE(bang.points[0].pen_down);
  EXPECT_EQ(bang.points[1].y, 2);
  EXPECT_TRUE(bang.points[1].pen_down);
  EXPECT_FALSE(bang.points[2].pen_down);  // after the " R"
  EXPECT_EQ(bang.points[3].x, -1);
  EXPECT_TRUE(bang.points[3].pen_down);
  // Past the glyphs read, and outside " " to "~": drawn as blanks.
  EXPECT_TRUE(font.glyph('A').points.empty());
  EXPECT_TRUE(font.glyph(200).points.empty());
}

TEST(StrokeFont, EveryStyleHasItsPrintableGlyphs) {
  for (int style : {1, 2, 3, 4}) {
    SCOPED_TRACE(style);
    const StrokeFont& font = stroke_font(style);
    for (char c = '!'; c <= '~'; ++c) {
      const StrokeGlyph& glyph = font.glyph(static_cast<unsigned char>(c));
      EXPECT_FALSE(glyph.points.empty()) << c;
      EXPECT_LT(glyph.left, glyph.right) << c;
    }
  }
}

}  // namespace
}  // namespace vestrel
