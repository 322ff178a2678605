#include "store/record_file.h"

#include <string_view>

#include "platform/dos_errors.h"

namespace qwk {

std::uint8_t OpenMode = 2;
std::uint8_t ReadShareMode = 0;
std::uint8_t WriteShareMode = 2;

int Open(RecordFile& file, Text name, std::uint16_t recordSize) {
  // An open file is closed first, so its handle is never lost.
  if (file.open) Close(file);
  // A longer name is refused rather than cut, since the cut could name
  // another file, which would then be rewritten.
  if (name.Length() > kMaxRecordFileName) return kPathNotFound;
  file.name = name;
  file.recordSize = recordSize;
  file.position = 0;
  DosHandle handle = -1;
  const int result = DosOpen(name.View(), OpenMode, handle);
  if (result != 0) return result;
  file.handle = handle;
  file.open = true;
  return 0;
}

int RecordCount(RecordFile& file, std::uint32_t& count) {
  count = 0;
  if (!file.open) return kFileNotOpen;
  std::uint32_t size = 0;
  const int result = DosFileSize(file.handle, size);
  if (result != 0) return result;
  if (file.recordSize != 0) count = size / file.recordSize;
  return 0;
}

int Seek(RecordFile& file, std::uint32_t record) {
  if (!file.open) return kFileNotOpen;
  const std::uint64_t offset = std::uint64_t{record} * file.recordSize;
  // Wrapping round to a small offset would land on another record: a
  // record that no 32-bit position can reach is a seek error.
  if (offset > UINT32_MAX) return kSeekError;
  const int result = DosSeek(file.handle, static_cast<std::uint32_t>(offset));
  if (result != 0) return result;
  file.position = static_cast<std::uint32_t>(offset);
  return 0;
}

// A buffer smaller than a record cannot take one, and is never overrun.
int Read(RecordFile& file, std::span<std::uint8_t> buffer) {
  if (!file.open) return kFileNotOpen;
  if (buffer.size() < file.recordSize) return kShortRead;
  std::size_t transferred = 0;
  const int result = DosRead(file.handle, buffer.first(file.recordSize), transferred);
  // The position follows the bytes that really moved, as the file's own does.
  file.position += static_cast<std::uint32_t>(transferred);
  return result;
}

int Write(RecordFile& file, std::span<const std::uint8_t> buffer) {
  if (!file.open) return kFileNotOpen;
  if (buffer.size() < file.recordSize) return kShortWrite;
  std::size_t transferred = 0;
  const int result = DosWrite(file.handle, buffer.first(file.recordSize), transferred);
  file.position += static_cast<std::uint32_t>(transferred);
  return result;
}

int Commit(RecordFile& file) {
  if (!file.open) return kFileNotOpen;
  return DosCommit(file.handle);
}

int Close(RecordFile& file) {
  if (!file.open) return kFileNotOpen;
  const int result = DosClose(file.handle);
  file.open = false;
  file.handle = -1;
  return result;
}

}  // namespace qwk
