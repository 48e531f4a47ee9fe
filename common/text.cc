// The text operations, each failing as its rule says.
#include "common/text.h"

#include <algorithm>

#include "common/failure.h"

namespace vestrel {

void check_text_length(std::size_t length) {
  if (length > kMaxTextLength) throw Failure(FailureCode::kIllegalFunctionCall);
}

Text upper_case(std::string_view text) {
  Text result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

Text left_trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? Text() : Text(text.substr(first));
}

Text left_part(std::string_view text, long count) {
  if (count < 0) throw Failure(FailureCode::kIllegalFunctionCall);
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text middle_part(std::string_view text, long start, long length) {
  if (start < 1 || length < 0) throw Failure(FailureCode::kIllegalFunctionCall);
  auto from = static_cast<std::size_t>(start - 1);
  if (from >= text.size()) return Text();
  return Text(text.substr(from, static_cast<std::size_t>(length)));
}

long position_of(std::string_view text, std::string_view sought) {
  if (text.empty()) return 0;
  std::size_t at = text.find(sought);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

int compare(std::string_view a, std::string_view b) {
  std::size_t shorter = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < shorter; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text join(std::string_view first, std::string_view second) {
  check_text_length(first.size() + second.size());
  Text result(first);
  result += second;
  return result;
}

Text blanks(long count) {
  if (count < 0) throw Failure(FailureCode::kIllegalFunctionCall);
  check_text_length(static_cast<std::size_t>(count));
  return Text(static_cast<std::size_t>(count), ' ');
}

Text fit_three(std::string_view text) {
  Text result(text.substr(0, 3));
  fit_three_in_place(result);
  return result;
}

void fit_three_in_place(Text& text) { text.resize(3, ' '); }

}  // namespace vestrel
