// --help and --version, and the refusal of any other argument, before a
// program opens a file.
#include "common/program_arguments.h"

#include <ostream>

#include "common/version.h"

namespace vestrel {

std::string version_line(std::string_view program) {
  return std::string(program) + " (Vestrel) " + std::string(kVersion);
}

std::optional<int> answer_arguments(std::string_view program, std::string_view help, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    out << help << version_line(program) << '\n';
    return 0;
  }
  if (argc == 2 && first == "--version") {
    out << version_line(program) << '\n';
    return 0;
  }
  err << program << ": unrecognized argument '" << first << "'\n" << help;
  return kUsageStatus;
}

}  // namespace vestrel
