// Starts one program for the benchmark on the pseudo-terminal it runs on
// itself and writes into REPORTFILE "started PID MONOTONIC-NS" right before
// the fork, then "ended STATUS MAXRSS-KIB CPU-US" once the program has ended
// (CPU time in the program and in the kernel for it, in microseconds).
//
//   bench_spawn REPORTFILE PROGRAM [ARG...]
//
// The program inherits the terminal, the working directory and standard
// error that the driver's session gave this one.
//
// It is linked statically and starts small, because Linux counts the memory of
// the process that forks a program into the program's peak resident memory:
// started straight from the driver, which holds a whole board file, every
// program would seem as large as the driver.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace qwk::bench {
namespace {

int report = -1;

void Report(const char* format, long first, long long second, long long third = 0) {
  char line[128];
  const int size = std::snprintf(line, sizeof line, format, first, second, third);
  if (size > 0) [[maybe_unused]]
    const ssize_t ignored = ::write(report, line, size);
}

int Main(int argc, char** argv) {
  if (argc < 3) return 2;
  report = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (report < 0) return 1;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    ::execve(argv[2], argv + 2, environ);
    ::_exit(127);
  }
  Report("started %ld %lld %lld\n", static_cast<long>(pid),
         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const auto microseconds = [](const timeval& span) {
    return static_cast<long long>(span.tv_sec) * 1000000LL + span.tv_usec;
  };
  Report("ended %ld %lld %lld\n", static_cast<long>(status),
         static_cast<long long>(usage.ru_maxrss),
         microseconds(usage.ru_utime) + microseconds(usage.ru_stime));
  return 0;
}

}  // namespace
}  // namespace qwk::bench

int main(int argc, char** argv) {
  return qwk::bench::Main(argc, argv);
}
