// Channels: a read position over the data up to the first Ctrl-Z, or a
// 512-byte write buffer in front of a file that is replaced at close.
#include "common/channels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/failure.h"
#include "common/number_text.h"
#include "common/text_to_number.h"

namespace vestrel {

namespace {

constexpr char kCtrlZ = 26;

// The data of a file open for reading: it ends at the first Ctrl-Z.
class ChannelSource : public ByteSource {
 public:
  explicit ChannelSource(std::unique_ptr<ReadableFile> file) : file_(std::move(file)) {}

  std::optional<FileTime> written() const { return file_->written(); }

  Text bytes_past_data() {
    Text rest(past_data_);
    if (!past_data_.empty()) {
      for (std::size_t got; (got = file_->read(block_, sizeof block_)) > 0;) rest.append(block_, got);
      past_data_.clear();
    }
    return rest;
  }

 protected:
  bool refill() override {
    if (ended_) return false;
    std::string_view got(block_, file_->read(block_, sizeof block_));
    std::size_t ctrl_z = got.find(kCtrlZ);
    if (ctrl_z != std::string_view::npos) {
      past_data_.assign(got.substr(ctrl_z));
      got = got.substr(0, ctrl_z);
      ended_ = true;
    }
    if (got.empty()) {
      ended_ = true;
      return false;
    }
    show(got.data(), got.data() + got.size());
    return true;
  }

 private:
  std::unique_ptr<ReadableFile> file_;
  char block_[kReadBlockSize];
  bool ended_ = false;
  Text past_data_;  // from the Ctrl-Z on, as far as the last block went
};

// Adds the file's name to a failure raised while working on it.
template <typename Operation>
auto in_file(const std::string& path, Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (Failure& failure) {
    failure.in_file(path);
    throw;
  }
}

}  // namespace

struct Channels::Channel {
  OpenMode mode;
  std::string path;      // as the program named it
  std::string resolved;  // as the file system knows it
  std::unique_ptr<ChannelSource> source;
  std::unique_ptr<WritableFile> sink;
  char buffer[kWriteBufferSize];
  std::size_t buffered = 0;

  void flush() {
    if (buffered == 0) return;
    sink->write(buffer, buffered);
    buffered = 0;
  }

  // The buffer goes out each time it is full, however the bytes come.
  void put(std::string_view bytes) {
    std::size_t room = kWriteBufferSize - buffered;
    if (bytes.size() < room) {
      std::copy(bytes.begin(), bytes.end(), buffer + buffered);
      buffered += bytes.size();
      return;
    }
    in_file(path, [&] { put_blocks(bytes); });
  }

