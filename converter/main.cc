// vlconvt: turns the door list vestrel.dat in the current directory from the
// earlier five-line form into the six-line form.
#include <iostream>

#include "common/program_arguments.h"
#include "common/runtime.h"
#include "converter/converter.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: vlconvt\n"
    "Converts the door list vestrel.dat in the current directory from the earlier\n"
    "five-line form to the six-line form, asking for each door which graphics\n"
    "modes it supports. The list is rewritten only after the last answer.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto status = vestrel::answer_arguments("vlconvt", kHelp, argc, argv, std::cout, std::cerr)) return *status;
  return vestrel::with_standard_runtime(
      [](vestrel::Runtime& runtime) { return vestrel::run_converter(runtime, std::cerr); });
}
