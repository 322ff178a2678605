#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_machine.h"
#include "platform/drives.h"
#include "tests/platform/platform_fixture.h"

namespace qwk {
namespace {

using test::DriveTest;
using test::FileExistsOnHost;
using test::MakeHostDirectory;
using test::ReadFileText;
using test::WriteFileText;

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ErrnoTable, EveryRowGivesItsDosCode) {
  const struct {
    const char* name;
    int error;
    int code;
  } rows[] = {
      {"MissingFile", ENOENT, 2},
      {"NotADirectoryOnTheWay", ENOTDIR, 3},
      {"NameTooLong", ENAMETOOLONG, 3},
      {"EndlessLinks", ELOOP, 3},
      {"NoDescriptorForProcess", EMFILE, 4},
      {"NoDescriptorForSystem", ENFILE, 4},
      {"PermissionRefused", EACCES, 5},
      {"OperationNotPermitted", EPERM, 5},
      {"DirectoryAsFile", EISDIR, 5},
      {"NameExists", EEXIST, 5},
      {"BadDescriptor", EBADF, 6},
      {"NoMemory", ENOMEM, 8},
      {"SizeBeyond32Bits", EOVERFLOW, 13},
      {"RunningProgramsFile", ETXTBSY, 32},
      {"Busy", EBUSY, 32},
      {"MandatoryLock", EAGAIN, 33},
      {"DiskFull", ENOSPC, 101},
      {"QuotaExceeded", EDQUOT, 101},
      {"FileTooLarge", EFBIG, 101},
      {"ReadOnlyFileSystem", EROFS, 150},
      {"NoSuchDeviceAddress", ENXIO, 152},
      {"NoSuchDevice", ENODEV, 152},
      {"NotSeekable", ESPIPE, 156},
      {"DeviceFailure", EIO, 162},
      {"AnythingElse", EPROTO, 162},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DosErrorFromHost(row.error), row.code);
  }
}

class FileTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    ASSERT_TRUE(MakeHostDirectory(OnC("bbs")));
    ASSERT_TRUE(WriteFileText(OnC("bbs/STATUS.DAT"), "0123456789"));
    ASSERT_TRUE(WriteFileText(OnC("bbs/READONLY.DAT"), "kept"));
    ASSERT_EQ(::chmod(OnC("bbs/READONLY.DAT").c_str(), 0444), 0);
  }
  void TearDown() override {
    for (DosHandle handle : opened_) DosClose(handle);
    DriveTest::TearDown();
  }
  // Opens and remembers the handle, so a failed expectation leaks nothing.
  int Open(std::string_view path, std::uint8_t mode, DosHandle& handle) {
    const int result = DosOpen(path, mode, handle);
    if (result == 0) opened_.push_back(handle);
    return result;
  }
  int Close(DosHandle handle) {
    std::erase(opened_, handle);
    return DosClose(handle);
  }
  // A new pseudo-terminal's device opened as a DOS file for reading through
  // drive D:, a character device that cannot seek; `master` is its other end.
  void OpenTerminalDevice(int& master, DosHandle& handle) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);
    const std::size_t slash = terminal.rfind('/');
    Map(3, terminal.substr(0, slash));
    ASSERT_EQ(Open("D:\\" + terminal.substr(slash + 1), 0x00, handle), 0);
  }

 private:
  std::vector<DosHandle> opened_;
};

