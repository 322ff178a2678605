#include "platform/arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace qwk {
namespace {

constexpr HostWord kWords[] = {
    {"copy", "cp -a {board} {board}.old", "xcopy {board} {board}.old"},
    {"board", "/home/board", "E:\\Board"},  // a program's own word comes before the shared one
};

// A program's text in the host's own terms: every word it names, its own
// first, then the shared ones; anything else in braces stays as it is.
TEST(HostText, FillsInTheWordsOfEachHost) {
  struct Case {
    const char* name;
    std::string text;
    std::string posix;
    std::string windows;
  } cases[] = {
      {"shared", "cd: {run}; asks on {terminal}", "cd: cd /srv/bbs && qwkconv; asks on /dev/tty",
       "cd: cd /d D:\\Boards\\BBS && qwkconv; asks on a console window"},
      {"its own word first", "in {board}", "in /home/board", "in E:\\Board"},
      {"a word once", "{copy}", "cp -a {board} {board}.old", "xcopy {board} {board}.old"},
      {"no such word", "a {brace} stays", "a {brace} stays", "a {brace} stays"},
      {"unclosed", "ends in {run", "ends in {run", "ends in {run"},
      {"none", "plain text\n", "plain text\n", "plain text\n"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostText(c.text, kWords, HostPathStyle::kPosix), c.posix);
    EXPECT_EQ(HostText(c.text, kWords, HostPathStyle::kWindows), c.windows);
  }
  // A word that names another is filled in by a second pass.
  EXPECT_EQ(
      HostText(HostText("{copy}", kWords, HostPathStyle::kPosix), kWords, HostPathStyle::kPosix),
      "cp -a /home/board /home/board.old");
}

}  // namespace
}  // namespace qwk
