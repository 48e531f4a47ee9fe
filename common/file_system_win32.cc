// DOS paths on Windows are the paths themselves: drive letters, both
// separators, UNC shares, names without case. Names are code page 437 bytes,
// made UTF-16 for the wide calls. A replacement is written beside its target
// and moved over it; the lock is LockFileEx on byte 0, which POSIX nodes'
// byte-range locks exclude too.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/cp437.h"
#include "common/door_list.h"
#include "common/failure.h"
#include "common/file_system.h"

namespace vestrel {

namespace {

constexpr std::size_t kAppendScan = 128;  // a Ctrl-Z this near the end is overwritten
constexpr char kCtrlZ = 26;
// Another process that holds the target open blocks the rename for as
// long as it reads; it gets as long as a lock holder would.
constexpr std::chrono::milliseconds kHeldTargetWait = kDoorListLockTimeout;
constexpr std::chrono::milliseconds kRetryPause{20};

enum class Use { kOpen, kTransfer };

FailureCode failure_for(DWORD err, Use use) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND: return use == Use::kOpen ? FailureCode::kFileNotFound : FailureCode::kDeviceIoError;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return FailureCode::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return FailureCode::kPermissionDenied;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return FailureCode::kPathFileAccessError;
    case ERROR_TOO_MANY_OPEN_FILES: return FailureCode::kTooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE: return FailureCode::kDiskFull;
    default: return use == Use::kOpen ? FailureCode::kPathFileAccessError : FailureCode::kDeviceIoError;
  }
}

[[noreturn]] void fail(DWORD err, Use use) { throw Failure(failure_for(err, use)); }

std::wstring wide(std::string_view cp437) {
  std::u16string text = cp437_to_utf16(cp437);
  return std::wstring(text.begin(), text.end());
}

std::string narrow(std::wstring_view text) {
  return utf16_to_cp437(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The absolute path, with "/" made "\", "." and ".." gone and a drive's
// current directory filled in; "" for an empty path.
std::wstring full_path(std::string_view dos_path) {
  if (dos_path.empty()) return {};
  if (dos_path.find('\0') != std::string_view::npos) throw Failure(FailureCode::kBadFileNameOrNumber);
  std::wstring path = wide(dos_path);
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) fail(GetLastError(), Use::kOpen);
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (size == 0 || size >= full.size()) fail(GetLastError(), Use::kOpen);
  full.resize(size);
  return full;
}

std::wstring directory_of(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::wstring base_name(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring join_path(const std::wstring& dir, const std::wstring& name) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) return dir + name;
  return dir + L"\\" + name;
}

DWORD attributes_of(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool is_directory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name the file system keeps for an existing file, "" when there is none.
std::wstring final_path(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring name(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), VOLUME_NAME_DOS);
  if (size >= name.size()) {
    name.resize(size + 1);
    size = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()), VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (size == 0 || size >= name.size()) return {};
  name.resize(size);
  if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + name.substr(8);
  if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
  return name;
}

std::wstring lower_case(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

void write_all(HANDLE h, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD done = 0;
    if (!WriteFile(h, bytes, chunk, &done, nullptr)) fail(GetLastError(), Use::kTransfer);
    if (done == 0) fail(ERROR_DISK_FULL, Use::kTransfer);
    bytes += done;
    size -= done;
  }
}

class WindowsReadableFile : public ReadableFile {
 public:
  explicit WindowsReadableFile(HANDLE h) : h_(h) {}
  ~WindowsReadableFile() override { CloseHandle(h_); }
  std::size_t read(char* buffer, std::size_t size) override {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(h_, buffer, want, &got, nullptr)) {
      DWORD err = GetLastError();
      if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE) return 0;
      fail(err, Use::kTransfer);
    }
    return got;
  }

 private:
  HANDLE h_;
};

// The temporary file of a replacement: ".NAME.wPID.XXXXXX" beside NAME. The
// "w" keeps a POSIX node on the same share from taking a Windows process
// number for one of its own, and the other way round.
std::wstring temporary_prefix(const std::wstring& target) { return L"." + base_name(target) + L".w"; }

