// A disk that fails under one folder, for a whole game run: loaded with LD_PRELOAD, it makes the
// system calls of the game fail there as a full disk or a read-only (or foreign-owned) folder
// would, with no root rights and no special file system. Everything outside the folder is left
// alone.
//   FAULTY_DISK_DIR=/abs/folder   FAULTY_DISK=full|read-only|denied   FAULTY_DISK_FREE=bytes (full)
// full: files can be made, but writes fail with ENOSPC once FAULTY_DISK_FREE bytes are written.
// read-only / denied: nothing can be made, changed, renamed or removed there (EROFS / EACCES).
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): the C library's switch for RTLD_NEXT
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum { kHealthy, kFull, kReadOnly, kDenied };
static int mode_ = -1;
static char dir_[4096];
static size_t dirLength_;
static long long free_;
static unsigned char onDisk_[65536];  // descriptors of files opened for writing in the folder

static void setUp(void) {
  if (mode_ >= 0) return;
  const char* dir = getenv("FAULTY_DISK_DIR");
  const char* kind = getenv("FAULTY_DISK");
  const char* room = getenv("FAULTY_DISK_FREE");
  mode_ = kHealthy;
  if (!dir || dir[0] != '/' || !kind || strlen(dir) + 2 > sizeof dir_) return;
  memcpy(dir_, dir, strlen(dir) + 1);  // it fits: measured above
  dirLength_ = strlen(dir_);
  while (dirLength_ > 1 && dir_[dirLength_ - 1] == '/') dir_[--dirLength_] = '\0';
  free_ = room ? atoll(room) : 0;
  mode_ = strcmp(kind, "full") == 0 ? kFull : strcmp(kind, "read-only") == 0 ? kReadOnly
          : strcmp(kind, "denied") == 0 ? kDenied : kHealthy;
}

static int inside(const char* path) {
  setUp();
  if (mode_ == kHealthy || !path || path[0] != '/') return 0;
  return strncmp(path, dir_, dirLength_) == 0 && (path[dirLength_] == '/' || path[dirLength_] == '\0');
}

static int refusal(void) { return mode_ == kDenied ? EACCES : EROFS; }

#define NEXT(name, type) static type next = 0; if (!next) next = (type)dlsym(RTLD_NEXT, name)

typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*CloseFn)(int);
typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef int (*MkdirFn)(const char*, mode_t);
typedef int (*RenameFn)(const char*, const char*);
typedef int (*UnlinkFn)(const char*);

// Every open goes through the system's openat (open(path) is openat(AT_FDCWD, path)).
static int openAt(int dirfd, const char* path, int flags, mode_t mode) {
  NEXT("openat", OpenAtFn);
  int writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  if (writing && inside(path) && mode_ != kFull) return errno = refusal(), -1;
  int fd = next(dirfd, path, flags, mode);
  if (fd >= 0 && fd < (int)sizeof onDisk_) onDisk_[fd] = writing && inside(path) && mode_ == kFull;
  return fd;
}

// `mode` names the variable the macro declares: it cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define MODE_ARG(flags, mode)            \
  mode_t mode = 0;                       \
  if ((flags) & (O_CREAT | O_TMPFILE)) { \
    va_list args;                        \
    va_start(args, flags);               \
    mode = va_arg(args, mode_t);         \
    va_end(args);                        \
  }
// NOLINTEND(bugprone-macro-parentheses)
int open(const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return openAt(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return openAt(AT_FDCWD, path, flags, mode);
}
int openat(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return openAt(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags, mode)
  return openAt(dirfd, path, flags, mode);
}

int close(int fd) {
  NEXT("close", CloseFn);
  if (fd >= 0 && fd < (int)sizeof onDisk_) onDisk_[fd] = 0;
  return next(fd);
}

ssize_t write(int fd, const void* data, size_t size) {
  NEXT("write", WriteFn);
  if (fd >= 0 && fd < (int)sizeof onDisk_ && onDisk_[fd]) {
    if (free_ <= 0) return errno = ENOSPC, -1;
    if ((long long)size > free_) size = (size_t)free_;
    ssize_t n = next(fd, data, size);
    if (n > 0) free_ -= n;
    return n;
  }
  return next(fd, data, size);
}

int mkdir(const char* path, mode_t mode) {
  NEXT("mkdir", MkdirFn);
  if (inside(path) && mode_ != kFull) {
    struct stat st;
    return errno = stat(path, &st) == 0 ? EEXIST : refusal(), -1;
  }
  return next(path, mode);
}

int rename(const char* from, const char* to) {
  NEXT("rename", RenameFn);
  if ((inside(from) || inside(to)) && mode_ != kFull) return errno = refusal(), -1;
  return next(from, to);
}

int unlink(const char* path) {
  NEXT("unlink", UnlinkFn);
  if (inside(path) && mode_ != kFull) return errno = refusal(), -1;
  return next(path);
}
