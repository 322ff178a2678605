#pragma once

// DOS file handles over host files. Every operation yields a DOS result code
// (platform/dos_errors.h; 0 success) from the one host-error table of this layer. Every read or
// write of a record on a file is one host call (on a device, a wait for it comes first); a seek on
// a file is kept by the layer and costs none. Only regular files and character devices open: a FIFO
// or a socket is refused with 5.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qwk {

using DosHandle = int;

// Opens an existing file. Access bits of the open-mode byte: 0 read, 1 write,
// 2 read and write; other values give 12. A file with the read-only attribute
// opened for writing gives 5, also for the superuser. Sharing bits: a POSIX
// host places no lock, since its processes always share files; on Windows
// they become its share flags (compatibility and deny none both share
// reading and writing, the deny modes deny what they name), and an open
// that another program's share mode denies gives 32. Never creates a file. Also 2 or 3 and the
// others of ResolveHostPath (platform/drives.h), 4 no free handle, 5 a directory or a refused open,
// 32 or 33 a file held by another, 150-162 a device failure.
int DosOpen(std::string_view path, std::uint8_t openMode, DosHandle& handle);
// Reads up to buffer.size() bytes at the position; `transferred` tells how
// many arrived. Fewer than asked gives 100 (the bytes that came are in buffer);
// 6 a handle this layer did not open; 5 a write-only handle; 150-162 a
// device failure.
int DosRead(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& transferred);
// Writes buffer whole with one host call; fewer bytes, or disk full, gives 101;
// 6 and 5 as for DosRead; 150 a read-only file system, 150-162 a device
// failure.
int DosWrite(DosHandle handle, std::span<const std::uint8_t> buffer, std::size_t& transferred);
// Moves the position to an absolute byte offset (beyond the end accepted).
// 0; 6; 156 on a device that cannot seek.
int DosSeek(DosHandle handle, std::uint32_t offset);
// 0; 6; 13 a file larger than 32 bits can tell; 162 a device failure.
int DosFileSize(DosHandle handle, std::uint32_t& size);
// INT 21h AH=68h, commit file: what was written through the handle is on the
// disk when it returns 0 (one fsync; nothing to do on a device). 6; the
// codes of a failed write otherwise (101 disk full, 162 an I/O failure),
// since a write the disk refused shows here on some file systems.
int DosCommit(DosHandle handle);
// 0; 6; 162 a device failure (the handle is closed all the same).
int DosClose(DosHandle handle);

// A host error to a DOS result code, the one table of the layer: errno on a
// POSIX host (dos_files.cc), GetLastError's code on Windows
// (dos_files_win32.cc). The services that narrow its answer say so where
// they do it.
int DosErrorFromHost(int error);

}  // namespace qwk
