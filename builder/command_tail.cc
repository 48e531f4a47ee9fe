// The command tail of a program's own command line.
#include "builder/command_tail.h"

namespace vestrel {

Text command_tail(std::string_view command_line) {
  std::string_view line = command_line.substr(0, command_line.find('\r'));
  return upper_case(left_trim(line));
}

Text command_tail(int argc, const char* const* argv) {
  Text line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return command_tail(line);
}

}  // namespace vestrel
