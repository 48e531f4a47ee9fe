// The file calls on Windows: DOS paths are the system's own (drive letters,
// UNC shares, names without case); names are code page 437 bytes, made
// UTF-16 for the wide calls; the lock is LockFileEx on byte 0, which POSIX
// nodes' byte-range locks exclude too.
#include <windows.h>

#include <algorithm>

#include "common/cp437.h"
#include "common/failure.h"
#include "common/platform_files.h"

namespace vestrel {

namespace {

CallError error_of(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return CallError::kNoFile;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return CallError::kExists;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return CallError::kNoPath;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return CallError::kHeld;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return CallError::kDenied;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return CallError::kBadName;
    case ERROR_TOO_MANY_OPEN_FILES: return CallError::kTooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return CallError::kDiskFull;
    default: return CallError::kOther;
  }
}

// Windows will not move or delete a file another process has open, and
// says so as a denial.
CallError held_or_error(DWORD err) { return err == ERROR_ACCESS_DENIED ? CallError::kHeld : error_of(err); }

[[noreturn]] void fail(CallUse use, DWORD err = GetLastError()) { throw Failure(failure_for(error_of(err), use)); }

std::wstring wide(std::string_view cp437) {
  std::u16string text = cp437_to_utf16(cp437);
  return std::wstring(text.begin(), text.end());
}

std::string narrow(std::wstring_view text) {
  return utf16_to_cp437(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// What a replacement keeps of the old file (read-only was refused before).
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// How CreateFileW opens a file for each use: who else may open it meanwhile,
// and what it does when the file is there or not.
struct Way {
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
};

Way way_of(OpenFor how) {
  constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
  constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;
  switch (how) {
    case OpenFor::kReading: return {GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN};
    case OpenFor::kUpdate: return {kReadWrite, kShareReadWrite, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenFor::kUpdateExisting: return {kReadWrite, kShareReadWrite, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL};
    case OpenFor::kLock: return {kReadWrite, kShareAll, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL};
    case OpenFor::kNew: break;
  }
  return {kReadWrite, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL};
}

OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

class WindowsFile : public PlatformFile {
 public:
  explicit WindowsFile(HANDLE h) : h_(h) {}
  ~WindowsFile() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }

  std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size) override {
    OVERLAPPED at = at_offset(offset);
    DWORD got = 0;
    if (!ReadFile(h_, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) return 0;
      fail(CallUse::kTransfer);
    }
    return got;
  }
  std::size_t write_some_at(std::uint64_t offset, const char* bytes, std::size_t size) override {
    OVERLAPPED at = at_offset(offset);
    DWORD done = 0;
    if (!WriteFile(h_, bytes, static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)), &done, &at)) {
      fail(CallUse::kTransfer);
    }
    return done;
  }
  std::uint64_t size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h_, &size)) fail(CallUse::kTransfer);
    return static_cast<std::uint64_t>(size.QuadPart);
  }
  void truncate(std::uint64_t size) override {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(h_, FileEndOfFileInfo, &end, sizeof end)) fail(CallUse::kTransfer);
  }
  void sync() override {
    if (!FlushFileBuffers(h_)) fail(CallUse::kTransfer);
  }
  void close() override {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) fail(CallUse::kTransfer);
  }
  bool try_lock_byte_zero() override { return lock(LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY); }
  bool wait_lock_byte_zero() override { return lock(LOCKFILE_EXCLUSIVE_LOCK); }
  void unlock_byte_zero() override {
    OVERLAPPED at{};
    UnlockFileEx(h_, 0, 1, 0, &at);
  }

 private:
  bool lock(DWORD flags) {
    OVERLAPPED at{};
    if (LockFileEx(h_, flags, 0, 1, 0, &at)) return true;
    DWORD err = GetLastError();
    if (error_of(err) != CallError::kHeld && err != ERROR_IO_PENDING) fail(CallUse::kOpen, err);
    return false;
  }

  HANDLE h_;
};

// The absolute path of a short one, "X:" or "\": a drive's current directory, the current drive's root.
std::string full_path(const wchar_t* path) {
  wchar_t full[MAX_PATH];
  DWORD size = GetFullPathNameW(path, MAX_PATH, full, nullptr);
  if (size == 0 || size >= MAX_PATH) fail(CallUse::kOpen);
  return narrow(std::wstring_view(full, size));
}

