// vestrel: records a door's use and rebuilds a node's menus; run by the BBS.
#include <iostream>

#include "builder/run_driver.h"
#include "common/command_args.h"
#include "common/command_tail.h"
#include "common/program_arguments.h"
#include "common/runtime.h"

int main(int argc, char** argv) {
  const vestrel::CommandArgs args = vestrel::read_command_args(vestrel::command_tail(argc, argv));
  if (args.kind == vestrel::RunKind::kHelp) {
    vestrel::show_help(std::cout);
    return 0;
  }
  if (args.kind == vestrel::RunKind::kVersion) {
    std::cout << vestrel::version_line("vestrel") << '\n';
    return 0;
  }
  vestrel::with_standard_runtime(
      [&](vestrel::Runtime& runtime) {
        vestrel::run_vestrel(runtime, args, std::cerr);
        return 0;
      },
      vestrel::ConsoleOutput::kWholeLines);
  // The BBS's batch file goes on whatever happened.
  return 0;
}
