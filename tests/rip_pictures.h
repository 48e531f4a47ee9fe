// Reading PNG pictures back as EGA colour numbers, and checking that a line
// of 8 x 8 text stands where a RIP page should show it.
#pragma once

#include <png.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bitmap_font.h"
#include "viewer/rip_canvas.h"

namespace vestrel::testing {

using Screen = std::vector<std::uint8_t>;  // 640 x 350 colour numbers

// The picture's colour numbers; none when it is not a 640 x 350 PNG of the
// 16 PC colours.
inline std::optional<Screen> read_png_colours(const std::string& path_or_bytes, bool from_memory = false) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  bool begun = from_memory ? png_image_begin_read_from_memory(&image, path_or_bytes.data(), path_or_bytes.size())
                           : png_image_begin_read_from_file(&image, path_or_bytes.c_str());
  if (!begun) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  if (image.width != kRipWidth || image.height != kRipHeight) {
    png_image_free(&image);
    return std::nullopt;
  }
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Screen screen(kRipWidth * kRipHeight);
  for (std::size_t i = 0; i < screen.size(); ++i) {
    auto is_pixel = [&](const PcColourLook& look) {
      return look.red == rgb[3 * i] && look.green == rgb[3 * i + 1] && look.blue == rgb[3 * i + 2];
    };
    std::size_t number = 0;
    while (number < kPcColours.size() && !is_pixel(kPcColours[number])) ++number;
    if (number == kPcColours.size()) return std::nullopt;
    screen[i] = static_cast<std::uint8_t>(number);
  }
  return screen;
}

inline Screen colours_of(const RipCanvas& canvas) { return Screen(canvas.pixels().begin(), canvas.pixels().end()); }

// The first place where text does not stand at (x, y) in the 8 x 8 font, in
// colour ink on ground, or an empty string when it does.
inline std::string text_fault(const Screen& screen, int x, int y, std::string_view text, int ink, int ground) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (int row = 0; row < 8; ++row) {
      std::uint8_t bits = bitmap_glyph_row(static_cast<unsigned char>(text[i]), row);
      for (int column = 0; column < 8; ++column) {
        int px = x + static_cast<int>(i) * 8 + column, py = y + row;
        int want = (bits & (0x80 >> column)) ? ink : ground;
        int got = screen[static_cast<std::size_t>(py * kRipWidth + px)];
        if (got != want) {
          return "character " + std::to_string(i) + " ('" + std::string(1, text[i]) + "') at (" + std::to_string(px) +
                 "," + std::to_string(py) + "): colour " + std::to_string(got) + ", not " + std::to_string(want);
        }
      }
    }
  }
  return "";
}

}  // namespace vestrel::testing
