#pragma once

// Packet IDs that the dialogue and the check must judge alike: each as the
// record holds it (code page 437) and as the operator types it (UTF-8).

#include <string_view>

namespace qwk::test {

struct PacketIdCase {
  const char* name;
  std::string_view stored;  // code page 437
  std::string_view typed;   // UTF-8, as a terminal sends it
  bool valid;
};

inline constexpr PacketIdCase kPacketIdCases[] = {
    {"con", "con", "con", false},
    {"Con", "Con", "Con", false},
    {"PRN", "PRN", "PRN", false},
    {"COM1", "COM1", "COM1", false},
    {"LPT3", "LPT3", "LPT3", false},
    {"CLOCK$", "CLOCK$", "CLOCK$", false},
    {"nul", "nul", "nul", false},
    {"A and DEL", "A\x7F", "A\xE2\x8C\x82", false},
    {"a space", "A B", "A B", false},
    {"a dot", "MY.BBS", "MY.BBS", false},
    {"a backslash", "..\\X", "..\\X", false},
    {"OK1", "OK1", "OK1", true},
    {"COM5, no device", "COM5", "COM5", true},
    {"CONSOLE, longer than a device", "CONSOLE", "CONSOLE", true},
    {"an accented letter", "CAF\x90", "CAF\xC3\x89", true},
};

}  // namespace qwk::test
