// Reading a RIP menu: its RIP lines cut into commands, page by page, and
// nothing of the text around them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/rip_commands.h"

namespace vestrel {

struct RipCommand {
  std::string name;  // the level digits and the letter: "1U", "@", "w"
  std::string args;  // what follows, with "\|", "\!" and "\\" undone

  // The args read by the command's row in the table; nothing for a command it does not hold.
  const RipCommandKind* kind = nullptr;
  std::vector<std::int64_t> numbers;  // those that were whole, in order
  bool cut_short = false;             // the args ended inside the numbers
  bool bad_digits = false;            // a number held a character that is not base 36, taken as 0
  std::size_t text_at = 0;            // where the text after the numbers starts in args

  std::string_view text() const { return std::string_view(args).substr(text_at); }
};

struct RipPage {
  std::vector<RipCommand> commands;
};

// What could not be read or drawn as it stands, each said once.
class RipWarnings {
 public:
  void add(std::string message);
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
  std::set<std::string> said_;
};

// The menu's pages: a page ends at a line holding the BBS's pause code
// "@PAUSE@". Lines that do not start with "!" are the BBS's text and codes
// and are passed over; a RIP line that ends in an unescaped "\" goes on in
// the next line. A last page that draws nothing (only settings and the
// scene's end after the last pause) is no page. There is always one page.
// A command's faults (cut short, not base 36, unknown) are marked on it,
// for the drawer to say as it meets them.
std::vector<RipPage> read_rip_pages(std::string_view bytes, RipWarnings& warnings);

}  // namespace vestrel
