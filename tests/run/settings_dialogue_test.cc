// The five settings questions, answered at a pseudo-terminal; the saved
// STATUS.DAT is compared byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include "tests/harness/board_site.h"
#include "tests/harness/packet_ids.h"

namespace qwk::test {
namespace {

// A missing path and a plain file both give false. stat follows symbolic links, so a link to a
// directory counts as one.
bool IsHostDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Starts a run and confirms it; the settings questions come next.
void Confirm(Operator& op) {
  op.Press("(Y/N) ? ", "Y");
}

// Answering N skips the board pass, which is why these tests get by with STATUS.DAT alone. Call
// this before reading the saved file: once Finish has returned the run is over and its bytes are
// final.
void FinishWithoutBoards(Operator& op) {
  op.Press(kUpdateBoardsPrompt, "N");
  EXPECT_EQ(op.Finish(), 0);
}

// The part runs from the reading line up to, but without, the multi-user line. If either marker is
// absent the whole screen is returned, so a failed comparison shows how far the run came.
std::string SettingsPart(const std::string& screen) {
  const auto from = screen.find("[> Reading STATUS.DAT configuration.\n");
  const auto to = screen.find("Multi-user systems");
  if (from == std::string::npos || to == std::string::npos) return screen;
  return screen.substr(from, to - from);
}

TEST(SettingsDialogueTest, OldVersionOffersEmptyTextsAndTwoThousand) {
  BoardSite site;
  // With this older tag the stored texts and limits are not offered: the brackets come up empty
  // and both limits at 2000, whatever the file holds.
  const Bytes status = MakeStatus("2.6e");
  site.WriteStatus(status);
  Operator op(site.Options());
  Confirm(op);
  op.Answer("Board City, State []: ", "   Springfield, IL   ");
  // The answer is trimmed before it is cut to eight characters, giving MYBBS123. Cutting first
  // would count the two leading blanks and leave MYBBS1.
  op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "  mybbs123x  ");
  op.Answer("QWK Packet directory []: ", "c:\\mail\\qwk\\in");
  op.Answer("Maximum QWK messages total [2000]: ", "500");
  op.Answer("Maximum QWK messages per section [2000]: ", "");
  FinishWithoutBoards(op);
  EXPECT_EQ(SettingsPart(op.Screen()),
            "[> Reading STATUS.DAT configuration.\n"
            "\n"
            "Board City, State []:    Springfield, IL   \n"
            "\n"
            "BBS QWK Packet Filename ID (8 chars) []:   mybbs123x  \n"
            "\n"
            "QWK Packet directory []: c:\\mail\\qwk\\in\n"
            "\n"
            "\n"
            "Maximum QWK messages total [2000]: 500\n"
            "Maximum QWK messages per section [2000]: \n"
            "\n"
            "\n");
  // Made component by component on drive C.
  EXPECT_TRUE(IsHostDirectory(site.Root() + "/MAIL/QWK/IN"));
  // The expectation starts from the bytes written before the run and changes the settings fields
  // alone, so a stray write anywhere else in the file fails the comparison too.
  Bytes expected = status;
  PutText(expected, at::kCityState, "Springfield, IL");
  PutText(expected, at::kQwkPacketId, "MYBBS123");
  PutText(expected, at::kQwkPacketDir, "C:\\MAIL\\QWK\\IN\\");
  PutWord(expected, at::kQwkMaxTotal, 500);
  PutWord(expected, at::kQwkMaxPerSection, 2000);
  PutText(expected, at::kVersionTag, "2.6F");
  EXPECT_EQ(site.Status(), expected);
}

TEST(SettingsDialogueTest, OldVersionEmptiesFieldsAndKeepsTheBytesBehind) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6D");
  site.WriteStatus(status);
  Operator op(site.Options());
  Confirm(op);
  AcceptSettings(op);
  FinishWithoutBoards(op);
  Bytes expected = status;
  // Only the length byte becomes zero. The former characters stay behind it, and the byte-for-byte
  // comparison would fail if the run cleared them.
  expected[at::kCityState] = 0;
  // The ID is required: the one given goes over the former characters.
  PutText(expected, at::kQwkPacketId, kGivenPacketId);
  // With no stored directory an empty answer names the current one.
  PutText(expected, at::kQwkPacketDir, "C:\\BBS\\");
  PutWord(expected, at::kQwkMaxTotal, 2000);
  PutWord(expected, at::kQwkMaxPerSection, 2000);
  PutText(expected, at::kVersionTag, "2.6F");
  EXPECT_EQ(site.Status(), expected);
}

