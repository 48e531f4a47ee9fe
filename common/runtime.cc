// The end of an interactive program: normal, by failure, or by a break.
#include "common/runtime.h"

#include <ostream>

#include "common/failure.h"
#include "common/line_buffered_terminal.h"
#include "common/terminal.h"

namespace vestrel {

int run_interactive(std::string_view program, Runtime& runtime, std::ostream& err, const std::function<void()>& body) {
  try {
    body();
    runtime.channels.close_all();
    return 0;
  } catch (const Break&) {
    runtime.channels.abandon_all();
    if (runtime.console.column() != 0) runtime.console.line_end();
    runtime.console.write_line("*Break*");
    return 0;
  } catch (const Failure& failure) {
    runtime.channels.abandon_all();
    if (runtime.console.column() != 0) runtime.console.line_end();
    report_failure(program, failure, err);
    return kFailureStatus;
  }
}

int with_standard_runtime(const std::function<int(Runtime&)>& body, ConsoleOutput output) {
  std::unique_ptr<Terminal> terminal = standard_terminal();
  // Declared after the terminal, so that it sends what it holds before the terminal goes.
  std::unique_ptr<LineBufferedTerminal> lines;
  if (output == ConsoleOutput::kWholeLines) lines = std::make_unique<LineBufferedTerminal>(*terminal);
  std::unique_ptr<Clock> clock = system_clock();
  FileSystem& files = system_file_system();
  Channels channels(files);
  Console console(lines ? static_cast<Terminal&>(*lines) : *terminal);
  Runtime runtime{files, channels, console, *clock};
  return body(runtime);
}

}  // namespace vestrel
