/* The least any program can do for a door-mode run: read the node file,
 * DOOR.SYS and the door list, then replace the list and both menus durably
 * (temporary file, write, fsync, rename, then one fsync of each directory
 * that got a rename). It writes the list back as it read it and each menu as
 * that many bytes of the list over and over, so that it moves as many bytes
 * as vestrel does, and says so on standard output in one write.
 *
 *   floor NODE_FILE DOOR_SYS LIST RIP_MENU RIP_BYTES TEXT_MENU TEXT_BYTES
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char list[1 << 20];
static char menu[1 << 20];
static char scratch[1 << 16];

static void die(const char *what) {
  perror(what);
  exit(1);
}

static size_t read_whole(const char *path, char *into, size_t room) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) die(path);
  size_t size = 0;
  for (ssize_t got; (got = read(fd, into + size, room - size)) > 0;) size += (size_t)got;
  close(fd);
  return size;
}

static void replace(const char *path, const char *bytes, size_t size) {
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.floor", path);
  int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) die(temporary);
  if (write(fd, bytes, size) != (ssize_t)size || fsync(fd) != 0 || close(fd) != 0) die(temporary);
  if (rename(temporary, path) != 0) die(path);
}

static void sync_directory_of(const char *path) {
  char dir[4096];
  snprintf(dir, sizeof dir, "%s", path);
  char *slash = strrchr(dir, '/');
  if (slash) *slash = '\0';
  else strcpy(dir, ".");
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) die(dir);
  close(fd);
}

static int same_directory(const char *a, const char *b) {
  const char *sa = strrchr(a, '/'), *sb = strrchr(b, '/');
  size_t la = sa ? (size_t)(sa - a) : 0, lb = sb ? (size_t)(sb - b) : 0;
  return la == lb && strncmp(a, b, la) == 0;
}

int main(int argc, char **argv) {
  if (argc != 8) {
    fprintf(stderr, "usage: floor NODE_FILE DOOR_SYS LIST RIP_MENU RIP_BYTES TEXT_MENU TEXT_BYTES\n");
    return 2;
  }
  const char *list_path = argv[3], *rip = argv[4], *text = argv[6];
  size_t rip_size = strtoul(argv[5], NULL, 10), text_size = strtoul(argv[7], NULL, 10);
  if (rip_size > sizeof menu || text_size > sizeof menu) die("menu size");

  read_whole(argv[1], scratch, sizeof scratch);
  read_whole(argv[2], scratch, sizeof scratch);
  size_t list_size = read_whole(list_path, list, sizeof list);
  if (list_size == 0) die("empty list");
  size_t menu_size = rip_size > text_size ? rip_size : text_size;
  for (size_t done = 0; done < menu_size; done += list_size) {
    memcpy(menu + done, list, menu_size - done < list_size ? menu_size - done : list_size);
  }

  replace(list_path, list, list_size);
  replace(rip, menu, rip_size);
  replace(text, menu, text_size);
  sync_directory_of(list_path);
  if (!same_directory(rip, list_path)) sync_directory_of(rip);
  if (!same_directory(text, list_path) && !same_directory(text, rip)) sync_directory_of(text);

  static const char done[] = "Complete\n";
  return write(1, done, sizeof done - 1) == sizeof done - 1 ? 0 : 1;
}
