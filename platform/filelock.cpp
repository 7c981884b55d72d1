// Open files of the file layer: share modes and byte-range locks (open-file-description
// locks, non-blocking, 64-bit offsets).
#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

struct Range {
  uint64_t start, length;
};

struct OpenFile {
  bool open = false;
  int access = 0;            // what the program asked for: 0 read, 1 write, 2 both
  std::vector<Range> locks;  // ranges this open holds, in locking order
};

// Indexed by descriptor. Bookkeeping of the platform layer, below the memory manager.
std::vector<OpenFile> s_files;

// Marker bytes: an open holds a read lock on the marker of each access it has and of each
// access it denies; a new open tests the opposite markers with F_OFD_GETLK.
enum Marker : uint64_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

int setLock(int fd, short type, uint64_t start, uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  return (errno == EAGAIN || errno == EACCES) ? EACCES : errno;
}

// Whether another open holds a lock on the marker (our own open's locks never conflict).
bool markerHeld(int fd, Marker marker) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(CV_LOCK_RESERVED + marker);
  fl.l_len = 1;
  fl.l_pid = 0;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Takes the share markers of an open, then checks the others' markers. Taking first and
// checking afterwards means two racing opens can both fail, never both succeed.
int acquireShare(int fd, int access, CvShare share) {
  const bool reads = access != 1;
  const bool writes = access != 0;
  const bool denyRead = share == CvShare::Exclusive || share == CvShare::DenyRead;
  const bool denyWrite = share == CvShare::Exclusive || share == CvShare::DenyWrite;
  const bool mine[4] = {reads, writes, denyRead, denyWrite};
  for (uint64_t m = 0; m < 4; ++m) {
    if (!mine[m]) continue;
    if (int e = setLock(fd, F_RDLCK, CV_LOCK_RESERVED + m, 1)) return e == EBADF ? 0 : e;
  }
  if ((reads && markerHeld(fd, kDeniesRead)) || (writes && markerHeld(fd, kDeniesWrite)) ||
      (denyRead && markerHeld(fd, kHasRead)) || (denyWrite && markerHeld(fd, kHasWrite)))
    return EACCES;
  return 0;
}

}  // namespace

int cv_fileOpen(const char* hostName, int access, CvShare share, bool create, bool truncate,
                bool exclusiveNew, bool readOnlyFile, int* error) {
  int flags = O_CLOEXEC;
  if (create) flags |= O_CREAT;
  if (truncate) flags |= O_TRUNC;
  if (exclusiveNew) flags |= O_EXCL;
  const mode_t mode = readOnlyFile ? 0444 : 0666;
  // A truncating create must not empty a file that another open denies writing to:
  // open without O_TRUNC first, check the shares, then truncate.
  // The descriptor is opened for reading and writing whenever the host permits it, so
  // that every open can hold both kinds of lock; the layer enforces the asked access.
  const int asked = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  int fd = ::open(hostName, (flags & ~O_TRUNC) | O_RDWR, mode);
  if (fd < 0 && (errno == EACCES || errno == EISDIR || errno == EROFS || errno == ETXTBSY) &&
      asked != O_RDWR)
    fd = ::open(hostName, (flags & ~O_TRUNC) | asked, mode);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // Folders are not files of the layer.
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = EISDIR;
    return -1;
  }
  if (int e = acquireShare(fd, access, share)) {
    ::close(fd);
    *error = e;
    return -1;
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    *error = errno;
    ::close(fd);
    return -1;
  }
  if (static_cast<size_t>(fd) >= s_files.size()) s_files.resize(fd + 1);
  s_files[fd].open = true;
  s_files[fd].access = access;
  s_files[fd].locks.clear();
  *error = 0;
  return fd;
}

bool cv_fileKnown(int fd) {
  return fd >= 0 && static_cast<size_t>(fd) < s_files.size() && s_files[fd].open;
}

int cv_fileAccess(int fd) { return cv_fileKnown(fd) ? s_files[fd].access : -1; }

int cv_fileClose(int fd) {
  if (!cv_fileKnown(fd)) return EBADF;
  s_files[fd].open = false;
  std::vector<Range>().swap(s_files[fd].locks);
  // close() releases the open's locks with the last descriptor of the description.
  return ::close(fd) == 0 ? 0 : errno;
}

bool cv_fileInUse(const char* hostName) {
  int fd = ::open(hostName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = false;
  for (uint64_t m = 0; m < 4 && !held; ++m) held = markerHeld(fd, static_cast<Marker>(m));
  ::close(fd);
  return held;
}

int cv_fileLock(int fd, uint64_t start, uint64_t length, bool lock) {
  if (!cv_fileKnown(fd)) return EBADF;
  if (length == 0 || start >= CV_LOCK_RESERVED || length > CV_LOCK_RESERVED - start) return EINVAL;
  auto& held = s_files[fd].locks;
  if (lock) {
    for (const Range& r : held)
      if (start < r.start + r.length && r.start < start + length) return EACCES;
    int e = setLock(fd, F_WRLCK, start, length);
    // A read-only open cannot hold a write lock on the host; it takes a read lock,
    // which still keeps writers' locks out.
    if (e == EBADF) e = setLock(fd, F_RDLCK, start, length);
    if (e) return e;
    held.push_back({start, length});
    return 0;
  }
  auto it = std::find_if(held.begin(), held.end(),
                         [&](const Range& r) { return r.start == start && r.length == length; });
  if (it == held.end()) return EINVAL;
  if (int e = setLock(fd, F_UNLCK, start, length)) return e;
  held.erase(it);
  return 0;
}
