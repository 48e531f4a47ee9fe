// DOS paths looked up a part at a time.
#include "common/dos_path_lookup.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/file_calls.h"

namespace vestrel {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string_view> parts_of(std::string_view rest) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || is_separator(rest[i])) {
      if (i > start) parts.push_back(rest.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string lower_case(std::string text) {
  for (char& c : text) c = lower(c);
  return text;
}

std::string dos_beside(std::string_view dos_path, std::string_view name) {
  std::size_t cut = dos_path.find_last_of("\\/");
  if (cut == std::string_view::npos && dos_path.size() >= 2 && dos_path[1] == ':') cut = 1;
  return std::string(cut == std::string_view::npos ? "" : dos_path.substr(0, cut + 1)) + std::string(name);
}

Lookup PathLookup::find(std::string_view dos_path) {
  if (dos_path.empty()) return Lookup{};
  Lookup dir = directory(dos_path);
  if (dir.name.empty()) {
    // The root alone.
    dir.path = dir.dir;
    dir.status = look_at(calls_, dir.path, true);
    return dir;
  }
  std::string name = std::move(dir.name);
  return find_in(std::move(dir), name);
}

Lookup PathLookup::directory(std::string_view dos_path) {
  if (dos_path.find('\0') != std::string_view::npos) throw Failure(FailureCode::kBadFileNameOrNumber);
  std::string_view rest = dos_path;
  Lookup found;
  found.dos_path = std::string(dos_path);
  found.dir = root_of(rest);
  found.relative = found.dir == ".";
  std::vector<std::string_view> parts = parts_of(rest);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) found.dir = subdirectory(found.dir, parts[i]);
  found.name = parts.empty() ? "" : std::string(parts.back());
  return found;
}

// Where a DOS path starts, made a path of this system: a drive, a share,
// the root of the current drive, or else the current directory; path is
// left holding what follows.
std::string PathLookup::root_of(std::string_view& path) {
  auto separator_at = [&](std::size_t i) { return i < path.size() && is_separator(path[i]); };
  char letter = path.empty() ? '\0' : static_cast<char>(path[0] & ~0x20);
  if (path.size() >= 2 && path[1] == ':' && letter >= 'A' && letter <= 'Z') {
    bool at_root = separator_at(2);
    path.remove_prefix(2);
    return calls_.drive(letter, at_root);
  }
  if (separator_at(0) && separator_at(1)) {
    constexpr auto npos = std::string_view::npos;
    std::size_t server_end = path.find_first_of("\\/", 2);
    std::size_t share_end = server_end == npos ? npos : path.find_first_of("\\/", server_end + 1);
    if (server_end != npos && server_end > 2 && share_end != server_end + 1) {
      std::string_view server = path.substr(2, server_end - 2);
      std::string_view share = path.substr(server_end + 1, share_end - server_end - 1);
      path = share_end == npos ? std::string_view() : path.substr(share_end);
      return calls_.share(server, share);
    }
  }
  return separator_at(0) ? calls_.root() : ".";
}

// The directory part in dir, spelled as on the disk.
std::string PathLookup::subdirectory(const std::string& dir, std::string_view part) {
  std::string written = join_path(calls_, dir, part);
  PathStatus st = seen_.directory(written);
  if (st.directory) return written;
  if (!st.exists && calls_.names_have_case()) {
    if (std::string match = match_ignoring_case(dir, part); !match.empty()) {
      std::string spelled = join_path(calls_, dir, match);
      if (seen_.directory(spelled).directory) return spelled;
    }
  }
  throw Failure(FailureCode::kPathNotFound);
}

std::string PathLookup::match_ignoring_case(const std::string& dir, std::string_view name) {
  std::optional<std::vector<std::string>> entries = seen_.entries(dir);
  if (!entries) throw Failure(FailureCode::kPathNotFound);
  std::string best;
  for (const std::string& entry : *entries) {
    if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  return best;
}

Lookup PathLookup::find_in(Lookup found, std::string_view name) {
  found.name = std::string(name);
  found.path = join_path(calls_, found.dir, name);
  found.status = look_at(calls_, found.path, false);
  if (found.status.exists || !calls_.names_have_case()) return found;
  if (std::string match = match_ignoring_case(found.dir, name); !match.empty()) {
    found.name = match;
    found.path = join_path(calls_, found.dir, match);
    found.status = look_at(calls_, found.path, false);
  }
  return found;
}

PathStatus PathLookup::followed(const Lookup& found) {
  if (!found.status.link) return found.status;
  return look_at(calls_, found.path, true);
}

std::string PathLookup::identity(const Lookup& found) {
  PathStatus named = followed(found);
  if (named.exists) return calls_.identity(found.path, named);
  PathStatus dir = seen_.directory(found.dir);
  std::string dir_name = dir.exists ? calls_.identity(found.dir, dir) : found.dir;
  return dir_name + "/" + lower_case(found.name);
}

}  // namespace vestrel
