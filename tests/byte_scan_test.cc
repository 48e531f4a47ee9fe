// Finding the first of a few bytes: the same answer wherever the bytes lie
// against the blocks the search takes at once.
#include "common/byte_scan.h"

#include <string>

#include "tests/test_util.h"

namespace vestrel {
namespace {

const char* first_bar_bang_or_newline(const std::string& text) {
  return find_first_of<'|', '!', '\n'>(text.data(), text.data() + text.size());
}

TEST(ByteScan, FindsTheFirstOfTheBytesWhereverItLies) {
  // Backgrounds with the high bit set and NULs, which a signed comparison could mistake.
  for (char background : {'a', '\xFC', '\xA1', '\0'}) {
    for (std::size_t size = 0; size <= 40; ++size) {
      std::string text(size, background);
      SCOPED_TRACE(::testing::Message() << "background " << int(background) << ", size " << size);
      EXPECT_EQ(first_bar_bang_or_newline(text), text.data() + size);
      for (std::size_t at = 0; at < size; ++at) {
        for (char wanted : {'|', '!', '\n'}) {
          std::string with = text;
          with[at] = wanted;
          // A later one of the bytes does not move the answer.
          if (at + 1 < size) with[size - 1] = '|';
          EXPECT_EQ(first_bar_bang_or_newline(with) - with.data(), static_cast<std::ptrdiff_t>(at));
        }
      }
    }
  }
}

}  // namespace
}  // namespace vestrel
