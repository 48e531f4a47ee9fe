// libpng writing into memory, four bits a pixel; the caller writes the file.
#include "viewer/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

namespace vestrel {

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

}  // namespace

std::string png_bytes(const RipCanvas& canvas) {
  std::string out;
  // Everything with a destructor is made before libpng may jump back here.
  std::vector<png_byte> pixels(static_cast<std::size_t>(kRipWidth / 2 * kRipHeight));
  for (int y = 0; y < kRipHeight; ++y) {
    for (int x = 0; x < kRipWidth; x += 2) {
      pixels[static_cast<std::size_t>(y * kRipWidth / 2 + x / 2)] =
          static_cast<png_byte>(canvas.at(x, y) << 4 | canvas.at(x + 1, y));
    }
  }
  std::vector<png_bytep> rows(kRipHeight);
  for (int y = 0; y < kRipHeight; ++y) rows[static_cast<std::size_t>(y)] = &pixels[static_cast<std::size_t>(y * kRipWidth / 2)];
  png_color palette[kColours];
  for (int i = 0; i < kColours; ++i) palette[i] = {kPcColours[i].red, kPcColours[i].green, kPcColours[i].blue};

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not make the picture");
  }
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, kRipWidth, kRipHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, kColours);
  // Rows of few colours pack best unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace vestrel
