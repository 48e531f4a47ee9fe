// Reading vlstats's arguments by one table of its options.
#include "stats/stats_options.h"

#include <algorithm>
#include <charconv>

#include "common/command_args.h"

namespace vestrel {

namespace {

enum class Takes { kNothing, kNumber, kMonth, kFile };

struct Option {
  std::string_view name;
  Takes takes;
  std::string_view value_name;
  std::string_view help;
};

constexpr Option kOptions[] = {
    {"--days", Takes::kNumber, "N", "count the last N days, today included"},
    {"--this-month", Takes::kNothing, "", "count this month's days"},
    {"--month", Takes::kMonth, "YYYY-MM", "count that month's days"},
    {"--all", Takes::kNothing, "", "count every day the log holds (the default)"},
    {"--top", Takes::kNumber, "N", "list the top N doors and callers (10; 1 to 100)"},
    {"--log", Takes::kFile, "FILE", "count that log instead of the work directory's vestrel.log"},
    {"--text", Takes::kFile, "FILE",
     "write the bulletin in the host's @-codes, framed like the text menu, a page a file"},
    {"--ansi", Takes::kFile, "FILE", "write the bulletin as ANSI files, a page a file"},
    {"--html", Takes::kFile, "FILE", "write the bulletin as one self-contained web page"},
    {"--png", Takes::kFile, "FILE", "draw the top doors and callers, hours and days as a PNG bar chart"},
};

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ParsedStatsArgs refuse(std::string reason) { return {std::nullopt, std::move(reason)}; }

ParsedStatsArgs only(StatsMode mode) {
  StatsOptions options;
  options.mode = mode;
  return {options, {}};
}

// The option's value into the options; a reason when it is no such value.
std::optional<std::string> take(const Option& option, std::string_view value, StatsOptions& options,
                                bool& period_given) {
  std::string name(option.name);
  auto set_period = [&](PeriodChoice choice) -> std::optional<std::string> {
    if (period_given) return "more than one period given";
    period_given = true;
    options.period = choice;
    return std::nullopt;
  };
  if (name == "--days") {
    std::optional<int> days = whole_number(value);
    if (!days || *days < 1) return name + " needs a number of days, 1 or more";
    return set_period({PeriodKind::kLastDays, *days, 0, 0});
  }
  if (name == "--this-month") return set_period({PeriodKind::kThisMonth, 0, 0, 0});
  if (name == "--all") return set_period({});
  if (name == "--month") {
    bool in_form =
        value.size() == 7 && value[4] == '-' && all_digits(value.substr(0, 4)) && all_digits(value.substr(5));
    if (!in_form) return name + " needs a month as YYYY-MM";
    // In the form, so the sysop is told which part is no date.
    int year = *whole_number(value.substr(0, 4));
    int month = *whole_number(value.substr(5));
    std::string given = name + " " + std::string(value) + ": ";
    if (month < 1 || month > 12) return given + "there is no month " + std::string(value.substr(5)) + " (01 to 12)";
    if (year < 1) return given + "there is no year " + std::string(value.substr(0, 4));
    return set_period({PeriodKind::kMonth, 0, year, month});
  }
  if (name == "--top") {
    std::optional<int> top = whole_number(value);
    if (!top || *top < 1 || *top > kLargestTop) return name + " needs a number from 1 to 100";
    options.top = *top;
    return std::nullopt;
  }
  std::string* file = name == "--log"    ? &options.log_file
                      : name == "--text" ? &options.text_file
                      : name == "--ansi" ? &options.ansi_file
                      : name == "--html" ? &options.html_file
                                         : &options.png_file;
  if (value.empty()) return name + " needs a file name";
  if (!file->empty()) return name + " given twice";
  *file = std::string(value);
  return std::nullopt;
}

}  // namespace

ParsedStatsArgs parse_stats_options(std::span<const std::string> args) {
  StatsOptions options;
  bool node_given = false;
  bool period_given = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--help" || arg == "-h") return only(StatsMode::kHelp);
      if (arg == "--version") return only(StatsMode::kVersion);
      std::string_view name = arg.substr(0, arg.find('='));
      const Option* option = nullptr;
      for (const Option& known : kOptions) {
        if (known.name == name) option = &known;
      }
      if (!option) return refuse("unknown option " + std::string(arg));
      bool inline_value = name.size() < arg.size();
      std::string_view value;
      if (option->takes == Takes::kNothing) {
        if (inline_value) return refuse(std::string(name) + " takes no value");
      } else if (inline_value) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return refuse(std::string(name) + " needs " + std::string(option->value_name));
      }
      if (std::optional<std::string> reason = take(*option, value, options, period_given)) return refuse(*reason);
      continue;
    }
    // "#nn" names the node as vestrel reads it.
    if (arg.empty() || arg[0] != '#') return refuse("not an option nor a node (#nn): " + std::string(arg));
    if (node_given) return refuse("more than one node named: " + std::string(arg));
    node_given = true;
    options.node = node_number(arg);
  }
  return {options, {}};
}

std::string stats_usage_text() {
  std::string text = "Usage: vlstats [OPTION]... [#nn]\n";
  text +=
      "Writes bulletins of the doors played on the board: the top doors and\n"
      "callers, the doors nobody played, the busiest hours and days of the week.\n"
      "It counts the usage log vestrel.log in the work directory that the node\n"
      "file vlcfg.0nn of the current directory names (node 1 when no node is\n"
      "named), or the door list's own counts while there is no log.\n"
      "With no FILE option it shows the bulletin as plain text.\n\n";
  for (const Option& option : kOptions) {
    std::string left = "  " + std::string(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    if (left.size() < 20) left.resize(20, ' ');
    else left += "\n" + std::string(20, ' ');
    text += left + std::string(option.help) + "\n";
  }
  text += "  -h, --help        show this text\n";
  text += "  --version         show the version\n";
  return text;
}

}  // namespace vestrel
