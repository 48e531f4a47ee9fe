// vlview's run: find the menu, read it, and show or write it in the form asked for.
#pragma once

#include <iosfwd>

#include "common/runtime.h"
#include "viewer/view_options.h"

namespace vestrel {

// Where vlview's results go besides the console's terminal.
struct ViewerOutput {
  bool is_screen;     // standard output is the terminal: the text menu is shown on it
  std::ostream& out;  // standard output as bytes, when it is no screen
  std::ostream& err;
};

// Exit status 0 when shown, kFailureStatus after a failure or a file that is no menu.
int run_viewer(Runtime& runtime, const ViewerOutput& output, const ViewOptions& options);

}  // namespace vestrel
