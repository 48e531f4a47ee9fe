// vlstats: bulletins of the doors played on the board, from the usage log.
#include <iostream>
#include <string>
#include <vector>

#include "common/program_arguments.h"
#include "common/runtime.h"
#include "stats/stats_options.h"
#include "stats/stats_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  vestrel::ParsedStatsArgs parsed = vestrel::parse_stats_options(args);
  if (!parsed.options) {
    std::cerr << "vlstats: " << parsed.error << '\n' << vestrel::stats_usage_text();
    return vestrel::kUsageStatus;
  }
  const vestrel::StatsOptions& options = *parsed.options;
  if (options.mode == vestrel::StatsMode::kHelp) {
    std::cout << vestrel::stats_usage_text();
    return 0;
  }
  if (options.mode == vestrel::StatsMode::kVersion) {
    std::cout << vestrel::version_line("vlstats") << '\n';
    return 0;
  }
  return vestrel::with_standard_runtime(
      [&](vestrel::Runtime& runtime) { return vestrel::run_stats(runtime, options, std::cerr); },
      vestrel::ConsoleOutput::kWholeLines);
}
