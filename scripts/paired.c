/* Wall time of two commands run in pairs, alternating which goes first,
 * each started and waited for as hyperfine does (standard output to
 * /dev/null): the median of each, and the median of the pairs' ratios
 * (first command over second), which a busy machine disturbs far less than
 * either median alone.
 *
 *   paired PAIRS WARMUP COMMAND_A... -- COMMAND_B...
 */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static double run(char **argv, posix_spawn_file_actions_t *actions) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], actions, NULL, argv, environ) != 0) {
    perror(argv[0]);
    exit(1);
  }
  int status;
  waitpid(pid, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "%s failed\n", argv[0]);
    exit(1);
  }
  return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return (x > y) - (x < y);
}

static double quantile(double *values, int count, double q) {
  qsort(values, (size_t)count, sizeof *values, by_value);
  return values[(int)(q * (count - 1) + 0.5)];
}

int main(int argc, char **argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: paired PAIRS WARMUP COMMAND_A... -- COMMAND_B...\n");
    return 2;
  }
  int pairs = atoi(argv[1]), warmup = atoi(argv[2]);
  char **a = argv + 3, **b = NULL;
  for (int i = 3; i < argc; ++i) {
    if (strcmp(argv[i], "--") == 0) {
      argv[i] = NULL;
      b = argv + i + 1;
    }
  }
  if (!b || !*b || pairs < 1) return 2;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  for (int i = 0; i < warmup; ++i) {
    run(a, &actions);
    run(b, &actions);
  }
  double *ta = malloc(sizeof(double) * (size_t)pairs), *tb = malloc(sizeof(double) * (size_t)pairs),
         *ratio = malloc(sizeof(double) * (size_t)pairs);
  for (int i = 0; i < pairs; ++i) {
    if (i % 2 == 0) {
      ta[i] = run(a, &actions);
      tb[i] = run(b, &actions);
    } else {
      tb[i] = run(b, &actions);
      ta[i] = run(a, &actions);
    }
    ratio[i] = ta[i] / tb[i];
  }
  double ra = quantile(ta, pairs, 0.5), rb = quantile(tb, pairs, 0.5);
  double r25 = quantile(ratio, pairs, 0.25), r50 = quantile(ratio, pairs, 0.5), r75 = quantile(ratio, pairs, 0.75);
  printf("%.3f %.3f %.3f %.3f %.3f\n", ra * 1e3, rb * 1e3, r50, r25, r75);
  return 0;
}
