// The console's terminal on a Windows host: the process's console, its
// modes and code pages, its input events turned into the bytes a terminal
// sends, and the console control handler that stands for Ctrl-Break. The
// twin of terminal_posix.cc behind console/terminal.h.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/key_events.h"
#include "console/terminal.h"

namespace qwk {
namespace {

// Attributes back to the terminal's defaults.
constexpr char kResetAttributes[] = "\x1b[0m";

// How long a closing console waits for the run to end in order; Windows
// ends the process itself some seconds after the close.
constexpr DWORD kCloseWaitMs = 4000;

// The console's modes and code pages before the take-over. Whatever way the
// process ends, the console gets them back and its attributes reset.
struct SavedModes {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  bool holding = false;
  bool resetAttributes = false;
  bool exitHookSet = false;
};
SavedModes savedModes;

struct OpenTerminal {
  bool open = false;
  HANDLE input = INVALID_HANDLE_VALUE;   // CONIN$, the console's own, whatever stdin is
  HANDLE output = INVALID_HANDLE_VALUE;  // CONOUT$
  bool utf8 = false;
  bool sequences = false;
  bool colour = false;
};
OpenTerminal terminal;

// Set by the control handler, which Windows runs on a thread of its own;
// the wake event ends a wait for keys when one arrives.
std::atomic<bool> interruptSeen{false};
std::atomic<bool> hangupSeen{false};
HANDLE wake = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free);
// The control event noted first, by name, for a failing end to mention.
std::atomic<const char*> breakEvent{nullptr};
// While a record is written: a closing console waits for it to be whole
// (Windows gives the handler some seconds) before the process may end.
std::atomic<bool> holding{false};
HANDLE released = nullptr;

void WriteRaw(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ==
            0 ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

void Restore() {
  if (!savedModes.holding) return;
  savedModes.holding = false;
  if (savedModes.resetAttributes) WriteRaw(savedModes.output, kResetAttributes);
  ::SetConsoleMode(savedModes.input, savedModes.inputMode);
  ::SetConsoleMode(savedModes.output, savedModes.outputMode);
  if (savedModes.inputCodePage != 0) ::SetConsoleCP(savedModes.inputCodePage);
  if (savedModes.outputCodePage != 0) ::SetConsoleOutputCP(savedModes.outputCodePage);
}

// A process that leaves without ConsoleStop (a plain exit somewhere) still
// hands the console back.
void RestoreAtExit() {
  Restore();
}

// A fault in the program hands the console back before Windows reports it.
LONG WINAPI RestoreOnFault(EXCEPTION_POINTERS*) {
  Restore();
  return EXCEPTION_CONTINUE_SEARCH;
}

// Ctrl-C and Ctrl-Break are the operator's break, a log-off or shut-down the
// system's (SIGINT and SIGTERM on POSIX); a closed console window is a hang-up.
// Each is noted for the run to act on at its next key read or console
// output. After a close Windows ends the process once this returns, so the
// handler gives the run its moment to end in order first.
const char* EventName(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "the console's close";
    case CTRL_LOGOFF_EVENT:
      return "the log-off";
    default:
      return "the shut-down";
  }
}

BOOL WINAPI NoteBreak(DWORD event) {
  const char* none = nullptr;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      breakEvent.compare_exchange_strong(none, EventName(event));
      interruptSeen = true;
      ::SetEvent(wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
      breakEvent.compare_exchange_strong(none, EventName(event));
      hangupSeen = true;
      ::SetEvent(wake);
      if (holding) ::WaitForSingleObject(released, kCloseWaitMs);
      ::Sleep(kCloseWaitMs / 2);
      return TRUE;
    default:
      return FALSE;
  }
}

bool NoColourAsked() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour != nullptr && *noColour != '\0';
}

// A console takes sequences once it processes them; TERM=dumb, when an
// operator sets it, still asks for text only. An unset TERM is the rule on
// Windows and says nothing.
bool DumbTerminalAsked() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// The virtual keys that key_events.h names by number are Windows' own.
static_assert(virtual_key::kEscape == VK_ESCAPE && virtual_key::kPageUp == VK_PRIOR &&
              virtual_key::kPageDown == VK_NEXT && virtual_key::kEnd == VK_END &&
              virtual_key::kHome == VK_HOME && virtual_key::kLeft == VK_LEFT &&
              virtual_key::kUp == VK_UP && virtual_key::kRight == VK_RIGHT &&
              virtual_key::kDown == VK_DOWN && virtual_key::kInsert == VK_INSERT &&
              virtual_key::kDelete == VK_DELETE && virtual_key::kF1 == VK_F1 &&
              virtual_key::kF1 + 11 == VK_F12);

KeyEventState keyState;

