// vledit: the sysop's editor of the door list vestrel.dat in the current directory.
#include <iostream>

#include "common/program_arguments.h"
#include "common/runtime.h"
#include "editor/editor.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: vledit\n"
    "Edits the door list vestrel.dat in the current directory: add doors, change\n"
    "any field, take doors off line and back. Without a vestrel.dat it starts a\n"
    "new list; nothing is written until you leave the listing with X. A list\n"
    "cut short inside a door is offered for repair: on yes the damaged file is\n"
    "kept as vestrel.bad and the list keeps its whole doors.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = vestrel::answer_arguments("vledit", kHelp, argc, argv, std::cout, std::cerr)) return *status;
  return vestrel::with_standard_runtime([](vestrel::Runtime& runtime) {
    return vestrel::run_interactive("vledit", runtime, std::cerr, [&] { vestrel::run_editor(runtime); });
  });
}
