// The process's standard files and its end on a Windows host: the twin of
// process.cc.

#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/dos_machine.h"
#include "platform/process.h"

namespace qwk {
namespace {

// A console gets the text as UTF-16, so the UTF-8 of a name shows as that
// name whatever the console's code page; a file or a pipe gets the bytes.
int WriteAll(DWORD which, std::string_view bytes) {
  const HANDLE output = ::GetStdHandle(which);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD mode = 0;
  if (::GetConsoleMode(output, &mode) != 0 && !bytes.empty()) {
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    std::wstring_view rest(wide);
    while (!rest.empty()) {
      DWORD written = 0;
      if (::WriteConsoleW(output, rest.data(), static_cast<DWORD>(rest.size()), &written,
                          nullptr) == 0) {
        return static_cast<int>(::GetLastError());
      }
      rest.remove_prefix(written);
    }
    return 0;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    if (::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
        0) {
      return static_cast<int>(::GetLastError());
    }
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

int WriteStandardOutput(std::string_view bytes) {
  return WriteAll(STD_OUTPUT_HANDLE, bytes);
}
int WriteStandardError(std::string_view bytes) {
  return WriteAll(STD_ERROR_HANDLE, bytes);
}
[[noreturn]] void ExitProcess(int code) {
  std::exit(code);
}

std::string HostErrorText(int error) {
  std::array<char, 512> text{};
  DWORD length =
      ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(error), 0, text.data(), text.size(), nullptr);
  // Windows ends its texts with a full stop and a line end; a message line
  // has its own.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "Windows error " + std::to_string(error);
  return std::string(text.data(), length);
}

}  // namespace qwk