TEST_F(FileTest, OpenHonoursTheAccessBitsAndTheReadOnlyAttribute) {
  struct Case {
    const char* name;
    const char* path;
    std::uint8_t mode;
    int result;
  } cases[] = {
      {"ReadCompatibility", "C:\\BBS\\STATUS.DAT", 0x00, 0},
      {"WriteCompatibility", "C:\\BBS\\STATUS.DAT", 0x01, 0},
      {"ReadWriteCompatibility", "C:\\BBS\\STATUS.DAT", 0x02, 0},
      {"ReadDenyNone", "c:\\bbs\\status.dat", 0x40, 0},
      {"ReadWriteDenyNone", "C:\\BBS\\Status.Dat", 0x42, 0},
      {"InheritanceBitIgnored", "C:\\BBS\\STATUS.DAT", 0x82, 0},
      {"AccessThree", "C:\\BBS\\STATUS.DAT", 0x03, 12},
      {"AccessSevenDenyNone", "C:\\BBS\\STATUS.DAT", 0x47, 12},
      {"AccessCheckedBeforeThePath", "C:\\NOPE\\X", 0x04, 12},
      // The tests run as the superuser, whom the host would let write.
      {"ReadOnlyForReading", "C:\\BBS\\READONLY.DAT", 0x00, 0},
      {"ReadOnlyForWriting", "C:\\BBS\\READONLY.DAT", 0x01, 5},
      {"ReadOnlyForReadWrite", "C:\\BBS\\READONLY.DAT", 0x02, 5},
      {"ReadOnlyDenyNone", "C:\\BBS\\READONLY.DAT", 0x42, 5},
      {"DirectoryAsFile", "C:\\BBS", 0x00, 5},
      {"RootAsFile", "C:\\", 0x02, 5},
      {"MissingFile", "C:\\BBS\\MBOARDS.DAT", 0x02, 2},
      {"MissingDirectory", "C:\\GONE\\MBOARDS.DAT", 0x02, 3},
      {"DriveNotInTable", "E:\\STATUS.DAT", 0x00, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DosHandle handle = -1;
    EXPECT_EQ(Open(c.path, c.mode, handle), c.result);
    if (c.result != 0) {
      EXPECT_EQ(handle, -1);
    }
  }
  EXPECT_FALSE(FileExistsOnHost(OnC("bbs/MBOARDS.DAT")));  // open never creates
  EXPECT_EQ(ReadFileText(OnC("bbs/READONLY.DAT")), "kept");
}

TEST_F(FileTest, ReadsWholeRecordsAndReportsAShortOne) {
  DosHandle handle = -1;
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x00, handle), 0);
  std::array<std::uint8_t, 4> record{};
  std::size_t transferred = 99;
  ASSERT_EQ(DosRead(handle, record, transferred), 0);
  EXPECT_EQ(transferred, 4u);
  EXPECT_EQ(std::string(record.begin(), record.end()), "0123");

  ASSERT_EQ(DosSeek(handle, 8), 0);
  record.fill('-');
  EXPECT_EQ(DosRead(handle, record, transferred), 100);
  EXPECT_EQ(transferred, 2u);
  EXPECT_EQ(std::string(record.begin(), record.end()), "89--");  // what came is in the buffer

  ASSERT_EQ(DosSeek(handle, 100), 0);  // beyond the end is accepted
  EXPECT_EQ(DosRead(handle, record, transferred), 100);
  EXPECT_EQ(transferred, 0u);

  std::uint32_t size = 0;
  ASSERT_EQ(DosFileSize(handle, size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Close(handle), 0);
}

TEST_F(FileTest, WritesInPlaceAndGrowsTheFileAtTheEnd) {
  DosHandle handle = -1;
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x42, handle), 0);
  std::size_t transferred = 0;
  ASSERT_EQ(DosSeek(handle, 2), 0);
  ASSERT_EQ(DosWrite(handle, BytesOf("ab"), transferred), 0);
  EXPECT_EQ(transferred, 2u);
  ASSERT_EQ(DosSeek(handle, 12), 0);
  ASSERT_EQ(DosWrite(handle, BytesOf("yz"), transferred), 0);
  std::uint32_t size = 0;
  ASSERT_EQ(DosFileSize(handle, size), 0);
  EXPECT_EQ(size, 14u);
  ASSERT_EQ(Close(handle), 0);
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), std::string("01ab456789\0\0yz", 14));
}

