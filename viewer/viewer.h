// vlview's run: find the menu, read it, and show or write it in the form asked for.
#pragma once

#include <iosfwd>

#include "common/channels.h"
#include "common/file_system.h"
#include "common/terminal.h"
#include "viewer/view_options.h"

namespace vestrel {

// Exit statuses: 0 when shown, 1 after a failure or a file that is no menu.
inline constexpr int kViewFailed = 1;

struct ViewerRuntime {
  FileSystem& files;
  Channels& channels;
  Terminal& terminal;  // the screen, when standard output is one
  bool output_is_screen;
  std::ostream& out;  // standard output as bytes, when it is no screen
  std::ostream& err;
};

int run_viewer(ViewerRuntime& runtime, const ViewOptions& options);

}  // namespace vestrel
