/* The least any program can do for a door-mode run: read the files it
 * reads, then replace and append to the files it writes, durably
 * (temporary file, write, fsync, rename; one fsync of each directory that
 * got a rename, after the last rename), and say so on standard output in
 * one write. What it writes is the last file it read over and over, so that
 * it moves as many bytes as the run it stands for.
 *
 *   floor OPERATION...
 *     read FILE           reads the whole file
 *     replace FILE BYTES  a new FILE of BYTES bytes
 *     append FILE BYTES   BYTES more at the end of FILE, synced
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char data[1 << 20];
static size_t data_size;
static char out[1 << 20];
static const char *renamed_in[64];
static int renamed_count;

static void die(const char *what) {
  perror(what);
  exit(1);
}

static void read_whole(const char *path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) die(path);
  data_size = 0;
  for (ssize_t got; (got = read(fd, data + data_size, sizeof data - data_size)) > 0;) data_size += (size_t)got;
  close(fd);
}

/* BYTES bytes of the last file read, over and over. */
static const char *bytes_of(const char *count, size_t *size) {
  *size = strtoul(count, NULL, 10);
  if (*size > sizeof out || data_size == 0) die("size");
  for (size_t done = 0; done < *size; done += data_size) {
    memcpy(out + done, data, *size - done < data_size ? *size - done : data_size);
  }
  return out;
}

static size_t directory_length(const char *path) {
  const char *slash = strrchr(path, '/');
  return slash ? (size_t)(slash - path) : 0;
}

static void note_rename_in(const char *path) {
  for (int i = 0; i < renamed_count; i++) {
    size_t length = directory_length(renamed_in[i]);
    if (length == directory_length(path) && strncmp(renamed_in[i], path, length) == 0) return;
  }
  if (renamed_count == (int)(sizeof renamed_in / sizeof *renamed_in)) die("directories");
  renamed_in[renamed_count++] = path;
}

static void replace(const char *path, const char *bytes, size_t size) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor", path);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) die(temporary);
  if (write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) die(temporary);
  if (rename(temporary, path) != 0) die(path);
  note_rename_in(path);
}

static void append(const char *path, const char *bytes, size_t size) {
  int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) die(path);
  if (write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) die(path);
}

static void sync_directory_of(const char *path) {
  char dir[4096];
  size_t length = directory_length(path);
  if (length == 0) strcpy(dir, ".");
  else snprintf(dir, sizeof dir, "%.*s", (int)length, path);
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) die(dir);
  close(fd);
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc;) {
    size_t size;
    if (strcmp(argv[i], "read") == 0 && i + 1 < argc) {
      read_whole(argv[i + 1]);
      i += 2;
    } else if (strcmp(argv[i], "replace") == 0 && i + 2 < argc) {
      const char *bytes = bytes_of(argv[i + 2], &size);
      replace(argv[i + 1], bytes, size);
      i += 3;
    } else if (strcmp(argv[i], "append") == 0 && i + 2 < argc) {
      const char *bytes = bytes_of(argv[i + 2], &size);
      append(argv[i + 1], bytes, size);
      i += 3;
    } else {
      fprintf(stderr, "usage: floor [read FILE | replace FILE BYTES | append FILE BYTES]...\n");
      return 2;
    }
  }
  for (int i = 0; i < renamed_count; i++) sync_directory_of(renamed_in[i]);

  static const char done[] = "Complete\n";
  return write(1, done, sizeof done - 1) == sizeof done - 1 ? 0 : 1;
}
