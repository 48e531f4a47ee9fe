// Running vlview: one line on standard error for whatever goes wrong.
#include "viewer/viewer.h"

#include <ostream>

#include "common/ansi_page_files.h"
#include "common/ansi_page_names.h"
#include "common/ansi_pages.h"
#include "common/display_codes.h"
#include "common/failure.h"
#include "common/html_form.h"
#include "common/png_writer.h"
#include "common/whole_file.h"
#include "viewer/caller_values.h"
#include "viewer/menu_source.h"
#include "viewer/rip_forms.h"
#include "viewer/terminal_form.h"

namespace vestrel {

namespace {

constexpr std::string_view kProgram = "vlview";

// A page a file, as vestrel writes them; kept pause codes make one file for
// a host that pauses on them, and that file alone is replaced.
void write_ansi(Runtime& runtime, std::string_view first, const std::vector<std::string>& pages,
                const ShowRules& rules) {
  if (rules.keep_pause_codes) {
    write_whole_file(runtime.files, first, pages.front());
    return;
  }
  check_ansi_page_names(first, static_cast<int>(pages.size()));
  AnsiPageFiles files(runtime.channels, first, pages);
  files.close();
}

std::string describe_problem(const MenuProblem& problem, bool cut) {
  if (cut) return "not a text menu (longer than any menu); shown up to there";
  if (problem.line == 0) return "not a text menu (" + problem.reason + ")";
  return "not a text menu from line " + std::to_string(problem.line) + " on (" + problem.reason +
         "); shown up to there";
}

int show_text_menu(Runtime& runtime, const ViewerOutput& output, const ViewOptions& options, const MenuSource& source,
                   const MenuBytes& menu) {
  MenuReading reading = read_display_codes(menu.bytes);
  bool on_screen = options.mode == ViewMode::kScreen && output.is_screen;
  ShowRules rules;
  rules.keep_pause_codes = options.keep_pause && options.mode != ViewMode::kHtml;
  rules.fill = options.fill;
  if (on_screen || options.fill) {
    rules.caller = options.file ? sample_caller() : read_caller(runtime.files, runtime.channels, source.drop_file_path);
  }

  switch (options.mode) {
    case ViewMode::kScreen:
      if (on_screen) {
        show_on_terminal(reading.pieces, rules.caller, runtime.console.terminal());
      } else {
        for (const std::string& page : ansi_pages(reading.pieces, rules)) output.out << page;
      }
      break;
    case ViewMode::kAnsi: write_ansi(runtime, options.output, ansi_pages(reading.pieces, rules), rules); break;
    case ViewMode::kHtml:
      write_whole_file(runtime.files, options.output, html_form(reading.pieces, rules, source.path));
      break;
    default: break;
  }

  if (!reading.problem && !menu.cut) return 0;
  output.out.flush();
  output.err << kProgram << ": " << source.path << ": "
             << describe_problem(reading.problem.value_or(MenuProblem{}), menu.cut) << '\n';
  return kFailureStatus;
}

// A RIP menu is drawn as far as it goes: what cannot be drawn is said on
// standard error, and the run still succeeds.
int show_rip_menu(Runtime& runtime, const ViewerOutput& output, const ViewOptions& options, const MenuSource& source,
                  const MenuBytes& menu) {
  RipWarnings warnings;
  std::vector<DrawnPage> pages = draw_rip_menu(menu.bytes, warnings);
  if (options.mode == ViewMode::kPng) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      write_whole_file(runtime.files, png_name(options.output, static_cast<int>(i + 1)),
                       png_bytes(pages[i].canvas.pixels(), kRipWidth, kRipHeight));
    }
  } else {
    output.out << button_list(pages);
  }
  output.out.flush();
  if (menu.cut) output.err << kProgram << ": " << source.path << ": longer than any menu; drawn up to there\n";
  for (const std::string& warning : warnings.messages()) {
    output.err << kProgram << ": " << source.path << ": " << warning << '\n';
  }
  return 0;
}

}  // namespace

int run_viewer(Runtime& runtime, const ViewerOutput& output, const ViewOptions& options) {
  try {
    MenuSource source = find_menu(runtime.channels, options);
    MenuBytes menu = read_menu_bytes(runtime.files, source.path);
    if (options.menu == MenuKind::kRip) return show_rip_menu(runtime, output, options, source, menu);
    return show_text_menu(runtime, output, options, source, menu);
  } catch (const Failure& failure) {
    runtime.channels.abandon_all();
    report_failure(kProgram, failure, output.err);
    return kFailureStatus;
  }
}

}  // namespace vestrel