TEST(SettingsDialogueTest, EmptyDirectoryAnswerKeepsTheStoredDirectory) {
  BoardSite site;
  Bytes status = MakeStatus("2.6F");
  PutText(status, at::kQwkPacketDir, "c:\\bbs\\packets");  // as an older tool may have left it
  site.WriteStatus(status);
  Operator op(site.Options());
  Confirm(op);
  KeepCityAndId(op);
  // An answer of blanks counts as empty and takes the offer in the brackets.
  op.Answer("QWK Packet directory [c:\\bbs\\packets]: ", "   ");
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), "C:\\BBS\\PACKETS\\");
  EXPECT_TRUE(IsHostDirectory(site.Bbs() + "/PACKETS"));
}

TEST(SettingsDialogueTest, DirectoryThatCannotBeMadeIsAskedAgain) {
  BoardSite site;
  // A plain file stands where the path needs a directory, so nothing can be made below it. The
  // answer typed in lower case must still meet this upper-case name on the host.
  ASSERT_TRUE(WriteFileBytes(site.Bbs() + "/NOTADIR", {1, 2, 3}));
  site.WriteStatus(MakeStatus("2.6F"));
  Operator op(site.Options());
  Confirm(op);
  KeepCityAndId(op);
  op.Answer("QWK Packet directory [C:\\BBS\\QWK\\]: ", "notadir\\qwk");
  // The stored C:\BBS\QWK\ does not exist, so the current directory is offered.
  op.Answer("QWK Packet directory [C:\\BBS\\]: ", "..\\qwk");
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_NE(SettingsPart(op.Screen())
                .find("QWK Packet directory [C:\\BBS\\QWK\\]: notadir\\qwk\n"
                      "\n"
                      "Unable to create directory \"C:\\BBS\\NOTADIR\\QWK\\\"\n"
                      "\n"
                      "\n"
                      "QWK Packet directory [C:\\BBS\\]: ..\\qwk\n"
                      "\n"
                      "\n"
                      "Maximum"),
            std::string::npos)
      << op.Screen();
  // The second answer is resolved from the current directory C:\BBS, so its parent step leads to
  // C:\QWK\, beside the board and not inside it.
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), "C:\\QWK\\");
  EXPECT_TRUE(IsHostDirectory(site.Root() + "/QWK"));
}

