#include "common/number_text.h"
#include "tests/test_util.h"
TEST(Smoke, Builds) { EXPECT_EQ(vestrel::number_to_text(vestrel::Real{5}), " 5"); }