// One key event as the bytes a terminal sends for it. Ctrl-C as a character
// is the break, when the console hands it over as a key.
void AddKeyEvent(const KEY_EVENT_RECORD& key, std::vector<std::uint8_t>& typed) {
  const DWORD shift = key.dwControlKeyState;
  const bool ctrl = (shift & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const ConsoleKeyEvent event{
      .down = key.bKeyDown != 0,
      .repeat = key.wRepeatCount,
      .virtualKey = key.wVirtualKeyCode,
      .character = static_cast<char16_t>(key.uChar.UnicodeChar),
      .alt = (shift & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !ctrl,
  };
  if (!AddKeyEventBytes(event, keyState, typed)) {
    interruptSeen = true;
    ::SetEvent(wake);
  }
}

}  // namespace

bool TerminalOpen() {
  if (terminal.open) return true;
  const HANDLE input =
      ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  const HANDLE output =
      ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      ::GetConsoleMode(input, &inputMode) == 0 || ::GetConsoleMode(output, &outputMode) == 0) {
    if (input != INVALID_HANDLE_VALUE) ::CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) ::CloseHandle(output);
    return false;
  }
  if (wake == nullptr) wake = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (released == nullptr) released = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  interruptSeen = false;
  hangupSeen = false;
  breakEvent = nullptr;
  // The handler comes first: a Ctrl-C in between must not end the process
  // with the console left as the run set it.
  if (wake == nullptr || released == nullptr || ::SetConsoleCtrlHandler(NoteBreak, TRUE) == 0) {
    ::CloseHandle(input);
    ::CloseHandle(output);
    return false;
  }

  savedModes = SavedModes{input,
                          output,
                          inputMode,
                          outputMode,
                          ::GetConsoleCP(),
                          ::GetConsoleOutputCP(),
                          true,
                          false,
                          savedModes.exitHookSet};
  if (!savedModes.exitHookSet) {
    std::atexit(RestoreAtExit);
    ::SetUnhandledExceptionFilter(RestoreOnFault);
    savedModes.exitHookSet = true;
  }
  // Keys one at a time, no echo, no line editing; the processed input keeps
  // Ctrl-C a break that reaches the handler, as the interrupt key stays a
  // signal on POSIX. Output takes the sequences itself; line ends are the
  // console's own CR LF.
  ::SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
  const bool sequences =
      !DumbTerminalAsked() &&
      ::SetConsoleMode(output, ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                   DISABLE_NEWLINE_AUTO_RETURN) != 0;
  if (!sequences) ::SetConsoleMode(output, ENABLE_PROCESSED_OUTPUT);
  const bool utf8 = ::SetConsoleOutputCP(CP_UTF8) != 0 && ::SetConsoleCP(CP_UTF8) != 0;
  const bool colour = sequences && !NoColourAsked();
  savedModes.resetAttributes = colour;
  keyState = KeyEventState{};
  terminal = OpenTerminal{true, input, output, utf8, sequences, colour};
  return true;
}

void TerminalClose() {
  Restore();
  if (!terminal.open) return;
  ::SetConsoleCtrlHandler(NoteBreak, FALSE);
  ::CloseHandle(terminal.input);
  ::CloseHandle(terminal.output);
  terminal = OpenTerminal{};
}

bool TerminalShowsUtf8() {
  return terminal.utf8;
}

bool TerminalTakesSequences() {
  return terminal.sequences;
}

bool TerminalTakesColour() {
  return terminal.colour;
}

TerminalIo TerminalWrite(std::string_view bytes, std::size_t& written) {
  written = 0;
  DWORD count = 0;
  if (::WriteFile(terminal.output, bytes.data(), static_cast<DWORD>(bytes.size()), &count,
                  nullptr) == 0) {
    return PendingBreak() != BreakKind::kNone ? TerminalIo::kInterrupted : TerminalIo::kGone;
  }
  written = count;
  return TerminalIo::kDone;
}

TerminalIo TerminalWaitForKeys(int timeoutMs, std::vector<std::uint8_t>& typed) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    DWORD wait = INFINITE;
    if (timeoutMs != kWaitForever) {
      const DWORD spent = ::GetTickCount() - start;
      wait = spent >= static_cast<DWORD>(timeoutMs) ? 0 : static_cast<DWORD>(timeoutMs) - spent;
    }
    const std::array<HANDLE, 2> watched = {wake, terminal.input};
    const DWORD ready =
        ::WaitForMultipleObjects(static_cast<DWORD>(watched.size()), watched.data(), FALSE, wait);
    if (ready == WAIT_TIMEOUT) return TerminalIo::kTimedOut;
    // A break is acted on before the keys that came with it.
    if (ready == WAIT_OBJECT_0 || PendingBreak() != BreakKind::kNone) {
      return TerminalIo::kInterrupted;
    }
    if (ready != WAIT_OBJECT_0 + 1) return TerminalIo::kGone;
    std::array<INPUT_RECORD, 128> events;
    DWORD got = 0;
    if (::ReadConsoleInputW(terminal.input, events.data(), static_cast<DWORD>(events.size()),
                            &got) == 0) {
      return TerminalIo::kGone;
    }
    const std::size_t before = typed.size();
    for (DWORD i = 0; i < got; ++i) {
      if (events[i].EventType == KEY_EVENT) AddKeyEvent(events[i].Event.KeyEvent, typed);
    }
    if (PendingBreak() != BreakKind::kNone) return TerminalIo::kInterrupted;
    // Key releases, the mouse, focus and size changes: nothing typed yet.
    if (typed.size() > before) return TerminalIo::kDone;
  }
}

void TerminalPrepareFinalFlush() {
  ::FlushConsoleInputBuffer(terminal.input);
}

void TerminalNoteColour(std::string_view) {
  // No stop and go-on on Windows: the colour set last is never sent again.
}

void TerminalSetOutputBuffer(const OutputBuffer*) {
  // Nothing ends the process behind the run's back here: the control
  // handler only notes a break, and the run flushes its buffer on its way
  // out.
}

// A console that cannot be had for want of a handle is not told apart from
// no console yet.
std::string_view TerminalOpenFailure() {
  return "";
}

// Windows has no signals to hold: the control handler only notes a break,
// which the console holds itself. A closing console waits for the release.
void TerminalHoldSignals() {
  ::ResetEvent(released);
  holding = true;
}

void TerminalReleaseSignals() {
  holding = false;
  ::SetEvent(released);
}

const char* TerminalHeldSignalName() {
  return breakEvent;
}

BreakKind PendingBreak() {
  if (hangupSeen) return BreakKind::kHangup;
  if (interruptSeen) return BreakKind::kInterrupt;
  return BreakKind::kNone;
}

}  // namespace qwk
