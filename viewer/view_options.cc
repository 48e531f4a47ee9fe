// Reading vlview's arguments by the tables of its modes and flags.
#include "viewer/view_options.h"

#include "common/command_args.h"

namespace vestrel {

namespace {

ParsedArgs only(ViewMode mode) {
  ViewOptions options;
  options.mode = mode;
  return ParsedArgs{options, {}};
}

ParsedArgs refuse(std::string reason) { return ParsedArgs{std::nullopt, UsageError{std::move(reason)}}; }

const ModeOption* find_mode(std::string_view name) {
  for (const ModeOption& option : kModeOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const FlagOption* find_flag(std::string_view name) {
  for (const FlagOption& option : kFlagOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

ParsedArgs parse_view_options(std::span<const std::string> args) {
  ViewOptions options;
  const ModeOption* chosen = nullptr;
  bool source_given = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    bool is_option = !options_ended && arg.size() > 1 && arg[0] == '-';
    if (is_option) {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (arg == "--help" || arg == "-h") return only(ViewMode::kHelp);
      if (arg == "--version") return only(ViewMode::kVersion);
      if (const FlagOption* flag = find_flag(arg)) {
        options.*(flag->flag) = true;
        continue;
      }
      std::string_view name = arg.substr(0, arg.find('='));
      const ModeOption* mode = find_mode(name);
      if (!mode) return refuse("unknown option " + std::string(arg));
      if (chosen && chosen != mode) {
        return refuse(std::string(chosen->name) + " and " + std::string(mode->name) + " cannot be given together");
      }
      chosen = mode;
      bool inline_value = name.size() < arg.size();
      if (mode->output_name.empty()) {
        if (inline_value) return refuse(std::string(name) + " takes no value");
        continue;
      }
      if (inline_value) {
        options.output = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        options.output = args[++i];
      }
      if (options.output.empty()) return refuse(std::string(name) + " needs " + std::string(mode->output_name));
      continue;
    }
    if (source_given) return refuse("more than one menu named: " + std::string(arg));
    source_given = true;
    // "#nn" names a node as vestrel reads it; anything else is a file.
    if (!options_ended && !arg.empty() && arg[0] == '#') {
      options.node = node_number(arg);
    } else {
      if (arg.empty()) return refuse("an empty file name");
      options.file = std::string(arg);
    }
  }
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
  auto add = [&text](std::string left, std::string_view help) {
    left = "  " + left;
    if (left.size() < 24) left.resize(24, ' ');
    else left += "\n" + std::string(24, ' ');
    text += left;
    text += help;
    text += '\n';
  };
  for (const ModeOption& option : kModeOptions) {
    std::string left(option.name);
    if (!option.output_name.empty()) left += " " + std::string(option.output_name);
    add(left, option.help);
  }
  for (const FlagOption& option : kFlagOptions) add(std::string(option.name), option.help);
  add("-h, --help", "show this text");
  add("--version", "show the version");
  return text;
}

}  // namespace vestrel
