// Start-up raises the C stack's soft limit so deep recursion in a program does not end
// in a crash at a few tens of thousands of levels (each level of program code costs the
// interpreter's frame and the call's on the C stack).

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "tests/support/machine.h"

namespace {

class StackLimitTest : public cvtest::MachineTest {};

TEST_F(StackLimitTest, StartUpRaisesTheSoftLimitTo120MegabytesWhereTheHardLimitAllows) {
  struct rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_STACK, &limit), 0);
  constexpr rlim_t kWanted = 120UL * 1024 * 1024;
  if (limit.rlim_cur == RLIM_INFINITY) return;
  const rlim_t expected = limit.rlim_max != RLIM_INFINITY && limit.rlim_max < kWanted ? limit.rlim_max : kWanted;
  EXPECT_GE(limit.rlim_cur, expected);
}

}  // namespace
