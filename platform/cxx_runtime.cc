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
// the language's own rules. The throw helpers that the library's inline
// code calls (a length or a position out of range, say) have the library's
// own, internal names: they are weak, so that a library that needs its own
// (a newer one, with a helper this file does not know) keeps them and the
// program still links, only larger; the tools test
// ProgramsCarryNoExceptionMachinery then says so.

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

// With `required`, a failure ends the process; without, it gives nullptr.
void* Allocate(std::size_t size, bool required = true) {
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
  if (memory == nullptr && required) Abandon("out of memory");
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
// The forms that give no pointer instead of failing (std::stable_sort's
// buffer takes one).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, false);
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
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  Release(memory);
}

// Each ends the process with its text, or with a word for what failed.
#define QWK_HELPER_WITH_TEXT(helper)                      \
  [[gnu::weak, noreturn]] void helper(const char* what) { \
    Abandon(what);                                        \
  }
#define QWK_HELPER_WITH_WORD(helper, word, ...)      \
  [[gnu::weak, noreturn]] void helper(__VA_ARGS__) { \
    Abandon(word);                                   \
  }

namespace std {

// The whole family the library's headers declare (bits/functexcept.h), not
// only the ones the programs call today: a call to any other would bring the
// library's own helpers, and with them all of the above, back.
QWK_HELPER_WITH_WORD(__throw_bad_exception, "bad exception")
QWK_HELPER_WITH_WORD(__throw_bad_alloc, "out of memory")
QWK_HELPER_WITH_WORD(__throw_bad_array_new_length, "bad array new length")
QWK_HELPER_WITH_WORD(__throw_bad_cast, "bad cast")
QWK_HELPER_WITH_WORD(__throw_bad_typeid, "bad typeid")
QWK_HELPER_WITH_WORD(__throw_bad_function_call, "bad function call")
QWK_HELPER_WITH_WORD(__throw_system_error, "system error", int)
QWK_HELPER_WITH_WORD(__throw_future_error, "future error", int)
QWK_HELPER_WITH_TEXT(__throw_logic_error)
QWK_HELPER_WITH_TEXT(__throw_domain_error)
QWK_HELPER_WITH_TEXT(__throw_invalid_argument)
QWK_HELPER_WITH_TEXT(__throw_length_error)
QWK_HELPER_WITH_TEXT(__throw_out_of_range)
QWK_HELPER_WITH_TEXT(__throw_runtime_error)
QWK_HELPER_WITH_TEXT(__throw_range_error)
QWK_HELPER_WITH_TEXT(__throw_overflow_error)
QWK_HELPER_WITH_TEXT(__throw_underflow_error)
QWK_HELPER_WITH_TEXT(__throw_ios_failure)
[[gnu::weak, noreturn]] void __throw_ios_failure(const char* what, int) {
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
