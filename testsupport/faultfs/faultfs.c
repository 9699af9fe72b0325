/* A fault-injecting file layer for tests, preloaded into a program under test
 * (LD_PRELOAD=libaeris_faultfs.so). Files whose path contains the text of
 *   AERIS_FAULT_WRITE  fail every write, sync and close with "no space left on device";
 *   AERIS_FAULT_READ   fail every read with an I/O error (they still open);
 * everything else goes to the system as it is. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* g_fault holds the fault bits chosen at open for each descriptor below kMaxFd. A descriptor at or
   above it is never tracked, so its calls always pass straight through. The bits combine, so a
   path matching both texts gets 3 and fails both reads and writes. */
enum { kMaxFd = 65536, kNone = 0, kWriteFails = 1, kReadFails = 2 };
static unsigned char g_fault[kMaxFd];

/* The path is matched as a substring, exactly as the caller wrote it, without resolving it. An
   unset or empty variable matches nothing. For example, with AERIS_FAULT_WRITE=out.dbf and
   AERIS_FAULT_READ=tmp, "/tmp/out.dbf" gives 1|2 = 3. */
static int faultOf(const char* path)
{
    const char* w = getenv("AERIS_FAULT_WRITE");
    const char* r = getenv("AERIS_FAULT_READ");
    int f = kNone;
    if (path && w && *w && strstr(path, w)) f |= kWriteFails;
    if (path && r && *r && strstr(path, r)) f |= kReadFails;
    return f;
}

/* Only a successful open within range is recorded, and it overwrites whatever bits a reused
   descriptor number still had. The descriptor, or -1, is handed back unchanged. */
static int track(int fd, const char* path)
{
    if (fd >= 0 && fd < kMaxFd) g_fault[fd] = (unsigned char)faultOf(path);
    return fd;
}

static int fails(int fd, int what) { return fd >= 0 && fd < kMaxFd && (g_fault[fd] & what); }

/* Resolves the system's function once per wrapper and caches it in a function-local static.
   RTLD_NEXT skips this library, so the call does not loop back into the wrapper. */
#define REAL(name) static __typeof__(&name) real_##name; if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

/* The mode argument is present only with O_CREAT or O_TMPFILE. O_TMPFILE spans several bits, so
   the whole mask is compared. Without either flag nothing is read from the list and 0 is passed. */
static mode_t modeOf(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...)
{
    REAL(open);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return track(real_open(path, flags, mode), path);
}

int open64(const char* path, int flags, ...)
{
    REAL(open64);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return track(real_open64(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...)
{
    REAL(openat);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return track(real_openat(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...)
{
    REAL(openat64);
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return track(real_openat64(dir, path, flags, mode), path);
}

/* The bits are read and cleared before the real close, so a later open that reuses the number
   starts clean. The file is really closed even when ENOSPC is reported. */
int close(int fd)
{
    REAL(close);
    const int failing = fails(fd, kWriteFails);
    if (fd >= 0 && fd < kMaxFd) g_fault[fd] = kNone;
    const int r = real_close(fd);
    if (failing && r == 0) {
        errno = ENOSPC;
        return -1;
    }
    return r;
}

ssize_t write(int fd, const void* buf, size_t n)
{
    REAL(write);
    /* A zero-length write is not faulted and reaches the system. */
    if (fails(fd, kWriteFails) && n > 0) {
        errno = ENOSPC;
        return -1;
    }
    return real_write(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t off)
{
    REAL(pwrite);
    if (fails(fd, kWriteFails) && n > 0) {
        errno = ENOSPC;
        return -1;
    }
    return real_pwrite(fd, buf, n, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t off)
{
    REAL(pwrite64);
    if (fails(fd, kWriteFails) && n > 0) {
        errno = ENOSPC;
        return -1;
    }
    return real_pwrite64(fd, buf, n, off);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    REAL(writev);
    /* Unlike write, there is no length check here, so even an empty vector fails. */
    if (fails(fd, kWriteFails)) {
        errno = ENOSPC;
        return -1;
    }
    return real_writev(fd, iov, count);
}

int fsync(int fd)
{
    REAL(fsync);
    if (fails(fd, kWriteFails)) {
        errno = ENOSPC;
        return -1;
    }
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    if (fails(fd, kWriteFails)) {
        errno = ENOSPC;
        return -1;
    }
    return real_fdatasync(fd);
}

/* The file still opens. Every read of one or more bytes fails with EIO, while a zero-length read
   reaches the system. */
ssize_t read(int fd, void* buf, size_t n)
{
    REAL(read);
    if (fails(fd, kReadFails) && n > 0) {
        errno = EIO;
        return -1;
    }
    return real_read(fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t off)
{
    REAL(pread);
    if (fails(fd, kReadFails) && n > 0) {
        errno = EIO;
        return -1;
    }
    return real_pread(fd, buf, n, off);
}

ssize_t pread64(int fd, void* buf, size_t n, off_t off)
{
    REAL(pread64);
    if (fails(fd, kReadFails) && n > 0) {
        errno = EIO;
        return -1;
    }
    return real_pread64(fd, buf, n, off);
}
