// The test side of the platform seam on POSIX: programs started with fork
// and exec, their three standard streams on pipes.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tests/test_util.h"

namespace vestrel::testing {

namespace fs = std::filesystem;

const bool kWindowsBuild = false;

fs::path memory_temp_base() {
  const fs::path shm = "/dev/shm";
  std::error_code error;
  if (fs::is_directory(shm, error) && access(shm.c_str(), W_OK) == 0) return shm;
  return fs::temp_directory_path();
}

Spawned spawn_program(std::string_view program, const RunOptions& options, const std::function<void()>& before_exec) {
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before it has read all its input
  // A program of build/bin by its name, any other by its path.
  std::string binary = program.find('/') != std::string_view::npos
                           ? std::string(program)
                           : std::string(VESTREL_BIN) + "/" + std::string(program);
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

std::string temporary_file_name(std::string_view target, long pid, std::string_view suffix) {
  return "." + std::string(target) + "." + std::to_string(pid) + "." + std::string(suffix);
}

bool all_at_once(int count, const std::function<bool(int)>& body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = body(i);
      std::fflush(nullptr);
      _exit(ok ? 0 : 1);
    }
    if (pid > 0) children.push_back(pid);
  }
  bool all = static_cast<int>(children.size()) == count;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return all;
}

long this_process_id() { return static_cast<long>(getpid()); }

}  // namespace vestrel::testing
