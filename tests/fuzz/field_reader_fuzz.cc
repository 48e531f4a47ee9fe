// The field rule in its text, number and three-character forms and the
// whole-line rule over a text: each read gives what the rule says, moves on
// by at least one byte or fails with 62, and NUL bytes change nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text_to_number.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vestrel;
using vestrel::fuzz::ReadKind;
using vestrel::fuzz::ReadOutcome;

namespace {

// What each rule gives from position `at` of a text without NUL bytes,
// and where the next read starts, worked out from the rule's wording.
struct Expected {
  ReadOutcome outcome;
  std::size_t next = 0;
};

std::size_t skip_blanks(std::string_view data, std::size_t at) {
  while (at < data.size() && data[at] == ' ') ++at;
  return at;
}

// A comma is consumed, or a CR with an LF right after it.
std::size_t after_separator(std::string_view data, std::size_t at) {
  if (at < data.size() && data[at] == ',') return at + 1;
  if (at < data.size() && data[at] == '\r') return at + 1 < data.size() && data[at + 1] == '\n' ? at + 2 : at + 1;
  return at;
}

// The first CR at or after `from` that does not follow an LF read since `from`.
std::size_t line_end_at(std::string_view data, std::size_t from) {
  for (std::size_t at = from; at < data.size(); ++at) {
    if (data[at] == '\r' && (at == from || data[at - 1] != '\n')) return at;
  }
  return data.size();
}

Expected expected_text(std::string_view data, std::size_t at) {
  Expected e;
  std::size_t first = skip_blanks(data, at);
  if (first == data.size()) {
    e.outcome.failure = FailureCode::kInputPastEnd;
    e.next = first;
    return e;
  }
  if (data[first] == '"') {
    std::size_t close = data.find('"', first + 1);
    if (close == std::string_view::npos) close = data.size();
    e.outcome.value = Text(data.substr(first + 1, close - first - 1));
    e.next = after_separator(data, skip_blanks(data, std::min(close + 1, data.size())));
    return e;
  }
  // Up to the first comma or line-ending CR; the LFs, and the CRs after them, dropped.
  std::size_t end = std::min(data.find(',', first), line_end_at(data, first));
  if (end == std::string_view::npos) end = data.size();
  Text value;
  for (char c : data.substr(first, end - first)) {
    if (c != '\r' && c != '\n') value += c;
  }
  value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
  value.erase(value.find_last_not_of(' ') + 1);
  e.outcome.value = value;
  e.next = after_separator(data, end);
  return e;
}

Expected expected_number(std::string_view data, std::size_t at) {
  Expected e;
  std::size_t first = skip_blanks(data, at);
  e.next = first;
  if (first == data.size()) {
    e.outcome.failure = FailureCode::kInputPastEnd;
    return e;
  }
  std::size_t end = std::min(data.find_first_of(" ,\r", first), data.size());
  try {
    e.outcome.value = std::to_string(real_to_integer(text_to_number(data.substr(first, end - first))));
  } catch (const Failure& failure) {
    e.outcome.failure = failure.code();
  }
  e.next = after_separator(data, skip_blanks(data, end));
  return e;
}

Expected expected_line(std::string_view data, std::size_t at) {
  Expected e;
  if (at == data.size()) {
    e.outcome.failure = FailureCode::kInputPastEnd;
    e.next = at;
    return e;
  }
  std::size_t end = line_end_at(data, at);
  e.outcome.value = Text(data.substr(at, end - at));
  e.next = after_separator(data, end);
  return e;
}

Expected expected_read(ReadKind kind, std::string_view data, std::size_t at) {
  switch (kind) {
    case ReadKind::kText: return expected_text(data, at);
    case ReadKind::kNumber: return expected_number(data, at);
    case ReadKind::kThree: {
      Expected e = expected_text(data, at);
      if (!e.outcome.failure) e.outcome.value = fit_three(e.outcome.value);
      return e;
    }
    case ReadKind::kLine: return expected_line(data, at);
  }
  __builtin_unreachable();
}

// Reads until the data ends; every read but the last moves on.
std::vector<ReadOutcome> read_all(std::string_view data, std::uint8_t plan, bool against_rule) {
  TextSource source(data);
  std::vector<ReadOutcome> outcomes;
  for (int i = 0;; ++i) {
    ReadKind kind = fuzz::read_kind(plan, i);
    std::size_t before = source.position();
    ReadOutcome outcome = fuzz::read_one(kind, source);
    if (against_rule && outcome.failure != FailureCode::kIllegalFunctionCall) {
      Expected expected = expected_read(kind, data, before);
      FUZZ_CHECK(outcome == expected.outcome);
      FUZZ_CHECK(source.position() == expected.next);
    }
    outcomes.push_back(outcome);
    if (outcome.last()) return outcomes;
    FUZZ_CHECK(source.position() > before);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint8_t plan = data[0];
  std::string_view text = fuzz::as_text(data + 1, size - 1);
  std::string clean = fuzz::without_nul(text);
  std::vector<ReadOutcome> outcomes = read_all(clean, plan, true);
  // NUL bytes are dropped wherever they stand.
  if (clean.size() != text.size()) FUZZ_CHECK(read_all(text, plan, false) == outcomes);
  return 0;
}
