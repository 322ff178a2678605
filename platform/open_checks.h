#pragma once

// What DOS decides about an open before any host is asked, the same on every
// host: the access value, where the path leads, a directory or a read-only
// file refused, and a fault that the plan puts in the open's place. Each
// host's DosOpen (dos_files.cc, dos_files_win32.cc) starts here.

#include <cstdint>
#include <string>
#include <string_view>

namespace qwk {

struct OpenRequest {
  unsigned access = 0;   // 0 read, 1 write, 2 read and write
  std::string hostPath;  // the file the DOS path names
  bool planned = false;  // the fault plan names the file
  // The plan's open brings only its signal, which comes once the host has
  // opened the file, as if it had arrived during the open.
  bool signalDue = false;
};

// 0 with the request filled in; 12 for an access value other than 0-2; 2, 3
// and the others of ResolveHostPath; 5 for a directory, or a read-only file
// opened for writing (also for the superuser, as on DOS); or the planned
// fault's host error in DOS terms.
int CheckOpen(std::string_view path, std::uint8_t openMode, OpenRequest& request);

}  // namespace qwk
