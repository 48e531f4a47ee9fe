// Boards for vestrel --check: a clean one to break a case at a time, the
// real program run on it, and what it left of the board's files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_util.h"
#include "tests/vestrel_board.h"

namespace vestrel::testing {

// A caller's DOOR.SYS: twenty lines, the name on line 10.
inline std::string caller_door_sys() {
  std::string bytes;
  for (int line = 1; line <= 20; ++line)
    bytes += std::string(line == 10 ? "Ann Smith" : line == 2 ? "19200" : "x") + "\r\n";
  return bytes;
}

// Three doors in work/vestrel.dat and a caller's DOOR.SYS: nothing wrong.
inline void lay_clean_board(Board& board) {
  board.write("work/vestrel.dat", door_list_bytes({{"Chess"}, {"Tetris"}, {"Golf"}}));
  board.write("DOOR.SYS", caller_door_sys());
}

// Every file and directory under root with its bytes and time: what a run
// that changes nothing leaves as it found.
inline std::map<std::string, std::string> board_files(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string name = std::filesystem::relative(entry.path(), root).generic_string();
    std::string time = std::to_string(entry.last_write_time().time_since_epoch().count());
    files[name] = entry.is_directory() ? "<dir> " + time : time + " " + read_file(entry.path());
  }
  return files;
}

// What vestrel --check said: its findings, the line after them, its status.
struct CheckRun {
  std::vector<std::string> findings;
  std::string summary;
  std::string err;
  int status = -1;
};

inline CheckRun check_run(const RunResult& run) {
  CheckRun check{{}, {}, run.err, run.status};
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) check.findings.push_back(line);
  if (!check.findings.empty()) {
    check.summary = check.findings.back();
    check.findings.pop_back();
  }
  return check;
}

// Whether line holds each of the parts, in order (parts "|"-separated).
inline bool holds_in_order(std::string_view line, std::string_view parts) {
  std::size_t at = 0;
  while (true) {
    std::size_t bar = parts.find('|');
    std::string_view part = parts.substr(0, bar);
    at = line.find(part, at);
    if (at == std::string_view::npos) return false;
    at += part.size();
    if (bar == std::string_view::npos) return true;
    parts.remove_prefix(bar + 1);
  }
}

// The findings each hold their expected parts, one finding for each, and
// the status says whether there were any.
inline void expect_findings(const CheckRun& check, const std::vector<std::string>& expected) {
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.status, expected.empty() ? 0 : 1);
  EXPECT_TRUE(check.summary.starts_with("vestrel --check: ")) << check.summary;
  std::string said;
  for (const std::string& finding : check.findings) said += finding + "\n";
  ASSERT_EQ(check.findings.size(), expected.size()) << said;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(holds_in_order(check.findings[i], expected[i]))
        << "finding " << i << ": " << check.findings[i] << "\nexpected the parts: " << expected[i];
  }
}

}  // namespace vestrel::testing
