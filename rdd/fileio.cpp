// The database file layer on the host: opens with share modes (platform/filelock.h),
// positioned transfers, locks, and the table that is current.
#include "rdd/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/filelock.h"
#include "platform/path.h"
#include "runtime/fs.h"
#include "vm/memory.h"

namespace {

// Drivers reach the host functions through the io pointer of an open file, and these turn the
// handle back into its descriptor and answer 0 or an errno. Calls by name first translate the name
// with cv_pathHost, and leave their result with cv_fsSetError as well. s_current only decides
// which table opens new files and serves calls by name.
struct HostFile {
  CvDbFile base;
  int fd;
};

// The cast holds because base is the first member, so the CvDbFile pointer that hostOpen hands out
// is also the address of its HostFile.
int hostFd(CvDbFile* f) { return reinterpret_cast<HostFile*>(f)->fd; }

int hostOpen(const char* name, unsigned flags, CvDbFile** file) {
  *file = nullptr;
  std::string host;
  if (int e = cv_pathHost(name, host)) {
    cv_fsSetError(static_cast<uint16_t>(e));
    return e;
  }
  const bool create = (flags & CV_DB_CREATE) != 0;
  // Creating implies write access, even without CV_DB_WRITE.
  const int access = (flags & CV_DB_WRITE) || create ? 2 : 0;
  const CvShare share = (flags & CV_DB_SHARED) ? CvShare::DenyNone : CvShare::Exclusive;
  int error = 0;
  const int fd = cv_fileOpen(host.c_str(), access, share, create, create, false, false, &error);
  cv_fsSetError(static_cast<uint16_t>(error));
  // A failed open must not answer 0, or the caller would go on with a null *file.
  if (fd < 0) return error ? error : EIO;
  auto* f = static_cast<HostFile*>(cv_xgrab(sizeof(HostFile)));
  f->base.io = cv_dbIoHost();
  f->fd = fd;
  *file = &f->base;
  return 0;
}

int hostClose(CvDbFile* f) {
  const int e = cv_fileClose(hostFd(f));
  // The record is freed even when the close reports an error, so the handle is gone after either
  // result.
  cv_xfree(f);
  return e;
}

int hostRead(CvDbFile* f, void* buffer, size_t count, uint64_t offset, size_t* done) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(hostFd(f), static_cast<char*>(buffer) + got, count - got,
                              static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      *done = got;
      return errno;
    }
    // The end of the file is no error: asking for 100 bytes with 60 left reads 60, then 0, and
    // answers 0 with *done at 60. cv_dbReadAll turns that into EIO.
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  *done = got;
  return 0;
}

int hostWrite(CvDbFile* f, const void* buffer, size_t count, uint64_t offset, size_t* done) {
  size_t put = 0;
  while (put < count) {
    const ssize_t n = ::pwrite(hostFd(f), static_cast<const char*>(buffer) + put, count - put,
                               static_cast<off_t>(offset + put));
    if (n < 0) {
      if (errno == EINTR) continue;
      *done = put;
      return errno;
    }
    // A write that makes no progress would otherwise keep the loop going for good.
    if (n == 0) {
      *done = put;
      return EIO;
    }
    put += static_cast<size_t>(n);
  }
  *done = put;
  return 0;
}

int hostTruncate(CvDbFile* f, uint64_t size) {
  return ::ftruncate(hostFd(f), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int hostSync(CvDbFile* f) { return ::fsync(hostFd(f)) == 0 ? 0 : errno; }

int hostLock(CvDbFile* f, uint64_t start, uint64_t length, bool lock) {
  return cv_fileLock(hostFd(f), start, length, lock);
}

int hostSize(CvDbFile* f, uint64_t* size) {
  struct stat st;
  if (::fstat(hostFd(f), &st) != 0) {
    *size = 0;
    return errno;
  }
  *size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int hostRemove(const char* name) {
  std::string host;
  int e = cv_pathHost(name, host);
  if (!e) {
    // unlink and rename succeed on files that are open, so use has to be checked beforehand.
    if (cv_fileInUse(host.c_str()))
      e = EBUSY;
    else if (::unlink(host.c_str()) != 0)
      e = errno;
  }
  cv_fsSetError(static_cast<uint16_t>(e));
  return e;
}

int hostRename(const char* from, const char* to) {
  std::string a, b;
  int e = cv_pathHost(from, a);
  if (!e) e = cv_pathHost(to, b);
  if (!e) {
    if (cv_fileInUse(a.c_str()) || cv_fileInUse(b.c_str()))
      e = EBUSY;
    else if (::rename(a.c_str(), b.c_str()) != 0)
      e = errno;
  }
  cv_fsSetError(static_cast<uint16_t>(e));
  return e;
}

int hostReplace(const char* from, const char* to) {
  std::string a, b;
  int e = cv_pathHost(from, a);
  if (!e) e = cv_pathHost(to, b);
  if (!e) {
    char real[PATH_MAX];
    // rename would replace a symbolic link itself, so the link is resolved first; if that fails,
    // the name stays as it is.
    if (::realpath(b.c_str(), real)) b = real;
    struct stat st;
    // The mask drops the file type bits: 0100640 becomes 0640. Done before the rename, so the new
    // file appears under the name with its mode already set.
    if (::stat(b.c_str(), &st) == 0) ::chmod(a.c_str(), st.st_mode & 07777);
    if (::rename(a.c_str(), b.c_str()) != 0) e = errno;
  }
  cv_fsSetError(static_cast<uint16_t>(e));
  return e;
}

// Filled by position, so the order must match CvDbIo; hostRename and hostReplace share a
// signature, and swapping them would still compile.
constexpr CvDbIo kHost = {hostOpen, hostClose, hostRead,   hostWrite,  hostTruncate, hostSync,
                          hostLock, hostSize,  hostRemove, hostRename, hostReplace};

const CvDbIo* s_current = &kHost;

}  // namespace

const CvDbIo* cv_dbIo() { return s_current; }
const CvDbIo* cv_dbIoHost() { return &kHost; }

const CvDbIo* cv_dbIoSet(const CvDbIo* io) {
  const CvDbIo* before = s_current;
  s_current = io ? io : &kHost;
  return before;
}

int cv_dbReadAll(CvDbFile* f, void* buffer, size_t count, uint64_t offset) {
  size_t done = 0;
  const int e = cv_dbRead(f, buffer, count, offset, &done);
  if (e) return e;
  return done == count ? 0 : EIO;
}

int cv_dbWriteAll(CvDbFile* f, const void* buffer, size_t count, uint64_t offset) {
  size_t done = 0;
  const int e = cv_dbWrite(f, buffer, count, offset, &done);
  if (e) return e;
  return done == count ? 0 : EIO;
}