  void put_blocks(std::string_view bytes) {
    while (!bytes.empty() && bytes.size() >= kWriteBufferSize - buffered) {
      std::size_t room = kWriteBufferSize - buffered;
      std::copy_n(bytes.data(), room, buffer + buffered);
      buffered = kWriteBufferSize;
      bytes.remove_prefix(room);
      flush();
    }
    std::copy(bytes.begin(), bytes.end(), buffer + buffered);
    buffered += bytes.size();
  }
};

Channels::Channels(FileSystem& file_system) : file_system_(file_system) {}

Channels::~Channels() {
  try {
    abandon_all();
  } catch (const Failure&) {
    // a sync that fails at the very end has no one left to tell
  }
}

Real Channels::lowest_free() const {
  for (int i = 1; i <= kMaxChannel; ++i) {
    if (!channels_[static_cast<std::size_t>(i)]) return static_cast<Real>(i);
  }
  throw Failure(FailureCode::kTooManyFiles);
}

static std::size_t channel_index(Real number) {
  // A whole number in range, as nearly every caller gives, needs no rounding.
  if (number >= 1.0f && number <= static_cast<Real>(kMaxChannel)) {
    auto whole = static_cast<std::size_t>(number);
    if (static_cast<Real>(whole) == number) return whole;
  }
  // Far out of range is a bad number too, not an overflow of the rounding.
  if (!(number > -1.0f && number < 256.0f)) throw Failure(FailureCode::kBadFileNameOrNumber);
  Integer n = real_to_integer(number);
  if (n < 1 || n > kMaxChannel) throw Failure(FailureCode::kBadFileNameOrNumber);
  return static_cast<std::size_t>(n);
}

void Channels::open(std::string_view dos_path, OpenMode mode, Real number) {
  std::size_t index = channel_index(number);
  if (channels_[index]) throw Failure(FailureCode::kFileAlreadyOpen, std::string(dos_path));
  auto channel = std::make_unique<Channel>();
  channel->mode = mode;
  channel->path = std::string(dos_path);
  in_file(channel->path, [&] {
    channel->resolved = file_system_.resolve(dos_path);
    if (mode != OpenMode::kReading) {
      for (const auto& other : channels_) {
        if (other && other->mode != OpenMode::kReading && other->resolved == channel->resolved) {
          throw Failure(FailureCode::kFileAlreadyOpen);
        }
      }
    }
    switch (mode) {
      case OpenMode::kReading:
        channel->source = std::make_unique<ChannelSource>(file_system_.open_read(dos_path));
        break;
      case OpenMode::kWriting: channel->sink = file_system_.open_replace(dos_path); break;
      case OpenMode::kAppending: channel->sink = file_system_.open_append(dos_path); break;
    }
  });
  channels_[index] = std::move(channel);
}

void Channels::close(Real number) {
  std::size_t index = channel_index(number);
  std::unique_ptr<Channel> channel = std::move(channels_[index]);
  if (!channel) throw Failure(FailureCode::kBadFileNameOrNumber);
  if (!channel->sink) return;
  in_file(channel->path, [&] {
    try {
      channel->flush();
      channel->sink->commit();
    } catch (...) {
      channel->sink->abandon();
      throw;
    }
  });
}

void Channels::make_durable() { file_system_.make_durable(); }

void Channels::flush(Real number) {
  Channel& channel = writing_channel(number);
  in_file(channel.path, [&] {
    channel.flush();
    channel.sink->write_out();
  });
}

void Channels::close_all() {
  // Files being read first: on Windows one still open blocks the replacement of it.
  for (int i = 1; i <= kMaxChannel; ++i) {
    const auto& channel = channels_[static_cast<std::size_t>(i)];
    if (channel && !channel->sink) close(static_cast<Real>(i));
  }
  for (int i = 1; i <= kMaxChannel; ++i) {
    if (channels_[static_cast<std::size_t>(i)]) close(static_cast<Real>(i));
  }
  make_durable();
}

void Channels::abandon_all() {
  for (auto& channel : channels_) {
    if (channel && channel->sink) channel->sink->abandon();
    channel.reset();
  }
  // What was committed before the failure stays.
  file_system_.make_durable();
}

void Channels::remove(std::string_view dos_path) {
  std::string path(dos_path);
  in_file(path, [&] {
    std::string resolved = file_system_.resolve(dos_path);
    for (const auto& channel : channels_) {
      if (channel && channel->resolved == resolved) throw Failure(FailureCode::kFileAlreadyOpen);
    }
    file_system_.remove(dos_path);
  });
}

Channels::Channel& Channels::channel_for(Real number) {
  std::size_t index = channel_index(number);
  if (!channels_[index]) throw Failure(FailureCode::kBadFileNameOrNumber);
  return *channels_[index];
}

Channels::Channel& Channels::reading_channel(Real number) {
  Channel& channel = channel_for(number);
  if (channel.mode != OpenMode::kReading) throw Failure(FailureCode::kInputPastEnd, channel.path);
  return channel;
}

Channels::Channel& Channels::writing_channel(Real number) {
  Channel& channel = channel_for(number);
  if (channel.mode == OpenMode::kReading) throw Failure(FailureCode::kBadFileMode, channel.path);
  return channel;
}

bool Channels::at_end(Real number) {
  Channel& channel = channel_for(number);
  if (channel.mode != OpenMode::kReading) throw Failure(FailureCode::kBadFileMode, channel.path);
  // NUL bytes are no data: a file that ends in them ends where they begin.
  return in_file(channel.path, [&] { return at_data_end(*channel.source); });
}

void Channels::write_text(Real number, std::string_view text) { writing_channel(number).put(text); }

void Channels::write_line(Real number, std::string_view text) {
  Channel& channel = writing_channel(number);
  channel.put(text);
  channel.put(kLineEnd);
}

Channels::Writer Channels::writer(Real number) { return Writer(writing_channel(number)); }

void Channels::Writer::write(std::string_view text) { channel_->put(text); }

void Channels::write_number_line(Real number, Integer value) { write_line(number, printed_number(value)); }

void Channels::write_number_line(Real number, Real value) { write_line(number, printed_number(value)); }

void Channels::read_with(Real number, const std::function<void(ByteSource&)>& read) {
  Channel& channel = reading_channel(number);
  in_file(channel.path, [&] { read(*channel.source); });
}

Text Channels::read_text_field(Real number) {
  Text value;
  read_with(number, [&](ByteSource& s) { value = vestrel::read_text_field(s); });
  return value;
}

Integer Channels::read_number_field(Real number) {
  Integer value = 0;
  read_with(number, [&](ByteSource& s) { value = vestrel::read_number_field(s); });
  return value;
}

Text Channels::read_three_char_field(Real number) {
  Text value;
  read_with(number, [&](ByteSource& s) { value = vestrel::read_three_char_field(s); });
  return value;
}

Text Channels::read_whole_line(Real number, FieldEnd* how) {
  Text value;
  read_with(number, [&](ByteSource& s) { value = vestrel::read_whole_line(s, how); });
  return value;
}

Text Channels::read_data(Real number) {
  Text data;
  read_with(number, [&](ByteSource& s) {
    for (std::string_view at_hand; !(at_hand = s.at_hand()).empty(); s.advance(at_hand.size())) data += at_hand;
  });
  return data;
}

std::optional<FileTime> Channels::written_at(Real number) { return reading_channel(number).source->written(); }

Text Channels::bytes_past_data(Real number) {
  Channel& channel = reading_channel(number);
  return in_file(channel.path, [&] { return channel.source->bytes_past_data(); });
}

}  // namespace vestrel
