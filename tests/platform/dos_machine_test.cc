#include "platform/dos_machine.h"

#include <gtest/gtest.h>

#include "tests/harness/saved_state.h"

namespace qwk {
namespace {

class MachineTest : public ::testing::Test {
 private:
  test::SavedState<DosMachine> saved_{Machine};
};

std::uint8_t SwapCase(std::uint8_t ch) {
  return static_cast<std::uint8_t>(ch ^ 0x20);
}

// What the host promises the system in place of a real DOS: version 5,
// file sharing installed, and no country case map, so the built-in table
// stands.
TEST_F(MachineTest, TheHostAnswersAsDosFiveWithShareAndNoCaseMap) {
  Machine = DosMachine{};
  EXPECT_EQ(DosVersionMajor(), 5);
  EXPECT_EQ(ShareMultiplexCheck(), 0xFF);
  CaseMapRoutine routine = SwapCase;
  ASSERT_TRUE(DosCountryCaseMap(routine));
  EXPECT_EQ(routine, nullptr);
}

}  // namespace
}  // namespace qwk
