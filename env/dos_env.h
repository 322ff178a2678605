#pragma once

// The DOS major version, recorded at start-up, and the file-sharing probe
// that sets the open modes of the record files.

#include <cstdint>

namespace qwk {

extern std::uint8_t DosMajor;

// Start-up step: records the DOS major version.
void RecordDosVersion();
bool ShareInstalled();
// Sets ReadShareMode and WriteShareMode (64/66 with sharing, else 0/2).
bool DetectShare();

}  // namespace qwk
