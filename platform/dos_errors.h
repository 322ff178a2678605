#pragma once

// The DOS result codes that the platform's services, the record files and the
// console give, by name, and the one text for each that a person reads.

#include <string>

namespace qwk {

inline constexpr int kNoError = 0;

// DOS function errors.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInsufficientMemory = 8;
inline constexpr int kInvalidAccess = 12;
inline constexpr int kInvalidData = 13;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kNetworkRequestNotSupported = 50;

// Input and output errors of the package's own file and console routines.
inline constexpr int kShortRead = 100;   // disk read error: fewer bytes than the record
inline constexpr int kShortWrite = 101;  // disk write error: fewer bytes, disk full included
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;

// Critical errors: a device failed, 150 plus the driver's error number.
inline constexpr int kWriteProtected = 150;
inline constexpr int kUnknownUnit = 151;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kUnknownCommand = 153;
inline constexpr int kDataError = 154;
inline constexpr int kBadRequestLength = 155;
inline constexpr int kSeekError = 156;
inline constexpr int kUnknownMedia = 157;
inline constexpr int kSectorNotFound = 158;
inline constexpr int kOutOfPaper = 159;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kGeneralFailure = 162;

constexpr bool IsCriticalError(int code) {
  return code >= kWriteProtected && code <= kGeneralFailure;
}

// "path not found (DOS error 3)", "drive not ready (error 152)": what went
// wrong and the code, for a one-line message. A code without a name is
// "DOS error N".
std::string DosErrorText(int code);

}  // namespace qwk
