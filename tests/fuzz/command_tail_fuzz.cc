// The command tail of any command line: the text up to the first CR, its
// leading blanks gone and a to z upper-cased, every other byte as it was;
// the arguments of a program joined by single blanks give the same tail.
// The door and node numbers found in it, the node file name, and the kind
// of run the tail asks for.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "builder/command_tail.h"
#include "common/command_args.h"
#include "common/node_config.h"
#include "common/number_text.h"
#include "common/text_to_number.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number that follows a marker: its two characters, or three digits.
double number_after(std::string_view tail, std::size_t at) {
  std::string_view number = tail.substr(std::min(at, tail.size()), 2);
  if (number.size() == 2 && is_digit(number[0]) && is_digit(number[1]) && at + 2 < tail.size() &&
      is_digit(tail[at + 2])) {
    number = tail.substr(at, 3);
  }
  return text_to_number(number);
}

void check_numbers(std::string_view tail) {
  Real node;
  Real door;
  try {
    node = node_number(tail);
    door = door_number(tail);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "\nfailure on a tail: %s\n", failure.describe().c_str());
    fuzz::check_failed("two or three characters always give a number", __FILE__, __LINE__);
  }
  std::size_t hash = tail.find('#');
  FUZZ_CHECK(node == (hash == std::string_view::npos ? 1.0F : to_real(number_after(tail, hash + 1))));
  std::size_t star = tail.find('*');
  // Without a "*", the first two characters of the tail.
  FUZZ_CHECK(door == (star == std::string_view::npos ? to_real(text_to_number(tail.substr(0, 2)))
                                                     : to_real(number_after(tail, star + 1))));
  FUZZ_CHECK(door >= -9 && door <= 999 && node >= -9 && node <= 999);

  // "vlcfg." and the node's number text, "0" in front up to three characters.
  Text name = node_config_name(node);
  Text digits = trimmed_number_text(node);
  FUZZ_CHECK(name.substr(0, 6) == "vlcfg.");
  FUZZ_CHECK(name.size() == 6 + std::max<std::size_t>(digits.size(), 3));
  FUZZ_CHECK(name.substr(name.size() - digits.size()) == digits);
  FUZZ_CHECK(name.substr(6, name.size() - 6 - digits.size()).find_first_not_of('0') == Text::npos);
}

// Only the exact requests, an empty tail, and "#" with two or three digits
// (blanks after them aside) are anything but door mode.
void check_args(std::string_view tail) {
  CommandArgs args = read_command_args(tail);
  FUZZ_CHECK(args.tail == tail);
  std::string_view shown = tail.substr(0, tail.find_last_not_of(' ') + 1);
  bool node_alone = shown.size() >= 3 && shown.size() <= 4 && shown[0] == '#' &&
                    shown.find_first_not_of("0123456789", 1) == std::string_view::npos;
  RunKind kind = RunKind::kDoor;
  if (tail == "--HELP" || tail == "-H" || tail == "/?") kind = RunKind::kHelp;
  else if (tail == "--VERSION") kind = RunKind::kVersion;
  else if (tail == "--CHECK") kind = RunKind::kCheck;
  else if (tail.empty()) kind = RunKind::kInit;
  else if (node_alone) kind = RunKind::kNode;
  FUZZ_CHECK(args.kind == kind);
  bool door_mode = kind == RunKind::kDoor;
  FUZZ_CHECK(args.node == (door_mode || kind == RunKind::kNode ? node_number(tail) : 1.0F));
  FUZZ_CHECK(args.door == (door_mode ? door_number(tail) : 0.0F));
  FUZZ_CHECK(args.no_rip == (door_mode && tail.find("/NR") != std::string_view::npos));
  FUZZ_CHECK(args.lower_baud == (door_mode && tail.find("/BD") != std::string_view::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line = fuzz::as_text(data, size);
  Text tail = command_tail(line);

  std::string_view before_cr = line.substr(0, line.find('\r'));
  std::size_t blanks = std::min(before_cr.find_first_not_of(' '), before_cr.size());
  FUZZ_CHECK(tail.size() == before_cr.size() - blanks);
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char typed = before_cr[blanks + i];
    char upper = typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
    FUZZ_CHECK(tail[i] == upper);
  }

  // The same bytes as arguments, split at NUL bytes as a C command line would be.
  std::vector<std::string> arguments = {"vestrel"};
  std::string joined;
  for (std::size_t start = 0;;) {
    std::size_t end = std::min(line.find('\0', start), line.size());
    arguments.emplace_back(line.substr(start, end - start));
    joined += (start == 0 ? "" : " ") + arguments.back();
    if (end == line.size()) break;
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  FUZZ_CHECK(command_tail(static_cast<int>(argv.size()), argv.data()) == command_tail(joined));

  check_numbers(tail);
  check_args(tail);
  return 0;
}
