// Shared test helpers.
#include "tests/test_util.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "common/failure.h"

namespace vestrel::testing {

namespace fs = std::filesystem;

// Delegates to the base-path constructor with the system's temporary directory.
TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& base) {
  std::random_device random;
  for (;;) {
    // A random suffix names the directory. create_directory returns false when the name already
    // exists, so the loop draws again, and other errors throw.
    path_ = base / ("vestrel-test-" + std::to_string(random()));
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, and removal errors are ignored.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // The whole file is copied through its stream buffer. A file that cannot be opened gives an
  // empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The trunc flag makes this write replace any earlier content.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> list_dir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // The names are sorted because directory_iterator gives no set order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else if (b < 32 || b >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else out += c;
  }
  return out;
}

::testing::AssertionResult bytes_equal(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // The context starts 40 bytes before the first difference and shows up to 100 bytes. A
  // difference at byte 55 shows bytes from 15 on.
  std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure() << "first difference at byte " << at << " (expected " << expected.size()
                                       << " bytes, got " << actual.size() << ")\n  expected: ..."
                                       << visible(expected.substr(from, 100)) << "\n  actual:   ..."
                                       << visible(actual.substr(std::min(from, actual.size()), 100));
}

std::string fixture_path(std::string_view name) { return std::string(VESTREL_FIXTURES) + "/" + std::string(name); }

std::string fixture(std::string_view name) {
  std::string path = fixture_path(name);
  // A missing fixture records a non-fatal failure, and the read still goes on, giving an empty
  // string.
  if (!fs::exists(path)) ADD_FAILURE() << "missing fixture " << path;
  return read_file(path);
}

std::optional<Text> FakeTerminal::read_line() {
  // Each call takes the next scripted line and echoes it with LF. An empty script means the end of
  // input.
  if (typed_.empty()) return std::nullopt;
  std::string line = typed_.front();
  typed_.pop_front();
  screen += line + "\n";
  return line;
}

// One byte at a time, as a pipe gives them.
Taken FakeTerminalDevice::take_input(std::string& bytes, int timeout_ms) {
  std::deque<std::string>& typed = console_.typed;
  if (typed.empty()) return Taken::kEnded;
  // A burst emptied by earlier reads stays at the front as "". For typed {"ab"}, the calls give
  // 'a', 'b', then a time out with "<wait N>" recorded, then kEnded. A read with no time out gets
  // kNothingYet instead and moves on to the next burst.
  if (typed.front().empty()) {
    typed.pop_front();  // the burst is over; the next comes after the time out
    if (timeout_ms == kWaitForever) return Taken::kNothingYet;
    console_.events += "<wait " + std::to_string(timeout_ms) + ">";
    return Taken::kTimeUp;
  }
  bytes += typed.front().front();
  typed.front().erase(0, 1);
  return Taken::kInput;
}

void FakeTerminalDevice::enter_raw_mode() {
  // "<raw>" is recorded only on the first entry into raw mode.
  if (!raw_) console_.events += "<raw>";
  raw_ = true;
}

void FakeTerminalDevice::discard_input() {
  console_.events += "<discard>";
  // Only the current burst is emptied. Its empty string stays, so the next read times out as it
  // would at the burst's end.
  if (!console_.typed.empty()) console_.typed.front().clear();
}

void FakeTerminalDevice::set_attributes(int foreground, int background) {
  console_.events += "<attributes " + std::to_string(foreground) + "," + std::to_string(background) + ">";
}

namespace {

class FaultyFile : public WritableFile {
 public:
  FaultyFile(std::unique_ptr<WritableFile> real, FaultyFileSystem& owner) : real_(std::move(real)), owner_(owner) {}
  void write(const char* bytes, std::size_t size) override {
    // The counter is shared by every file opened through the owner. With disk_space 10, written 8
    // and a write of 5, two bytes go through, written becomes 10, and kDiskFull is thrown.
    if (owner_.written + size > owner_.disk_space) {
      std::size_t room = owner_.disk_space - owner_.written;
      real_->write(bytes, room);
      owner_.written = owner_.disk_space;
      throw Failure(FailureCode::kDiskFull);
    }
    owner_.written += size;
    real_->write(bytes, size);
  }
  void write_out() override { real_->write_out(); }
  void commit() override { real_->commit(); }
  void abandon() override { real_->abandon(); }
  std::optional<char> byte_before() const override { return real_->byte_before(); }

