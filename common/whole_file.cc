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

std::string read_whole_file(FileSystem& files, std::string_view dos_path) {
  try {
    std::unique_ptr<ReadableFile> file = files.open_read(dos_path);
    std::string bytes;
    char block[4096];
    while (std::size_t got = file->read(block, sizeof block)) bytes.append(block, got);
    return bytes;
  } catch (Failure& failure) {
    failure.in_file(dos_path);
    throw;
  }
}

}  // namespace vestrel
