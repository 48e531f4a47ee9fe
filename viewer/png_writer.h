// A RIP screen as a PNG picture: 640 x 350, the 16 EGA colours as its palette.
#pragma once

#include <string>

#include "viewer/rip_canvas.h"

namespace vestrel {

// The PNG file's bytes, made with libpng.
std::string png_bytes(const RipCanvas& canvas);

}  // namespace vestrel
