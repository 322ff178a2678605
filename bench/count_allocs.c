/* Counts the heap allocations of a program: preloaded into it by the
   benchmark, it stands in for the allocation functions, counts every call and
   passes it on to the C library's own allocator. At the end of the process
   the count is written as one decimal line to the file that the environment
   variable QWK_ALLOC_REPORT names. */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static unsigned long allocations;
static const char* report;

__attribute__((constructor)) static void StartCounting(void) {
  report = getenv("QWK_ALLOC_REPORT");
}

__attribute__((destructor)) static void ReportCount(void) {
  if (report == NULL) return;
  char line[32];
  const int size = snprintf(line, sizeof line, "%lu\n", allocations);
  const int fd = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (size > 0 && write(fd, line, (size_t)size) != size) {
    /* The benchmark finds no count and fails. */
  }
  close(fd);
}

void* malloc(size_t size) {
  ++allocations;
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  ++allocations;
  return __libc_realloc(block, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size) {
  ++allocations;
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  ++allocations;
  *block = __libc_memalign(alignment, size);
  return *block == NULL ? ENOMEM : 0;
}
