// Typed lines from standard input when it is not a terminal: each line as
// it comes, a CR before its LF dropped, cut at 255 characters, echoed with
// a line end; the end of input ends the lines.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/console_terminal.h"
#include "common/terminal_posix.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;

namespace {

// The whole of what a pipe holds once its writer has closed it.
std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A pipe holds 64 KiB; more would block the writer.
  if (size > 60000) return 0;
  std::string_view typed = fuzz::as_text(data, size);
  int input[2];
  int output[2];
  FUZZ_CHECK(::pipe(input) == 0 && ::pipe(output) == 0);
  FUZZ_CHECK(::write(input[1], typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()));
  ::close(input[1]);

  std::vector<Text> lines;
  {
    ConsoleTerminal terminal(descriptor_device(input[0], output[1]));
    while (std::optional<Text> line = terminal.read_line()) {
      lines.push_back(*line);
      FUZZ_CHECK(lines.size() <= size);
    }
  }
  ::close(input[0]);
  ::close(output[1]);
  std::string echoed = drain(output[0]);
  ::close(output[0]);

  std::vector<Text> expected;
  std::string expected_echo;
  for (std::size_t start = 0; start < typed.size();) {
    std::size_t end = std::min(typed.find('\n', start), typed.size());
    Text line(typed.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxTypedLine) line.resize(kMaxTypedLine);
    expected.push_back(line);
    expected_echo += line + "\n";
    start = end + 1;
  }
  FUZZ_CHECK(lines == expected);
  FUZZ_CHECK(echoed == expected_echo);
  return 0;
}
