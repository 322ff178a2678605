/*
 * Checks the host path rules for POSIX and Windows by running literal paths through the functions
 * and comparing lengths, strings and yes-or-no answers. The style is an argument of each call, so
 * both sets of rules are tested whatever host runs the tests, and no directory has to exist. The
 * root length comes first because the rest leans on it: joining, taking a parent and testing
 * containment must all treat the root's own separator specially.
 */
#include "platform/host_path.h"

#include <gtest/gtest.h>

#include <string>

namespace qwk {
namespace {

constexpr HostPathStyle kPosix = HostPathStyle::kPosix;
constexpr HostPathStyle kWindows = HostPathStyle::kWindows;

TEST(HostPath, WhereTheRootEnds) {
  struct Case {
    const char* name;
    HostPathStyle style;
    std::string path;
    // Characters the root takes up, its separator included when present: \\srv\bbs is 2+3+1+3 = 9,
    // and a trailing backslash makes it 10. Zero means the path has no root of its own, as with
    // C:BBS, which depends on the drive's current directory.
    std::size_t root;
  } cases[] = {
      {"posix root", kPosix, "/", 1},
      {"posix directory", kPosix, "/srv/bbs", 1},
      {"posix relative", kPosix, "srv/bbs", 0},
      {"posix takes no drive", kPosix, "C:\\BBS", 0},
      {"drive root", kWindows, "C:\\", 3},
      {"drive directory", kWindows, "c:\\BBS\\DATA", 3},
      {"drive with a slash", kWindows, "C:/BBS", 3},
      {"drive-relative", kWindows, "C:BBS", 0},
      {"bare drive", kWindows, "C:", 0},
      {"root of the current drive", kWindows, "\\BBS", 0},
      {"relative", kWindows, "BBS\\DATA", 0},
      {"share", kWindows, "\\\\srv\\bbs", 9},
      {"share root", kWindows, "\\\\srv\\bbs\\", 10},
      {"below a share", kWindows, "\\\\srv\\bbs\\data", 10},
      {"share with slashes", kWindows, "//srv/bbs/data", 10},
      {"server without a share", kWindows, "\\\\srv", 0},
      {"server and an empty share", kWindows, "\\\\srv\\", 0},
      {"no server", kWindows, "\\\\\\bbs", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostRootLength(c.path, c.style), c.root);
    EXPECT_EQ(IsAbsoluteHostPath(c.path, c.style), c.root > 0);
  }
  // A path is a root when nothing follows its root prefix: C:\BBS has a root of 3 but is 6 long. A
  // share counts with or without its last separator.
  EXPECT_TRUE(IsHostRoot("/", kPosix));
  EXPECT_FALSE(IsHostRoot("/srv", kPosix));
  EXPECT_TRUE(IsHostRoot("C:\\", kWindows));
  EXPECT_TRUE(IsHostRoot("\\\\srv\\bbs\\", kWindows));
  EXPECT_TRUE(IsHostRoot("\\\\srv\\bbs", kWindows));
  EXPECT_FALSE(IsHostRoot("C:\\BBS", kWindows));
}

// Joining adds a separator only where the base does not already end in one, so / and X give /X,
// not //X.
TEST(HostPath, JoinAndParentStopAtTheRoot) {
  EXPECT_EQ(HostJoin("/", "X", kPosix), "/X");
  EXPECT_EQ(HostJoin("/srv", "X", kPosix), "/srv/X");
  EXPECT_EQ(HostJoin("C:\\", "X", kWindows), "C:\\X");
  EXPECT_EQ(HostJoin("C:\\BBS", "X", kWindows), "C:\\BBS\\X");
  EXPECT_EQ(HostJoin("C:/BBS/", "X", kWindows), "C:/BBS/X");
  EXPECT_EQ(HostJoin("\\\\srv\\bbs", "X", kWindows), "\\\\srv\\bbs\\X");

  struct Case {
    const char* name;
    HostPathStyle style;
    std::string path;
    // A root is its own parent, except that a bare share gains its separator.
    std::string parent;
  } cases[] = {
      {"posix", kPosix, "/srv/bbs", "/srv"},
      {"posix below the root", kPosix, "/srv", "/"},
      {"posix root", kPosix, "/", "/"},
      {"posix takes a backslash as a name", kPosix, "/srv/a\\b", "/srv"},
      {"drive", kWindows, "C:\\BBS\\DATA", "C:\\BBS"},
      {"below the drive root", kWindows, "C:\\BBS", "C:\\"},
      {"drive root", kWindows, "C:\\", "C:\\"},
      {"slashes", kWindows, "C:/BBS/DATA", "C:/BBS"},
      {"below a share", kWindows, "\\\\srv\\bbs\\data", "\\\\srv\\bbs\\"},
      {"share root", kWindows, "\\\\srv\\bbs\\", "\\\\srv\\bbs\\"},
      {"share without its separator", kWindows, "\\\\srv\\bbs", "\\\\srv\\bbs\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostParent(c.path, c.style), c.parent);
    // Every walk up ends at a root.
    std::string above = c.path;
    // The bound turns a parent that never reaches a root into a failure instead of an endless
    // loop; the deepest rows need two steps, and a row that starts at a root takes none.
    for (int step = 0; step < 8 && !IsHostRoot(above, c.style); ++step) {
      above = HostParent(above, c.style);
    }
    EXPECT_TRUE(IsHostRoot(above, c.style)) << above;
  }
}

TEST(HostPath, LiesUnderOnComponentBoundariesWithTheHostsCaseRule) {
  struct Case {
    const char* name;
    HostPathStyle style;
    std::string path;
    std::string root;
    bool under;
  } cases[] = {
      {"the root itself", kPosix, "/srv/bbs", "/srv/bbs", true},
      {"below", kPosix, "/srv/bbs/node1", "/srv/bbs", true},
      {"a longer name", kPosix, "/srv/bbs2", "/srv/bbs", false},
      {"posix keeps case", kPosix, "/SRV/bbs", "/srv", false},
      {"below the posix root", kPosix, "/srv", "/", true},
      {"below a drive", kWindows, "C:\\BBS\\NODE1", "C:\\BBS", true},
      {"windows ignores case", kWindows, "c:\\bbs\\node1", "C:\\BBS", true},
      {"a longer windows name", kWindows, "C:\\BBS2", "C:\\BBS", false},
      {"below a drive root", kWindows, "C:\\BBS", "C:\\", true},
      {"another drive", kWindows, "D:\\BBS", "C:\\", false},
      {"slash for backslash", kWindows, "C:/BBS/NODE1", "C:\\BBS", true},
      {"below a share root", kWindows, "\\\\SRV\\bbs\\node1", "\\\\srv\\bbs\\", true},
      {"the share itself", kWindows, "\\\\srv\\bbs", "\\\\srv\\bbs", true},
      {"another share", kWindows, "\\\\srv\\bbs2\\x", "\\\\srv\\bbs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HostPathLiesUnder(c.path, c.root, c.style), c.under);
  }
}

}  // namespace
}  // namespace qwk
