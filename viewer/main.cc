// vlview: shows a node's menu as a caller sees it, or writes it as a file.
#include <iostream>
#include <string>
#include <vector>

#include "common/program_arguments.h"
#include "common/runtime.h"
#include "common/terminal_device.h"
#include "viewer/view_options.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vestrel::ParsedArgs parsed = vestrel::parse_view_options(args);
  if (!parsed.options) {
    std::cerr << "vlview: " << parsed.error.reason << '\n' << vestrel::usage_text();
    return vestrel::kUsageStatus;
  }
  const vestrel::ViewOptions& options = *parsed.options;
  if (options.mode == vestrel::ViewMode::kHelp) {
    std::cout << vestrel::usage_text();
    return 0;
  }
  if (options.mode == vestrel::ViewMode::kVersion) {
    std::cout << vestrel::version_line("vlview") << '\n';
    return 0;
  }
  return vestrel::with_standard_runtime([&](vestrel::Runtime& runtime) {
    vestrel::ViewerOutput output{vestrel::standard_output_is_terminal(), std::cout, std::cerr};
    int status = vestrel::run_viewer(runtime, output, options);
    std::cout.flush();
    return status;
  });
}
