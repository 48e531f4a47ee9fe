// The listing screen: the doors in two numbered columns and the selection prompt.
#pragma once

#include <string_view>

#include "common/console.h"
#include "common/door_list.h"
#include "common/text.h"

namespace vestrel {

inline constexpr std::size_t kListingColumnWidth = 40;
inline constexpr int kListingPageDoors = 40;  // a pause after every 40 doors

// " 7. Chess": the door's number-to-text form, ". " and its name.
Text listing_entry(int number, std::string_view name);

// Clears the screen, lists the doors with their page pauses, and gives the
// answer typed at the selection prompt.
Text show_listing(Console& console, const DoorList& list);

struct Selection {
  enum class Kind { kNothing, kAdd, kExit, kDoor };
  Kind kind = Kind::kNothing;
  int door = 0;  // for kDoor
};

// What an answer at the selection prompt asks for.
Selection interpret_selection(std::string_view answer, int door_count);

}  // namespace vestrel
