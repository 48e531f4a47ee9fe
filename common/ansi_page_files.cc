// Writing and replacing the ANSI pages' files.
#include "common/ansi_page_files.h"

#include "common/ansi_pages.h"

namespace vestrel {

AnsiPageFiles::AnsiPageFiles(Channels& channels, std::string_view first, const std::vector<std::string>& pages)
    : channels_(channels), first_(first) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    Real channel = channels_.lowest_free();
    channels_.open(ansi_page_name(first_, static_cast<int>(i + 1)), OpenMode::kWriting, channel);
    open_.push_back(channel);
    channels_.write_text(channel, pages[i]);
    channels_.flush(channel);
  }
}

void AnsiPageFiles::close() {
  for (Real channel : open_) channels_.close(channel);
  // The new pages are on the disk before a page of a longer menu goes.
  channels_.make_durable();
  for (int page = static_cast<int>(open_.size()) + 1; page <= kMostAnsiPages; ++page) {
    channels_.remove(ansi_page_name(first_, page));
  }
  open_.clear();
}

}  // namespace vestrel
