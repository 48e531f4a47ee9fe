// The text bulletin: the tally in the host's @-code display codes, each
// part on pages framed like the text menu, so that a host shows it as it
// shows the menu. The other forms are read back from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/door_list.h"
#include "common/text.h"
#include "stats/stats_options.h"
#include "stats/usage_tally.h"

namespace vestrel {

struct BulletinHeading {
  std::size_t top = 10;       // the N of "Top N"
  std::string period;         // what the period is called, "Last 30 days, ..."
  bool clear_screen = false;  // every page begins with @CLS@, as the node file asks of the menus
};

// Lines of a part that fit one page below its heading: with the box's six
// lines a page takes 18 rows, and a host's prompt fits below on 25.
inline constexpr std::size_t kBulletinRowsPerPage = 12;

constexpr int pages_for(std::size_t rows, std::size_t per_page) {
  return rows <= per_page ? 1 : static_cast<int>((rows + per_page - 1) / per_page);
}

// The most pages a bulletin has: the top doors and callers at the largest
// top, every door of a full list unplayed (two columns a page), the hours
// and the days. A bulletin written a page a file removes the files of its
// pages after its last up to this many, left by a longer run before.
inline constexpr int kMostBulletinPages =
    2 * pages_for(kLargestTop, kBulletinRowsPerPage) + pages_for(kDoorCapacity, 2 * kBulletinRowsPerPage) + 2;

// The pages in order, the top doors first, each opening with @NOPAUSE@ and
// ending with the box's bottom line; CR LF line ends. A part too long for a
// page goes on over the next ones.
std::vector<Text> text_bulletin_pages(const UsageTally& tally, const BulletinHeading& heading);

// The pages in one text, separated by @PAUSE@ lines.
Text text_bulletin(const std::vector<Text>& pages);
Text text_bulletin(const UsageTally& tally, const BulletinHeading& heading);

}  // namespace vestrel
