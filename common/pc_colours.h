// The 16 colours of the PC's text palette, written once: their numbers by
// name, their red, green and blue as a VGA shows them, the ANSI colour of each.
#pragma once

#include <array>
#include <cstdint>

namespace vestrel {

// The palette's numbers: the dark colours 0-7, then their bright forms 8-15.
enum PcColour : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,
};

struct PcColourLook {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  // ANSI counts blue and red, cyan and brown the other way round; a bright
  // colour has its dark form's number, with bold or the 90s codes.
  int ansi;
};

inline constexpr std::array<PcColourLook, 16> kPcColours = {{
    {0, 0, 0, 0},        // black
    {0, 0, 170, 4},      // blue
    {0, 170, 0, 2},      // green
    {0, 170, 170, 6},    // cyan
    {170, 0, 0, 1},      // red
    {170, 0, 170, 5},    // magenta
    {170, 85, 0, 3},     // brown
    {170, 170, 170, 7},  // light grey
    {85, 85, 85, 0},     // dark grey
    {85, 85, 255, 4},    // light blue
    {85, 255, 85, 2},    // light green
    {85, 255, 255, 6},   // light cyan
    {255, 85, 85, 1},    // light red
    {255, 85, 255, 5},   // light magenta
    {255, 255, 85, 3},   // yellow
    {255, 255, 255, 7},  // white
}};

// The ANSI colour number, 0-7, of palette colour `colour` (taken modulo 16).
constexpr int ansi_colour_number(int colour) { return kPcColours[static_cast<std::size_t>(colour & 15)].ansi; }

}  // namespace vestrel
