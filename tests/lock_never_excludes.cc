// A test double for the kernel's byte-range lock, linked into
// vestrel_without_lock with --wrap=fcntl: every open-file-description lock
// is answered "granted" and none is taken, so that the mixed-node test can
// show what the lock prevents.
#include <fcntl.h>

#include <cstdarg>

extern "C" int __real_fcntl(int fd, int command, ...);

extern "C" int __wrap_fcntl(int fd, int command, ...) {
  va_list rest;
  va_start(rest, command);
  void* argument = va_arg(rest, void*);
  va_end(rest);
  if (command == F_OFD_SETLK || command == F_OFD_SETLKW) return 0;
  return __real_fcntl(fd, command, argument);
}
