// Reading a RIP menu: its RIP lines cut into commands, page by page, and
// nothing of the text around them.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vestrel {

struct RipCommand {
  std::string name;  // the level digits and the letter: "1U", "@", "w"
  std::string args;  // what follows, with "\|", "\!" and "\\" undone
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
std::vector<RipPage> read_rip_pages(std::string_view bytes, RipWarnings& warnings);

}  // namespace vestrel
