// The other program of the share-mode tests, run under wine beside the
// Windows qwkconv: opens a file for reading and writing with the share mode
// it is given, says "held" on standard output, and keeps the file open
// until its standard input ends.
//
//   hold_file.exe FILE none|read|write|all
//
// The mode names what the others are denied: none shares reading and
// writing, read lets them only write, write lets them only read, all lets
// them do neither.

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: hold_file FILE none|read|write|all\n", stderr);
    return 64;
  }
  DWORD share = 0;
  if (std::strcmp(argv[2], "none") == 0) {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (std::strcmp(argv[2], "read") == 0) {
    share = FILE_SHARE_WRITE;
  } else if (std::strcmp(argv[2], "write") == 0) {
    share = FILE_SHARE_READ;
  } else if (std::strcmp(argv[2], "all") != 0) {
    std::fprintf(stderr, "hold_file: unknown mode %s\n", argv[2]);
    return 64;
  }
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: %s: error %lu\n", argv[1], ::GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  char rest[64];
  while (std::fread(rest, 1, sizeof rest, stdin) > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