// A DOS file may reach 4 GiB less a byte; past 2 GiB a host offset no longer
// fits 31 bits, which a 32-bit host (armhf) handles only with 64-bit file
// offsets. The files are sparse: nothing but the bytes written takes room.
// The host's side of the test makes and reads them with the explicit 64-bit
// calls, whatever offset width the build gives the layer.
TEST_F(FileTest, FilesPastTwoGiBOpenSeekAndTellTheirSize) {
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const struct {
    const char* name;
    std::uint64_t size;
    int sizeResult;
  } cases[] = {
      {"ThreeGiB", 3 * kGiB, 0},
      {"LargestDosFile", 4 * kGiB - 1, 0},
      {"BeyondWhatDosCanTell", 4 * kGiB + 1, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string host = OnC("bbs/BIG.DAT");
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate64(fd, static_cast<off64_t>(c.size)), 0) << std::strerror(errno);
    ::close(fd);

    DosHandle handle = -1;
    ASSERT_EQ(Open("C:\\BBS\\BIG.DAT", 0x42, handle), 0);
    std::uint32_t size = 0;
    EXPECT_EQ(DosFileSize(handle, size), c.sizeResult);
    if (c.sizeResult == 0) {
      EXPECT_EQ(size, c.size);
    }
    // A record near the end of what a DOS offset reaches, written and read
    // back through the handle and found there by the host.
    const std::uint32_t at =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(c.size, 4 * kGiB - 1) - 8);
    std::size_t transferred = 0;
    ASSERT_EQ(DosSeek(handle, at), 0);
    ASSERT_EQ(DosWrite(handle, BytesOf("BOARD-99"), transferred), 0);
    std::array<std::uint8_t, 8> record{};
    ASSERT_EQ(DosSeek(handle, at), 0);
    ASSERT_EQ(DosRead(handle, record, transferred), 0);
    EXPECT_EQ(std::string(record.begin(), record.end()), "BOARD-99");
    EXPECT_EQ(Close(handle), 0);

    const int check = ::open(host.c_str(), O_RDONLY | O_LARGEFILE);
    ASSERT_GE(check, 0);
    char onHost[8] = {};
    EXPECT_EQ(::pread64(check, onHost, sizeof onHost, static_cast<off64_t>(at)), 8);
    ::close(check);
    EXPECT_EQ(std::string(onHost, sizeof onHost), "BOARD-99");
    struct stat64 info {};
    ASSERT_EQ(::stat64(host.c_str(), &info), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(info.st_size), c.size);  // writing in place grew nothing
    ASSERT_EQ(::unlink(host.c_str()), 0);
  }
}

// A board copied with its dates kept may carry any stamp; one past January
// 2038 does not fit a 32-bit time, and a host with one (armhf) would refuse
// the file and its directory alike (EOVERFLOW) unless built with 64-bit
// times.
TEST_F(FileTest, AFileAndDirectoryDatedPast2038Open) {
  const timespec in2040[2] = {{2240000000, 0}, {2240000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, OnC("bbs/STATUS.DAT").c_str(), in2040, 0), 0)
      << std::strerror(errno);
  ASSERT_EQ(::utimensat(AT_FDCWD, OnC("bbs").c_str(), in2040, 0), 0) << std::strerror(errno);
  DosHandle handle = -1;
  ASSERT_EQ(Open("c:\\bbs\\status.dat", 0x00, handle), 0);
  std::uint32_t size = 0;
  EXPECT_EQ(DosFileSize(handle, size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(Close(handle), 0);
}

// The position moves on by the bytes that really moved: reads without a seek
// follow each other, a short read leaves it at the end of the file, and each
// handle has a position of its own.
TEST_F(FileTest, ThePositionFollowsWhatMovedAndBelongsToItsHandle) {
  DosHandle handle = -1;
  DosHandle other = -1;
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x02, handle), 0);
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x00, other), 0);
  std::array<std::uint8_t, 4> record{};
  std::size_t transferred = 0;
  ASSERT_EQ(DosRead(handle, record, transferred), 0);
  ASSERT_EQ(DosRead(handle, record, transferred), 0);
  EXPECT_EQ(std::string(record.begin(), record.end()), "4567");
  EXPECT_EQ(DosRead(handle, record, transferred), 100);
  EXPECT_EQ(transferred, 2u);
  ASSERT_EQ(DosWrite(handle, BytesOf("ab"), transferred), 0);  // at 10, where the read ended
  ASSERT_EQ(DosRead(other, record, transferred), 0);
  EXPECT_EQ(std::string(record.begin(), record.end()), "0123");
  EXPECT_EQ(Close(handle), 0);
  EXPECT_EQ(Close(other), 0);
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), "0123456789ab");
}

