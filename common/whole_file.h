// A file written whole: the new bytes take the old file's place only once
// they are all on disk, so a reader never sees a file half written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace vestrel {

// Throws the Failure of the write, naming the file; the old file stays.
void write_whole_file(FileSystem& files, std::string_view dos_path, std::string_view bytes);

// The file's bytes from its start, at most `most` of them: a file with no
// end (a device, say) cannot fill memory. Failures name the file.
struct FileStart {
  std::string bytes;
  bool cut = false;  // the file goes on past `most`
};
FileStart read_file_start(FileSystem& files, std::string_view dos_path, std::size_t most);

// Every byte of the file to its physical end, a Ctrl-Z and what follows it included.
std::string read_whole_file(FileSystem& files, std::string_view dos_path);

}  // namespace vestrel
