// The test side of the platform seam on Windows: programs started with
// CreateProcessW, their three standard streams on pipes that the C runtime
// sees as descriptors.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "tests/test_util.h"

namespace vestrel::testing {

namespace fs = std::filesystem;

const bool kWindowsBuild = true;

namespace {

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// One argument as the C runtime's command-line parser takes it back.
std::wstring quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') out.append(2 * backslashes + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// This process's environment with the options' variables set.
std::wstring environment_block(const std::map<std::string, std::string>& added) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(p);
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : added) {
    std::wstring wide_name = wide(name);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::wstring& e) {
                                   std::size_t eq = e.find(L'=', 1);
                                   return eq != std::wstring::npos && same_name(e.substr(0, eq), wide_name);
                                 }),
                  entries.end());
    entries.push_back(wide_name + L"=" + wide(value));
  }
  std::sort(entries.begin(), entries.end());
  std::wstring out;
  for (const auto& e : entries) out += e + L'\0';
  return out + L'\0';
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

fs::path memory_temp_base() { return fs::temp_directory_path(); }

Spawned spawn_program(std::string_view program, const RunOptions& options, const std::function<void()>& before_exec) {
  if (before_exec) ADD_FAILURE() << "nothing runs between the start and the program on Windows";
  std::string binary = std::string(VESTREL_BIN) + "/" + std::string(program) + ".exe";
  std::replace(binary.begin(), binary.end(), '/', '\\');
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0) ||
      !CreatePipe(&err_read, &err_write, &inherit, 0)) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  for (HANDLE ours : {in_write, out_read, err_read}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

  std::wstring command = quoted(wide(binary));
  for (const auto& arg : options.args) command += L" " + quoted(wide(arg));
  std::wstring environment = environment_block(options.env);
  std::wstring cwd = wide(options.cwd);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  PROCESS_INFORMATION started{};
  BOOL ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                           environment.data(), cwd.empty() ? nullptr : cwd.c_str(), &startup, &started);
  CloseHandle(in_read);
  CloseHandle(out_write);
  CloseHandle(err_write);
  if (!ok) {
    ADD_FAILURE() << "cannot start " << binary << ": error " << GetLastError();
    CloseHandle(in_write);
    CloseHandle(out_read);
    CloseHandle(err_read);
    return {};
  }
  CloseHandle(started.hThread);
  Spawned spawned;
  spawned.pid = static_cast<pid_t>(started.dwProcessId);
  spawned.process = reinterpret_cast<std::intptr_t>(started.hProcess);
  spawned.input = _open_osfhandle(reinterpret_cast<std::intptr_t>(in_write), _O_BINARY);
  spawned.output = _open_osfhandle(reinterpret_cast<std::intptr_t>(out_read), _O_BINARY | _O_RDONLY);
  spawned.errors = _open_osfhandle(reinterpret_cast<std::intptr_t>(err_read), _O_BINARY | _O_RDONLY);
  return spawned;
}

RunResult finish_program(Spawned& spawned, std::string_view input) {
  RunResult result;
  if (spawned.process == 0) return result;
  // The input and the error output each on a thread of their own, so that no pipe fills up.
  int in_fd = spawned.input;
  spawned.input = -1;
  std::thread feeder([in_fd, input] {
    HANDLE h = handle_of(in_fd);
    std::size_t fed = 0;
    while (fed < input.size()) {
      DWORD put = 0;
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - fed, 65536));
      if (!WriteFile(h, input.data() + fed, chunk, &put, nullptr) || put == 0) break;
      fed += put;
    }
    _close(in_fd);
  });
  auto drain = [](int fd, std::string& into) {
    HANDLE h = handle_of(fd);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
  };
  std::thread errors([&] { drain(spawned.errors, result.err); });
  drain(spawned.output, result.out);
  errors.join();
  feeder.join();
  _close(spawned.output);
  _close(spawned.errors);
  spawned.output = spawned.errors = -1;
  HANDLE process = reinterpret_cast<HANDLE>(spawned.process);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  spawned.process = 0;
  spawned.reaped = true;
  spawned.status = static_cast<int>(code);
  result.status = static_cast<int>(code);
  return result;
}

std::string temporary_file_name(std::string_view target, long pid, std::string_view suffix) {
  return "." + std::string(target) + ".w" + std::to_string(pid) + "." + std::string(suffix);
}

bool all_at_once(int count, const std::function<bool(int)>& body) {
  std::vector<char> results(static_cast<std::size_t>(count), 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = body(i); });
  for (auto& t : threads) t.join();
  return std::all_of(results.begin(), results.end(), [](char ok) { return ok != 0; });
}

long this_process_id() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace vestrel::testing
