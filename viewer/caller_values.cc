// Reading DOOR.SYS for the preview; a drop file that is not there is no failure.
#include "viewer/caller_values.h"

#include <vector>

#include "common/failure.h"

namespace vestrel {

namespace {

Text trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return Text(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

CallerValues sample_caller() { return CallerValues{"Sysop", "60"}; }

CallerValues read_caller(Channels& channels, std::string_view drop_file_path) {
  CallerValues caller = sample_caller();
  if (drop_file_path.empty()) return caller;
  std::vector<Text> lines;
  try {
    Real channel = channels.lowest_free();
    channels.open(drop_file_path, OpenMode::kReading, channel);
    while (static_cast<int>(lines.size()) < kMinutesLeftLine && !channels.at_end(channel)) {
      lines.push_back(channels.read_whole_line(channel));
    }
    channels.close(channel);
  } catch (const Failure&) {
    channels.abandon_all();
    return caller;
  }
  auto line = [&lines](int number) { return number <= static_cast<int>(lines.size()) ? lines[number - 1] : Text(); };
  Text name = trimmed(line(kFullNameLine));
  Text first = name.substr(0, name.find(' '));
  if (!first.empty()) caller.first_name = first;
  Text minutes = trimmed(line(kMinutesLeftLine));
  if (!minutes.empty()) caller.minutes_left = minutes;
  return caller;
}

}  // namespace vestrel
