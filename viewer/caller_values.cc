// Reading the drop file for the preview; a drop file that is not there is no failure.
#include "viewer/caller_values.h"

#include "common/drop_file.h"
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

CallerValues read_caller(FileSystem& files, Channels& channels, std::string_view drop_file_path) {
  CallerValues caller = sample_caller();
  if (drop_file_path.empty()) return caller;
  DropFile drop;
  try {
    drop = read_drop_file(channels, drop_file_to_read(files, drop_file_path));
  } catch (const Failure&) {
    channels.abandon_all();
    return caller;
  }
  Text name = trimmed(drop.caller_name());
  Text first = name.substr(0, name.find(' '));
  if (!first.empty()) caller.first_name = first;
  Text minutes = trimmed(drop.minutes_left());
  if (!minutes.empty()) caller.minutes_left = minutes;
  return caller;
}

}  // namespace vestrel
