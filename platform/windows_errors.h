#pragma once

// Windows' system error codes, as GetLastError gives them, to DOS result
// codes: the one table of the Windows DOS layer (dos_files_win32.cc), free of
// windows.h so that it is tested on every host. Windows kept DOS's own
// numbers for the errors DOS had, so most rows are the same number on both
// sides; the device errors 19-31 are DOS's critical errors, 150 on. What is
// not listed is a general failure, since nothing here can say more. The
// same four services as on POSIX narrow the answer afterwards
// (TransferError in dos_files_win32.cc; ResolveHostPath, DosChangeDirectory
// and DosMakeDirectory in drives.cc).

#include <cstdint>

#include "platform/dos_errors.h"

namespace qwk {

// Microsoft's fixed numbers, named as windows.h names them (kSharingViolation
// is ERROR_SHARING_VIOLATION); dos_files_win32.cc checks them against it.
namespace windows_error {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kInvalidHandle = 6;
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kInvalidAccess = 12;
inline constexpr std::uint32_t kInvalidData = 13;
inline constexpr std::uint32_t kOutOfMemory = 14;
inline constexpr std::uint32_t kInvalidDrive = 15;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kBadUnit = 20;
inline constexpr std::uint32_t kNotReady = 21;
inline constexpr std::uint32_t kBadCommand = 22;
inline constexpr std::uint32_t kCrc = 23;
inline constexpr std::uint32_t kBadLength = 24;
inline constexpr std::uint32_t kSeek = 25;
inline constexpr std::uint32_t kNotDosDisk = 26;
inline constexpr std::uint32_t kSectorNotFound = 27;
inline constexpr std::uint32_t kOutOfPaper = 28;
inline constexpr std::uint32_t kWriteFault = 29;
inline constexpr std::uint32_t kReadFault = 30;
inline constexpr std::uint32_t kGenFailure = 31;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kLockViolation = 33;
inline constexpr std::uint32_t kHandleEof = 38;
inline constexpr std::uint32_t kHandleDiskFull = 39;
inline constexpr std::uint32_t kNotSupported = 50;
inline constexpr std::uint32_t kBadNetpath = 53;
inline constexpr std::uint32_t kDevNotExist = 55;
inline constexpr std::uint32_t kNetnameDeleted = 64;
inline constexpr std::uint32_t kBadNetName = 67;
inline constexpr std::uint32_t kFileExists = 80;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kInvalidName = 123;
inline constexpr std::uint32_t kNegativeSeek = 131;
inline constexpr std::uint32_t kAlreadyExists = 183;
inline constexpr std::uint32_t kFilenameExcedRange = 206;
inline constexpr std::uint32_t kDirectory = 267;
inline constexpr std::uint32_t kIoDevice = 1117;
inline constexpr std::uint32_t kDiskQuotaExceeded = 1295;
inline constexpr std::uint32_t kCantAccessFile = 1920;
}  // namespace windows_error

struct WindowsErrorRow {
  std::uint32_t error;
  int code;
};

inline constexpr WindowsErrorRow kWindowsErrorTable[] = {
    {windows_error::kFileNotFound, kFileNotFound},
    {windows_error::kPathNotFound, kPathNotFound},
    {windows_error::kTooManyOpenFiles, kTooManyOpenFiles},
    {windows_error::kAccessDenied, kAccessDenied},
    {windows_error::kInvalidHandle, kInvalidHandle},
    {windows_error::kNotEnoughMemory, kInsufficientMemory},
    {windows_error::kInvalidAccess, kInvalidAccess},
    {windows_error::kInvalidData, kInvalidData},
    {windows_error::kOutOfMemory, kInsufficientMemory},
    {windows_error::kInvalidDrive, kInvalidDrive},
    {windows_error::kWriteProtect, kWriteProtected},    // 150
    {windows_error::kBadUnit, kUnknownUnit},            // 151
    {windows_error::kNotReady, kDriveNotReady},         // 152
    {windows_error::kBadCommand, kUnknownCommand},      // 153
    {windows_error::kCrc, kDataError},                  // 154
    {windows_error::kBadLength, kBadRequestLength},     // 155
    {windows_error::kSeek, kSeekError},                 // 156
    {windows_error::kNotDosDisk, kUnknownMedia},        // 157
    {windows_error::kSectorNotFound, kSectorNotFound},  // 158
    {windows_error::kOutOfPaper, kOutOfPaper},          // 159
    {windows_error::kWriteFault, kWriteFault},          // 160
    {windows_error::kReadFault, kReadFault},            // 161
    {windows_error::kGenFailure, kGeneralFailure},      // 162
    {windows_error::kSharingViolation,
     kSharingViolation},                              // another program's share mode denies it
    {windows_error::kLockViolation, kLockViolation},  // a locked region
    {windows_error::kHandleEof, kShortRead},          // read past the end
    {windows_error::kHandleDiskFull, kShortWrite},    // disk full
    {windows_error::kNotSupported, kNetworkRequestNotSupported},
    {windows_error::kBadNetpath, kPathNotFound},       // no such server
    {windows_error::kDevNotExist, kDriveNotReady},     // a network drive gone
    {windows_error::kNetnameDeleted, kDriveNotReady},  // the share went away
    {windows_error::kBadNetName, kPathNotFound},       // no such share
    {windows_error::kFileExists, kAccessDenied},       // making a name that is there
    {windows_error::kDiskFull, kShortWrite},           // disk full
    {windows_error::kInvalidName, kPathNotFound},      // a name Windows cannot hold
    {windows_error::kNegativeSeek, kSeekError},
    {windows_error::kAlreadyExists, kAccessDenied},       // making a name that is there
    {windows_error::kFilenameExcedRange, kPathNotFound},  // DOS cannot name it either
    {windows_error::kDirectory, kPathNotFound},           // a file where a directory must be
    {windows_error::kIoDevice, kGeneralFailure},
    {windows_error::kDiskQuotaExceeded, kShortWrite},  // disk full for this user
    {windows_error::kCantAccessFile, kAccessDenied},
};

constexpr int DosErrorFromWindowsError(std::uint32_t error) {
  for (const WindowsErrorRow& row : kWindowsErrorTable) {
    if (row.error == error) return row.code;
  }
  return kGeneralFailure;
}

}  // namespace qwk
