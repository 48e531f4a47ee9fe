// The RIP menu in the forms vlview writes: a PNG picture a page, and the list
// of every page's buttons with the bytes each sends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "viewer/rip_drawer.h"
#include "viewer/rip_reader.h"

namespace vestrel {

// Every page of the menu, drawn.
std::vector<DrawnPage> draw_rip_menu(std::string_view bytes, RipWarnings& warnings);

// "PREFIX-1.png" for page 1, and so on.
std::string png_name(std::string_view prefix, int page);

// One line a button, tab-separated under a header: the page, the rectangle,
// the label, the hotkey and the bytes its host command sends, written so
// that every byte reads ("\r" for a carriage return).
std::string button_list(const std::vector<DrawnPage>& pages);

}  // namespace vestrel
