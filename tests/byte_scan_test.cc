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

// A wanted byte with the high bit set, in a block and in the bytes after the
// last block, and a run's length before it.
TEST(ByteScan, FindsBytesWithTheHighBitSet) {
  for (std::size_t size : {3u, 16u, 21u, 40u}) {
    for (std::size_t at = 0; at < size; ++at) {
      SCOPED_TRACE(::testing::Message() << "size " << size << ", at " << at);
      std::string text(size, '\x7f');
      text[at] = '\xFE';
      EXPECT_EQ((run_before<'\xFE', '\0'>(text)), at);
      EXPECT_EQ((run_before<'\xFF'>(text)), size);
    }
  }
}

// The room past the value holds the bytes too: they must not count.
TEST(ByteScan, LooksOnlyAtTheValueInItsRoom) {
  for (std::size_t size = 0; size <= 40; ++size) {
    SCOPED_TRACE(::testing::Message() << "size " << size);
    std::string room(size, 'a');
    room.append(byte_scan::kBlockSize - 1, ',');
    EXPECT_FALSE((any_of_in_room<',', '\n'>(room.data(), size)));
    for (std::size_t at = 0; at < size; ++at) {
      for (char wanted : {',', '\n'}) {
        std::string with = room;
        with[at] = wanted;
        EXPECT_TRUE((any_of_in_room<',', '\n'>(with.data(), size))) << "at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace vestrel