bool process_is_gone(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

// Temporary files left by a process that died before it could move them.
void remove_stale_temporaries(const std::wstring& target) {
  std::wstring dir = directory_of(target);
  std::wstring prefix = temporary_prefix(target);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(join_path(dir, prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> stale;
  do {
    std::wstring_view name = found.cFileName;
    if (name.size() <= prefix.size() || lower_case(std::wstring(name.substr(0, prefix.size()))) != lower_case(prefix)) {
      continue;
    }
    std::wstring_view rest = name.substr(prefix.size());
    std::size_t dot = rest.find(L'.');
    if (dot == std::wstring_view::npos || dot == 0 || dot > 10 || rest.size() - dot != 7) continue;
    std::wstring pid_text(rest.substr(0, dot));
    if (pid_text.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    unsigned long long pid = std::stoull(pid_text);
    if (pid == 0 || pid > 0xFFFFFFFFull) continue;
    if (process_is_gone(static_cast<DWORD>(pid))) stale.emplace_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const auto& name : stale) DeleteFileW(join_path(dir, name).c_str());
}

class WindowsReplacement : public WritableFile {
 public:
  WindowsReplacement(std::wstring target) : target_(std::move(target)) {
    remove_stale_temporaries(target_);
    std::wstring prefix = join_path(directory_of(target_), temporary_prefix(target_)) +
                          std::to_wstring(GetCurrentProcessId()) + L".";
    static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      std::wstring name = prefix;
      for (int i = 0; i < 6; ++i) name += kLetters[random() % 36];
      h_ = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
      if (h_ != INVALID_HANDLE_VALUE) {
        temporary_ = name;
        break;
      }
      DWORD err = GetLastError();
      if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt > 100) {
        fail(err == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : err, Use::kOpen);
      }
    }
  }
  ~WindowsReplacement() override { abandon(); }

  void write(const char* bytes, std::size_t size) override { write_all(h_, bytes, size); }

  void commit() override {
    if (h_ == INVALID_HANDLE_VALUE) return;
    if (!FlushFileBuffers(h_)) fail(GetLastError(), Use::kTransfer);
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) fail(GetLastError(), Use::kTransfer);
    // The new file wears the old one's attributes (read-only was refused before).
    DWORD old = attributes_of(target_);
    if (old != INVALID_FILE_ATTRIBUTES) {
      DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
      SetFileAttributesW(temporary_.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    }
    // A node that shows the menu holds it open, and Windows will not move
    // a file over one that is open: wait for it, then give up whole.
    auto deadline = std::chrono::steady_clock::now() + kHeldTargetWait;
    while (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DWORD err = GetLastError();
      bool held = err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
      if (!held) fail(err, Use::kTransfer);
      if (std::chrono::steady_clock::now() >= deadline) {
        abandon();
        throw Failure(FailureCode::kPermissionDenied);  // named by the path the caller gave
      }
      std::this_thread::sleep_for(kRetryPause);
    }
    temporary_.clear();
  }

  void abandon() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
  }

 private:
  std::wstring target_;
  std::wstring temporary_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

class WindowsAppender : public WritableFile {
 public:
  WindowsAppender(HANDLE h, LONGLONG start, LONGLONG size) : h_(h), start_(start), size_(size) {}
  ~WindowsAppender() override { abandon(); }

  void write(const char* bytes, std::size_t size) override {
    if (!positioned_) {
      LARGE_INTEGER at{};
      at.QuadPart = start_;
      if (!SetFilePointerEx(h_, at, nullptr, FILE_BEGIN)) fail(GetLastError(), Use::kTransfer);
      if (start_ < size_ && !SetEndOfFile(h_)) fail(GetLastError(), Use::kTransfer);
      positioned_ = true;
    }
    write_all(h_, bytes, size);
  }

  void commit() override {
    if (h_ == INVALID_HANDLE_VALUE) return;
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    if (positioned_ && !FlushFileBuffers(h)) {
      DWORD err = GetLastError();
      CloseHandle(h);
      fail(err, Use::kTransfer);
    }
    if (!CloseHandle(h)) fail(GetLastError(), Use::kTransfer);
  }

  void abandon() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
  LONGLONG start_;
  LONGLONG size_;
  bool positioned_ = false;
};

bool lock_byte_zero(HANDLE h) {
  OVERLAPPED at{};
  return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

class WindowsLock : public FileLock {
 public:
  explicit WindowsLock(HANDLE h) : h_(h) {}
  ~WindowsLock() override {
    OVERLAPPED at{};
    UnlockFileEx(h_, 0, 1, 0, &at);
    CloseHandle(h_);
  }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class WindowsFileSystem : public FileSystem {
 public:
  // One name for one file however the path spells it: the name the file
  // system keeps for a file that exists; for one still to be made, its
  // directory's and the name in lower case.
  std::string resolve(std::string_view dos_path) override {
    std::wstring path = full_path(dos_path);
    if (path.empty()) return {};
    if (std::wstring real = final_path(path); !real.empty()) return narrow(real);
    std::wstring dir = final_path(directory_of(path));
    return narrow(join_path(dir.empty() ? directory_of(path) : dir, lower_case(base_name(path))));
  }

  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    std::wstring path = full_path(dos_path);
    if (path.empty()) throw Failure(FailureCode::kFileNotFound);
    if (is_directory(attributes_of(path))) throw Failure(FailureCode::kPathFileAccessError);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(GetLastError(), Use::kOpen);
    // A run killed while it replaced this file left its temporary file
    // beside it; a later run that only reads the file clears it too.
    remove_stale_temporaries(path);
    return std::make_unique<WindowsReadableFile>(h);
  }

  std::unique_ptr<WritableFile> open_replace(std::string_view dos_path) override {
    return std::make_unique<WindowsReplacement>(writable_target(dos_path));
  }

  std::unique_ptr<WritableFile> open_append(std::string_view dos_path) override {
    std::wstring path = writable_target(dos_path);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = GetLastError();
      fail(err == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : err, Use::kOpen);
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
      DWORD err = GetLastError();
      CloseHandle(h);
      fail(err, Use::kOpen);
    }
    LONGLONG start = size.QuadPart;
    std::size_t tail = static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, kAppendScan));
    if (tail > 0) {
      std::string last(tail, '\0');
      OVERLAPPED at{};
      LONGLONG offset = size.QuadPart - static_cast<LONGLONG>(tail);
      at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      if (ReadFile(h, last.data(), static_cast<DWORD>(tail), &got, &at) && got == tail) {
        std::size_t z = last.find(kCtrlZ);
        if (z != std::string::npos) start = offset + static_cast<LONGLONG>(z);
      }
    }
    return std::make_unique<WindowsAppender>(h, start, size.QuadPart);
  }

  void remove(std::string_view dos_path) override {
    std::wstring path = full_path(dos_path);
    if (path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    if (attributes_of(path) == INVALID_FILE_ATTRIBUTES) {
      DWORD err = GetLastError();
      if (err == ERROR_FILE_NOT_FOUND) return;
      fail(err, Use::kOpen);
    }
    writable_target(dos_path);
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) fail(GetLastError(), Use::kOpen);
  }

  std::optional<FileTime> modified_at(std::string_view dos_path) override {
    std::wstring path = full_path(dos_path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
      DWORD err = path.empty() ? ERROR_FILE_NOT_FOUND : GetLastError();
      if (err == ERROR_FILE_NOT_FOUND) return std::nullopt;
      fail(err, Use::kOpen);
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) throw Failure(FailureCode::kPathFileAccessError);
    // FILETIME counts 100 ns from 1601; the system clock counts from 1970.
    constexpr long long kTicksFrom1601To1970 = 116444736000000000LL;
    long long ticks = (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return FileTime(std::chrono::nanoseconds((ticks - kTicksFrom1601To1970) * 100));
  }

  std::unique_ptr<FileLock> lock_beside(std::string_view dos_path, std::string_view lock_name,
                                        std::chrono::milliseconds timeout) override {
    std::wstring target = full_path(dos_path);
    std::wstring dir = target.empty() ? full_path(".") : directory_of(target);
    std::wstring path = join_path(dir, wide(lock_name));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      DWORD err = GetLastError();
      Failure failure(failure_for(err == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : err, Use::kOpen));
      throw failure.in_file(narrow(path));
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!lock_byte_zero(h)) {
      DWORD err = GetLastError();
      bool held_elsewhere = err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING || err == ERROR_SHARING_VIOLATION;
      if (!held_elsewhere || std::chrono::steady_clock::now() >= deadline) {
        CloseHandle(h);
        throw Failure(FailureCode::kPermissionDenied, narrow(path));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::make_unique<WindowsLock>(h);
  }

 private:
  static std::wstring writable_target(std::string_view dos_path) {
    std::wstring path = full_path(dos_path);
    if (path.empty()) throw Failure(FailureCode::kPathFileAccessError);
    DWORD attributes = attributes_of(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw Failure(FailureCode::kPathFileAccessError);
      // A read-only file stays protected, although it is replaced by moving.
      if (attributes & FILE_ATTRIBUTE_READONLY) throw Failure(FailureCode::kPermissionDenied);
    }
    return path;
  }
};

}  // namespace

FileSystem& system_file_system() {
  static WindowsFileSystem instance;
  return instance;
}

}  // namespace vestrel
