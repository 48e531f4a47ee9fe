// The board check: each node file's values looked at as a run would use them.
#include "builder/board_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "builder/drop_file_adjustment.h"
#include "common/ansi_page_names.h"
#include "common/channels.h"
#include "common/door_list.h"
#include "common/drop_file.h"
#include "common/failure.h"
#include "common/field_reader.h"
#include "common/node_config.h"
#include "common/usage_log.h"

namespace vestrel {

namespace {

// The file system as the check may use it: reads that clear nothing, and
// every write refused, so that no rule reached through a channel can change
// a file.
class LookingOnly : public FileSystem {
 public:
  explicit LookingOnly(FileSystem& real) : real_(real) {}

  std::string resolve(std::string_view dos_path) override { return real_.resolve(dos_path); }
  std::unique_ptr<ReadableFile> open_read(std::string_view dos_path) override {
    return real_.open_read_as_found(dos_path);
  }
  std::unique_ptr<WritableFile> open_replace(std::string_view) override { throw refused(); }
  std::unique_ptr<WritableFile> open_append(std::string_view) override { throw refused(); }
  void remove(std::string_view) override { throw refused(); }
  std::optional<FileTime> modified_at(std::string_view dos_path) override { return real_.modified_at(dos_path); }
  std::unique_ptr<FileLock> lock_beside(std::string_view, std::string_view, std::chrono::milliseconds) override {
    throw refused();
  }

 private:
  static Failure refused() { return Failure(FailureCode::kPermissionDenied); }
  FileSystem& real_;
};

bool has_drive(std::string_view path) {
  char letter = path.empty() ? '\0' : static_cast<char>(path[0] & ~0x20);
  return path.size() >= 2 && path[1] == ':' && letter >= 'A' && letter <= 'Z';
}

// The directory a DOS path's last part lies in, as a DOS path.
std::string dos_directory(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return has_drive(path) ? std::string(path.substr(0, 2)) : ".";
  if (cut == 0 || (cut == 2 && has_drive(path))) return std::string(path.substr(0, cut + 1));  // a root
  return std::string(path.substr(0, cut));
}

// name in the directory of path, as the node file would write it.
std::string beside(std::string_view path, std::string_view name) {
  std::size_t cut = path.find_last_of("\\/:");
  return std::string(path.substr(0, cut == std::string_view::npos ? 0 : cut + 1)) + std::string(name);
}

int line_at(std::string_view data, std::size_t position) {
  position = std::min(position, data.size());
  return 1 + static_cast<int>(std::count(data.begin(), data.begin() + static_cast<long>(position), '\n'));
}

// The line a door list's read failed on: past the end, the line that is
// missing; else the line of the field just read, whose line end the read
// may have taken.
int failing_line(std::string_view data, std::size_t position, const Failure& failure) {
  if (failure.code() == FailureCode::kInputPastEnd) {
    return line_at(data, data.size()) + (data.empty() || data.back() == '\n' ? 0 : 1);
  }
  if (position > 0 && position <= data.size() && data[position - 1] == '\n') --position;
  return line_at(data, position);
}

std::string span(FileTime::duration gap) {
  using std::chrono::duration_cast;
  auto minutes = duration_cast<std::chrono::minutes>(gap).count();
  auto plural = [](long long n, std::string_view unit) {
    return std::to_string(n) + " " + std::string(unit) + (n == 1 ? "" : "s");
  };
  if (minutes >= 2 * 24 * 60) return plural(minutes / (24 * 60), "day");
  if (minutes >= 60) {
    return plural(minutes / 60, "hour") + (minutes % 60 == 0 ? "" : " " + plural(minutes % 60, "minute"));
  }
  return plural(minutes, "minute");
}

// A file the node reads or writes, for the search for two that are one.
struct NamedFile {
  std::string label;
  std::string path;
  std::string where;
  bool ansi_page = false;
};

class BoardCheck {
 public:
  explicit BoardCheck(FileSystem& files) : files_(files), looking_(files), channels_(looking_) {}

