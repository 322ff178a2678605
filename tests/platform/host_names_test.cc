#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace qwk {
namespace {

struct NameCase {
  const char* name;
  std::string host;
  bool named;
  std::string dos;
};

// Each host name is seen from DOS as `dos`, or not at all; a name that DOS
// makes goes back to the host under the name it was seen by when
// `roundTrip` holds (a decomposed name comes back composed).
void ExpectDosNames(std::span<const NameCase> cases, bool roundTrip) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dos;
    EXPECT_EQ(DosNameOfHost(c.host, dos), c.named);
    if (c.named) {
      EXPECT_EQ(dos, c.dos);
      if (roundTrip) {
        EXPECT_EQ(HostNameOfDos(dos), c.host) << "made on the host under the name it is seen by";
      }
    }
  }
}

TEST(HostNames, HostNamesAreSeenInCodePage437) {
  const NameCase cases[] = {
      {"plain", "BBS", true, "BBS"},
      {"accents", "M\xc3\xa1laga", true, "M\xa0laga"},
      {"capital umlaut", "\xc3\x84rger", true, "\x8erger"},
      {"box drawing", "\xe2\x95\x94\xe2\x95\x90", true, "\xc9\xcd"},
      {"outside the code page", "\xe6\x97\xa5\xe6\x9c\xac", false, ""},
      {"a lone continuation byte", "a\x80", false, ""},
      {"cut short", "caf\xc3", false, ""},
  };
  ExpectDosNames(cases, true);
}

// A name copied from a system that writes letters decomposed (NFD) is the
// name typed here in composed form: one DOS name, so one directory.
TEST(HostNames, DecomposedNamesAreTakenInTheirComposedForm) {
  const NameCase cases[] = {
      {"a and the acute accent", "Ma\xcc\x81laga", true, "M\xa0laga"},
      {"A and the diaeresis", "A\xcc\x88rger", true, "\x8erger"},
      {"N and the tilde, n and the tilde",
       "N\xcc\x83"
       "andu\xcc\x81",
       true,
       "\xa5"
       "and\xa3"},
      {"C and the cedilla",
       "C\xcc\xa7"
       "a",
       true,
       "\x80"
       "a"},
      {"the angstrom sign is A with a ring", "\xe2\x84\xab", true, "\x8f"},
      {"the ohm sign is omega", "\xe2\x84\xa6", true, "\xea"},
      {"a letter and two marks have no form", "a\xcc\x88\xcc\x81", false, ""},
      {"a mark the code page has no letter for", "o\xcc\x83", false, ""},
      {"a mark alone", "\xcc\x81", false, ""},
  };
  ExpectDosNames(cases, false);
}

TEST(HostNames, TheDosTableDecidesWhatIsTheSameName) {
  EXPECT_TRUE(SameDosName("MALAGA", "M\xa0laga"));   // á is an A
  EXPECT_TRUE(SameDosName("\x8eRGER", "\x84rger"));  // ä is an Ä
  EXPECT_FALSE(SameDosName("ARGER", "\x84rger"));    // but not an A
  EXPECT_FALSE(SameDosName("CAFE", "CAFE1"));
  EXPECT_EQ(DosTableUpperName("c:\\m\xa0laga\\caf\x82"), "C:\\MALAGA\\CAFE");
  EXPECT_EQ(DosTableUpperName("\xe1\xa6"), "\xe1\xa6") << "beyond the table bytes stay";
}

}  // namespace
}  // namespace qwk
