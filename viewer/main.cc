// vlview: shows a node's menu as a caller sees it, or writes it as a file.
#include <iostream>
#include <string>
#include <vector>

#include "common/channels.h"
#include "common/file_system.h"
#include "common/terminal.h"
#include "common/version.h"
#include "viewer/view_options.h"
#include "viewer/viewer.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vestrel::ParsedArgs parsed = vestrel::parse_view_options(args);
  if (!parsed.options) {
    std::cerr << "vlview: " << parsed.error.reason << '\n' << vestrel::usage_text();
    return 2;
  }
  const vestrel::ViewOptions& options = *parsed.options;
  if (options.mode == vestrel::ViewMode::kHelp) {
    std::cout << vestrel::usage_text();
    return 0;
  }
  if (options.mode == vestrel::ViewMode::kVersion) {
    std::cout << "vlview (Vestrel) " << vestrel::kVersion << '\n';
    return 0;
  }
  std::unique_ptr<vestrel::Terminal> terminal = vestrel::standard_terminal();
  vestrel::FileSystem& files = vestrel::system_file_system();
  vestrel::Channels channels(files);
  vestrel::ViewerRuntime runtime{files, channels, *terminal, vestrel::standard_output_is_terminal(), std::cout,
                                 std::cerr};
  int status = vestrel::run_viewer(runtime, options);
  std::cout.flush();
  return status;
}
