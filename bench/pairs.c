/* Times commands against a baseline command in pairs: each timed run of a
   command is paired with a run of the baseline right before or after it (the
   order drawn at random for every pair), so that load on the machine that
   changes over the measurement lands on both runs of a pair alike. Prints,
   for each command, the median of the per-pair time ratios and its spread:

     vxbench_pairs [-w WARMUP] [-n PAIRS] BASELINE ARG... [:: COMMAND ARG...]...

   Output, one line per COMMAND, in their order:
     median_ratio q1_ratio q3_ratio median_baseline_us median_command_us
   Every run has standard input, output and error on /dev/null and the
   current directory of this program; a run that does not exit with status 0
   stops the measurement (exit status 1). */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static posix_spawn_file_actions_t to_null;

/* One run of argv; its wall-clock time in seconds, or -1 when it failed. */
static double run_once(char **argv) {
  struct timespec start, end;
  pid_t pid;
  int status;
  clock_gettime(CLOCK_MONOTONIC, &start);
  if (posix_spawn(&pid, argv[0], &to_null, NULL, argv, environ) != 0) return -1;
  while (waitpid(pid, &status, 0) < 0) {
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

/* The q-quantile of sorted values, interpolated between neighbours. */
static double quantile(const double *sorted, size_t count, double q) {
  double at = q * (double)(count - 1);
  size_t low = (size_t)at;
  if (low + 1 >= count) return sorted[count - 1];
  return sorted[low] + (at - (double)low) * (sorted[low + 1] - sorted[low]);
}

static void usage(void) {
  fputs("usage: vxbench_pairs [-w WARMUP] [-n PAIRS] BASELINE ARG... [:: COMMAND ARG...]...\n", stderr);
  exit(2);
}

int main(int argc, char **argv) {
  long warmup = 50, pairs = 1000;
  int first = 1;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (strcmp(argv[first], "-w") == 0) {
      warmup = strtol(argv[first + 1], NULL, 10);
    } else if (strcmp(argv[first], "-n") == 0) {
      pairs = strtol(argv[first + 1], NULL, 10);
    } else {
      usage();
    }
    first += 2;
  }
  if (first >= argc || warmup < 0 || pairs < 1) usage();

  /* argv from `first` on: the baseline, then the commands, split at "::". */
  size_t groups = 1;
  for (int i = first; i < argc; ++i) groups += strcmp(argv[i], "::") == 0;
  char ***commands = calloc(groups, sizeof *commands);
  if (commands == NULL) return 1;
  commands[0] = &argv[first];
  for (int i = first, g = 1; i < argc; ++i) {
    if (strcmp(argv[i], "::") == 0) {
      argv[i] = NULL;
      commands[g++] = &argv[i + 1];
    }
  }
  for (size_t g = 0; g < groups; ++g) {
    if (commands[g][0] == NULL) usage();
  }
  size_t measured = groups - 1;
  if (measured == 0) usage();

  if (posix_spawn_file_actions_init(&to_null) != 0 ||
      posix_spawn_file_actions_addopen(&to_null, 0, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_addopen(&to_null, 1, "/dev/null", O_WRONLY, 0) != 0 ||
      posix_spawn_file_actions_addopen(&to_null, 2, "/dev/null", O_WRONLY, 0) != 0) {
    return 1;
  }

  size_t n = (size_t)pairs;
  double *ratios = malloc(measured * n * sizeof *ratios);
  double *base_times = malloc(measured * n * sizeof *base_times);
  double *times = malloc(measured * n * sizeof *times);
  if (ratios == NULL || base_times == NULL || times == NULL) return 1;
  srand((unsigned)time(NULL) ^ (unsigned)getpid());

  for (long round = -warmup; round < pairs; ++round) {
    for (size_t c = 0; c < measured; ++c) {
      int base_first = rand() & 1;
      double t_first = run_once(base_first ? commands[0] : commands[c + 1]);
      double t_second = run_once(base_first ? commands[c + 1] : commands[0]);
      if (t_first < 0 || t_second < 0) {
        fprintf(stderr, "vxbench_pairs: %s failed\n",
                t_first < 0 ? (base_first ? commands[0][0] : commands[c + 1][0])
                            : (base_first ? commands[c + 1][0] : commands[0][0]));
        return 1;
      }
      if (round < 0) continue;
      double base = base_first ? t_first : t_second, t = base_first ? t_second : t_first;
      size_t at = c * n + (size_t)round;
      base_times[at] = base;
      times[at] = t;
      ratios[at] = t / base;
    }
  }

  for (size_t c = 0; c < measured; ++c) {
    double *r = ratios + c * n, *b = base_times + c * n, *t = times + c * n;
    qsort(r, n, sizeof *r, by_value);
    qsort(b, n, sizeof *b, by_value);
    qsort(t, n, sizeof *t, by_value);
    printf("%.3f %.3f %.3f %.1f %.1f\n", quantile(r, n, 0.5), quantile(r, n, 0.25), quantile(r, n, 0.75),
           quantile(b, n, 0.5) * 1e6, quantile(t, n, 0.5) * 1e6);
  }
  return 0;
}
