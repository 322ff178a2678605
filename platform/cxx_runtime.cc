// The few pieces of the C++ run-time library that the programs call, linked
// into each program in place of the library's own, which throw: the
// programs are built without exceptions, so a throw could only end in
// std::terminate, and the library's versions bring the whole exception
// machinery along (the unwinder, the exception pool that is allocated
// before main, the name demangler of the terminate handler), which every
// start then loads, relocates and pages in for nothing.
//
// Here a failure ends the process the same way, by SIGABRT after one line
// on standard error. The global allocation functions are replaceable by
// the language's own rules. The four helpers that the library's inline code
// calls when a length or a position is out of range are the library's own
// names: they are weak, so that a library that needs its own (a newer one
// that pulls its helpers in for another name) keeps them and the program
// still links, only larger.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void Abandon(const char* what) {
  char line[256];
  const int size = std::snprintf(line, sizeof line, "fatal: %s\n", what);
  if (size > 0) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, line,
                static_cast<std::size_t>(size) < sizeof line ? static_cast<std::size_t>(size)
                                                             : sizeof line - 1);
  }
  std::abort();
}

// The first allocations of a run come from a small block of the program's
// own, handed out in order and never reused: the start-up's few texts then
// cost no start of the C library's allocator, which takes host calls, a
// fresh heap and its pages before the first question. Once the block is
// used up, every allocation is the allocator's, so memory stays bounded.
constexpr std::size_t kStartBlockSize = 16 * 1024;
constexpr std::size_t kStartAlignment = alignof(std::max_align_t);
alignas(kStartAlignment) unsigned char startBlock[kStartBlockSize];
std::atomic<std::size_t> startBlockUsed{0};

bool InStartBlock(const void* memory) {
  const auto at = reinterpret_cast<std::uintptr_t>(memory);
  const auto start = reinterpret_cast<std::uintptr_t>(startBlock);
  return at >= start && at - start < kStartBlockSize;
}

void* Allocate(std::size_t size) {
  // Rounded up, so every piece keeps the block's alignment; 0 still takes
  // room, since each new must give a distinct pointer.
  if (size <= kStartBlockSize) {
    const std::size_t rounded =
        (std::max<std::size_t>(size, 1) + kStartAlignment - 1) & ~(kStartAlignment - 1);
    std::size_t used = startBlockUsed.load(std::memory_order_relaxed);
    while (rounded <= kStartBlockSize - used) {
      if (startBlockUsed.compare_exchange_weak(used, used + rounded, std::memory_order_relaxed)) {
        return startBlock + used;
      }
    }
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) Abandon("out of memory");
  return memory;
}

void Release(void* memory) {
  if (!InStartBlock(memory)) std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  Release(memory);
}
void operator delete[](void* memory) noexcept {
  Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  Release(memory);
}

namespace std {

[[gnu::weak, noreturn]] void __throw_bad_alloc() {
  Abandon("out of memory");
}
[[gnu::weak, noreturn]] void __throw_length_error(const char* what) {
  Abandon(what);
}
[[gnu::weak, noreturn]] void __throw_logic_error(const char* what) {
  Abandon(what);
}
[[gnu::weak, noreturn]] void __throw_out_of_range_fmt(const char* format, ...) {
  char what[200];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(what, sizeof what, format, arguments);
  va_end(arguments);
  Abandon(what);
}

}  // namespace std
