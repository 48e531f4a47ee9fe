// Text file channels 1 to 255: opening, line writing, the reading rules.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/field_reader.h"
#include "common/file_system.h"
#include "common/text.h"

namespace vestrel {

enum class OpenMode { kReading, kWriting, kAppending };

inline constexpr int kMaxChannel = 255;
inline constexpr std::size_t kWriteBufferSize = 512;
// What ends every line a channel writes.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kReadBlockSize = 4096;

class Channels {
  struct Channel;

 public:
  explicit Channels(FileSystem& file_system);
  ~Channels();  // whatever is still open is abandoned
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // The lowest channel number not in use; failure 67 when all are.
  Real lowest_free() const;

  void open(std::string_view dos_path, OpenMode mode, Real channel);
  void close(Real channel);
  // Writes out what the buffer holds, so that a full disk shows now, before
  // any close makes the new file take the old one's place.
  void flush(Real channel);
  // The names of the files closed so far reach the disk. A close leaves its
  // file's name to wait, so that one sync of a directory serves every file
  // replaced in it; a change in another directory, close_all, abandon_all
  // and letting go of a file lock sync what waits.
  void make_durable();
  // A normal end: every open channel is closed as by close.
  void close_all();
  // A failure or a break: open replacements are dropped, old files stay whole.
  void abandon_all();

  // The file gone from its directory, as KILL does, except that one that is
  // not there is no failure. Failure 55 while a channel has it open.
  void remove(std::string_view dos_path);

  bool at_end(Real channel);

  // A channel open for writing, looked up once for a run of writes; good
  // until the channel is closed. Writes as write_text does.
  class Writer {
   public:
    void write(std::string_view text);

   private:
    friend class Channels;
    explicit Writer(Channel& channel) : channel_(&channel) {}
    Channel* channel_;
  };
  Writer writer(Real channel);

  void write_line(Real channel, std::string_view text);
  void write_text(Real channel, std::string_view text);
  void write_number_line(Real channel, Integer value);
  void write_number_line(Real channel, Real value);

  // Reads by the caller's own rules from the channel's position, the
  // channel looked up once for all of them; a failure names the file.
  void read_with(Real channel, const std::function<void(ByteSource&)>& read);
  Text read_text_field(Real channel);
  Integer read_number_field(Real channel);
  Text read_three_char_field(Real channel);
  Text read_whole_line(Real channel, FieldEnd* how = nullptr);
  // Every byte of data left, as it is, for a reader with rules of its own.
  Text read_data(Real channel);

  // At the end of the data: the bytes from the Ctrl-Z that ended it to the
  // end of the file, so that a program rewriting the file can keep them.
  Text bytes_past_data(Real channel);

  // When the file open for reading was last written, as its open found it:
  // no look at the disk of its own.
  std::optional<FileTime> written_at(Real channel);

 private:
  Channel& channel_for(Real number);
  Channel& reading_channel(Real number);
  Channel& writing_channel(Real number);

  FileSystem& file_system_;
  std::array<std::unique_ptr<Channel>, kMaxChannel + 1> channels_;
};

}  // namespace vestrel
