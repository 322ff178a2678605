#pragma once

// The conversion run: introduction, confirmation, load, network check, the
// settings and board stages, the version stamp and the save.

#include "store/status_rec.h"
#include "base/short_string.h"

namespace qwk {

// The one in-memory copy of the STATUS.DAT record.
extern StatusRec Status;
// True when the loaded data are of version 2.6D or 2.6E.
extern bool OldVersion;

// The program and its maker, centred at the top of the introduction.
inline constexpr std::string_view kBanner =
    "QWKCONV 1.0 - QWK upgrade for ZELBOR - Orvenhale Board Works";

// Whether a version tag names one of the versions the conversion upgrades.
bool IsOldVersion(Text versionTag);

// Runs the whole conversion and ends the process with its exit code.
[[noreturn]] void RunConversion();

}  // namespace qwk
