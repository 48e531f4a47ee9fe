// The console device over any pair of POSIX descriptors: standard input and
// output for the programs, pipes and pseudo-terminals for the tests.
#pragma once

#include <memory>

#include "common/terminal_device.h"

namespace vestrel {

// Each side is a terminal when its descriptor is one. The descriptors stay
// open after the device is gone.
std::unique_ptr<TerminalDevice> descriptor_device(int input_fd, int output_fd);

}  // namespace vestrel
