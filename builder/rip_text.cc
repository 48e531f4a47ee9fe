// Writing a button's label so that a RIP terminal shows every character.
#include "builder/rip_text.h"

namespace vestrel {

namespace {

constexpr char kSeparatorStandIn = '\xAF';  // », the nearest look to ">" in code page 437

}  // namespace

Text rip_button_label(std::string_view label) {
  Text written;
  written.reserve(label.size());
  char previous = '\0';
  for (char c : label) {
    // A stand-in is neither "<" nor ">", so it can start no new separator.
    if (c == '>' && previous == '<') c = kSeparatorStandIn;
    if (c == '|' || c == '!' || c == '\\') written += '\\';
    written += c;
    previous = c;
  }
  return written;
}

}  // namespace vestrel
