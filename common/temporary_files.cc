// Temporary names, and the search for those of dead processes.
#include "common/temporary_files.h"

#include <chrono>
#include <cstdint>
#include <functional>

#include "common/dos_path_lookup.h"
#include "common/file_calls.h"

namespace vestrel {

namespace {

constexpr std::size_t kTemporaryLetters = 6;

}  // namespace

TemporaryFiles::TemporaryFiles(PlatformFiles& calls, SeenDirectories& seen)
    : calls_(calls), seen_(seen), process_(std::to_string(calls.process_id())) {
  auto seed = std::hash<std::string>{}(process_) ^
              static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_.seed(static_cast<std::minstd_rand::result_type>(seed % 2147483647u));
}

std::string TemporaryFiles::name_for(std::string_view name) {
  std::string temporary = "." + std::string(name) + "." + std::string(calls_.process_mark()) + process_ + ".";
  std::lock_guard guard(mutex_);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (std::size_t i = 0; i < kTemporaryLetters; ++i) temporary += kLetters[random_() % (sizeof kLetters - 1)];
  return temporary;
}

// The name NAME a temporary file ".NAME.<mark>PID.XXXXXX" stands in for,
// when the process PID that made it has ended; "" for any other entry.
std::string TemporaryFiles::dead_temporary_of(std::string_view entry) {
  std::size_t last_dot = entry.rfind('.');
  if (entry.size() < 2 || entry[0] != '.' || last_dot == std::string_view::npos || last_dot == 0 ||
      entry.size() - last_dot != kTemporaryLetters + 1) {
    return {};
  }
  std::size_t pid_dot = entry.rfind('.', last_dot - 1);
  if (pid_dot == std::string_view::npos || pid_dot < 2) return {};
  std::string_view number = entry.substr(pid_dot + 1, last_dot - pid_dot - 1);
  if (!number.starts_with(calls_.process_mark())) return {};
  number.remove_prefix(calls_.process_mark().size());
  if (number.empty() || number.size() > 10 || number.find_first_not_of("0123456789") != std::string_view::npos) {
    return {};
  }
  std::uint64_t pid = std::stoull(std::string(number));
  if (pid == 0 || pid > 0xFFFFFFFFu || !calls_.process_ended(pid)) return {};
  return std::string(entry.substr(1, pid_dot - 1));
}

void TemporaryFiles::remove_dead(const std::string& dir, std::string_view name, bool relative) {
  std::lock_guard guard(mutex_);
  std::vector<std::pair<std::string, std::string>> unremembered;
  auto* dead = &unremembered;
  auto search = [&] {
    std::vector<std::pair<std::string, std::string>> left;
    for (const std::string& entry : seen_.entries(dir).value_or(std::vector<std::string>{})) {
      if (std::string stood_for = dead_temporary_of(entry); !stood_for.empty()) left.emplace_back(entry, stood_for);
    }
    return left;
  };
  if (!relative) {
    auto [remembered, fresh] = dead_.try_emplace(dir);
    dead = &remembered->second;
    if (fresh) *dead = search();
  } else {
    unremembered = search();
  }
  for (auto it = dead->begin(); it != dead->end();) {
    if (equal_ignoring_case(it->second, name)) {
      remove_file(calls_, join_path(calls_, dir, it->first));
      seen_.gone(dir, it->first);
      it = dead->erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vestrel
