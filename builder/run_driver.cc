// The menu builder's main procedure.
#include "builder/run_driver.h"

#include <new>
#include <optional>

#include "builder/drop_file.h"
#include "builder/failure_file.h"
#include "builder/menu_writer.h"
#include "builder/usage_logging.h"
#include "builder/usage_recording.h"
#include "common/command_args.h"
#include "common/failure.h"
#include "common/node_config.h"
#include "common/program_arguments.h"

namespace vestrel {

namespace {

constexpr std::string_view kUsage[] = {
    "Vestrel params are  *xx  /NR #nn",
    "  *xx = Door Number",
    "  #nn = Node Number Default is node 01",
    "  /NR = Door is not a RIP door and vestrel will convert door.sys",
    "  /BD = Set bauds above 14400 to 19200",
    "  In any order....        ",
    "  If no params are given VL will run in the Init mode.",
};

// work_directory is set as soon as the node file gives it, for the failure
// file; log_failure is a failure to add to the usage log, which costs the
// run nothing else.
void build_menus(Runtime& runtime, const CommandArgs& args, Text& work_directory, std::optional<Failure>& log_failure) {
  Console& console = runtime.console;
  console.write("Vestrel AT Work.....");
  console.write_line("Version # 1.1 12/06/94");

  NodeConfig config = read_node_config(runtime.channels, node_config_name(args.node));
  work_directory = config.work_directory;
  console.write("..");

  DropFile drop;
  if (args.kind == RunKind::kDoor) {
    Text drop_path = drop_file_to_read(runtime.files, config.drop_file_path);
    drop = adjust_drop_file(runtime.channels, console, args, drop_path);
  }

  // Held through the menus too: menus that nodes share never go back to an older list.
  Text list_path = door_list_path(config.work_directory);
  auto lock = lock_door_list(runtime.files, list_path);
  RecordedUsage usage = record_usage(runtime, list_path, args.door, drop.caller_name());
  try {
    log_usage(runtime.files, config.work_directory, args.node, usage, drop);
  } catch (const Failure& failure) {
    // The stamp is on disk already and the menus are to show it.
    log_failure = failure;
  }
  write_menus(runtime.channels, console, config, usage.list);
  lock.reset();

  console.line_end();
  console.write("Door Number ");
  console.write(args.door);
  console.write_line(" Updated");
  console.write_line("V e s t r e l    Complete !!");
  runtime.channels.close_all();
}

// The reason on the error stream and in the failure file, with the board's
// lock no longer held.
void report(Runtime& runtime, const CommandArgs& args, std::string_view work_directory, const Failure& failure,
            std::string& err) {
  err.append("vestrel: ").append(failure.describe()).push_back('\n');
  record_failure(runtime.files, work_directory, failure_line(runtime.clock.now(), args, failure));
}

// Every failure ends the same way: the BBS's batch file only ever sees status
// 0, and the sysop finds the reason in the failure file.
void trap(Runtime& runtime, const CommandArgs& args, std::string_view work_directory, const Failure& failure,
          std::string& err) {
  runtime.channels.abandon_all();
  runtime.console.write_line(" error");
  report(runtime, args, work_directory, failure, err);
}

}  // namespace

std::string help_text() {
  std::string text;
  for (std::string_view line : kUsage) text.append(line).push_back('\n');
  text.append("  #nn alone rebuilds node nn's menus as the Init mode does, reading no drop file.\n")
      .append("  --help, -h or /? shows this text, --version the version; neither touches a file.\n")
      .append("  --check, run where the node files are, says what will go wrong on this board\n")
      .append("    (one line a finding, status 1 when any), and changes no file.\n")
      .append(version_line("vestrel"))
      .push_back('\n');
  return text;
}

void run_vestrel(Runtime& runtime, const CommandArgs& args, std::string& err) {
  RememberedDirectories remembered(runtime.files);
  if (args.kind == RunKind::kInit) {
    for (std::string_view line : kUsage) runtime.console.write_line(line);
  }
  Text work_directory;
  std::optional<Failure> log_failure;
  try {
    build_menus(runtime, args, work_directory, log_failure);
  } catch (const Failure& failure) {
    trap(runtime, args, work_directory, failure, err);
  } catch (const std::bad_alloc&) {
    trap(runtime, args, work_directory, Failure(FailureCode::kOutOfStringSpace), err);
  }
  if (log_failure) report(runtime, args, work_directory, *log_failure, err);
}

}  // namespace vestrel
