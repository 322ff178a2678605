#pragma once

// A file of fixed-size records numbered from 0, with no header, and the
// process-wide DOS open-mode bytes under which it is opened.

#include <cstdint>
#include <span>

#include "base/short_string.h"
#include "platform/dos_files.h"

namespace qwk {

// Handed unchanged to every Open. Initially 2 (read and write, compatibility).
extern std::uint8_t OpenMode;
// The mode of the load of STATUS.DAT. Initially 0 (read only, compatibility).
extern std::uint8_t ReadShareMode;
// The mode of the save, and of the board pass. Initially 2.
extern std::uint8_t WriteShareMode;

inline constexpr std::size_t kMaxRecordFileName = 79;

struct RecordFile {
  ShortString<kMaxRecordFileName> name;
  std::uint16_t recordSize = 0;
  bool open = false;
  DosHandle handle = -1;
  std::uint32_t position = 0;
};

// Result codes (platform/dos_errors.h): 0 success; those of DosOpen on Open
// (a name longer than 79 characters is 3); 100 short read; 101 short write;
// 103 the file is not open; 156 a record beyond 32-bit positions; the codes
// of the DOS file services (platform/dos_files.h) otherwise.
int Open(RecordFile& file, Text name, std::uint16_t recordSize);
int RecordCount(RecordFile& file, std::uint32_t& count);
int Seek(RecordFile& file, std::uint32_t record);
int Read(RecordFile& file, std::span<std::uint8_t> buffer);
int Write(RecordFile& file, std::span<const std::uint8_t> buffer);
// Makes what was written durable: on the disk, not only in the host's
// memory, when it yields 0. 103 when the file is not open.
int Commit(RecordFile& file);
int Close(RecordFile& file);

}  // namespace qwk
