// The texts of the DOS result codes as the viewer's messages show them.

#include "platform/dos_errors.h"

#include <gtest/gtest.h>

#include <string>

namespace qwk {
namespace {

// The viewer's messages and the exit codes after a failed save carry these
// texts and numbers, so each kind of code is checked as a person reads it.
TEST(DosErrorText, NamesTheFaultAndKeepsTheNumber) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {kFileNotFound, "not found (DOS error 2)"},
      {kPathNotFound, "path not found (DOS error 3)"},
      {kAccessDenied, "access denied (DOS error 5)"},
      {kInvalidDrive, "invalid drive (DOS error 15)"},
      // The package's own input and output errors are not DOS's.
      {kShortRead, "read past the end of the file (error 100)"},
      {kNotOpenForOutput, "file not open for output (error 105)"},
      {kWriteProtected, "disk write-protected (error 150)"},
      {kGeneralFailure, "device failure (error 162)"},
      // A code without a name still shows its number.
      {7, "DOS error 7"},
      {163, "DOS error 163"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorText(c.code), c.text) << c.code;
  }
}

TEST(DosErrorText, CriticalErrorsAreExactly150To162) {
  EXPECT_FALSE(IsCriticalError(kShortWrite));
  EXPECT_FALSE(IsCriticalError(149));
  EXPECT_TRUE(IsCriticalError(kWriteProtected));
  EXPECT_TRUE(IsCriticalError(kSeekError));
  EXPECT_TRUE(IsCriticalError(kGeneralFailure));
  EXPECT_FALSE(IsCriticalError(163));
}

}  // namespace
}  // namespace qwk
