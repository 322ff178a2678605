// The component walk and the trailing-backslash rule that every reader of a
// DOS path shares: the platform's canonical form, the dialogue's ExpandPath,
// the directory test and the viewer.

#include "base/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qwk {
namespace {

// The components the walk goes into, with "." and ".." resolved, joined by
// "|"; "^" marks a ".." at the top, which the walk leaves to its caller.
std::string Walked(std::string_view path, PathSeparators separators) {
  std::vector<std::string> kept;
  std::string tops;
  WalkDosPath(
      path, separators,
      [&](std::string_view name) {
        kept.emplace_back(name);
        return true;
      },
      [&] {
        if (kept.empty()) {
          tops += '^';
        } else {
          kept.pop_back();
        }
      });
  std::string joined = tops;
  for (const std::string& name : kept) joined += "|" + name;
  return joined;
}

TEST(DosPath, TheWalkResolvesDotsAndKeepsEmptyComponents) {
  struct Case {
    const char* path;
    PathSeparators separators;
    const char* walked;
  } cases[] = {
      {"", PathSeparators::kBackslash, ""},
      {"BBS", PathSeparators::kBackslash, "|BBS"},
      {"BBS\\NODE1", PathSeparators::kBackslash, "|BBS|NODE1"},
      // A trailing backslash ends the path with an empty component, and two
      // in a row have one between them: each reader decides what they mean.
      {"BBS\\", PathSeparators::kBackslash, "|BBS|"},
      {"BBS\\\\QWK", PathSeparators::kBackslash, "|BBS||QWK"},
      {"\\", PathSeparators::kBackslash, "||"},
      {"BBS\\.\\QWK", PathSeparators::kBackslash, "|BBS|QWK"},
      {"BBS\\NODE1\\..\\QWK", PathSeparators::kBackslash, "|BBS|QWK"},
      {"..\\..\\BBS", PathSeparators::kBackslash, "^^|BBS"},
      // Only "." and ".." are special; other names of dots are names.
      {"...\\.A", PathSeparators::kBackslash, "|...|.A"},
      {"BBS/QWK", PathSeparators::kBackslash, "|BBS/QWK"},
      {"BBS/QWK\\..", PathSeparators::kBackslashOrSlash, "|BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Walked(c.path, c.separators), c.walked);
  }
}

TEST(DosPath, AnAnswerOfFalseStopsTheWalk) {
  std::vector<std::string_view> seen;
  const bool whole =
      ForEachComponent("A\\\\B", PathSeparators::kBackslash, [&](std::string_view n) {
        seen.push_back(n);
        return !n.empty();
      });
  EXPECT_FALSE(whole);
  EXPECT_EQ(seen, (std::vector<std::string_view>{"A", ""}));
}

TEST(DosPath, OnlyARootKeepsItsTrailingBackslash) {
  struct Case {
    const char* path;
    const char* directory;
  } cases[] = {
      {"C:\\BBS\\", "C:\\BBS"},
      {"C:\\BBS", "C:\\BBS"},
      {"C:\\", "C:\\"},
      {"\\", "\\"},
      {"C:", "C:"},
      {"", ""},
      {"QWK\\", "QWK"},
      {"AB\\", "AB"},
      {"A\\", "A"},
      {"\\\\", "\\"},
      {"C:\\BBS\\\\", "C:\\BBS\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(WithoutTrailingBackslash(c.path), c.directory);
  }
}

}  // namespace
}  // namespace qwk
