// What a program says about itself when asked (--help, --version), and its
// answer to an argument it does not take.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace vestrel {

// Exit status after an argument the program does not take.
inline constexpr int kUsageStatus = 2;

// "vledit (Vestrel) 1.1.0": the program and the family's version.
std::string version_line(std::string_view program);

// For a program that takes no arguments: nothing when there are none (the
// program runs); 0 after --help (the help to out) or --version; kUsageStatus
// after anything else, the help then going to err. Touches no file.
std::optional<int> answer_arguments(std::string_view program, std::string_view help, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

}  // namespace vestrel
