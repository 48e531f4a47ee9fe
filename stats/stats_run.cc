// vlstats's run: node file, door list, log, bulletin, forms.
#include "stats/stats_run.h"

#include <ostream>

#include "common/ansi_page_files.h"
#include "common/ansi_page_names.h"
#include "common/ansi_pages.h"
#include "common/display_codes.h"
#include "common/door_list.h"
#include "common/failure.h"
#include "common/html_form.h"
#include "common/menu_screen.h"
#include "common/node_config.h"
#include "common/usage_log.h"
#include "common/whole_file.h"
#include "stats/bar_chart.h"
#include "stats/bulletin.h"
#include "stats/usage_tally.h"

namespace vestrel {

namespace {

constexpr std::string_view kProgram = "vlstats";

// The bulletin's text without colours, pauses or clearing.
class PlainScreen : public MenuScreen {
 public:
  explicit PlainScreen(Terminal& terminal) : terminal_(terminal) {}
  void text(std::string_view bytes) override { terminal_.write(bytes); }
  void colour(int, int) override {}
  void line_end() override { terminal_.line_end(); }
  void clear_screen() override {}
  bool pause() override { return true; }

 private:
  Terminal& terminal_;
};

// A page a file, named as the ANSI menu pages are, the pages of a longer
// bulletin before removed: a host that shows a file whole shows one screen,
// the top doors first, and the caller pages on through the host's menu.
void write_pages(Runtime& runtime, std::string_view first, const std::vector<std::string>& pages) {
  AnsiPageFiles files(runtime.channels, first, pages, kMostBulletinPages);
  files.close();
}

UsageTally count(Runtime& runtime, const NodeConfig& config, const StatsOptions& options, const DoorList& list,
                 const ClockReading& today) {
  Text log_path = options.log_file.empty() ? usage_log_path(config.work_directory) : Text(options.log_file);
  std::unique_ptr<ReadableFile> log;
  try {
    log = runtime.files.open_read(log_path);
  } catch (Failure& failure) {
    // Only the board's own log may be missing: it is off, or not begun.
    if (failure.code() == FailureCode::kFileNotFound && options.log_file.empty()) {
      UsageTally tally = tally_door_list(list, static_cast<std::size_t>(options.top));
      tally.log_path = log_path;
      return tally;
    }
    failure.in_file(log_path);
    throw;
  }
  UsageTally tally =
      tally_usage_log(*log, resolve_period(options.period, today), list, static_cast<std::size_t>(options.top));
  tally.log_path = log_path;
  return tally;
}

}  // namespace

int run_stats(Runtime& runtime, const StatsOptions& options, std::ostream& err) {
  try {
    NodeConfig config = read_node_config(runtime.channels, node_config_name(options.node));
    DoorList list = read_door_list(runtime.channels, door_list_path(config.work_directory));
    ClockReading today = runtime.clock.now();
    UsageTally tally = count(runtime, config, options, list, today);

    BulletinHeading heading{static_cast<std::size_t>(options.top), describe_period(options.period, today),
                            config.clear_screen_on()};
    std::vector<Text> pages = text_bulletin_pages(tally, heading);
    Text bulletin = text_bulletin(pages);
    std::vector<Piece> pieces = read_display_codes(bulletin).pieces;
    ShowRules rules;

    // Before any file is written: no page may take another's name.
    for (const std::string& first : {options.text_file, options.ansi_file}) {
      if (!first.empty()) check_ansi_page_names(first, kMostBulletinPages);
    }
    if (!options.text_file.empty()) write_pages(runtime, options.text_file, pages);
    if (!options.ansi_file.empty()) write_pages(runtime, options.ansi_file, ansi_pages(pieces, rules));
    if (!options.html_file.empty()) {
      write_whole_file(runtime.files, options.html_file, html_form(pieces, rules, "Door statistics"));
    }
    if (!options.png_file.empty()) {
      write_whole_file(runtime.files, options.png_file, bar_chart_png(bar_chart(tally, heading.top, heading.period)));
    }
    if (!options.any_file()) {
      // Read as it goes by, with nothing cleared.
      heading.clear_screen = false;
      PlainScreen screen(runtime.console.terminal());
      show_menu(read_display_codes(text_bulletin(tally, heading)).pieces, rules, screen);
    }
    if (!tally.from_log) {
      // The bulletin says so too, but the sysop who asked for a period reads this one.
      err << kProgram << ": no usage log " << tally.log_path
          << ": the bulletin counts the door list's uses of all time";
      if (options.period.kind != PeriodKind::kAllTime) err << ", not " << heading.period;
      err << '\n';
    }
    if (tally.passed_over > 0) {
      err << kProgram << ": " << tally.log_path << ": " << tally.passed_over
          << " line(s) of the log were no whole record (cut short by a crash or a full disk) and were passed over\n";
    }
    return 0;
  } catch (const Failure& failure) {
    runtime.channels.abandon_all();
    report_failure(kProgram, failure, err);
    return kFailureStatus;
  }
}

}  // namespace vestrel
