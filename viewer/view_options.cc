// vlview's arguments: what its modes and flags mean.
#include "viewer/view_options.h"

#include <array>

#include "common/command_args.h"
#include "common/program_arguments.h"

namespace vestrel {

namespace {

ParsedArgs only(ViewMode mode) {
  ViewOptions options;
  options.mode = mode;
  return ParsedArgs{options, {}};
}

ParsedArgs refuse(std::string reason) { return ParsedArgs{std::nullopt, UsageError{std::move(reason)}}; }

// The modes, then the flags, as one table to read the arguments by.
constexpr std::size_t kModes = std::size(kModeOptions);
constexpr auto kOptions = [] {
  std::array<LongOption, kModes + std::size(kFlagOptions)> options{};
  std::size_t n = 0;
  for (const ModeOption& mode : kModeOptions) options[n++] = {mode.name, mode.output_name, mode.help};
  // A flag is its whole argument: "--fill=yes" is no flag.
  for (const FlagOption& flag : kFlagOptions) options[n++] = {flag.name, "", flag.help, true};
  return options;
}();

std::size_t place_of(const LongOption& option) { return static_cast<std::size_t>(&option - kOptions.data()); }

const ModeOption* mode_of(const LongOption& option) {
  return place_of(option) < kModes ? &kModeOptions[place_of(option)] : nullptr;
}

constexpr std::size_t kHelpColumn = 24;

}  // namespace

ParsedArgs parse_view_options(std::span<const std::string> args) {
  ViewOptions options;
  const ModeOption* chosen = nullptr;
  bool source_given = false;
  OptionMeanings meanings;
  meanings.met = [&](const LongOption& option) -> Refusal {
    const ModeOption* mode = mode_of(option);
    if (!mode) return std::nullopt;
    if (chosen && chosen != mode) {
      return std::string(chosen->name) + " and " + std::string(mode->name) + " cannot be given together";
    }
    chosen = mode;
    return std::nullopt;
  };
  meanings.option = [&](const LongOption& option, std::optional<std::string_view> value) -> Refusal {
    const ModeOption* mode = mode_of(option);
    if (!mode) {
      options.*(kFlagOptions[place_of(option) - kModes].flag) = true;
      return std::nullopt;
    }
    if (mode->output_name.empty()) return std::nullopt;
    // With no value at the end, the output named before stands.
    if (value) options.output = std::string(*value);
    if (options.output.empty()) return needs_value(option);
    return std::nullopt;
  };
  meanings.operand = [&](std::string_view arg, bool options_ended) -> Refusal {
    if (source_given) return "more than one menu named: " + std::string(arg);
    source_given = true;
    // "#nn" names a node as vestrel reads it; anything else is a file.
    if (!options_ended && !arg.empty() && arg[0] == '#') {
      options.node = node_number(arg);
    } else {
      if (arg.empty()) return "an empty file name";
      options.file = std::string(arg);
    }
    return std::nullopt;
  };
  ArgumentsRead read = read_arguments(args, kOptions, meanings);
  if (read.refusal) return refuse(std::move(*read.refusal));
  if (read.asked == Asked::kHelp) return only(ViewMode::kHelp);
  if (read.asked == Asked::kVersion) return only(ViewMode::kVersion);
  if (chosen) {
    options.mode = chosen->mode;
    options.menu = chosen->menu;
  }
  return ParsedArgs{options, {}};
}

std::string usage_text() {
  std::string text = "Usage: vlview [OPTION]... [#nn | FILE]\n";
  text +=
      "Shows a node's text menu as a caller sees it, page by page, or writes it in\n"
      "another form; --png and --buttons read the node's RIP menu instead.\n"
      "#nn reads the node file vlcfg.0nn of the current directory\n"
      "(node 1 when no node is named); FILE is a menu file itself.\n"
      "Piped, the text menu comes out as its ANSI pages, one after another.\n\n";
  text += options_usage(kOptions, kHelpColumn);
  return text;
}

}  // namespace vestrel
