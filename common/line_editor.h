// Typed lines: edited in place on a terminal or console, or taken as they
// come from a pipe or file: the two ways the console terminal takes a line.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/terminal_keys.h"
#include "common/text.h"

namespace vestrel {

struct EditedLine {
  std::optional<Text> line;  // nothing at Ctrl-C or the end of input
  std::size_t end_cell = 0;  // cells from the start of the row where the line began to the cursor
};

// One line typed at a terminal, edited in place: what it shows goes to show
// as UTF-8 with ANSI cursor moves. The line may run over several rows of a
// screen width columns wide; it began at start_column.
EditedLine edit_line(KeyReader& keys, const std::function<void(std::string_view)>& show, int start_column, int width);

// The line as it comes from a pipe or file: a CR before the LF dropped, a
// line over 255 characters cut there. Nothing at the end of input.
std::optional<Text> take_piped_line(const std::function<int()>& read_byte);

}  // namespace vestrel
