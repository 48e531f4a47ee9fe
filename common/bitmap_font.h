// The 8 x 8 font of code page 437 that RIP terminals draw font 0 with:
// Borland's graphics font, its "!" as the PC's text modes draw it.
#pragma once

#include <cstdint>

namespace vestrel {

inline constexpr int kBitmapGlyphSize = 8;

// 256 glyphs of 8 rows, the leftmost pixel in the high bit (compiled in
// when the build is configured).
extern const unsigned char kPcFont8x8[256 * 8];

// Row 0 to 7 of the glyph of byte c.
inline std::uint8_t bitmap_glyph_row(unsigned char c, int row) { return kPcFont8x8[c * 8 + row]; }

}  // namespace vestrel