  void node(const std::string& name) {
    node_ = name;
    if (!named_by_a_node(name)) {
      add(name, "no node reads this file: node N reads vlcfg. and N in three digits (vlcfg.001)");
      return;
    }
    NodeConfigLines lines;
    NodeConfig config;
    try {
      config = read_node_config(channels_, name, lines);
    } catch (const Failure& failure) {
      channels_.abandon_all();
      node_file_unread(lines, failure);
      return;
    }
    bool work_ok = directory(at(lines.work_directory), "work directory", config.work_directory);
    if (work_ok) work_directory(at(lines.work_directory), config.work_directory);
    drop_file(at(lines.drop_file_path), config);
    written_file(at(lines.rip_menu_path), "RIP menu", config.rip_menu_path);
    written_file(at(lines.text_menu_path), "text menu", config.text_menu_path);
    if (!config.ansi_menu_path.empty()) ansi_menu(at(lines.ansi_menu_path), config.ansi_menu_path);
    one_file_twice(lines, config);
  }

  std::vector<Finding> findings() { return std::move(findings_); }

  void could_not_finish(const std::string& name, const Failure& failure) {
    channels_.abandon_all();
    add(name, "the check of this node file stopped: " + failure.describe());
  }

 private:
  std::string at(int line) const { return node_ + ": line " + std::to_string(line); }

  void add(std::string where, std::string what) {
    Finding finding{std::move(where), std::move(what)};
    if (seen_.insert(finding.line()).second) findings_.push_back(std::move(finding));
  }

