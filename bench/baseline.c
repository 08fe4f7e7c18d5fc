/* The cheapest program that does a run's output: for each PATH SIZE pair,
   create PATH and write SIZE bytes to it in one write. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static char bytes[65536];

int main(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    size_t size = (size_t)strtoul(argv[i + 1], NULL, 10);
    if (size > sizeof bytes) return 2;
    int fd = open(argv[i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    const char *p = bytes;
    while (size > 0) {
      ssize_t done = write(fd, p, size);
      if (done <= 0) return 1;
      p += done;
      size -= (size_t)done;
    }
    if (close(fd) != 0) return 1;
  }
  return 0;
}
