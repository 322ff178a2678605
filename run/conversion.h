#pragma once

// The conversion run: introduction, confirmation, load, network check, the
// settings and board stages, the version stamp and the save.

#include "base/short_string.h"
#include "store/board_rules.h"
#include "store/status_rec.h"

namespace qwk {

// The one in-memory copy of the STATUS.DAT record.
extern StatusRec Status;
// True when the loaded data are of version 2.6D or 2.6E.
extern bool OldVersion;

// The program and its maker, centred at the top of the introduction.
inline constexpr std::string_view kBanner =
    "QWKCONV 1.0 - QWK upgrade for ZELBOR - Orvenhale Board Works";

// How the drive table was found from the board, shown on the first screen;
// `found` is false when QWKCONV_DRIVES gave it. Set at start-up.
extern FoundDrive DriveFound;

// Runs the whole conversion and ends the process with its exit code.
[[noreturn]] void RunConversion();

}  // namespace qwk
