/*
 * Checks how SHARE is detected on a faked DOS machine and what that does to the two share-mode
 * bytes. DetectShare decides from the recorded DOS version and the multiplex answer and sets both
 * bytes, while ShareInstalled gives the answer alone. UseMachine comes first in each test, as it
 * resets the machine and records the version.
 */
#include "env/dos_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/env/env_fixture.h"
#include "tests/harness/case_name.h"

namespace qwk {
namespace {

struct ShareCase {
  const char* name;
  std::uint8_t dosMajor;
  std::uint8_t shareAnswer;
  bool installed;
  // Shows whether the machine was asked at all, which the result alone cannot: DOS 2 and a DOS 5
  // without SHARE both give false.
  int multiplexCalls;
  std::uint8_t readMode;
  std::uint8_t writeMode;
};

class DetectShareTest : public test::MachineTest,
                        public ::testing::WithParamInterface<ShareCase> {};

TEST_P(DetectShareTest, SetsBothModeBytes) {
  const ShareCase& c = GetParam();
  UseMachine(c.dosMajor, c.shareAnswer);
  EXPECT_EQ(DosMajor, c.dosMajor);
  EXPECT_EQ(DetectShare(), c.installed);
  EXPECT_EQ(Machine.multiplexCalls, c.multiplexCalls);
  EXPECT_EQ(ReadShareMode, c.readMode);
  EXPECT_EQ(WriteShareMode, c.writeMode);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DetectShareTest,
    ::testing::Values(
        // Before DOS 3 the multiplex check is never made, whatever it would say.
        ShareCase{"Dos2", 2, 0xFF, false, 0, 0, 2},
        ShareCase{"VersionNotRecorded", 0, 0xFF, false, 0, 0, 2},
        ShareCase{"Dos3WithShare", 3, 0xFF, true, 1, 64, 66},
        ShareCase{"Dos5WithShare", 5, 0xFF, true, 1, 64, 66},
        ShareCase{"Dos5Answer00", 5, 0x00, false, 1, 0, 2},
        ShareCase{"Dos5Answer01", 5, 0x01, false, 1, 0, 2},
        ShareCase{"Dos5AnswerFE", 5, 0xFE, false, 1, 0, 2},
        ShareCase{"Dos255WithShare", 255, 0xFF, true, 1, 64, 66}),
    CaseName<ShareCase>);

using ShareInstalledTest = test::MachineTest;

TEST_F(ShareInstalledTest, AsksTheMachineEveryTimeAndTouchesNoModes) {
  UseMachine(5, 0xFF);
  EXPECT_TRUE(ShareInstalled());
  // Changed in place, since UseMachine would also start the call count again.
  Machine.shareAnswer = 0x00;
  EXPECT_FALSE(ShareInstalled());
  EXPECT_EQ(Machine.multiplexCalls, 2);
  EXPECT_EQ(ReadShareMode, kUntouched);
  EXPECT_EQ(WriteShareMode, kUntouched);
}

TEST_F(ShareInstalledTest, VersionIsTheOneRecordedAtStartUp) {
  UseMachine(5, 0xFF);
  // A later change of the machine's answer is not seen until recorded again.
  Machine.dosMajor = 2;
  EXPECT_TRUE(DetectShare());
  RecordDosVersion();
  // The first call set the modes to 64 and 66; this one has to put them back to 0 and 2, not just
  // return false.
  EXPECT_FALSE(DetectShare());
  EXPECT_EQ(ReadShareMode, 0);
  EXPECT_EQ(WriteShareMode, 2);
}

}  // namespace
}  // namespace qwk
