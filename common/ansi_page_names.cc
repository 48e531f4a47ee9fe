// Naming the ANSI pages' files.
#include "common/ansi_page_names.h"

#include <algorithm>
#include <vector>

#include "common/failure.h"

namespace vestrel {

namespace {

// A DOS 8.3 name: the stem and the page's digits share its eight characters.
constexpr std::size_t kLongestStem = 8;

}  // namespace

std::string ansi_page_name(std::string_view first, int page) {
  if (page == 1) return std::string(first);
  std::size_t name_start = first.find_last_of("\\/:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::size_t dot = first.rfind('.');
  std::size_t stem_end = dot == std::string_view::npos || dot < name_start ? first.size() : dot;
  std::string digits = std::to_string(page);
  std::size_t room = kLongestStem > digits.size() ? kLongestStem - digits.size() : 0;
  std::size_t kept = std::min(stem_end - name_start, room);
  return std::string(first.substr(0, name_start + kept)) + digits + std::string(first.substr(stem_end));
}

void check_ansi_page_names(std::string_view first, int last) {
  std::vector<std::string> names{std::string(first)};
  for (int page = 2; page <= last; ++page) {
    std::string name = ansi_page_name(first, page);
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      throw Failure(FailureCode::kBadFileNameOrNumber, std::string(first));
    }
    names.push_back(std::move(name));
  }
}

}  // namespace vestrel