// After a failed attempt the brackets offer what Enter stores: the directory
// held before the question when it exists, else the current directory, never
// the path that failed; so a stored directory that cannot be made never holds
// the operator at the question, and a good one is not thrown away.
TEST(SettingsDialogueTest, AfterAFailedAttemptTheBracketsShowWhatEnterStores) {
  struct Case {
    const char* name;
    const char* version;
    const char* stored;       // code page 437
    const char* storedShown;  // as the brackets show it
    const char* madeOnHost;   // "" none
    const char* firstAnswer;
    const char* offered;  // the brackets of the repeated question
    const char* kept;     // what Enter stores then
  };
  // In code page 437 the byte 0x90 is the letter É, so the first row needs three spellings: one
  // byte in the file, UTF-8 on the screen and UTF-8 for the host directory. In the second row the
  // directory exists on the host, yet the older version has dropped it, so the current directory
  // is offered. In the last row Enter alone sets off the failure, since the stored drive is not
  // there.
  const Case cases[] = {
      {"a stored directory that exists is kept", "2.6F", "C:\\BBS\\CAF\x90\\",
       "C:\\BBS\\CAF\u00c9\\", "CAF\u00c9", "C:\\BBS\\STATUS.DAT\\QWK", "C:\\BBS\\CAF\u00c9\\",
       "C:\\BBS\\CAF\x90\\"},
      {"nothing stored gives the current directory", "2.6E", "C:\\BBS\\QWK\\", "", "QWK",
       "C:\\BBS\\STATUS.DAT\\QWK", "C:\\BBS\\", "C:\\BBS\\"},
      {"typed on a drive that is not there", "2.6F", "C:\\BBS\\QWK\\", "C:\\BBS\\QWK\\", "",
       "D:\\QWK", "C:\\BBS\\", "C:\\BBS\\"},
      {"stored on a drive that is not there", "2.6F", "D:\\QWK\\", "D:\\QWK\\", "", "", "C:\\BBS\\",
       "C:\\BBS\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardSite site;
    Bytes status = MakeStatus(c.version);
    PutText(status, at::kQwkPacketDir, c.stored);
    site.WriteStatus(status);
    // The directory is made before the run starts, because whether it exists decides what the
    // repeated question offers.
    if (*c.madeOnHost != '\0') {
      ASSERT_TRUE(MakeHostDirectory(site.Bbs() + "/" + c.madeOnHost));
    }
    Operator op(site.Options());
    Confirm(op);
    op.Answer(kCityPrompt, "");
    op.Answer(kPacketIdPrompt, "BOARD");
    // The shared prompt constant ends at the opening bracket. Adding the offer and the closing
    // bracket makes the wait depend on the exact directory shown.
    op.Answer(std::string(kPacketDirPrompt) + c.storedShown + "]: ", c.firstAnswer);
    const std::string repeated = std::string(kPacketDirPrompt) + c.offered + "]: ";
    op.Answer(repeated, "");
    KeepLimits(op);
    FinishWithoutBoards(op);
    // The text stops at the opening quote of the path, because the path named differs from case to
    // case.
    EXPECT_NE(SettingsPart(op.Screen())
                  .find(std::string("]: ") + c.firstAnswer + "\n\nUnable to create directory \""),
              std::string::npos)
        << op.Screen();
    // The limits question follows directly after the repeated one, which shows that Enter was
    // accepted there without a second refusal.
    EXPECT_NE(SettingsPart(op.Screen()).find(repeated + "\n\n\nMaximum"), std::string::npos)
        << op.Screen();
    EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), c.kept);
  }
}

TEST(SettingsDialogueTest, DirectoryLongerThanFortyIsNeitherStoredNorMade) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  Operator op(site.Options());
  Confirm(op);
  KeepCityAndId(op);
  // The answer has 44 characters; with C: in front and a closing backslash the path comes to 47,
  // above the limit of 40. The length is judged before an attempt to make the directory, so the
  // next question still offers the stored one, not the current directory as after a failed
  // attempt.
  op.Answer("QWK Packet directory [C:\\BBS\\QWK\\]: ",
            "\\offline\\mail\\packets\\outgoing\\today\\archive");
  op.Answer("QWK Packet directory [C:\\BBS\\QWK\\]: ", "");
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_NE(
      SettingsPart(op.Screen())
          .find("\\offline\\mail\\packets\\outgoing\\today\\archive\n"
                "\n"
                "Directory \"C:\\OFFLINE\\MAIL\\PACKETS\\OUTGOING\\TODAY\\ARCHIVE\\\" is longer "
                "than 40 characters.\n"
                "\n"
                "\n"
                "QWK Packet directory [C:\\BBS\\QWK\\]: \n"),
      std::string::npos)
      << op.Screen();
  // Looking for the topmost component is enough: directories are made from the top down, so this
  // one would be there if the making had begun.
  EXPECT_FALSE(IsHostDirectory(site.Root() + "/OFFLINE"));
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), "C:\\BBS\\QWK\\");
}

