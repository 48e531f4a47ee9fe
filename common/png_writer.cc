// libpng writing into memory, four bits a pixel; the caller writes the file.
#include "common/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "common/failure.h"
#include "common/pc_colours.h"

namespace vestrel {

namespace {

// libpng's errors come back to png_bytes's setjmp unsaid: the Failure says them.
[[noreturn]] void jump_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void no_warning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  bool appended = true;
  // No exception may pass through libpng's C frames: it leaves by libpng's way.
  try {
    out->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    appended = false;
  }
  if (!appended) png_error(png, "out of memory");
}

void no_flush(png_structp) {}

}  // namespace

std::string png_bytes(std::span<const std::uint8_t> colours, int width, int height) {
  if (width <= 0 || height <= 0 ||
      colours.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw Failure(FailureCode::kIllegalFunctionCall);
  }
  std::string out;
  // Everything with a destructor is made before libpng may jump back here.
  const std::size_t row_bytes = static_cast<std::size_t>(width + 1) / 2;
  std::vector<png_byte> pixels(row_bytes * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const unsigned colour = colours[y * static_cast<std::size_t>(width) + x] & 15u;
      pixels[y * row_bytes + x / 2] |= static_cast<png_byte>(x % 2 == 0 ? colour << 4 : colour);
    }
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &pixels[y * row_bytes];
  png_color palette[kPcColours.size()];
  for (std::size_t i = 0; i < kPcColours.size(); ++i) {
    palette[i] = {kPcColours[i].red, kPcColours[i].green, kPcColours[i].blue};
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, no_warning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // libpng fails only for want of memory when it writes into memory.
    throw Failure(FailureCode::kOutOfStringSpace);
  }
  png_set_write_fn(png, &out, append, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, static_cast<int>(kPcColours.size()));
  // Rows of few colours pack best unfiltered.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace vestrel