 private:
  std::unique_ptr<WritableFile> real_;
  FaultyFileSystem& owner_;
};

}  // namespace

std::unique_ptr<WritableFile> FaultyFileSystem::open_replace(std::string_view dos_path) {
  return std::make_unique<FaultyFile>(real_.open_replace(dos_path), *this);
}

std::unique_ptr<WritableFile> FaultyFileSystem::open_append(std::string_view dos_path) {
  return std::make_unique<FaultyFile>(real_.open_append(dos_path), *this);
}

RunResult run_program(std::string_view program, const RunOptions& options) {
  Spawned spawned = spawn_program(program, options);
  return finish_program(spawned, options.input);
}

long ended_process_id() {
  // The lock holder is run with "--exit" and waited for, so the returned pid belongs to a process
  // that has ended.
  Spawned spawned = spawn_program("vestrel_lock_holder", {{"--exit"}, "", "", {}});
  finish_program(spawned, "");
  return static_cast<long>(spawned.pid);
}

LockHeldElsewhere::LockHeldElsewhere(const std::string& dos_path, const std::string& lock_name) {
  holder_ = spawn_program("vestrel_lock_holder", {{dos_path, lock_name}, "", "", {}});
  running_ = true;
  std::string said;
  char byte = 0;
  while (said.size() < 64 && ::read(holder_.output, &byte, 1) == 1 && byte != '\n') said += byte;
  // A line not starting with "held" means the holder did not take the lock.
  if (said.rfind("held", 0) != 0) ADD_FAILURE() << "the other process could not take the lock: " << said;
}

void LockHeldElsewhere::release() {
  // running_ makes a second call do nothing, which matters because the destructor calls release
  // again.
  if (!running_) return;
  running_ = false;
  // The holder must exit with status 0, and its standard error is shown if it does not.
  RunResult end = finish_program(holder_, "");
  EXPECT_EQ(end.status, 0) << end.err;
}

std::optional<Failure> failure_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    // Only a Failure is caught, and any other exception propagates to the caller.
    return failure;
  }
  return std::nullopt;
}

std::string windows_bin() {
  const char* bin = std::getenv("VESTREL_WINDOWS_BIN");
  return bin ? bin : "";
}

std::string case_name(std::string_view text) {
  // GoogleTest takes letters, digits and '_' in a name: every other byte is
  // spelled, and a run of blanks is one '_'.
  static const std::map<char, std::string_view> kSpelled = {
      {'!', "Bang"},    {'"', "Quote"},   {'#', "Hash"},  {'$', "Dollar"},    {'%', "Percent"}, {'&', "Amp"},
      {'\'', "Apos"},   {'(', "Open"},    {')', "Close"}, {'*', "Star"},      {'+', "Plus"},    {',', "Comma"},
      {'-', "Minus"},   {'.', "Dot"},     {'/', "Slash"}, {':', "Colon"},     {';', "Semi"},    {'<', "Less"},
      {'=', "Equals"},  {'>', "Greater"}, {'?', "Query"}, {'@', "At"},        {'[', "OpenSq"},  {'\\', "Backslash"},
      {']', "CloseSq"}, {'^', "Caret"},   {'`', "Grave"}, {'{', "OpenCurly"}, {'|', "Bar"},     {'}', "CloseCurly"},
      {'~', "Tilde"},   {'\t', "Tab"},    {'_', "_"}};
  // Text made only of blanks is named by its count, so "   " becomes "Blanks3".
  if (text.empty()) return "Empty";
  if (text.find_first_not_of(' ') == std::string_view::npos) return "Blanks" + std::to_string(text.size());
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (std::isalnum(byte)) {
      name += static_cast<char>(byte);
    } else if (byte == ' ') {
      // Only the first blank of a run adds '_', so "a  b" becomes "a_b". A leading blank also
      // gives '_'.
      if (i == 0 || text[i - 1] != ' ') name += '_';
    } else if (auto spelled = kSpelled.find(static_cast<char>(byte)); spelled != kSpelled.end()) {
      name += spelled->second;
    } else {
      char hex[8];
      // A byte with no spelling becomes 'x' and two hex digits, so byte 0x80 becomes "x80".
      std::snprintf(hex, sizeof hex, "x%02X", byte);
      name += hex;
    }
  }
  return name;
}

}  // namespace vestrel::testing
