#include <gtest/gtest.h>
TEST(RealtimeSafety, Placeholder) {}