TEST(SettingsDialogueTest, ExactlyFortyCharactersIsStoredWhole) {
  BoardSite site;
  site.WriteStatus(MakeStatus("2.6F"));
  const std::string answer = "\\AAAAAAAAAA\\BBBBBBBBBB\\CCCCCCCCCCCCCC";  // C: + this + '\' = 40
  // This guards the test's own data: the drive takes 2 characters, the answer 37 and the closing
  // backslash 1. An edit to the answer that misses the limit stops the test here.
  ASSERT_EQ(2 + answer.size() + 1, 40u);
  Operator op(site.Options());
  Confirm(op);
  KeepCityAndId(op);
  op.Answer(kPacketDirPrompt, answer);
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketDir), "C:" + answer + "\\");
  EXPECT_TRUE(IsHostDirectory(site.Root() + "/AAAAAAAAAA/BBBBBBBBBB/CCCCCCCCCCCCCC"));
}

TEST(SettingsDialogueTest, MessageLimitsOutsideAWordAreAskedAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> refused;
    std::string accepted;
    std::uint16_t stored;
  };
  // Digits are read from the front and the rest is ignored, so 12abc gives 12; no digits at all
  // give 0, and a dollar sign starts a hexadecimal number, $1F being 31. A refusal comes only when
  // the value does not fit a word, as with 65536 or -5.
  const Case cases[] = {
      {"plain number", {}, "750", 750},
      {"leading digits", {}, "12abc", 12},
      {"no digits", {}, "abc", 0},
      {"blanks only", {}, "   ", 0},
      {"hexadecimal", {}, "$1F", 31},
      {"largest", {}, "65535", 65535},
      {"too large, then negative", {"70000", "-5"}, "65000", 65000},
      {"one above the word", {"65536"}, "0", 0},
  };
  for (const Case& c : cases) {
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6F"));
    Operator op(site.Options());
    Confirm(op);
    KeepCityAndId(op);
    op.Answer(kPacketDirPrompt, "");
    // Each question, answer and refusal is added in order, so the final search also proves that
    // nothing else was printed between them.
    std::string expectedLines;
    for (const std::string& answer : c.refused) {
      op.Answer("Maximum QWK messages total [500]: ", answer);
      // An answer wrongly accepted would move the run on to the next question; the assertion stops
      // the test here before it types at the wrong one. The brackets keep showing 500, since a
      // refused number does not become the offer.
      ASSERT_TRUE(op.WaitFor("Please enter a number from 0 to 65535.\n")) << c.name;
      expectedLines += "Maximum QWK messages total [500]: " + answer +
                       "\nPlease enter a number from 0 to 65535.\n";
    }
    op.Answer("Maximum QWK messages total [500]: ", c.accepted);
    expectedLines += "Maximum QWK messages total [500]: " + c.accepted + "\n";
    op.Answer("Maximum QWK messages per section [100]: ", "");
    FinishWithoutBoards(op);
    EXPECT_NE(op.Screen().find(expectedLines + "Maximum QWK messages per section [100]: \n"),
              std::string::npos)
        << c.name << "\n"
        << op.Screen();
    EXPECT_EQ(GetWord(site.Status(), at::kQwkMaxTotal), c.stored) << c.name;
    EXPECT_EQ(GetWord(site.Status(), at::kQwkMaxPerSection), 100) << c.name;
  }
}

TEST(SettingsDialogueTest, PacketIdThatCannotNameAFileIsAskedAgainAtOnce) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6F");
  site.WriteStatus(status);
  Operator op(site.Options());
  Confirm(op);
  op.Answer(kCityPrompt, "");
  op.Answer("BBS QWK Packet Filename ID (8 chars) [SPRING]: ", "my bbs");
  op.Answer("BBS QWK Packet Filename ID (8 chars) [SPRING]: ", "..\\evil");
  op.Answer("BBS QWK Packet Filename ID (8 chars) [SPRING]: ", "fall");
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
  FinishWithoutBoards(op);
  // The refusal is followed at once by the same question, with no blank line between them, unlike
  // the directory question. The brackets still show SPRING, so a refused answer leaves the offer
  // as it was.
  const std::string refusal =
      "The packet ID may not hold spaces or any of . \" * + , / : ; < = > ? [ \\ ] |\n";
  EXPECT_NE(SettingsPart(op.Screen())
                .find("BBS QWK Packet Filename ID (8 chars) [SPRING]: my bbs\n" + refusal +
                      "BBS QWK Packet Filename ID (8 chars) [SPRING]: ..\\evil\n" + refusal +
                      "BBS QWK Packet Filename ID (8 chars) [SPRING]: fall\n\nQWK Packet"),
            std::string::npos)
      << op.Screen();
  // Apart from the ID, the directory and the version tag, the file must keep the bytes it had, so
  // the two refused answers leave no trace in it.
  Bytes expected = status;
  PutText(expected, at::kQwkPacketId, "FALL");
  PutText(expected, at::kQwkPacketDir, "C:\\BBS\\QWK\\");
  PutText(expected, at::kVersionTag, "2.6F");
  EXPECT_EQ(site.Status(), expected);
}

