// Drives the console the way the dialogue does, one behaviour per mode, so
// the console tests can watch it through a pseudo-terminal.
//
//   console_driver MODE [gated]
//
// "gated" waits for a line on standard input before the console starts, so a
// test can read the terminal's modes as they were before.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/dos_machine.h"
#include "platform/process.h"

namespace {

using namespace qwk;

void Say(std::string_view text) {
  if (ConsoleWrite(text) != 0) ConsoleExit(3);
}

std::string Number(int value) {
  return std::to_string(value);
}

void WaitAtGate() {
  WriteStandardOutput("gate\r\n");
  char ch = 0;
  while (::read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n') {
  }
}

// All 256 byte values in one write statement, between markers.
[[noreturn]] void AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  Say("<<");
  Say(bytes);
  Say(">>\r\n");
  ReadKey();
  ConsoleExit(0);
}

// Every key's code on a line of its own, until q.
[[noreturn]] void Keys() {
  Say("ready\r\n");
  for (;;) {
    const std::uint8_t key = ReadKey();
    Say("k=" + Number(key) + "\r\n");
    if (key == 'q') ConsoleExit(0);
  }
}

// Lines read one after another, each shown as its bytes in hex.
[[noreturn]] void Lines(int count) {
  for (int i = 0; i < count; ++i) {
    Say("> ");
    Text line;
    if (ReadLine(line) != 0) ConsoleExit(4);
    std::string hex = "line=";
    for (std::size_t pos = 1; pos <= line.Length(); ++pos) {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%02X", line.At(pos));
      if (pos > 1) hex += ' ';
      hex += digits;
    }
    Say(hex + "\r\n");
  }
  ConsoleExit(0);
}

[[noreturn]] void Colours() {
  ClearScreen();
  TextColor(14);
  Say("yellow");
  TextColor(12 + 16);
  Say("blink");
  ConsoleExit(0);
}

// Ctrl-Break noted while no console operation runs is acted on at the next
// output, before that output shows.
[[noreturn]] void BreakBeforeWrite() {
  Say("before\r\n");
  std::raise(SIGINT);
  Say("after\r\n");
  ConsoleExit(5);
}

// A break while breaks are held, as during the save: neither the DOS
// layer's check after an interrupted call nor the output in between acts on
// it; the first output after the release does.
[[noreturn]] void HeldBreak() {
  ConsoleHoldBreak();
  std::raise(SIGINT);
  DosBreakCheck();
  Say("held\r\n");
  ConsoleReleaseBreak();
  Say("released\r\n");
  ConsoleExit(5);
}

// A break noted while a DOS service waits: the check the service makes
// after the interruption ends the process there.
[[noreturn]] void BreakInService() {
  Say("waiting\r\n");
  std::raise(SIGINT);
  DosBreakCheck();
  WriteStandardOutput("went on\r\n");
  ConsoleExit(5);
}

// Ends without ConsoleStop: the terminal still comes back.
[[noreturn]] void PlainExit() {
  Say("leaving\r\n");
  std::exit(6);
}

// Ended by a signal whose default ends the process, with output still in
// the output buffer.
[[noreturn]] void EndingSignal() {
  Say("leaving\r\n");
  std::raise(SIGUSR1);
  Say("after\r\n");
  ConsoleExit(7);
}

// Busy elsewhere while keys are typed and a signal comes; the next key read
// acts on it. "ready" goes past the console, which would buffer it until the
// key read.
[[noreturn]] void BusyThenKey() {
  WriteStandardOutput("ready\r\n");
  ::pause();
  ReadKey();
  Say("key read\r\n");
  ConsoleExit(8);
}

// With SIGHUP ignored, a vanished terminal is found by the read itself.
[[noreturn]] void KeysDeafToHangup() {
  std::signal(SIGHUP, SIG_IGN);
  Keys();
}

// No terminal: the console's answers, on standard output.
[[noreturn]] void NoTerminalProbe() {
  const int write = ConsoleWrite("x");
  Text line;
  const int read = ReadLine(line);
  WriteStandardOutput("write=" + Number(write) + " read=" + Number(read) + "\n");
  ReadKey();
  WriteStandardOutput("ReadKey returned\n");
  ConsoleExit(7);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc > 2 && std::string_view(argv[2]) == "gated") WaitAtGate();
  // Started with signals ignored, as whoever starts it may ask: they stay so.
  if (mode == "keysignoring") {
    for (const int signal : {SIGUSR1, SIGPIPE, SIGTSTP, SIGCONT, SIGSEGV}) {
      std::signal(signal, SIG_IGN);
    }
  }
  ConsoleStart();
  if (mode == "bytes") AllBytes();
  if (mode == "key" || mode == "keysignoring") Keys();
  if (mode == "line") Lines(argc > 2 ? std::atoi(argv[2]) : 1);
  if (mode == "colour") Colours();
  if (mode == "breakwrite") BreakBeforeWrite();
  if (mode == "plainexit") PlainExit();
  if (mode == "endsignal") EndingSignal();
  if (mode == "heldbreak") HeldBreak();
  if (mode == "breakinservice") BreakInService();
  if (mode == "busy") BusyThenKey();
  if (mode == "keynohup") KeysDeafToHangup();
  if (mode == "nottyprobe") NoTerminalProbe();
  WriteStandardError("console_driver: unknown mode\n");
  ConsoleExit(2);
}
