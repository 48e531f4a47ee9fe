// Running vlview: one line on standard error for whatever goes wrong.
#include "viewer/viewer.h"

#include <ostream>

#include "common/failure.h"
#include "viewer/menu_source.h"

namespace vestrel {

namespace {

constexpr std::string_view kProgram = "vlview";

int show_text_menu(ViewerRuntime& runtime, const ViewOptions&, const MenuSource&, const MenuBytes&) {
  runtime.err << kProgram << ": showing the text menu is not built yet\n";
  return kViewFailed;
}

}  // namespace

int run_viewer(ViewerRuntime& runtime, const ViewOptions& options) {
  try {
    MenuSource source = find_menu(runtime.channels, options);
    MenuBytes menu = read_menu_bytes(runtime.files, source.path);
    return show_text_menu(runtime, options, source, menu);
  } catch (const Failure& failure) {
    runtime.channels.abandon_all();
    report_failure(kProgram, failure, runtime.err);
    return kViewFailed;
  }
}

}  // namespace vestrel
