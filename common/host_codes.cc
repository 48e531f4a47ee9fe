// Neutralising the host codes a name spells.
#include "common/host_codes.h"

namespace vestrel {

namespace {

bool capital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

bool opens_host_code(std::string_view text, std::size_t at) {
  if (opens_host_code_alone(text[at])) return true;
  return text[at] == '%' && at + 2 < text.size() && capital(text[at + 1]) && capital(text[at + 2]);
}

Text name_as_text(std::string_view name, std::string_view kept) {
  Text shown(name);
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (opens_host_code(name, at) && kept.find(name[at]) == std::string_view::npos) shown[at] = kNeutralByte;
  }
  return shown;
}

}  // namespace vestrel