// The dialogue judges IDs as the check does: every case of the shared table
// typed at one question, the invalid ones each refused with a line and asked
// again, and each valid one stored in upper case by a run of its own.
TEST(SettingsDialogueTest, PacketIdsAreJudgedAsTheCheckJudgesThem) {
  const std::string question = "BBS QWK Packet Filename ID (8 chars) [SPRING]: ";
  BoardSite refusing;
  refusing.WriteStatus(MakeStatus("2.6F"));
  Operator op(refusing.Options());
  Confirm(op);
  op.Answer(kCityPrompt, "");
  for (const PacketIdCase& c : kPacketIdCases) {
    // The invalid IDs can share one run because each refusal comes back to the same question. A
    // valid one ends the question, so each of those needs a site and a run of its own.
    if (c.valid) continue;
    SCOPED_TRACE(c.name);
    op.Answer(question, c.typed);
    // The typed text is part of what is waited for, which ties the refusal to this case and not to
    // one shown for an earlier ID.
    ASSERT_TRUE(op.WaitFor(std::string(c.typed) + "\nThe packet ID may not ")) << op.Screen();
  }
  // A valid ID is needed to leave the question, and storing it shows that the refusals before it
  // did no harm to the run.
  op.Answer(question, "fall");
  op.Answer(kPacketDirPrompt, "");
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_EQ(GetText(refusing.Status(), at::kQwkPacketId), "FALL");

  for (const PacketIdCase& c : kPacketIdCases) {
    if (!c.valid) continue;
    SCOPED_TRACE(c.name);
    BoardSite site;
    site.WriteStatus(MakeStatus("2.6F"));
    Operator valid(site.Options());
    Confirm(valid);
    valid.Answer(kCityPrompt, "");
    valid.Answer(question, c.typed);
    valid.Answer(kPacketDirPrompt, "");
    KeepLimits(valid);
    FinishWithoutBoards(valid);
    std::string upper(c.stored);
    // The cast to unsigned char is required: toupper is undefined for a negative value, which a
    // plain char above 127 can have.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(GetText(site.Status(), at::kQwkPacketId), upper);
  }
}

