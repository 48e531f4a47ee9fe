// Shared test helpers.
#include "tests/test_util.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "common/failure.h"

extern char** environ;

namespace vestrel::testing {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& base) {
  std::random_device random;
  for (;;) {
    path_ = base / ("vestrel-test-" + std::to_string(random()));
    if (fs::create_directory(path_)) break;
  }
}

fs::path memory_temp_base() {
  const fs::path shm = "/dev/shm";
  std::error_code error;
  if (fs::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return fs::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> list_dir(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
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
  std::size_t from = at > 40 ? at - 40 : 0;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (expected " << expected.size() << " bytes, got "
         << actual.size() << ")\n  expected: ..." << visible(expected.substr(from, 100)) << "\n  actual:   ..."
         << visible(actual.substr(std::min(from, actual.size()), 100));
}

std::string fixture_path(std::string_view name) { return std::string(VESTREL_FIXTURES) + "/" + std::string(name); }

std::string fixture(std::string_view name) {
  std::string path = fixture_path(name);
  if (!fs::exists(path)) ADD_FAILURE() << "missing fixture " << path;
  return read_file(path);
}

std::optional<Text> FakeTerminal::read_line() {
  if (typed_.empty()) return std::nullopt;
  std::string line = typed_.front();
  typed_.pop_front();
  screen += line + "\n";
  return line;
}

namespace {

class FaultyFile : public WritableFile {
 public:
  FaultyFile(std::unique_ptr<WritableFile> real, FaultyFileSystem& owner) : real_(std::move(real)), owner_(owner) {}
  void write(const char* bytes, std::size_t size) override {
    if (owner_.written + size > owner_.disk_space) {
      std::size_t room = owner_.disk_space - owner_.written;
      real_->write(bytes, room);
      owner_.written = owner_.disk_space;
      throw Failure(FailureCode::kDiskFull);
    }
    owner_.written += size;
    real_->write(bytes, size);
  }
  void commit() override { real_->commit(); }
  void abandon() override { real_->abandon(); }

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

Spawned spawn_program(std::string_view program, const RunOptions& options,
                      const std::function<void()>& before_exec) {
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before it has read all its input
  std::string binary = std::string(VESTREL_BIN) + "/" + std::string(program);
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(binary.data());
    std::vector<std::string> args = options.args;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (before_exec) before_exec();
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  return {pid, in_pipe[1], out_pipe[0], err_pipe[0]};
}

RunResult finish_program(Spawned& spawned, std::string_view input) {
  // Feed the input and collect both outputs without letting a pipe fill up.
  RunResult result;
  std::size_t fed = 0;
  int in_fd = spawned.input;
  spawned.input = -1;
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  } else {
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    pollfd fds[3] = {{spawned.output, POLLIN, 0}, {spawned.errors, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    poll(fds, in_fd >= 0 ? 3 : 2, -1);
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      else (i == 0 ? out_open : err_open) = false;
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_fd, input.data() + fed, input.size() - fed);
      if (put > 0) fed += static_cast<std::size_t>(put);
      if (put < 0 || fed == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(spawned.output);
  close(spawned.errors);
  spawned.output = spawned.errors = -1;
  int status = spawned.status;
  if (!spawned.reaped) waitpid(spawned.pid, &status, 0);
  spawned.reaped = true;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::optional<Failure> failure_of(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace vestrel::testing
