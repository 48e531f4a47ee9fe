// A door's label as a RIP button carries it: the characters that would end
// the label or start a command of their own written so they stay text.
#pragma once

#include <string_view>

#include "common/byte_scan.h"
#include "common/text.h"

namespace vestrel {

// "|", "!" and "\" with a backslash before each; the ">" of every "<>" as
// "»" (code page 437 byte 0xAF), since a RIP button's text has no escape for
// its separator. The shown columns stay where they are.
Text rip_button_label(std::string_view label);
// The same written at out, which has room for twice the label and
// kRipLabelSlack bytes more; returns where the written label ends.
char* write_rip_button_label(std::string_view label, char* out);
inline constexpr std::size_t kRipLabelSlack = byte_scan::kBlockSize - 1;

}  // namespace vestrel
