// Writing and replacing the ANSI pages' files.
#include "common/ansi_page_files.h"

namespace vestrel {

AnsiPageFiles::AnsiPageFiles(Channels& channels, std::string_view first, const std::vector<std::string>& pages,
                             int most)
    : channels_(channels), first_(first), most_(most) {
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
  int written = static_cast<int>(open_.size());
  for (int page = written + 1; page <= most_; ++page) {
    std::string name = ansi_page_name(first_, page);
    // A later page's name may be a written page's own (ABCDEFG9.ANS is page 9's too).
    bool own = false;
    for (int kept = 1; kept <= written; ++kept) own = own || ansi_page_name(first_, kept) == name;
    if (!own) channels_.remove(name);
  }
  open_.clear();
}

}  // namespace vestrel