  // vestrel opens vlcfg. and the node number in at least three characters.
  static bool named_by_a_node(std::string_view name) {
    std::string_view number = name.substr(std::min<std::size_t>(name.size(), 6));
    if (number.size() < 3 || number.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return number.size() == 3 || number[0] != '0';
  }

  void node_file_unread(const NodeConfigLines& lines, const Failure& failure) {
    if (failure.code() != FailureCode::kInputPastEnd) {
      add(node_, "cannot be read: " + failure.describe());
      return;
    }
    int last = std::max({lines.work_directory, lines.drop_file_path, lines.rip_menu_path, lines.text_menu_path});
    add(at(last == 0 ? 1 : last),
        "the node file ends before its four values (work directory, drop file, RIP menu, "
        "text menu): every run of vestrel on this node fails");
  }

  // A path on a drive this machine does not have: Linux fails the look, while
  // Windows answers that the path is not there.
  std::optional<std::string> on_missing_drive(std::string_view label, std::string_view path) {
    if (!has_drive(path)) return std::nullopt;
    bool drive_there = false;
    try {
      PathLook root = files_.look(std::string(path.substr(0, 2)) + "\\");
      drive_there = root.exists && root.directory;
    } catch (const Failure&) {
    }
    if (drive_there) return std::nullopt;
    char letter = static_cast<char>(path[0] & ~0x20);
    return "the " + std::string(label) + " " + std::string(path) + " is on drive " + std::string(1, letter) +
           ":, which leads nowhere: " + drive_advice(letter);
  }

  // Why a path leads nowhere, from the failure of a look at it.
  std::string nowhere(std::string_view label, std::string_view path, const Failure& failure) {
    if (failure.code() == FailureCode::kPathNotFound) {
      if (std::optional<std::string> drive = on_missing_drive(label, path)) return *drive;
      return "the " + std::string(label) + " " + std::string(path) +
             " leads nowhere: a directory on its way is not there";
    }
    return "the " + std::string(label) + " " + std::string(path) + " cannot be looked at: " + failure.describe();
  }

  std::optional<PathLook> look(const std::string& where, std::string_view label, std::string_view path) {
    if (path.empty()) {
      add(where, "the " + std::string(label) + " is empty");
      return std::nullopt;
    }
    try {
      PathLook found = files_.look(path);
      if (!found.exists) {
        if (std::optional<std::string> drive = on_missing_drive(label, path)) {
          add(where, *drive);
          return std::nullopt;
        }
      }
      return found;
    } catch (const Failure& failure) {
      add(where, nowhere(label, path, failure));
      return std::nullopt;
    }
  }

  // A directory vestrel makes files in.
  bool directory(const std::string& where, std::string_view label, std::string_view path) {
    std::optional<PathLook> dir = look(where, label, path);
    if (!dir) return false;
    std::string named = "the " + std::string(label) + " " + std::string(path);
    if (!dir->exists) {
      add(where, named + " is not there");
    } else if (!dir->directory) {
      add(where, named + " is a file, not a directory");
    } else if (!dir->writable) {
      add(where, named + " is not writable by this user: vestrel makes and replaces files there");
    } else {
      return true;
    }
    return false;
  }

  // A file every run replaces, through a new file beside it.
  void written_file(const std::string& where, std::string_view label, std::string_view path) {
    if (path.empty()) {
      add(where, "the " + std::string(label) + " path is empty");
      return;
    }
    if (!directory(where, std::string(label) + "'s directory", dos_directory(path))) return;
    std::optional<PathLook> file = look(where, label, path);
    if (!file || !file->exists) return;
    if (file->directory) {
      add(where, "the " + std::string(label) + " " + std::string(path) + " is a directory, not a file");
    } else if (!file->writable) {
      add(where, "the " + std::string(label) + " " + std::string(path) + " is read-only: vestrel cannot replace it");
    }
  }

  void work_directory(const std::string& where, std::string_view work) {
    std::string list_path = door_list_path(work);
    door_list(list_path);
    std::string lock_path = beside(list_path, kDoorListLockName);
    try {
      if (!files_.lock_free_beside(list_path, kDoorListLockName)) {
        add(lock_path,
            "another process holds the door list's lock now: if no node, vledit or vlconvt is running, "
            "one that hangs holds it, and every run waits for it and fails");
      }
    } catch (const Failure& failure) {
      add(lock_path, "the door list's lock cannot be taken: " + failure.describe());
    }
    std::string log_path = usage_log_path(work);
    std::optional<PathLook> log = look(where, "usage log", log_path);
    if (log && log->exists && (log->directory || !log->writable)) {
      add(log_path,
          "the usage log cannot be appended by this user: every use it should record is lost (the "
          "door list's stamps stay)");
    }
  }

  void door_list(const std::string& path) {
    std::optional<PathLook> list;
    try {
      list = files_.look(path);
    } catch (const Failure& failure) {
      add(path, "the door list cannot be looked at: " + failure.describe());
      return;
    }
    if (!list->exists) {
      add(path, "the door list is not there: every run of vestrel fails (vledit makes it)");
      return;
    }
    if (!list->directory && !list->writable) {
      add(path, "the door list is read-only: every run of vestrel fails when it rewrites it");
    }
    Text data;
    try {
      Real channel = channels_.lowest_free();
      channels_.open(path, OpenMode::kReading, channel);
      data = channels_.read_data(channel);
      channels_.close(channel);
    } catch (const Failure& failure) {
      channels_.abandon_all();
      add(path, "the door list cannot be read: " + failure.describe());
      return;
    }
    TextSource source(data);
    DoorRecord door;
    for (int number = 1; !at_data_end(source); ++number) {
      if (number > kDoorCapacity) {
        add(path + ": line " + std::to_string(line_at(data, source.position())),
            "door " + std::to_string(number) + " is past the 100 doors a list holds: every program refuses the list");
        return;
      }
      try {
        read_door_record(source, door);
      } catch (const Failure& failure) {
        int line = failing_line(data, source.position(), failure);
        std::string what = "door " + std::to_string(number);
        if (failure.code() == FailureCode::kInputPastEnd) {
          what += " is cut short: the list ends before its line " + std::to_string(line);
        } else {
          what += " cannot be read";
        }
        add(path + ": line " + std::to_string(line), what + " (" + std::string(failure.message()) + ", error " +
                                                         std::to_string(failure.number()) +
                                                         "): every program refuses the list");
        return;
      }
    }
  }

  void ansi_menu(const std::string& where, std::string_view first) {
    written_file(where, "ANSI menu", first);
    for (int page = 2; page <= kMostAnsiPages; ++page) {
      if (ansi_page_name(first, page) == first) {
        add(where, "page " + std::to_string(page) + " of the ANSI menu would be named " + std::string(first) +
                       ", as page 1 is: vestrel refuses this node file (error 52); give page 1 a shorter name");
        return;
      }
    }
  }

  // The newest of the menus every run replaces: the node's last run.
  std::optional<FileTime> last_run(const NodeConfig& config) {
    std::optional<FileTime> newest;
    for (std::string_view menu : {std::string_view(config.rip_menu_path), std::string_view(config.text_menu_path)}) {
      try {
        std::optional<FileTime> written = files_.modified_at(menu);
        if (written && (!newest || *written > *newest)) newest = written;
      } catch (const Failure&) {
        // told about with the menu
      }
    }
    return newest;
  }

  void drop_file(const std::string& where, const NodeConfig& config) {
    std::string_view named = config.drop_file_path;
    if (!look(where, "drop file", named)) return;
    std::optional<FileTime> written;
    Text read;
    try {
      read = drop_file_to_read(files_, named);
      written = files_.modified_at(read);
    } catch (const Failure& failure) {
      add(where, nowhere("drop file", read.empty() ? named : std::string_view(read), failure));
      return;
    }
    if (!written) {
      add(where, "the drop file " + read +
                     " is not there: a door run on this node fails until the host writes it "
                     "there (see the host's drop file path for this node)");
      return;
    }
    std::optional<FileTime> last = last_run(config);
    // The run-time rule, against the node's last run instead of now.
    if (last && *written + kDropFileFreshFor < *last) {
      add(where, "the drop file " + read + " was written " + span(*last - *written) +
                     " before this node's last run (its menus): the host writes it somewhere else, or that run was "
                     "a rebuild with no caller");
    }
  }

  // Two of the node's files that are one file: a run overwrites or removes
  // one with the other.
  void one_file_twice(const NodeConfigLines& lines, const NodeConfig& config) {
    std::vector<NamedFile> named = {
        {"the drop file", config.drop_file_path, at(lines.drop_file_path)},
        {"the RIP menu", config.rip_menu_path, at(lines.rip_menu_path)},
        {"the text menu", config.text_menu_path, at(lines.text_menu_path)},
    };
    if (!config.work_directory.empty()) {
      named.push_back({"the door list", door_list_path(config.work_directory), at(lines.work_directory)});
      named.push_back({"the usage log", usage_log_path(config.work_directory), at(lines.work_directory)});
    }
    if (!config.ansi_menu_path.empty()) {
      for (int page = 1; page <= kMostAnsiPages; ++page) {
        std::string label = "page " + std::to_string(page) + " of the ANSI menu";
        named.push_back({label, ansi_page_name(config.ansi_menu_path, page), at(lines.ansi_menu_path), true});
      }
    }
    std::vector<std::string> names;
    for (const NamedFile& file : named) {
      try {
        names.push_back(file.path.empty() ? std::string() : files_.resolve(file.path));
      } catch (const Failure&) {
        names.emplace_back();  // told about with the file
      }
    }
    for (std::size_t j = 0; j < named.size(); ++j) {
      for (std::size_t i = 0; i < j; ++i) {
        if (names[i].empty() || names[i] != names[j] || (named[i].ansi_page && named[j].ansi_page)) continue;
        add(named[j].where, named[j].label + " " + named[j].path + " is the same file as " + named[i].label + " (" +
                                named[i].where + "): a run overwrites or removes one with the other");
        break;
      }
    }
  }

  FileSystem& files_;
  LookingOnly looking_;
  Channels channels_;
  std::string node_;
  std::vector<Finding> findings_;
  std::set<std::string> seen_;
};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<Finding> check_board(FileSystem& files, const std::vector<std::string>& node_files) {
  BoardCheck check(files);
  for (const std::string& name : node_files) {
    try {
      check.node(name);
    } catch (const Failure& failure) {
      // A rule's failure met on the way: what was found before it stands.
      check.could_not_finish(name, failure);
    }
  }
  std::vector<Finding> findings = check.findings();
  if (node_files.empty()) {
    findings.push_back({".",
                        "no node file (vlcfg.001 for node 1) here: run vestrel --check in the directory the "
                        "host starts vestrel in"});
  }
  return findings;
}

std::vector<std::string> node_files_here() {
  std::vector<std::string> names;
  for (std::string& name : system_file_system().names_in(".")) {
    std::string start = name.substr(0, 6);
    std::transform(start.begin(), start.end(), start.begin(), lower);
    if (start == "vlcfg.") names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

int run_board_check(FileSystem& files, std::string& out) {
  std::vector<std::string> node_files = node_files_here();
  std::vector<Finding> findings = check_board(files, node_files);
  for (const Finding& finding : findings) out.append(finding.line()).push_back('\n');
  std::string checked = std::to_string(node_files.size()) + " node file" + (node_files.size() == 1 ? "" : "s");
  if (findings.empty()) {
    out.append("vestrel --check: " + checked + ", nothing wrong\n");
    return 0;
  }
  out.append("vestrel --check: " + checked + ", " + std::to_string(findings.size()) + " finding" +
             (findings.size() == 1 ? "" : "s") + "\n");
  return 1;
}

}  // namespace vestrel