TEST_F(FileTest, ReadingAWriteOnlyHandleAndWritingAReadOnlyOneAreRefused) {
  DosHandle reader = -1;
  DosHandle writer = -1;
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x00, reader), 0);
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x01, writer), 0);
  std::array<std::uint8_t, 2> buffer{};
  std::size_t transferred = 7;
  EXPECT_EQ(DosWrite(reader, BytesOf("zz"), transferred), 5);
  EXPECT_EQ(transferred, 0u);
  EXPECT_EQ(DosRead(writer, buffer, transferred), 5);
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), "0123456789");
}

TEST_F(FileTest, AFullDeviceGivesAShortWrite) {
  Map(3, "/dev");
  ASSERT_EQ(::symlink("/dev/full", OnC("bbs/FULL.DAT").c_str()), 0);
  for (const char* path : {"D:\\FULL", "C:\\BBS\\FULL.DAT"}) {
    SCOPED_TRACE(path);
    DosHandle handle = -1;
    ASSERT_EQ(Open(path, 0x02, handle), 0);
    std::size_t transferred = 9;
    EXPECT_EQ(DosWrite(handle, BytesOf("record"), transferred), 101);
    EXPECT_EQ(transferred, 0u);
    EXPECT_EQ(Close(handle), 0);
  }
}

// Run in a child process: a file-size limit of 12 bytes lets the host write
// only part of a record at byte 8, and nothing at all at byte 12.
bool WritesAreShortUnderASizeLimit() {
  ::signal(SIGXFSZ, SIG_IGN);
  ::rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 12;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  DosHandle handle = -1;
  if (DosOpen("C:\\BBS\\STATUS.DAT", 0x02, handle) != 0 || DosSeek(handle, 8) != 0) return false;
  std::size_t partial = 0;
  std::size_t none = 9;
  return DosWrite(handle, BytesOf("ABCDEFGH"), partial) == 101 && partial == 4 &&
         DosWrite(handle, BytesOf("IJ"), none) == 101 && none == 0;
}

TEST_F(FileTest, AWriteThatDoesNotFitWholeIsShort) {
  EXPECT_EXIT(std::exit(WritesAreShortUnderASizeLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), "01234567ABCD");
}

// Neither a FIFO, with or without a partner, nor a socket is a DOS file:
// every access is refused at once instead of waiting for the other end.
TEST_F(FileTest, FifosAndSocketsAreRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(OnC("bbs/ALONE.DAT").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(OnC("bbs/HELD.DAT").c_str(), 0644), 0);
  const int writer = ::open(OnC("bbs/HELD.DAT").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = OnC("bbs/SOCKET.DAT");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const char* name : {"C:\\BBS\\ALONE.DAT", "C:\\BBS\\HELD.DAT", "C:\\BBS\\SOCKET.DAT"}) {
    for (const std::uint8_t mode : {0x00, 0x01, 0x02, 0x42}) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
      DosHandle handle = -1;
      EXPECT_EQ(Open(name, mode, handle), 5);
      EXPECT_EQ(handle, -1);
    }
  }
  ::close(writer);
  ::close(listener);
  // A character device is a DOS file.
  DosHandle handle = -1;
  ASSERT_EQ(::symlink("/dev/null", OnC("bbs/NUL.DAT").c_str()), 0);
  EXPECT_EQ(Open("C:\\BBS\\NUL.DAT", 0x02, handle), 0);
}

// A fault planned by handle hits that handle only, at its nth call; a cut
// write really moves its first bytes, as a full disk does.
TEST_F(FileTest, AFaultPlannedForAHandleHitsItsNthCall) {
  const DosMachine saved = Machine;
  DosHandle other = -1;
  DosHandle handle = -1;
  ASSERT_EQ(Open("C:\\BBS\\READONLY.DAT", 0x00, other), 0);
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x02, handle), 0);
  Machine.faults = FaultPlan{};
  Machine.faults.service = DosService::kWrite;
  Machine.faults.handle = handle;
  Machine.faults.nth = 2;
  Machine.faults.cutAfter = 2;
  std::size_t moved = 0;
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(DosRead(other, buffer, moved), 0);
  EXPECT_EQ(DosWrite(handle, BytesOf("AB"), moved), 0);
  EXPECT_EQ(DosWrite(handle, BytesOf("CDEF"), moved), 101);
  EXPECT_EQ(moved, 2u);
  EXPECT_EQ(DosWrite(handle, BytesOf("GH"), moved), 0);
  Machine.faults.service = DosService::kClose;
  Machine.faults.nth = 1;
  Machine.faults.calls = 0;
  Machine.faults.hostError = EIO;
  EXPECT_EQ(Close(handle), 162);
  // Closed all the same: the handle is gone.
  EXPECT_EQ(DosClose(handle), 6);
  Machine = saved;
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), "ABCDGH6789");
}

