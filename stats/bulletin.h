// The text bulletin: the tally in the host's @-code display codes, each
// part on pages framed like the text menu, so that a host shows it as it
// shows the menu. The other forms are read back from it.
#pragma once

#include <string>
#include <string_view>

#include "common/text.h"
#include "stats/usage_tally.h"

namespace vestrel {

struct BulletinHeading {
  std::size_t top = 10;       // the N of "Top N"
  std::string period;         // what the period is called, "Last 30 days, ..."
  bool clear_screen = false;  // every page begins with @CLS@, as the node file asks of the menus
};

// Lines of a part that fit one page below its heading.
inline constexpr std::size_t kBulletinRowsPerPage = 12;

// A name as the bulletin shows it: a byte that a host could take for a
// display code ('@') or send to the terminal as a control (0-31, 127)
// becomes '?', so that no name acts as anything but text.
Text bulletin_name(std::string_view name);

// Pages separated by @PAUSE@ lines, each opening with @NOPAUSE@; CR LF line
// ends; the last page ends with the box's bottom line.
Text text_bulletin(const UsageTally& tally, const BulletinHeading& heading);

}  // namespace vestrel
