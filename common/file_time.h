// When a file was last written: the one type both the file rules and the
// platform's file calls below them speak of.
#pragma once

#include <chrono>

namespace vestrel {

// As the system keeps it (to 100 ns on Windows).
using FileTime = std::chrono::sys_time<std::chrono::nanoseconds>;

}  // namespace vestrel
