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

TailRequest tail_request(std::string_view tail) {
  if (tail == "--HELP" || tail == "-H" || tail == "/?") return TailRequest::kHelp;
  if (tail == "--VERSION") return TailRequest::kVersion;
  return TailRequest::kRun;
}

}  // namespace vestrel
