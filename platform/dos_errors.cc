// The text of each DOS result code, from one table.

#include "platform/dos_errors.h"

#include <string_view>

namespace qwk {
namespace {

// One row pairs a result code with the words for it. DosErrorText looks a code up by linear scan
// and appends the number itself, so a row's text carries none.
struct ErrorName {
  int code;
  std::string_view text;
};

// The codes are distinct, so the order of the rows does not affect the result. A code added to
// dos_errors.h needs a row here, or its message is only a number.
constexpr ErrorName kErrorNames[] = {
    {kFileNotFound, "not found"},
    {kPathNotFound, "path not found"},
    {kTooManyOpenFiles, "no free file handle"},
    {kAccessDenied, "access denied"},
    {kInvalidHandle, "invalid file handle"},
    {kInsufficientMemory, "insufficient memory"},
    {kInvalidAccess, "invalid file access code"},
    {kInvalidData, "invalid data"},
    {kInvalidDrive, "invalid drive"},
    {kSharingViolation, "sharing violation"},
    {kLockViolation, "lock violation"},
    {kNetworkRequestNotSupported, "network request not supported"},
    {kShortRead, "read past the end of the file"},
    {kShortWrite, "disk write error"},
    {kFileNotOpen, "file not open"},
    {kNotOpenForInput, "file not open for input"},
    {kNotOpenForOutput, "file not open for output"},
    {kWriteProtected, "disk write-protected"},
    {kUnknownUnit, "unknown unit"},
    {kDriveNotReady, "drive not ready"},
    {kUnknownCommand, "unknown command"},
    {kDataError, "data error"},
    {kBadRequestLength, "bad drive request structure length"},
    {kSeekError, "disk seek error"},
    {kUnknownMedia, "unknown media type"},
    {kSectorNotFound, "sector not found"},
    {kOutOfPaper, "printer out of paper"},
    {kWriteFault, "device write fault"},
    {kReadFault, "device read fault"},
    {kGeneralFailure, "device failure"},
};

}  // namespace

// 101 is at least kShortRead (100), so it gives "disk write error (error 101)"; 5 is below it and
// gives "access denied (DOS error 5)".
std::string DosErrorText(int code) {
  // The package's own codes, 100 and up, are not DOS's: they say "error".
  const std::string number = (code >= kShortRead ? "error " : "DOS error ") + std::to_string(code);
  for (const ErrorName& name : kErrorNames) {
    // The view is copied into a string first, since the joining needs one.
    if (name.code == code) return std::string(name.text) + " (" + number + ")";
  }
  // Reached by kNoError too, which has no row: "DOS error 0". The prefix chosen above is not used
  // here, so 102 reads "DOS error 102".
  return "DOS error " + std::to_string(code);
}

}  // namespace qwk
