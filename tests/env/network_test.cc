/*
 * Checks CheckNetwork, which reads the network settings from a status record and gives a pass or
 * failure, a status line and a tidied network type. Each test sets up the faked machine, fills a
 * StatusRec and then makes the call, because the SHARE probe behind it feeds both the status line
 * and the share-mode bytes. The first test runs a table of records, the second goes through
 * NetworkTypes, and the third makes two calls on the same record and line.
 */
#include "env/network.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/record_field.h"
#include "tests/env/env_fixture.h"
#include "tests/harness/case_name.h"

namespace qwk {
namespace {

struct NetworkCase {
  const char* name;
  const char* networkType;  // as stored in STATUS.DAT
  bool multiNode;
  // Shown as it is, except that 0 appears as node 1, the same as a stored 1.
  std::uint8_t nodeNumber;
  bool share;
  bool passes;
  const char* statusLine;
  // Blanks at both ends are gone and letters are upper case, even where the check fails or
  // multi-node is off. Inner blanks stay, as in "MS NET".
  const char* storedType;  // NetworkType after the check
};

class CheckNetworkTest : public test::MachineTest,
                         public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(CheckNetworkTest, ResultStatusLineAndNormalisedType) {
  const NetworkCase& c = GetParam();
  UseMachine(5, c.share ? 0xFF : 0x00);
  StatusRec status;
  // As the file holds it, also with a length byte beyond the field's 20.
  WriteTextField(status.bytes, status_field::kNetworkType, 255, Text(c.networkType));
  status.bytes[status_field::kNodeNumber] = c.nodeNumber;
  status.bytes[status_field::kMultiNode] = c.multiNode ? 0x01 : 0x00;
  // Copied after the setup is complete, so the comparison below sees what CheckNetwork changed and
  // nothing else.
  const StatusRec before = status;

  // Starts with text in it, so a call that appends to the line or leaves it alone is caught.
  Text statusLine("left over from before");
  EXPECT_EQ(CheckNetwork(status, statusLine), c.passes);
  EXPECT_EQ(statusLine.View(), c.statusLine);
  EXPECT_EQ(NetworkType(status).View(), c.storedType);
  // The probe ran, whatever the multi-node flag says.
  EXPECT_EQ(Machine.multiplexCalls, 1);
  EXPECT_EQ(ReadShareMode, c.share ? 64 : 0);
  EXPECT_EQ(WriteShareMode, c.share ? 66 : 2);
  // Nothing but the network type's length byte and characters changed.
  for (std::size_t i = 0; i < kStatusRecSize; ++i) {
    // Skips the length byte and the 20 characters after it, the one part of the record the call
    // may rewrite.
    if (i >= status_field::kNetworkType && i <= status_field::kNetworkType + 20) continue;
    ASSERT_EQ(status.bytes[i], before.bytes[i]) << "byte " << i;
  }
}

// The type must match a table entry whole: "NOVELL2" and "MSNETMACHNAM" both fail. Blanks are
// trimmed before the text is cut to 20 characters. "  desqview desqview desqview" loses its two
// leading blanks first and so keeps "DESQVIEW DESQVIEW DE"; cutting first would have lost the
// final "DE".
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckNetworkTest,
    ::testing::Values(
        // Multi-node off: always a pass, and only the share note can show.
        NetworkCase{"SingleNodeNoShare", " whatever ", false, 0, false, true, "", "WHATEVER"},
        NetworkCase{"SingleNodeShare", "NONET", false, 0, true, true,
                    "[> SHARE detected (No network defined).", "NONET"},
        NetworkCase{"SingleNodeNormalisesType", "  novell ", false, 3, false, true, "", "NOVELL"},
        NetworkCase{"SingleNodeNode255", "NOVELL", false, 255, true, true,
                    "[> SHARE detected (No network defined).", "NOVELL"},
        // Multi-node on: only entries 2 to 9 pass.
        NetworkCase{"NovellLowerCaseWithBlanks", "  novell ", true, 0, false, true,
                    "[> Network type NOVELL node 1 initialized.", "NOVELL"},
        NetworkCase{"NovellWithShare", "  novell ", true, 0, true, true,
                    "[> Network type NOVELL node 1 initialized (SHARE detected).", "NOVELL"},
        NetworkCase{"MsnetNode1", "MSNET", true, 1, false, true,
                    "[> Network type MSNET node 1 initialized.", "MSNET"},
        NetworkCase{"MsnetMachNameNode255", "MSNETMACHNAME", true, 255, true, true,
                    "[> Network type MSNETMACHNAME node 255 initialized (SHARE detected).",
                    "MSNETMACHNAME"},
        NetworkCase{"Nonet", "NONET", true, 1, false, false, "[> Error initializing network.",
                    "NONET"},
        NetworkCase{"NonetWithShare", "nonet", true, 1, true, false,
                    "[> Error initializing network (SHARE detected).", "NONET"},
        NetworkCase{"Empty", "", true, 1, false, false, "[> Error initializing network.", ""},
        NetworkCase{"OnlyBlanks", "     ", true, 1, false, false, "[> Error initializing network.",
                    ""},
        NetworkCase{"ExtraSuffix", "NOVELL2", true, 1, false, false,
                    "[> Error initializing network.", "NOVELL2"},
        NetworkCase{"MissingLetter", "MSNETMACHNAM", true, 1, false, false,
                    "[> Error initializing network.", "MSNETMACHNAM"},
        NetworkCase{"InnerBlank", "MS NET", true, 1, false, false, "[> Error initializing network.",
                    "MS NET"},
        NetworkCase{"SixteenCharacters", "DESQVIEWDESQVIEW", true, 1, false, false,
                    "[> Error initializing network.", "DESQVIEWDESQVIEW"},
        NetworkCase{"LongerThanTheFieldIsCut", "  desqview desqview desqview", true, 1, false,
                    false, "[> Error initializing network.", "DESQVIEW DESQVIEW DE"}),
    CaseName<NetworkCase>);

using NetworkTableTest = test::MachineTest;

TEST_F(NetworkTableTest, EveryKnownTypeButNonetPasses) {
  const char* const kKnown[] = {"NONET",    "NOVELL",   "MSNETMACHNAME", "MSNET",   "CBISNET",
                                "PCMOS386", "VINESNET", "NTNXNET",       "DESQVIEW"};
  // The loop indexes both lists with the same number, so a difference in size has to stop the test
  // here.
  ASSERT_EQ(NetworkTypes.size(), std::size(kKnown));
  for (std::size_t k = 0; k < NetworkTypes.size(); ++k) {
    SCOPED_TRACE(kKnown[k]);
    EXPECT_EQ(NetworkTypes[k].View(), kKnown[k]);
    UseMachine(5, 0x00);
    StatusRec status;
    SetNetworkType(status, kKnown[k]);
    status.bytes[status_field::kNodeNumber] = 7;
    // Another non-zero value than the 1 used elsewhere: the flag counts as on for either.
    status.bytes[status_field::kMultiNode] = 0xFF;
    Text statusLine;
    // Entry 0 is NONET, which is in the table but is refused when multi-node is on.
    const bool known = k != 0;
    EXPECT_EQ(CheckNetwork(status, statusLine), known);
    if (known) {
      EXPECT_EQ(statusLine.View(),
                "[> Network type " + std::string(kKnown[k]) + " node 7 initialized.");
    }
  }
}

TEST_F(NetworkTableTest, StatusLineBelongsToTheCallAlone) {
  // DOS 2 with an answer of 0xFF: the machine is not asked, so the line carries no SHARE note
  // although the answer would have given one.
  UseMachine(2, 0xFF);
  StatusRec status;
  SetNetworkType(status, "NOVELL");
  status.bytes[status_field::kMultiNode] = 1;
  // The same Text goes to both calls. The second has nothing to report and must empty it, or the
  // NOVELL line would still be there.
  Text statusLine;
  ASSERT_TRUE(CheckNetwork(status, statusLine));
  EXPECT_EQ(statusLine.View(), "[> Network type NOVELL node 1 initialized.");
  EXPECT_EQ(Machine.multiplexCalls, 0);
  // A second call starts afresh: no note of the first one is carried over.
  status.bytes[status_field::kMultiNode] = 0;
  ASSERT_TRUE(CheckNetwork(status, statusLine));
  EXPECT_EQ(statusLine.View(), "");
}

}  // namespace
}  // namespace qwk