TEST_F(FileTest, HandlesThisLayerDidNotOpenAreBad) {
  DosHandle handle = -1;
  ASSERT_EQ(Open("C:\\BBS\\STATUS.DAT", 0x02, handle), 0);
  ASSERT_EQ(Close(handle), 0);
  std::array<std::uint8_t, 4> buffer{};
  std::size_t transferred = 0;
  std::uint32_t size = 0;
  // Closed, never opened, standard output (a host descriptor that is open,
  // but not a file of this layer), and out of range.
  for (DosHandle bad : {handle, -1, 1, 100000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DosRead(bad, buffer, transferred), 6);
    EXPECT_EQ(DosWrite(bad, BytesOf("x"), transferred), 6);
    EXPECT_EQ(DosSeek(bad, 0), 6);
    EXPECT_EQ(DosFileSize(bad, size), 6);
    EXPECT_EQ(DosClose(bad), 6);
  }
  EXPECT_EQ(ReadFileText(OnC("bbs/STATUS.DAT")), "0123456789");
}

TEST_F(FileTest, NoFreeHandleIsFour) {
  Map(3, "/dev");
  std::vector<DosHandle> handles;
  int result = 0;
  while (handles.size() < 1000) {
    DosHandle handle = -1;
    result = Open("D:\\NULL", 0x00, handle);
    if (result != 0) break;
    handles.push_back(handle);
  }
  EXPECT_EQ(result, 4);
  EXPECT_GT(handles.size(), 200u);
  for (DosHandle handle : handles) EXPECT_EQ(Close(handle), 0);
  DosHandle handle = -1;
  EXPECT_EQ(Open("D:\\NULL", 0x00, handle), 0);  // the freed handles are free again
}

int breakChecks = 0;
int keysFrom = -1;

// Stands in for the console's break check: after a few looks the operator
// types, so the read that waited can end.
void TypeAfterThreeChecks() {
  if (++breakChecks == 3) {
    EXPECT_EQ(::write(keysFrom, "k", 1), 1);
  }
}

// A device that sends nothing keeps a read waiting; meanwhile the layer
// keeps looking for a break, so one that came just before the read began is
// not missed until the device speaks.
TEST_F(FileTest, ABreakIsLookedForWhileADeviceKeepsAReadWaiting) {
  int master = -1;
  DosHandle handle = -1;
  ASSERT_NO_FATAL_FAILURE(OpenTerminalDevice(master, handle));
  // Whole lines are what a terminal in its first modes hands over.
  termios modes{};
  ASSERT_EQ(::tcgetattr(handle, &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  ASSERT_EQ(::tcsetattr(handle, TCSANOW, &modes), 0);

  const DosMachine saved = Machine;
  breakChecks = 0;
  keysFrom = master;
  Machine.breakHandler = TypeAfterThreeChecks;
  std::array<std::uint8_t, 1> buffer{};
  std::size_t transferred = 0;
  EXPECT_EQ(DosRead(handle, buffer, transferred), 0);
  Machine = saved;
  EXPECT_EQ(buffer[0], 'k');
  EXPECT_GE(breakChecks, 3);
  ::close(master);
}

TEST_F(FileTest, SeekingADeviceThatCannotSeekFails) {
  // A terminal is a character device with no position.
  int master = -1;
  DosHandle handle = -1;
  ASSERT_NO_FATAL_FAILURE(OpenTerminalDevice(master, handle));
  ::close(master);
  EXPECT_EQ(DosSeek(handle, 0), 156);
  std::array<std::uint8_t, 1> buffer{};
  std::size_t transferred = 0;
  EXPECT_EQ(DosRead(handle, buffer, transferred), 100);  // the other end is gone: nothing comes
}

}  // namespace
}  // namespace qwk
