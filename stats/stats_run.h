// Running vlstats: the board's log (or door list) counted once, then every
// form asked for written from the one text bulletin.
#pragma once

#include <iosfwd>

#include "common/runtime.h"
#include "stats/stats_options.h"

namespace vestrel {

// 0, or kFailureStatus after a failure, reported in one line on err. The
// plain bulletin goes to the runtime's console terminal.
int run_stats(Runtime& runtime, const StatsOptions& options, std::ostream& err);

}  // namespace vestrel
