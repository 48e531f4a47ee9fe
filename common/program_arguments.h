// What a program says about itself when asked (--help, --version), its
// answer to an argument it does not take, and the reading of long options
// by a program's table of them.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vestrel {

// Exit status after an argument the program does not take.
inline constexpr int kUsageStatus = 2;

// "vledit (Vestrel) 1.1.0": the program and the family's version.
std::string version_line(std::string_view program);

// For a program that takes no arguments: nothing when there are none (the
// program runs); 0 after --help (the help to out) or --version; kUsageStatus
// after anything else, the help then going to err. Touches no file.
std::optional<int> answer_arguments(std::string_view program, std::string_view help, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

// A long option as a program's table lists it.
struct LongOption {
  std::string_view name;        // "--top"
  std::string_view value_name;  // "N", for "--top N" or "--top=N"; empty when it takes none
  std::string_view help;        // its line of the usage text
  // Known by the whole argument only, so that "--fill=yes" is an unknown
  // option rather than one given a value it does not take.
  bool whole_only = false;
};

// One line of a reason to refuse the command line; nothing to go on.
using Refusal = std::optional<std::string>;

// What a program makes of the arguments, as they come.
struct OptionMeanings {
  // An option of the table as it is met, before its value is read; may be left empty.
  std::function<Refusal(const LongOption& option)> met;
  // The option's value: after its "=", or else the next argument; nothing
  // when the option takes none or the arguments end first.
  std::function<Refusal(const LongOption& option, std::optional<std::string_view> value)> option;
  // Any other argument; options_ended once "--" has been given.
  std::function<Refusal(std::string_view argument, bool options_ended)> operand;
};

enum class Asked { kRun, kHelp, kVersion };

struct ArgumentsRead {
  Asked asked = Asked::kRun;
  Refusal refusal;  // given, the command line is refused whatever was asked
};

// The arguments in order, up to the first refusal: "--" ends the options;
// --help (-h) and --version answer at once; any other argument of a "-" and
// more is an option of the table, named before any "=".
ArgumentsRead read_arguments(std::span<const std::string> args, std::span<const LongOption> options,
                             const OptionMeanings& meanings);

// "--top needs N": the refusal of an option without its value.
std::string needs_value(const LongOption& option);

// The usage text's lines for the options, then for --help and --version:
// "  --top N" and its help from column help_column on, or on the next line
// when the option reaches that column.
std::string options_usage(std::span<const LongOption> options, std::size_t help_column);

}  // namespace vestrel
