// A picture in the 16 PC colours as a PNG file: four bits a pixel, the PC
// palette as the file's own. Its own library, the one user of libpng.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vestrel {

// The PNG file's bytes, made with libpng, of a picture given as its colour
// numbers (0-15), width by height, row by row from the top. Throws Failure.
std::string png_bytes(std::span<const std::uint8_t> colours, int width, int height);

}  // namespace vestrel
