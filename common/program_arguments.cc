// --help and --version, the refusal of any other argument, and long options
// read by a table, before a program opens a file.
#include "common/program_arguments.h"

#include <ostream>

#include "common/version.h"

namespace vestrel {

std::string version_line(std::string_view program) {
  return std::string(program) + " (Vestrel) " + std::string(kVersion);
}

std::optional<int> answer_arguments(std::string_view program, std::string_view help, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    out << help << version_line(program) << '\n';
    return 0;
  }
  if (argc == 2 && first == "--version") {
    out << version_line(program) << '\n';
    return 0;
  }
  err << program << ": unrecognized argument '" << first << "'\n" << help;
  return kUsageStatus;
}

namespace {

const LongOption* find_option(std::span<const LongOption> options, std::string_view arg, std::string_view name) {
  for (const LongOption& option : options) {
    if (option.name == (option.whole_only ? arg : name)) return &option;
  }
  return nullptr;
}

std::string usage_line(std::string_view left, std::string_view help, std::size_t help_column) {
  std::string line = "  " + std::string(left);
  if (line.size() < help_column) line.resize(help_column, ' ');
  else line += "\n" + std::string(help_column, ' ');
  return line + std::string(help) + "\n";
}

}  // namespace

ArgumentsRead read_arguments(std::span<const std::string> args, std::span<const LongOption> options,
                             const OptionMeanings& meanings) {
  auto refuse = [](std::string reason) { return ArgumentsRead{Asked::kRun, std::move(reason)}; };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    Refusal refusal;
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      refusal = meanings.operand(arg, options_ended);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      return {Asked::kHelp, std::nullopt};
    } else if (arg == "--version") {
      return {Asked::kVersion, std::nullopt};
    } else {
      std::string_view name = arg.substr(0, arg.find('='));
      const LongOption* option = find_option(options, arg, name);
      if (!option) return refuse("unknown option " + std::string(arg));
      if (meanings.met) refusal = meanings.met(*option);
      if (refusal) return refuse(std::move(*refusal));
      bool inline_value = name.size() < arg.size();
      std::optional<std::string_view> value;
      if (option->value_name.empty()) {
        if (inline_value) return refuse(std::string(name) + " takes no value");
      } else if (inline_value) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      refusal = meanings.option(*option, value);
    }
    if (refusal) return refuse(std::move(*refusal));
  }
  return {};
}

std::string needs_value(const LongOption& option) {
  return std::string(option.name) + " needs " + std::string(option.value_name);
}

std::string options_usage(std::span<const LongOption> options, std::size_t help_column) {
  std::string text;
  for (const LongOption& option : options) {
    std::string left(option.name);
    if (!option.value_name.empty()) left += " " + std::string(option.value_name);
    text += usage_line(left, option.help, help_column);
  }
  text += usage_line("-h, --help", "show this text", help_column);
  text += usage_line("--version", "show the version", help_column);
  return text;
}

}  // namespace vestrel
