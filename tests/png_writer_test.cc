// PNG pictures in the PC colours: read back by libpng as the colours written,
// and a picture of no size refused as a Failure.
#include "common/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/failure.h"

namespace vestrel {
namespace {

using Rgb = std::array<int, 3>;

// The VGA's text colours by number, as a screen shows them.
const Rgb kVga[16] = {{0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
                      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
                      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

struct ReadBack {
  int width = 0;
  int height = 0;
  unsigned palette_entries = 0;
  std::vector<Rgb> pixels;
};

ReadBack read_back(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ReadBack back;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return back;
  back.width = static_cast<int>(image.width);
  back.height = static_cast<int>(image.height);
  back.palette_entries = image.colormap_entries;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return back;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) back.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return back;
}

struct PictureCase {
  const char* what;
  int width;
  int height;
  std::vector<std::uint8_t> colours;
};

TEST(PngWriter, ReadsBackAsTheColoursWritten) {
  const PictureCase cases[] = {
      {"one pixel", 1, 1, {14}},
      {"every colour in a row", 16, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // An odd width leaves half a byte at each row's end: the rows must not run into each other.
      {"odd width", 3, 3, {15, 1, 9, 4, 0, 12, 7, 8, 6}},
      {"column of colours", 1, 4, {10, 2, 13, 5}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    ReadBack back = read_back(png_bytes(c.colours, c.width, c.height));
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_EQ(back.palette_entries, 16u);
    std::vector<Rgb> expected;
    for (std::uint8_t colour : c.colours) expected.push_back(kVga[colour]);
    EXPECT_EQ(back.pixels, expected);
  }
}

TEST(PngWriter, PictureOfNoSizeOrTheWrongNumberOfPixelsIsAnIllegalFunctionCall) {
  const PictureCase cases[] = {
      {"no width", 0, 1, {}},
      {"no height", 1, 0, {}},
      {"negative width", -2, 1, {1, 2}},
      {"too few pixels", 2, 2, {1, 2, 3}},
      {"too many pixels", 1, 1, {1, 2}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      png_bytes(c.colours, c.width, c.height);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.describe(), "Illegal function call (error 5)");
    }
  }
}

}  // namespace
}  // namespace vestrel
