// The menu builder's main procedure.
#include "builder/run_driver.h"

#include <new>
#include <optional>
#include <vector>

#include "builder/drop_file_adjustment.h"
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

// What a run has to tell the sysop once its console is done: work_directory
// as soon as the node file gives it, for the failure file; warnings of a run
// that goes on; the failure that ended it; a failure to add to the usage
// log, which costs the run nothing else.
struct Findings {
  Text work_directory;
  std::vector<Text> warnings;
  std::optional<Failure> failure;
  std::optional<Failure> log_failure;
};

void build_menus(Runtime& runtime, const CommandArgs& args, Findings& found) {
  Console& console = runtime.console;
  console.write("Vestrel AT Work.....");
  console.write_line("Version # 1.1 12/06/94");

  Text node_file = node_config_name(args.node);
  NodeConfig config = read_node_config(runtime.channels, node_file);
  found.work_directory = config.work_directory;
  console.write("..");

  DropFile drop;
  if (args.kind == RunKind::kDoor) {
    Text drop_path = drop_file_to_read(runtime.files, config.drop_file_path);
    drop = adjust_drop_file(runtime.channels, console, args, drop_path);
    // From what was read: the checks cost no look at the disk.
    found.warnings = drop_file_warnings(drop, drop_path, args, node_file, runtime.files.now());
  }

  // Held through the menus too: menus that nodes share never go back to an older list.
  Text list_path = door_list_path(config.work_directory);
  auto lock = lock_door_list(runtime.files, list_path);
  RecordedUsage usage = record_usage(runtime, list_path, args.door, drop.caller_name());
  if (args.kind == RunKind::kDoor) {
    if (Text warning = door_number_warning(args.tail, args.door, usage.list, list_path); !warning.empty()) {
      found.warnings.push_back(warning);
    }
  }
  try {
    log_usage(runtime.files, config.work_directory, args.node, usage, drop);
  } catch (const Failure& failure) {
    // The stamp is on disk already and the menus are to show it.
    found.log_failure = failure;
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

// Every failure ends the same way: the BBS's batch file only ever sees status
// 0, and the sysop finds the reason in the failure file.
void trap(Runtime& runtime, Findings& found, const Failure& failure) {
  runtime.channels.abandon_all();
  runtime.console.write_line(" error");
  found.failure = failure;
}

// The node file as the system names it here, for a sysop to find where
// the host started vestrel; as it is when the system cannot say.
Text where_looked_for(FileSystem& files, const Text& node_file) {
  Text path = files.full_path(node_file);
  return path.empty() ? node_file : path;
}

// Each finding on the error stream and as a line of the failure file, with
// the board's lock no longer held; where no file can take them, why.
void report(Runtime& runtime, const CommandArgs& args, const Findings& found, std::string& err) {
  // A run with nothing to tell reads not even the clock.
  if (found.warnings.empty() && !found.failure && !found.log_failure) return;
  ClockReading now = runtime.clock.now();
  std::vector<Text> lines;
  for (const Text& warning : found.warnings) {
    err.append("vestrel: warning: ").append(warning).push_back('\n');
    lines.push_back(warning_line(now, args, warning));
  }
  for (const std::optional<Failure>& failure : {found.failure, found.log_failure}) {
    if (!failure) continue;
    err.append("vestrel: ").append(failure->describe()).push_back('\n');
    lines.push_back(failure_line(now, args, *failure));
  }
  Text node_file = node_config_name(args.node);
  if (record_failure(runtime.files, found.work_directory, node_file, lines)) return;
  if (found.failure && found.failure->code() == FailureCode::kFileNotFound && found.failure->file() == node_file) {
    // Not where the host started vestrel: that directory is no board's.
    err.append("vestrel: no node file ")
        .append(where_looked_for(runtime.files, node_file))
        .append(", so no vestrel.err either: start vestrel in the directory of the node files, ")
        .append("or see the node (#nn) in the host's command\n");
  }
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
  Findings found;
  try {
    build_menus(runtime, args, found);
  } catch (const Failure& failure) {
    trap(runtime, found, failure);
  } catch (const std::bad_alloc&) {
    trap(runtime, found, Failure(FailureCode::kOutOfStringSpace));
  }
  report(runtime, args, found, err);
}

}  // namespace vestrel
