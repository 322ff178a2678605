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

TEST_F(MachineTest, TheHostAnswersAsDosFiveWithShareAndNoCaseMap) {
  Machine = DosMachine{};
  EXPECT_EQ(DosVersionMajor(), 5);
  EXPECT_EQ(ShareMultiplexCheck(), 0xFF);
  CaseMapRoutine routine = SwapCase;
  ASSERT_TRUE(DosCountryCaseMap(routine));
  EXPECT_EQ(routine, nullptr);
}

TEST_F(MachineTest, ATestMachineAnswersWhatItWasGiven) {
  Machine = DosMachine{};
  Machine.dosMajor = 2;
  Machine.shareAnswer = 0x00;
  Machine.caseMap = SwapCase;
  EXPECT_EQ(DosVersionMajor(), 2);
  EXPECT_EQ(ShareMultiplexCheck(), 0x00);
  EXPECT_EQ(ShareMultiplexCheck(), 0x00);
  EXPECT_EQ(Machine.multiplexCalls, 2);
  CaseMapRoutine routine = nullptr;
  ASSERT_TRUE(DosCountryCaseMap(routine));
  ASSERT_EQ(routine, SwapCase);
  EXPECT_EQ(routine(0x84), 0xA4);

  Machine.countryCallFails = true;
  routine = nullptr;
  EXPECT_FALSE(DosCountryCaseMap(routine));
  EXPECT_EQ(routine, nullptr);
  EXPECT_EQ(Machine.multiplexCalls, 2);  // asking for the case map is no sharing check
}

}  // namespace
}  // namespace qwk
