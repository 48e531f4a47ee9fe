// Replacing a file with bytes already laid out.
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

}  // namespace vestrel
