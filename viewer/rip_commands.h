// The RIP commands this viewer knows, one row each: the shape of its
// numbers, whether it puts anything on the screen, and how it is drawn.
// The table itself is in rip_drawer.cc, beside the handlers.
#pragma once

#include <cstddef>
#include <string_view>

namespace vestrel {

struct RipCommand;
class RipScene;

struct RipCommandKind {
  std::string_view name;  // the level digits and the letter: "1U", "@", "w"
  // The base-36 numbers at the front, by their digits: "2242" is three
  // numbers of two digits, one of four, one of two.
  std::string_view widths;
  bool draws;                                         // puts something on the screen: a page that holds it is a page
  std::size_t needed;                                 // the numbers it needs to do anything
  void (RipScene::*draw)(const RipCommand& command);  // nullptr: read and passed over
};

// The row of a command, or nullptr for one that no RIP menu of this program writes.
const RipCommandKind* find_rip_command(std::string_view name);

}  // namespace vestrel
