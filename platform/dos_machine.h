#pragma once

// What DOS itself would answer: its version, the file-sharing check and the
// country case map. A plain record, so a test can build exactly the machine it
// needs; the defaults are the host's answers.

#include <cstdint>

namespace qwk {

// The country case-map routine: called with a character in AL, yields AL.
using CaseMapRoutine = std::uint8_t (*)(std::uint8_t ch);

struct DosMachine {
  std::uint8_t dosMajor = 5;
  std::uint8_t shareAnswer = 0xFF;     // AL after INT 2Fh AX=1000h; 0xFF installed
  bool countryCallFails = false;       // INT 21h AX=3800h reports carry
  CaseMapRoutine caseMap = nullptr;    // the host has no country case map
  int multiplexCalls = 0;              // how often the sharing check was made
};

extern DosMachine Machine;

std::uint8_t DosVersionMajor();      // INT 21h AH=30h, AL
std::uint8_t ShareMultiplexCheck();  // INT 2Fh AX=1000h, AL on return
// INT 21h AX=3800h: false when the call fails; otherwise the routine (maybe none).
bool DosCountryCaseMap(CaseMapRoutine& routine);

}  // namespace qwk
