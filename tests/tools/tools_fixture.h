#pragma once

// The sample board laid out as C:\BBS, and the companion programs run on it
// as an operator or a script would.

#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/pty_session.h"
#include "tests/harness/board_site.h"

namespace qwk::test {

// STATUS.DAT and MBOARDS.DAT of the sample board in the site's C:\BBS.
void WriteSample(const BoardSite& site);
// The same after its conversion (MakeConvertedSampleStatus and
// MakeConvertedSampleBoards); its packet directory C:\BBS\QWK is not made.
void WriteConvertedSample(const BoardSite& site);

// The bytes of a record as the code makes it.
template <typename Record>
Bytes AsBytes(const Record& record) {
  return Bytes(record.bytes.begin(), record.bytes.end());
}

// qwkconv on the site's sample, answered as an operator would: city
// "Millbrook, VT", packet ID millbrk, packet directory qwk, `maxTotal` for
// the total limit ("" takes the offered 2000), Enter for the limit per
// section, Y to the board question and `typedNames` board by board. Ends
// with "Conversion completed." and exit code 0.
void ConvertSample(const BoardSite& site, std::string_view maxTotal,
                   const std::vector<std::string_view>& typedNames);
// The same with qwkconv started as `options` say (another build of it, or
// through an emulator).
void ConvertSample(const PtyOptions& options, std::string_view maxTotal,
                   const std::vector<std::string_view>& typedNames);

// qwkinfo with the site's drive table, started in C:\BBS.
PtyOptions QwkinfoOptions(const BoardSite& site, std::vector<std::string> args = {});
ProcessResult RunQwkinfo(const BoardSite& site, std::vector<std::string> args = {});

// The absolute path of a program on PATH, or "" when there is none.
std::string FindProgram(std::string_view name);

}  // namespace qwk::test
