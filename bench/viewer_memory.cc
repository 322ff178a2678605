// qwkinfo's peak memory and time against the size of MBOARDS.DAT: the
// viewer reads and shows the boards one at a time, so its memory must be the
// same for one board and for millions, and its time must grow with the
// records alone.
//
//   viewer_memory --qwkinfo BIN --sites DIR
//
// makes a board of 1 record and one of 4,000,000 records (2 GB; all but the
// first twelve a hole of zeros, so the file costs no memory where DIR is a
// tmpfs) under DIR, runs the report, --json and --check on each with the
// output to /dev/null, and prints a Markdown table of the peak resident set
// (ru_maxrss from wait4) and the time on the clock.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/board_rec.h"
#include "store/status_rec.h"
#include "tools/sample_board.h"

namespace qwk::bench {
namespace {

constexpr std::uint64_t kRecordCounts[] = {1, 4000000};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "viewer_memory: %s\n", message.c_str());
  std::exit(1);
}

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written <= 0) Fail("cannot write a board file");
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

// DIR/BBS with the sample's STATUS.DAT (it places the boards in C:\BBS\) and
// an MBOARDS.DAT of `records` whole records.
std::string MakeSite(const std::string& sites, std::uint64_t records) {
  const std::string root = sites + "/viewer-" + std::to_string(records);
  const std::string board = root + "/BBS";
  std::filesystem::create_directories(board);
  const StatusRec status = MakeSampleStatus();
  int fd = ::open((board + "/STATUS.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot make " + board + "/STATUS.DAT");
  WriteAll(fd, status.bytes.data(), status.bytes.size());
  ::close(fd);
  fd = ::open((board + "/MBOARDS.DAT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot make " + board + "/MBOARDS.DAT");
  const std::vector<BoardRec> samples = MakeSampleBoards();
  for (std::uint64_t i = 0; i < records && i < samples.size(); ++i)
    WriteAll(fd, samples[i].bytes.data(), samples[i].bytes.size());
  if (::ftruncate(fd, static_cast<off_t>(records * kBoardRecSize)) != 0)
    Fail("cannot make a board file of " + std::to_string(records) + " records");
  ::close(fd);
  return root;
}

struct Run {
  long peakKiB = 0;
  double seconds = 0;
};

Run RunViewer(const std::string& qwkinfo, const std::string& root,
              const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) Fail("cannot fork");
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (::chdir((root + "/BBS").c_str()) != 0) ::_exit(126);
    ::setenv("QWKCONV_DRIVES", ("C=" + root).c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(qwkinfo.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(qwkinfo.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) Fail("lost the viewer");
  const auto end = std::chrono::steady_clock::now();
  // The board of zeros has boards without a QWK name: the check says so.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 2) {
    Fail("qwkinfo ended with status " + std::to_string(status) + " on " + root);
  }
  return {usage.ru_maxrss, std::chrono::duration<double>(end - start).count()};
}

int Main(int argc, char** argv) {
  std::string qwkinfo;
  std::string sites;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--qwkinfo") {
      qwkinfo = argv[i + 1];
    } else if (name == "--sites") {
      sites = argv[i + 1];
    } else {
      Fail("unknown option " + name);
    }
  }
  if (qwkinfo.empty() || sites.empty()) Fail("usage: viewer_memory --qwkinfo BIN --sites DIR");
  qwkinfo = std::filesystem::absolute(qwkinfo).string();

  const std::vector<std::pair<const char*, std::vector<std::string>>> forms = {
      {"report", {}}, {"--json", {"--json"}}, {"--check", {"--check"}}};
  std::printf("### qwkinfo against the size of MBOARDS.DAT\n\n");
  std::printf(
      "one run each, output to /dev/null: peak resident memory (ru_maxrss from wait4, KiB) "
      "and time on the clock (s); the large file is 2 GB\n\n");
  std::printf("| records |");
  for (const auto& form : forms) std::printf(" %s KiB | %s s |", form.first, form.first);
  std::printf("\n|---:|");
  for (std::size_t i = 0; i < forms.size(); ++i) std::printf("---:|---:|");
  std::printf("\n");
  for (const std::uint64_t records : kRecordCounts) {
    std::fprintf(stderr, "bench: qwkinfo on %llu records\n",
                 static_cast<unsigned long long>(records));
    const std::string root = MakeSite(sites, records);
    std::printf("| %llu |", static_cast<unsigned long long>(records));
    for (const auto& form : forms) {
      const Run run = RunViewer(qwkinfo, root, form.second);
      std::printf(" %ld | %.3f |", run.peakKiB, run.seconds);
    }
    std::printf("\n");
    std::filesystem::remove_all(root);
  }
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}
