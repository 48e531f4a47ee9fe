// Replacing a file with bytes already laid out, and reading one whole.
#include "common/whole_file.h"

#include "common/failure.h"

namespace vestrel {

void write_whole_file(FileSystem& files, std::string_view dos_path, std::string_view bytes) {
  try {
    std::unique_ptr<WritableFile> file = files.open_replace(dos_path);
    try {
      file->write(bytes.data(), bytes.size());
      file->commit();
    } catch (...) {
      file->abandon();
      throw;
    }
  } catch (Failure& failure) {
    failure.in_file(dos_path);
    throw;
  }
}

FileStart read_file_start(FileSystem& files, std::string_view dos_path, std::size_t most) {
  FileStart start;
  try {
    std::unique_ptr<ReadableFile> file = files.open_read(dos_path);
    char block[64 * 1024];
    while (std::size_t got = file->read(block, sizeof block)) {
      std::size_t room = most - start.bytes.size();
      if (got > room) {
        start.bytes.append(block, room);
        start.cut = true;
        break;
      }
      start.bytes.append(block, got);
    }
  } catch (Failure& failure) {
    failure.in_file(dos_path);
    throw;
  }
  return start;
}

std::string read_whole_file(FileSystem& files, std::string_view dos_path) {
  return read_file_start(files, dos_path, std::string().max_size()).bytes;
}

}  // namespace vestrel
