// vlconvt: turns the door list vestrel.dat in the current directory from the
// earlier five-line form into the six-line form.
#include <iostream>

#include "common/runtime.h"
#include "converter/converter.h"

int main() {
  return vestrel::with_standard_runtime(
      [](vestrel::Runtime& runtime) { return vestrel::run_converter(runtime, std::cerr); });
}