// A stored ID that cannot name a file is not kept by Enter: the question says
// why and asks again.
TEST(SettingsDialogueTest, AStoredIdThatCannotNameAFileIsNotKept) {
  struct Case {
    const char* stored;
    const char* why;
  };
  // MILLBROOK has nine characters. A typed ID of that length is cut to eight, as mybbs123x is in
  // the first test, but a stored one kept by Enter is refused.
  const Case cases[] = {
      {"CON", "The packet ID may not be CON: DOS takes it for a device, not a file.\n"},
      {"MY BBS", "The packet ID may not hold spaces or any of"},
      {"MILLBROOK", "The packet ID may have 8 characters at most.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    BoardSite site;
    Bytes status = MakeStatus("2.6F");
    PutText(status, at::kQwkPacketId, c.stored);
    site.WriteStatus(status);
    Operator op(site.Options());
    Confirm(op);
    op.Answer(kCityPrompt, "");
    const std::string question =
        "BBS QWK Packet Filename ID (8 chars) [" + std::string(c.stored) + "]: ";
    // Enter stands for the text in the brackets, so that text is judged like a typed answer. It
    // stays in the brackets after the refusal, which is why the same question is awaited again.
    op.Answer(question, "");
    ASSERT_TRUE(op.WaitFor(c.why)) << op.Screen();
    op.Answer(question, "ok1");
    op.Answer(kPacketDirPrompt, "");
    KeepLimits(op);
    FinishWithoutBoards(op);
    EXPECT_EQ(GetText(site.Status(), at::kQwkPacketId), "OK1");
  }
}

// Packets are named after the ID: Enter cannot leave a board without one.
TEST(SettingsDialogueTest, EmptyPacketIdIsRefusedWhileNoneIsStored) {
  struct Case {
    const char* name;
    const char* version;
    const char* stored;
  };
  // The brackets are empty for two different reasons: the older version drops the stored SPRING
  // before asking, and the converted board has nothing stored.
  const Case cases[] = {
      {"old version, reset before the question", "2.6E", "SPRING"},
      {"converted board without an ID", "2.6F", ""},
  };
  for (const Case& c : cases) {
    BoardSite site;
    Bytes status = MakeStatus(c.version);
    PutText(status, at::kQwkPacketId, c.stored);
    site.WriteStatus(status);
    Operator op(site.Options());
    Confirm(op);
    op.Answer(kCityPrompt, "");
    op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "");
    ASSERT_TRUE(op.WaitFor("The packet ID may not be empty.\n")) << c.name;
    // Blanks are trimmed to nothing, so this gets the same refusal as a bare Enter, although the
    // screen still echoes the three blanks.
    op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "   ");
    ASSERT_TRUE(op.WaitFor("The packet ID may not be empty.\n")) << c.name;
    op.Answer("BBS QWK Packet Filename ID (8 chars) []: ", "mybbs");
    op.Answer(kPacketDirPrompt, "");
    KeepLimits(op);
    FinishWithoutBoards(op);
    EXPECT_NE(SettingsPart(op.Screen())
                  .find("BBS QWK Packet Filename ID (8 chars) []: \n"
                        "The packet ID may not be empty.\n"
                        "BBS QWK Packet Filename ID (8 chars) []:    \n"
                        "The packet ID may not be empty.\n"
                        "BBS QWK Packet Filename ID (8 chars) []: mybbs\n"
                        "\n"
                        "QWK Packet directory ["),
              std::string::npos)
        << c.name << "\n"
        << op.Screen();
    EXPECT_EQ(GetText(site.Status(), at::kQwkPacketId), "MYBBS") << c.name;
  }
}

TEST(SettingsDialogueTest, AnswersAreStoredAsTheFieldsHoldThem) {
  BoardSite site;
  const Bytes status = MakeStatus("2.6F");
  site.WriteStatus(status);
  Operator op(site.Options());
  Confirm(op);
  op.Answer("Board City, State [Springfield, IL]: ",
            "Llanfairpwllgwyngyll, Isle of Anglesey, Wales");          // cut to 32
  op.Answer("BBS QWK Packet Filename ID (8 chars) [SPRING]: ", "ab");  // shorter: bytes behind kept
  op.Answer(kPacketDirPrompt, "d:");  // drive D is not there: cannot be made
  op.Answer("QWK Packet directory [C:\\BBS\\]: ", "\\");
  KeepLimits(op);
  FinishWithoutBoards(op);
  EXPECT_NE(op.Screen().find("Unable to create directory \"D:\\\""), std::string::npos);
  Bytes expected = status;
  PutText(expected, at::kCityState, "Llanfairpwllgwyngyll, Isle of An");
  PutText(expected, at::kQwkPacketId, "AB");
  PutText(expected, at::kQwkPacketDir, "C:\\");
  PutText(expected, at::kVersionTag, "2.6F");
  EXPECT_EQ(site.Status(), expected);
  EXPECT_EQ(GetText(site.Status(), at::kQwkPacketId).size(), 2u);
  // Offset 0 holds the length and offsets 1 and 2 the new A and B. Offset 3 is the third character
  // of the former SPRING, the R, which the shorter ID must leave in place.
  EXPECT_EQ(site.Status()[at::kQwkPacketId + 3], status[at::kQwkPacketId + 3]);
}

}  // namespace
}  // namespace qwk::test
