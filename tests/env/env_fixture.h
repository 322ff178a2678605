#pragma once

// A faked DOS machine for the environment tests: the machine record, the
// recorded DOS version and the two share-mode bytes are put back after every
// test.

#include <gtest/gtest.h>

#include <cstdint>

#include "env/dos_env.h"
#include "platform/dos_machine.h"
#include "store/record_file.h"
#include "tests/harness/saved_state.h"

namespace qwk::test {

class MachineTest : public ::testing::Test {
 protected:
  // A value neither branch of the probe gives, so a byte it left alone shows.
  static constexpr std::uint8_t kUntouched = 0x77;

  void SetUp() override {
    ReadShareMode = kUntouched;
    WriteShareMode = kUntouched;
  }
  // Starts the process's view of the machine afresh, as start-up does.
  static void UseMachine(std::uint8_t dosMajor, std::uint8_t shareAnswer) {
    Machine = DosMachine{};
    Machine.dosMajor = dosMajor;
    Machine.shareAnswer = shareAnswer;
    RecordDosVersion();
  }

 private:
  SavedState<DosMachine, std::uint8_t, std::uint8_t, std::uint8_t> saved_{
      Machine, DosMajor, ReadShareMode, WriteShareMode};
};

}  // namespace qwk::test
