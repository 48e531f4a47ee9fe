// vestrel: records a door's use and rebuilds a node's menus; run by the BBS.
#include <iostream>

#include "common/command_args.h"
#include "builder/run_driver.h"
#include "common/command_tail.h"
#include "common/program_arguments.h"
#include "common/runtime.h"

int main(int argc, char** argv) {
  vestrel::Text tail = vestrel::command_tail(argc, argv);
  switch (vestrel::tail_request(tail)) {
    case vestrel::TailRequest::kHelp:
      vestrel::show_help(std::cout);
      return 0;
    case vestrel::TailRequest::kVersion:
      std::cout << vestrel::version_line("vestrel") << '\n';
      return 0;
    case vestrel::TailRequest::kRun:
      break;
  }
  vestrel::with_standard_runtime(
      [&](vestrel::Runtime& runtime) {
        vestrel::run_vestrel(runtime, tail, std::cerr);
        return 0;
      },
      vestrel::ConsoleOutput::kWholeLines);
  // The BBS's batch file goes on whatever happened.
  return 0;
}
