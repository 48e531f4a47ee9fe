// vlstats's command line: which node's board, which period, how many, and
// which forms of the bulletin to write where.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/text.h"
#include "stats/period.h"

namespace vestrel {

enum class StatsMode { kRun, kHelp, kVersion };

struct StatsOptions {
  StatsMode mode = StatsMode::kRun;
  Real node = 1;  // whose node file names the work directory
  PeriodChoice period;
  int top = 10;
  // The log to count instead of the work directory's (a rotated one).
  std::string log_file;
  // Files to write; none given puts the bulletin on standard output as plain text.
  std::string text_file, ansi_file, html_file, png_file;

  bool any_file() const { return !text_file.empty() || !ansi_file.empty() || !html_file.empty() || !png_file.empty(); }
};

inline constexpr int kLargestTop = 100;

struct ParsedStatsArgs {
  std::optional<StatsOptions> options;
  std::string error;  // one line, when there are no options
};

ParsedStatsArgs parse_stats_options(std::span<const std::string> args);

std::string stats_usage_text();

}  // namespace vestrel
