// A page a file, as the ANSI pages of the menus and the bulletins are
// written: every page written out before any takes its old file's place,
// and the pages of a longer menu or bulletin before removed after them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/ansi_page_names.h"
#include "common/channels.h"

namespace vestrel {

class AnsiPageFiles {
 public:
  // Opens a channel on each page's file (ansi_page_name) and writes the page
  // out, so that a full disk shows before any file is replaced.
  // most is the most pages a file of first's can have had.
  AnsiPageFiles(Channels& channels, std::string_view first, const std::vector<std::string>& pages,
                int most = kMostAnsiPages);

  // Each page takes its old file's place, in order; then the files of the
  // pages after the last, up to most, are removed: a host that shows the
  // pages one after another never comes to a page of an older menu.
  void close();

 private:
  Channels& channels_;
  std::string first_;
  int most_;
  std::vector<Real> open_;
};

}  // namespace vestrel
