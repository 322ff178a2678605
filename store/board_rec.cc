#include "store/board_rec.h"

#include "store/record_field.h"
#include "store/record_file.h"
#include "util/files.h"
#include "util/text.h"

namespace qwk {

namespace {

using namespace board_field;

// Title and AltName are only read, by their length bytes, and end where the
// next field begins; QwkName, the one text written, lies inside the record.
static_assert(kTitle < kAltName && kAltName < kQwkConference);
static_assert(kQwkConference + kQwkConferenceSize <= kQwkName);
static_assert(kQwkName + kQwkNameSize <= kBoardRecSize);

}  // namespace

Text Title(const BoardRec& rec) {
  return Text(TitleInRecord(rec));
}
Text AltName(const BoardRec& rec) {
  return Text(AltNameInRecord(rec));
}
std::uint16_t QwkConference(const BoardRec& rec) {
  return ReadWord(rec.bytes, kQwkConference);
}
void SetQwkConference(BoardRec& rec, std::uint16_t value) {
  WriteWord(rec.bytes, kQwkConference, value);
}
Text QwkName(const BoardRec& rec) {
  return Text(QwkNameInRecord(rec));
}
void SetQwkName(BoardRec& rec, Text value) {
  WriteTextField(rec.bytes, kQwkName, kQwkNameCapacity, value);
}

std::string_view TitleInRecord(const BoardRec& rec) {
  return TextFieldView(rec.bytes, kTitle);
}
std::string_view AltNameInRecord(const BoardRec& rec) {
  return TextFieldView(rec.bytes, kAltName);
}
std::string_view QwkNameInRecord(const BoardRec& rec) {
  return TextFieldView(rec.bytes, kQwkName);
}

Text NumberedQwkName(std::uint16_t record) {
  return "QWK" + PadLeft(NumberText(record), '0', 3);
}

// The directory is a plain prefix: a directory without a trailing backslash
// runs straight into the file name, as the package itself does it.
Text BoardFileName(const StatusRec& status) {
  return LocateDataFile(status, BoardFileDir(status) + std::string_view("Mboards.Dat"));
}

// A path too long for a record file is handed on whole, never cut: the cut
// could name another file, and the board pass would rewrite it. Open then
// refuses the whole path. A fallback name too long is not tried at all.
Text LocateDataFile(const StatusRec& status, Text path) {
  if (FileExists(path)) return path;
  if (!MultiNode(status)) return path;
  const Text fallback = FallbackDir(status) + FileNamePart(path);
  if (fallback.Length() <= kMaxRecordFileName && FileExists(fallback)) return fallback;
  return path;
}

}  // namespace qwk
