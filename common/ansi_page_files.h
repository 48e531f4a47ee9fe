// The ANSI pages' files: every page written out before any takes its old
// file's place, and the pages of a longer menu before removed after them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/channels.h"

namespace vestrel {

class AnsiPageFiles {
 public:
  // Opens a channel on each page's file (ansi_page_name) and writes the page
  // out, so that a full disk shows before any file is replaced.
  AnsiPageFiles(Channels& channels, std::string_view first, const std::vector<std::string>& pages);

  // Each page takes its old file's place, in order; then the files of the
  // pages after the last, up to kMostAnsiPages, are removed: a host that
  // shows the pages one after another never comes to a page of an older menu.
  void close();

 private:
  Channels& channels_;
  std::string first_;
  std::vector<Real> open_;
};

}  // namespace vestrel
