// Writing a button's label so that a RIP terminal shows every character.
#include "builder/rip_text.h"

#include <algorithm>

namespace vestrel {

namespace {

constexpr char kSeparatorStandIn = '\xAF';  // », the nearest look to ">" in code page 437

}  // namespace

char* write_rip_button_label(std::string_view label, char* out) {
  // Most labels are written as they stand: copied, then looked at in their room.
  char* copied_end = std::copy(label.begin(), label.end(), out);
  if (!any_of_in_room<'|', '!', '\\', '>'>(out, label.size())) return copied_end;
  const char* plain_from = label.data();  // the bytes from here on are written as they stand
  const char* end = label.data() + label.size();
  // Each of "|!\\" always needs writing otherwise, ">" after "<".
  for (const char* at = plain_from; (at = find_first_of<'|', '!', '\\', '>'>(at, end)) != end; ++at) {
    // A stand-in is neither "<" nor ">", so the label as given tells where a separator starts.
    bool separator = *at == '>' && at != label.data() && at[-1] == '<';
    if (*at == '>' && !separator) continue;
    out = std::copy(plain_from, at, out);
    if (separator) {
      *out++ = kSeparatorStandIn;
      plain_from = at + 1;
    } else {
      *out++ = '\\';
      plain_from = at;  // the character itself follows its backslash
    }
  }
  return std::copy(plain_from, end, out);
}

Text rip_button_label(std::string_view label) {
  Text written(2 * label.size() + kRipLabelSlack, '\0');
  written.resize(static_cast<std::size_t>(write_rip_button_label(label, written.data()) - written.data()));
  return written;
}

}  // namespace vestrel
