// The console device over any pair of POSIX descriptors: standard input and
// output for the programs, pipes and pseudo-terminals for the tests.
#pragma once

#include <memory>

#include "common/terminal.h"

namespace vestrel {

// Each side is treated as a terminal when it is one: the output with ANSI
// colours and UTF-8 glyphs, the input with raw-mode line editing. The
// descriptors stay open after the terminal is gone.
std::unique_ptr<Terminal> descriptor_terminal(int input_fd, int output_fd);

}  // namespace vestrel
