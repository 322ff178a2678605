#pragma once

// The settings stage: the five system questions of the conversion.

#include "base/short_string.h"
#include "store/status_rec.h"

namespace qwk {

// Asks for city and state, packet ID, packet directory and the two message
// limits, and stores the answers in the record (in memory only). For data of
// an old version the fields are reset first.
void PromptSystemSettings(StatusRec& status, bool oldVersion);

// A path made full: drive letter, colon, backslash and components, with "."
// and ".." resolved and letters in upper case. Asks for the current drive and
// directories, changes neither.
//
// It walks the components as the platform's canonical form does
// (base/dos_path.h), but this is the form the dialogue offers and stores, so
// it never fails. A drive that is not there, an empty component or
// a trailing backslash are kept as typed, to be refused later by the directory
// check, where the platform's canonical form refuses them at once.
Text ExpandPath(Text path);

}  // namespace qwk
