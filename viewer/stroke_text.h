// Text in RIP's stroked fonts, styles 1 to 4: its size on the screen, and
// its strokes drawn on the canvas as a DOS terminal places them.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/rip_canvas.h"

namespace vestrel {

struct StrokeText {
  int style = 1;  // 1 triplex, 2 small, 3 sans serif, 4 gothic; others are triplex
  int size = 1;
  bool upwards = false;  // RIP's vertical text, read from the bottom up
};

// The length of the text along its line, in pixels.
long stroke_text_width(const StrokeText& form, std::string_view text);

// The height of a line of the text, in pixels.
long stroke_line_height(const StrokeText& form);

// The text from (x, y), the top left corner of its line (its bottom left
// when upwards), in colour; XORed onto the screen when exclusive_or.
void draw_stroke_text(RipCanvas& canvas, const StrokeText& form, long x, long y, std::string_view text,
                      std::uint8_t colour, bool exclusive_or);

}  // namespace vestrel
