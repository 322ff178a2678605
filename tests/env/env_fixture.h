#pragma once

// A faked DOS machine for the environment tests: the machine record, the
// recorded DOS version and the two share-mode bytes are put back after every
// test.

#include <gtest/gtest.h>

#include <cstdint>

#include "env/dos_env.h"
#include "platform/dos_machine.h"
#include "store/record_file.h"

namespace qwk::test {

class MachineTest : public ::testing::Test {
 protected:
  // A value neither branch of the probe gives, so a byte it left alone shows.
  static constexpr std::uint8_t kUntouched = 0x77;

  void SetUp() override {
    savedMachine_ = Machine;
    savedDosMajor_ = DosMajor;
    savedReadMode_ = ReadShareMode;
    savedWriteMode_ = WriteShareMode;
    ReadShareMode = kUntouched;
    WriteShareMode = kUntouched;
  }
  void TearDown() override {
    Machine = savedMachine_;
    DosMajor = savedDosMajor_;
    ReadShareMode = savedReadMode_;
    WriteShareMode = savedWriteMode_;
  }

  // Starts the process's view of the machine afresh, as start-up does.
  static void UseMachine(std::uint8_t dosMajor, std::uint8_t shareAnswer) {
    Machine = DosMachine{};
    Machine.dosMajor = dosMajor;
    Machine.shareAnswer = shareAnswer;
    RecordDosVersion();
  }

 private:
  DosMachine savedMachine_;
  std::uint8_t savedDosMajor_ = 0;
  std::uint8_t savedReadMode_ = 0;
  std::uint8_t savedWriteMode_ = 0;
};

}  // namespace qwk::test
