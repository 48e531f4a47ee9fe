// vledit: the sysop's editor of the door list vestrel.dat in the current directory.
#include <iostream>

#include "common/runtime.h"
#include "editor/editor.h"

int main() {
  return vestrel::with_standard_runtime([](vestrel::Runtime& runtime) {
    return vestrel::run_interactive("vledit", runtime, std::cerr, [&] { vestrel::run_editor(runtime); });
  });
}
