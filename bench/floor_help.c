/* The floor of --help: a program linked only to the C library that writes a
   text to standard output with one write and ends. The text is its one
   argument, so it is always the very text the qwkconv being measured prints. */

#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const size_t size = strlen(argv[1]);
  return write(STDOUT_FILENO, argv[1], size) == (ssize_t)size ? 0 : 1;
}
