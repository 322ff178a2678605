#pragma once

// The network check of a multi-node installation.

#include <array>

#include "store/status_rec.h"
#include "base/short_string.h"

namespace qwk {

extern const std::array<ShortString<15>, 9> NetworkTypes;

// Normalises NetworkType in place, probes for file sharing and, on a
// multi-node system, accepts only a known network type. statusLine is
// overwritten; the run does not show it.
bool CheckNetwork(StatusRec& status, Text& statusLine);

}  // namespace qwk
