#pragma once

// Names at the boundary between DOS and the host. DOS names are bytes of code
// page 437, the host's are UTF-8: a host name is seen from DOS as its
// code-page-437 form, a name that DOS makes is made on the host in UTF-8, and
// two names are the same when the DOS upper-case table makes them the same,
// so C:\MALAGA, C:\Málaga and the host's Málaga are one directory.

#include <string>
#include <string_view>

namespace qwk {

// The code-page-437 form of a host name, taken from its composed Unicode form
// (NFC), so a name written decomposed (a + U+0301) is the same name. False
// when the bytes are not UTF-8 or a character has no form in the code page:
// DOS cannot name such an entry.
bool DosNameOfHost(std::string_view hostName, std::string& dosName);

// A host path or name as DOS text, for the console: each character in its
// code-page-437 form, '?' for one that has none and for bytes that are not
// UTF-8. Never fails, so it is for showing only, never for naming.
std::string DosTextOfHost(std::string_view hostText);

// The UTF-8 name under which the host holds a DOS name.
std::string HostNameOfDos(std::string_view dosName);

// The DOS name in upper case: a to z, and the accented letters by the DOS
// upper-case table (á is an A, ä an Ä).
std::string DosTableUpperName(std::string_view dosName);

bool SameDosName(std::string_view first, std::string_view second);

}  // namespace qwk
