#pragma once

// What DOS itself would answer: its version, the file-sharing check and the
// country case map; the Ctrl-Break handler it calls from within its services;
// and the host failures a test plans for them. A plain record, so a test can
// build exactly the machine it needs; the defaults are the host's answers.

#include <cstdint>
#include <string_view>

#include "base/short_string.h"

namespace qwk {

// The country case-map routine: called with a character in AL, yields AL.
using CaseMapRoutine = std::uint8_t (*)(std::uint8_t ch);

// INT 23h: called when a service was interrupted by a signal, before the host
// call is made again, so a pending Ctrl-Break can end the process there
// instead of waiting for the service to finish.
using BreakHandler = void (*)();

// The DOS services a fault plan can fail.
enum class DosService : std::uint8_t {
  kNone,
  kOpen,
  kRead,
  kWrite,
  kCommit,
  kClose,
  kMakeDirectory
};

// One host failure beneath a DOS service, so every failure path of the data
// files runs without a broken disk: the nth call of the service on the named
// file (the last component of its DOS path, in any letter case, or "*" for
// every file; for a read, write, commit or close, the file the handle was
// opened on) or on the handle fails with hostError, or, with cutAfter set, a
// read or write moves only its first cutAfter bytes. With a signal set, that
// signal is raised at the host call, after it, as if it had arrived while
// the call was under way (with hostError 0 the call itself succeeds).
struct FaultPlan {
  DosService service = DosService::kNone;
  ShortString<12> fileName;  // empty: the plan names a handle
  int handle = -1;
  int nth = 1;
  int hostError = 0;  // errno on POSIX, GetLastError's code on Windows
  int cutAfter = -1;  // -1: fail with hostError instead
  int signal = 0;     // raised at the due call
  int calls = 0;      // matching calls made so far
};

struct DosMachine {
  std::uint8_t dosMajor = 5;
  std::uint8_t shareAnswer = 0xFF;   // AL after INT 2Fh AX=1000h; 0xFF installed
  bool countryCallFails = false;     // INT 21h AX=3800h reports carry
  CaseMapRoutine caseMap = nullptr;  // the host has no country case map
  int multiplexCalls = 0;            // how often the sharing check was made
  BreakHandler breakHandler = nullptr;
  FaultPlan faults;
};

extern DosMachine Machine;

std::uint8_t DosVersionMajor();      // INT 21h AH=30h, AL
std::uint8_t ShareMultiplexCheck();  // INT 2Fh AX=1000h, AL on return
// INT 21h AX=3800h: false when the call fails; otherwise the routine (maybe none).
bool DosCountryCaseMap(CaseMapRoutine& routine);

// Calls the break handler, if one is set; it may end the process.
void DosBreakCheck();

// The fault plan names this DOS path's file.
bool FaultPlanNames(std::string_view dosPath);
// Counts a call of the service on a file the plan names (or on the handle);
// true when it is the one to fail, with what it must do in the plan.
bool FaultDue(DosService service, bool onNamedFile, int handle = -1);

}  // namespace qwk
