// Door and node numbers, found by searching the tail rather than splitting it.
#include "common/command_args.h"

#include "common/text_to_number.h"

namespace vestrel {

namespace {

constexpr Real kDefaultNode = 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of the characters from position start (from 1): two of them,
// or three after a marker when all three are digits, so that door 100 and
// nodes above 99 can be named.
Real number_at(std::string_view tail, long start, bool after_marker) {
  Text number = middle_part(tail, start, 2);
  if (after_marker && number.size() == 2 && is_digit(number[0]) && is_digit(number[1])) {
    Text three = middle_part(tail, start, 3);
    if (three.size() == 3 && is_digit(three[2])) number = three;
  }
  return to_real(text_to_number(number));
}

// "#" and the two or three digits node_number takes, blanks after them aside:
// the call of a host that rebuilds a node's menus with no caller on it.
bool names_only_a_node(std::string_view tail) {
  std::string_view shown = tail.substr(0, tail.find_last_not_of(' ') + 1);
  if (shown.size() < 3 || shown.size() > 4 || shown[0] != '#') return false;
  for (char c : shown.substr(1)) {
    if (!is_digit(c)) return false;
  }
  return true;
}

}  // namespace

Real node_number(std::string_view tail) {
  long p = position_of(tail, "#");
  if (p == 0) return kDefaultNode;
  return number_at(tail, p + 1, true);
}

Real door_number(std::string_view tail) {
  long p = position_of(tail, "*");
  return number_at(tail, p + 1, p > 0);
}

CommandArgs read_command_args(std::string_view tail) {
  CommandArgs args;
  args.tail = Text(tail);
  if (tail == "--HELP" || tail == "-H" || tail == "/?") {
    args.kind = RunKind::kHelp;
  } else if (tail == "--VERSION") {
    args.kind = RunKind::kVersion;
  } else if (tail == "--CHECK") {
    args.kind = RunKind::kCheck;
  } else if (tail.empty()) {
    args.kind = RunKind::kInit;
  } else if (names_only_a_node(tail)) {
    args.kind = RunKind::kNode;
    args.node = node_number(tail);
  } else {
    args.kind = RunKind::kDoor;
    args.node = node_number(tail);
    args.door = door_number(tail);
    args.no_rip = position_of(tail, "/NR") > 0;
    args.lower_baud = position_of(tail, "/BD") > 0;
  }
  return args;
}

}  // namespace vestrel
