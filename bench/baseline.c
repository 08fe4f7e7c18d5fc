/* The cheapest program that does a run's output as a run does it: for each
   PATH SIZE pair, a new file beside PATH gets SIZE bytes in one write, is
   flushed to the disk and renamed over PATH; then the directory is flushed.
   The paths are in the current directory. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static char bytes[65536];

int main(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    size_t size = (size_t)strtoul(argv[i + 1], NULL, 10);
    if (size > sizeof bytes) return 2;
    char beside[4096];
    if (snprintf(beside, sizeof beside, ".%s.new", argv[i]) >= (int)sizeof beside) return 2;
    int fd = open(beside, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    const char *p = bytes;
    while (size > 0) {
      ssize_t done = write(fd, p, size);
      if (done <= 0) return 1;
      p += done;
      size -= (size_t)done;
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(beside, argv[i]) != 0) return 1;
  }
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0 || close(dir) != 0) return 1;
  return 0;
}
