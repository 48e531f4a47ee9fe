// Writing a button's label so that a RIP terminal shows every character.
#include "builder/rip_text.h"

#include <array>

namespace vestrel {

namespace {

constexpr char kSeparatorStandIn = '\xAF';  // », the nearest look to ">" in code page 437

// The bytes that may need writing otherwise: each of "|!\\" always, ">" after "<".
constexpr std::array<bool, 256> kMayChange = [] {
  std::array<bool, 256> may{};
  for (unsigned char c : std::string_view("|!\\>")) may[c] = true;
  return may;
}();

}  // namespace

void append_rip_button_label(Text& out, std::string_view label) {
  std::size_t plain_from = 0;  // the bytes from here on are written as they stand
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (!kMayChange[static_cast<unsigned char>(c)]) continue;
    // A stand-in is neither "<" nor ">", so the label as given tells where a separator starts.
    bool separator = c == '>' && i > 0 && label[i - 1] == '<';
    if (!separator && c != '|' && c != '!' && c != '\\') continue;
    out.append(label.substr(plain_from, i - plain_from));
    if (separator) {
      out += kSeparatorStandIn;
      plain_from = i + 1;
    } else {
      out += '\\';
      plain_from = i;  // the character itself follows its backslash
    }
  }
  out.append(label.substr(plain_from));
}

Text rip_button_label(std::string_view label) {
  Text written;
  written.reserve(label.size());
  append_rip_button_label(written, label);
  return written;
}

}  // namespace vestrel
