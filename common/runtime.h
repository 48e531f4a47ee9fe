// What a program works with: the platform seams and the channels and console over them.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

#include "common/channels.h"
#include "common/clock.h"
#include "common/console.h"
#include "common/file_system.h"

namespace vestrel {

struct Runtime {
  FileSystem& files;
  Channels& channels;
  Console& console;
  Clock& clock;
};

// Exit status of the interactive programs after a failure report.
inline constexpr int kFailureStatus = 1;

// Runs vledit or vlconvt: a failure stops the program with the failure
// report and status 1; Ctrl-C or the end of input at a prompt ends it with
// "*Break*" and status 0. Either way no file is left half rewritten.
int run_interactive(std::string_view program, Runtime& runtime, std::ostream& err, const std::function<void()>& body);

// How the console sends what is written: as it comes, or a whole line at
// a time (for a program that never reads the keyboard, where a write a dot
// costs more than the rest of the run).
enum class ConsoleOutput { kAsWritten, kWholeLines };

// Builds the machine's own runtime and runs the body with it.
int with_standard_runtime(const std::function<int(Runtime&)>& body, ConsoleOutput output = ConsoleOutput::kAsWritten);

}  // namespace vestrel
