// vlview's command line: what to show, from where, and in which form.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/text.h"

namespace vestrel {

// The two menus of a node, as its vlcfg.NNN names them.
enum class MenuKind { kText, kRip };

enum class ViewMode { kScreen, kAnsi, kHtml, kPng, kButtons, kHelp, kVersion };

struct ViewOptions {
  ViewMode mode = ViewMode::kScreen;
  MenuKind menu = MenuKind::kText;
  std::string output;  // the file a form is written to, or the PNG pictures' prefix
  bool keep_pause = false;
  bool fill = false;
  // The node whose menu is shown, unless a file is named.
  Real node = 1;
  std::optional<std::string> file;
};

// A mode chosen by one option; each may name a file to write.
struct ModeOption {
  std::string_view name;
  ViewMode mode;
  MenuKind menu;
  std::string_view output_name;  // empty when the option takes no file
  std::string_view help;
};

inline constexpr ModeOption kModeOptions[] = {
    {"--ansi", ViewMode::kAnsi, MenuKind::kText, "OUT", "the text menu as ANSI files, OUT, OUT2, ... a page each"},
    {"--html", ViewMode::kHtml, MenuKind::kText, "OUT", "write the text menu as one self-contained web page"},
    {"--png", ViewMode::kPng, MenuKind::kRip, "PREFIX",
     "draw each page of the RIP menu into PREFIX-1.png, PREFIX-2.png, ..."},
    {"--buttons", ViewMode::kButtons, MenuKind::kRip, "", "list each RIP button: page, place, label, key, bytes sent"},
};

struct FlagOption {
  std::string_view name;
  bool ViewOptions::*flag;
  std::string_view help;
};

inline constexpr FlagOption kFlagOptions[] = {
    {"--keep-pause", &ViewOptions::keep_pause, "one ANSI file that keeps @PAUSE@ and @NOPAUSE@"},
    {"--fill", &ViewOptions::fill, "fill in @FIRST@ and @LEFT@ in the ANSI pages and web page"},
};

struct UsageError {
  std::string reason;  // one line, for standard error before the usage
};

struct ParsedArgs {
  std::optional<ViewOptions> options;
  UsageError error;  // when there are no options
};

ParsedArgs parse_view_options(std::span<const std::string> args);

std::string usage_text();

}  // namespace vestrel
