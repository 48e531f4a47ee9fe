// The pixel canvas on a picture small enough to write out: each case draws
// and is compared with the whole picture, a hex digit a pixel.
#include "common/pixel_canvas.h"

#include <functional>
#include <string>
#include <vector>

#include "common/bitmap_font.h"
#include "tests/test_util.h"

namespace vestrel {
namespace {

constexpr int kWidth = 6;
constexpr int kHeight = 4;
constexpr unsigned char kFullBlock = 0xDB;  // every pixel of the 8 x 8 cell set

struct CanvasCase {
  const char* name;
  std::function<void(PixelCanvas&)> draw;
  std::vector<std::string> picture;  // rows from the top
};

std::vector<std::string> picture_of(const PixelCanvas& canvas) {
  std::vector<std::string> rows;
  for (int y = 0; y < canvas.height(); ++y) {
    std::string row;
    for (int x = 0; x < canvas.width(); ++x) row += "0123456789ABCDEF"[canvas.at(x, y) & 15];
    rows.push_back(row);
  }
  return rows;
}

class PixelCanvasDrawing : public ::testing::TestWithParam<CanvasCase> {};

TEST_P(PixelCanvasDrawing, LeavesThePicture) {
  for (int row = 0; row < kBitmapGlyphSize; ++row) ASSERT_EQ(bitmap_glyph_row(kFullBlock, row), 0xFF);
  PixelCanvas canvas(kWidth, kHeight);
  GetParam().draw(canvas);
  EXPECT_EQ(picture_of(canvas), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelCanvasDrawing,
    ::testing::Values(CanvasCase{"Blank", [](PixelCanvas&) {}, {"000000", "000000", "000000", "000000"}},
                      CanvasCase{"BoxCornersIncluded",
                                 [](PixelCanvas& c) {
                                   c.fill(Box{1, 1, 3, 2}, 5);
                                 },
                                 {"000000", "055500", "055500", "000000"}},
                      CanvasCase{"BoxPastEveryEdge",
                                 [](PixelCanvas& c) {
                                   c.fill(Box{-5, -5, 100, 1}, 1);
                                 },
                                 {"111111", "111111", "000000", "000000"}},
                      CanvasCase{"BoxTurnedInsideOutIsEmpty",
                                 [](PixelCanvas& c) {
                                   c.fill(Box{3, 1, 2, 2}, 7);
                                   c.fill(Box{1, 2, 4, 1}, 7);
                                 },
                                 {"000000", "000000", "000000", "000000"}},
                      CanvasCase{"ClipCornersPutInOrder",
                                 [](PixelCanvas& c) {
                                   c.set_clip(Box{4, 2, 1, 1});
                                   c.fill(Box{0, 0, 5, 3}, 2);
                                   c.pixel(0, 0, 9);
                                   c.pixel(5, 3, 9);
                                 },
                                 {"000000", "022220", "022220", "000000"}},
                      CanvasCase{"ClipKeptInsideTheCanvas",
                                 [](PixelCanvas& c) {
                                   c.set_clip(Box{-3, -3, 2, 99});
                                   c.fill(Box{-10, -10, 10, 10}, 4);
                                 },
                                 {"444000", "444000", "444000", "444000"}},
                      CanvasCase{"ClearPaysNoHeedToTheClip",
                                 [](PixelCanvas& c) {
                                   c.set_clip(Box{0, 0, 0, 0});
                                   c.clear(3);
                                 },
                                 {"333333", "333333", "333333", "333333"}},
                      CanvasCase{"OnlyTheColoursLowFourBits",
                                 [](PixelCanvas& c) {
                                   c.pixel(0, 0, 0x1C);
                                   c.fill(Box{1, 0, 1, 0}, 0xF2);
                                   c.pixel(-1, 0, 5);
                                   c.pixel(6, 3, 5);
                                 },
                                 {"C20000", "000000", "000000", "000000"}},
                      CanvasCase{"SquareFromFarOutside",
                                 [](PixelCanvas& c) {
                                   c.square(-1, -1, 2, 9);
                                   c.square(-2000000000L, 0, 4, 9);
                                   c.square(4, 2, 3, 6);
                                 },
                                 {"900000", "000000", "000066", "000066"}},
                      CanvasCase{"TextCutAtTheLeft",
                                 [](PixelCanvas& c) { c.bitmap_text(-12, 1, "\xDB\xDB", 1, 14); },
                                 {"000000", "EEEE00", "EEEE00", "EEEE00"}},
                      CanvasCase{"TextCutAtTheClip",
                                 [](PixelCanvas& c) {
                                   c.set_clip(Box{0, 0, 4, 2});
                                   c.bitmap_text(2, 1, "\xDB", 1, 11);
                                 },
                                 {"000000", "00BBB0", "00BBB0", "000000"}},
                      CanvasCase{"TextOfSizeTwoLeavesBlankGlyphsBlank",
                                 [](PixelCanvas& c) { c.bitmap_text(-15, -2, " \xDB", 2, 10); },
                                 {"0AAAAA", "0AAAAA", "0AAAAA", "0AAAAA"}},
                      CanvasCase{"TextOfSizeNoneDrawsNothing",
                                 [](PixelCanvas& c) { c.bitmap_text(0, 0, "\xDB", 0, 10); },
                                 {"000000", "000000", "000000", "000000"}}),
    testing::NamedBy<&CanvasCase::name>());

}  // namespace
}  // namespace vestrel
