#pragma once

// A variable of kilobytes that a start touches at most at its head (a record
// kept whole, the console's output buffer). The linker lays variables out
// in an order of its own, and such buffers between the small ones spread
// the few variables a start writes over several pages, each a page fault
// of its own (some 3 µs of a 0.8 ms start). With GCC on x86-64 they go to
// the large-data section, which the linker places after every other
// variable; elsewhere the linker's order stands, at the cost of a few
// faults.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define QWK_LARGE_BUFFER [[gnu::section(".lbss")]]
#else
#define QWK_LARGE_BUFFER
#endif
