// vestrel: records a door's use and rebuilds a node's menus; run by the BBS.
#include <cstdio>
#include <string>
#include <string_view>

#include "builder/board_check.h"
#include "builder/command_tail.h"
#include "builder/run_driver.h"
#include "common/command_args.h"
#include "common/file_system.h"
#include "common/program_arguments.h"
#include "common/runtime.h"

namespace {

// Through C's streams rather than iostreams: a door run pays for every
// microsecond of start-up, and the standard streams' set-up is one of the
// dearest (the same bytes, since the standard streams write through these).
void put(std::string_view text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  const vestrel::CommandArgs args = vestrel::read_command_args(vestrel::command_tail(argc, argv));
  if (args.kind == vestrel::RunKind::kHelp) {
    put(vestrel::help_text(), stdout);
    return 0;
  }
  if (args.kind == vestrel::RunKind::kVersion) {
    put(vestrel::version_line("vestrel") + '\n', stdout);
    return 0;
  }
  if (args.kind == vestrel::RunKind::kCheck) {
    std::string out;
    int status = vestrel::run_board_check(vestrel::system_file_system(), out);
    put(out, stdout);
    return status;
  }
  std::string err;
  vestrel::with_standard_runtime(
      [&](vestrel::Runtime& runtime) {
        vestrel::run_vestrel(runtime, args, err);
        return 0;
      },
      vestrel::ConsoleOutput::kWholeLines);
  put(err, stderr);
  // The BBS's batch file goes on whatever happened.
  return 0;
}