// FILETIME counts 100 ns from 1601; the system clock counts from 1970.
FileTime file_time_of(const FILETIME& time) {
  constexpr long long kTicksFrom1601To1970 = 116444736000000000LL;
  long long ticks = (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return FileTime(std::chrono::nanoseconds((ticks - kTicksFrom1601To1970) * 100));
}

class WindowsFiles : public PlatformFiles {
 public:
  char separator() const override { return '\\'; }
  bool names_have_case() const override { return false; }

  std::string drive(char letter, bool at_root) override {
    if (at_root) return std::string(1, letter) + ":\\";
    const wchar_t current[] = {static_cast<wchar_t>(letter), L':', L'\0'};
    return full_path(current);
  }
  std::string share(std::string_view server, std::string_view share) override {
    return "\\\\" + std::string(server) + "\\" + std::string(share) + "\\";
  }
  std::string root() override { return full_path(L"\\"); }

  PathStatus status(const std::string& path, bool) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    PathStatus found;
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) {
      found.error = error_of(GetLastError());
      return found;
    }
    found.exists = true;
    found.directory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    found.mode = data.dwFileAttributes;
    found.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    found.written = file_time_of(data.ftLastWriteTime);
    return found;
  }
  // A directory's read-only attribute keeps nothing out of it.
  bool may_write(const std::string&, const PathStatus& status) override {
    return status.directory || !(status.mode & FILE_ATTRIBUTE_READONLY);
  }

  std::optional<std::vector<std::string>> entries(const std::string& dir) override {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
      return std::nullopt;
    }
    std::vector<std::string> names;
    do {
      names.push_back(narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // The name the file system keeps for the file.
  std::string identity(const std::string& path, const PathStatus&) override {
    HANDLE h =
        CreateFileW(wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring name(32768, L'\0');  // the longest path Windows has
    DWORD size = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), VOLUME_NAME_DOS);
    CloseHandle(h);
    if (size == 0 || size >= name.size()) return path;
    return narrow(std::wstring_view(name.data(), size));
  }
  std::string link_target(const std::string&) override { return {}; }
  // Of any path, however long: "." and ".." taken out, separators made backslashes.
  std::string absolute(const std::string& path) override {
    if (path.empty()) return {};
    std::wstring name = wide(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
      DWORD size = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (size == 0) return {};
      if (size < full.size()) return narrow(std::wstring_view(full.data(), size));
      full.resize(size);
    }
  }

  Opened open(const std::string& path, OpenFor how, const PathStatus& like) override {
    Way way = way_of(how);
    if (DWORD kept = how == OpenFor::kNew && like.exists ? like.mode & kKeptAttributes : 0) way.flags = kept;
    HANDLE h = CreateFileW(wide(path).c_str(), way.access, way.share, nullptr, way.disposition, way.flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {nullptr, error_of(GetLastError())};
    return {std::make_unique<WindowsFile>(h)};
  }

  CallError move_over(const std::string& from, const std::string& to) override {
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return CallError::kNone;
    }
    return held_or_error(GetLastError());
  }
  CallError remove(const std::string& path) override {
    return DeleteFileW(wide(path).c_str()) ? CallError::kNone : held_or_error(GetLastError());
  }
  // MOVEFILE_WRITE_THROUGH made each move durable.
  void sync_directory(const std::string&) override {}

  FileTime now() override {
    FILETIME at{};
    GetSystemTimePreciseAsFileTime(&at);
    return file_time_of(at);
  }

  std::uint64_t process_id() override { return GetCurrentProcessId(); }
  bool process_ended(std::uint64_t id) override {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
  }
  // "w": a POSIX node on the same share never takes a Windows process number for one of its own.
  std::string_view process_mark() const override { return "w"; }
};

}  // namespace

std::string drive_advice(char letter) {
  return "this machine has no drive " + std::string(1, letter) + ": (map it, or name another)";
}

PlatformFiles& system_platform_files() {
  static WindowsFiles instance;
  return instance;
}

}  // namespace vestrel
