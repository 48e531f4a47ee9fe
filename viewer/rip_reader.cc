// Cutting RIP lines into commands and pages, and reading each command's numbers.
#include "viewer/rip_reader.h"

#include <algorithm>

namespace vestrel {

namespace {

constexpr std::string_view kPauseCode = "@PAUSE@";

// A command this viewer does not know may draw, for all it can tell.
bool draws(const RipPage& page) {
  return std::any_of(page.commands.begin(), page.commands.end(),
                     [](const RipCommand& command) { return !command.kind || command.kind->draws; });
}

int digit36(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

// The fixed-width base-36 numbers at the front of the args, as the
// command's row shapes them, up to the first that the args cut short.
void read_numbers(RipCommand& command) {
  command.kind = find_rip_command(command.name);
  if (!command.kind) return;
  std::size_t at = 0;
  for (char width : command.kind->widths) {
    const std::size_t digits = static_cast<std::size_t>(width - '0');
    if (at + digits > command.args.size()) {
      command.cut_short = true;
      break;
    }
    std::int64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
      int digit = digit36(command.args[at++]);
      if (digit < 0) {
        command.bad_digits = true;
        digit = 0;
      }
      value = value * 36 + digit;
    }
    command.numbers.push_back(value);
  }
  command.text_at = at;
}

// The next line and where the one after it starts; CR LF, LF or CR end it.
std::string_view next_line(std::string_view bytes, std::size_t& at) {
  std::size_t start = at;
  std::size_t end = bytes.find_first_of("\r\n", start);
  if (end == std::string_view::npos) {
    at = bytes.size();
    return bytes.substr(start);
  }
  at = end + 1;
  if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  return bytes.substr(start, end - start);
}

bool ends_in_continuation(std::string_view line) {
  std::size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The commands of one RIP line, its "!" taken off.
void read_commands(std::string_view line, RipPage& page, RipWarnings& warnings) {
  std::size_t i = 0;
  if (!line.empty() && line[0] != '|') {
    warnings.add("text before the first \"|\" of a RIP line is passed over");
  }
  while (i < line.size() && line[i] != '|') {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    ++i;
  }
  while (i < line.size()) {
    ++i;  // the "|"
    RipCommand command;
    while (i < line.size() && line[i] >= '1' && line[i] <= '9') command.name += line[i++];
    if (i < line.size() && line[i] != '|') command.name += line[i++];
    while (i < line.size() && line[i] != '|') {
      char c = line[i];
      if (c == '\\' && i + 1 < line.size()) c = line[++i];
      command.args += c;
      ++i;
    }
    if (command.name.empty()) {
      warnings.add("an empty RIP command is passed over");
      continue;
    }
    read_numbers(command);
    page.commands.push_back(std::move(command));
  }
}

}  // namespace

void RipWarnings::add(std::string message) {
  if (said_.insert(message).second) messages_.push_back(std::move(message));
}

std::vector<RipPage> read_rip_pages(std::string_view bytes, RipWarnings& warnings) {
  std::vector<RipPage> pages(1);
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string_view line = next_line(bytes, at);
    if (line.empty() || line[0] != '!') {
      if (line.find(kPauseCode) != std::string_view::npos) pages.emplace_back();
      continue;
    }
    std::string joined;
    if (ends_in_continuation(line)) {
      joined = line.substr(0, line.size() - 1);
      while (at < bytes.size()) {
        std::string_view more = next_line(bytes, at);
        bool goes_on = ends_in_continuation(more);
        joined += more.substr(0, goes_on ? more.size() - 1 : more.size());
        if (!goes_on) break;
      }
      line = joined;
    }
    read_commands(line.substr(1), pages.back(), warnings);
  }
  if (pages.size() > 1 && !draws(pages.back())) pages.pop_back();
  return pages;
}

}  // namespace vestrel
