// The file layer over POSIX: handles, the process-wide file-error code, names.
#include "runtime/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/filelock.h"
#include "platform/path.h"
#include "vm/memory.h"
#include "vm/set.h"

namespace {

// Turns the program's file requests into POSIX calls on plain descriptors and reports failures
// through one shared code, s_error. Names given by callers are translated by hostName before the
// host sees them; opening, closing and locking go through the cv_file functions, while reads,
// writes and seeks use the descriptor directly after a check with usable. A successful call stores
// 0 over an earlier failure, so a caller must read the code before its next file call, or save and
// restore it as CURDIR does. The split and merge functions and the search path list serve
// cv_spFile, which builds candidate names and tests each with cv_fsFile.
uint16_t s_error = 0;
// Owned by this list head: cv_fsSetSearchPath frees the old nodes before it builds new ones, so a
// pointer from cv_fsSearchPath is dead after the next set.
CvPathNode* s_searchPath = nullptr;

constexpr uint16_t kCodeBadHandle = 6;   // a failed close reporting EBADF
constexpr uint16_t kCodeSeek = 25;       // a failed seek reporting EINVAL

void setErrno(int e) { s_error = static_cast<uint16_t>(e); }

// Host name of a program name; on failure the code is set and false answered. None
// is the name a string holding a zero byte gives (cv_itemGetCName).
bool hostName(const char* name, std::string& host) {
  if (!name) {
    setErrno(EINVAL);
    return false;
  }
  if (int e = cv_pathHost(name, host)) {
    setErrno(e);
    return false;
  }
  return true;
}

// Descriptors the layer may use for transfers: its own opens and the standard three.
bool usable(CvFHandle h) { return cv_fileKnown(h) || (h >= 0 && h <= 2); }

// Access is 0 for reading, 1 for writing and 2 for both. Handles the file layer did not open, such
// as the standard three, have no recorded access and pass; the host then decides.
bool mayRead(CvFHandle h) { return !cv_fileKnown(h) || cv_fileAccess(h) != 1; }
bool mayWrite(CvFHandle h) { return !cv_fileKnown(h) || cv_fileAccess(h) != 0; }

// Only the bits under 0x70 choose the sharing; the two access bits are ignored here, and an
// unlisted combination falls back to DenyNone.
CvShare shareOf(uint16_t mode) {
  switch (mode & 0x70) {
    case CV_FO_EXCLUSIVE: return CvShare::Exclusive;
    case CV_FO_DENYWRITE: return CvShare::DenyWrite;
    case CV_FO_DENYREAD: return CvShare::DenyRead;
    case CV_FO_COMPAT: return CvShare::Compat;
    default: return CvShare::DenyNone;
  }
}

bool hasWildcard(const char* s) { return std::strpbrk(s, "*?") != nullptr; }

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Copies at most max characters and the NUL; answers the copy's length.
size_t copyCut(char* dest, const char* src, size_t max) {
  size_t n = std::min(std::strlen(src), max);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
  return n;
}

}  // namespace

uint16_t cv_fsError() { return s_error; }

void cv_fsSetError(uint16_t code) { s_error = code; }

CvFHandle cv_fsOpen(const char* name, uint16_t mode) {
  std::string host;
  if (!hostName(name, host)) return CV_FS_NONE;
  // The low two bits are the access, so 0, 1 and 2 are accepted and 3 is refused before anything
  // is opened. Mode 0x42, for example, gives access 2 and leaves 0x40 for shareOf.
  const int access = mode & 3;
  if (access == 3) {
    setErrno(EINVAL);
    return CV_FS_NONE;
  }
  int error = 0;
  CvFHandle h = cv_fileOpen(host.c_str(), access, shareOf(mode), false, false, false, false, &error);
  // Stored on success too, where error is still 0, so an older failure does not linger.
  setErrno(error);
  return h;
}

CvFHandle cv_fsCreate(const char* name, uint16_t attributes) {
  std::string host;
  if (!hostName(name, host)) return CV_FS_NONE;
  int error = 0;
  // Opened for reading and writing; an existing file of this name is emptied, which is why
  // __COPYFILE must rule out copying a file onto itself first.
  CvFHandle h = cv_fileOpen(host.c_str(), 2, CvShare::Compat, true, true, false,
                            (attributes & CV_FC_READONLY) != 0, &error);
  setErrno(error);
  return h;
}

// Draws random 24-bit numbers for the name until one is free, and answers the open handle. If name
// is given it receives the host path and needs room for CV_PATH_MAX + 1 characters; on failure it
// becomes the empty string and the code is 0xFFFF, whatever the host reported.
CvFHandle cv_fsCreateTemp(uint16_t attributes, char* name) {
  const char* folder = std::getenv("TMPDIR");
  if (!folder || !*folder) folder = "/tmp";
  std::random_device seed;
  std::mt19937 generator(seed());
  for (int attempt = 0; attempt < 998; ++attempt) {
    char candidate[CV_PATH_MAX + 1];
    int n = std::snprintf(candidate, sizeof candidate, "%s/cv%06x.tmp", folder,
                          static_cast<unsigned>(generator() & 0xFFFFFF));
    // snprintf answers the length it wanted, so a value at or above the buffer size means a cut
    // path. Another attempt would have the same length, so the loop ends.
    if (n < 0 || static_cast<size_t>(n) >= sizeof candidate) break;
    int error = 0;
    // O_EXCL: a name that exists already is never taken over.
    CvFHandle h = cv_fileOpen(candidate, 2, CvShare::Compat, true, false, true,
                              (attributes & CV_FC_READONLY) != 0, &error);
    if (h != CV_FS_NONE) {
      if (name) std::memcpy(name, candidate, static_cast<size_t>(n) + 1);
      s_error = 0;
      return h;
    }
    // Only a name collision is worth another draw; a missing or unwritable folder would fail the
    // same way each time.
    if (error != EEXIST) break;
  }
  if (name) name[0] = '\0';
  s_error = 0xFFFF;
  return CV_FS_NONE;
}

void cv_fsClose(CvFHandle handle) {
  int e = cv_fileClose(handle);
  // FCLOSE judges success by this code alone, so a clean close must leave 0 here.
  s_error = e == EBADF ? kCodeBadHandle : static_cast<uint16_t>(e);
}

// Repeats the system call until count bytes are moved, because read and write may handle fewer
// than asked. The answer can be short with code 0 (end of file) or short with a code set (an error
// after some bytes), so callers that care must look at both, as __COPYFILE does when it gets 0.
static uint32_t transfer(CvFHandle handle, void* buffer, uint32_t count, bool writing) {
  if (!usable(handle) || !(writing ? mayWrite(handle) : mayRead(handle))) {
    setErrno(EBADF);
    return 0;
  }
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = writing ? ::write(handle, static_cast<const char*>(buffer) + done, count - done)
                        : ::read(handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      // A signal interrupted the call before any byte moved; the same piece is tried again.
      if (errno == EINTR) continue;
      setErrno(errno);
      return done;
    }
    if (n == 0) break;  // end of file (reading) or nothing accepted (writing)
    done += static_cast<uint32_t>(n);
  }
  s_error = 0;
  return done;
}

uint32_t cv_fsRead(CvFHandle handle, void* buffer, uint32_t count) {
  return transfer(handle, buffer, count, false);
}

uint32_t cv_fsWrite(CvFHandle handle, const void* buffer, uint32_t count) {
  // A zero count cuts or extends nothing but the end: the file is truncated at the current
  // position. With 100 bytes and the position at 40, 40 bytes remain. The answer is 0 either way,
  // so only the error code tells success from failure.
  if (count == 0) {
    if (!usable(handle) || !mayWrite(handle)) {
      setErrno(EBADF);
      return 0;
    }
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(handle, at) != 0)
      setErrno(errno);
    else
      s_error = 0;
    return 0;
  }
  return transfer(handle, const_cast<void*>(buffer), count, true);
}

uint32_t cv_fsReadLarge(CvFHandle handle, void* buffer, uint32_t count) {
  return transfer(handle, buffer, count, false);
}

// Unlike cv_fsWrite, a count of 0 leaves the file's length alone, so MEMOWRIT can pass an empty
// text.
uint32_t cv_fsWriteLarge(CvFHandle handle, const void* buffer, uint32_t count) {
  return transfer(handle, const_cast<void*>(buffer), count, true);
}

uint64_t cv_fsSeek(CvFHandle handle, int64_t offset, uint16_t origin) {
  if (!usable(handle)) {
    setErrno(EBADF);
    return 0;
  }
  // Bit 2 is tested first, so an origin of 3 counts from the end.
  const int whence = (origin & 2) ? SEEK_END : (origin & 1) ? SEEK_CUR : SEEK_SET;
  // A position before the start is refused without moving: the code becomes 25 and the unchanged
  // position is answered.
  if (whence == SEEK_SET && offset < 0) {
    off_t at = ::lseek(handle, 0, SEEK_CUR);
    s_error = kCodeSeek;
    return at < 0 ? 0 : static_cast<uint64_t>(at);
  }
  off_t at = ::lseek(handle, static_cast<off_t>(offset), whence);
  if (at < 0) {
    s_error = errno == EINVAL ? kCodeSeek : static_cast<uint16_t>(errno);
    return 0;
  }
  s_error = 0;
  return static_cast<uint64_t>(at);
}

uint64_t cv_fsTell(CvFHandle handle) {
  if (!usable(handle)) {
    setErrno(EBADF);
    return 0;
  }
  off_t at = ::lseek(handle, 0, SEEK_CUR);
  if (at < 0) {
    setErrno(errno);
    return 0;
  }
  s_error = 0;
  return static_cast<uint64_t>(at);
}

bool cv_fsEof(CvFHandle handle) {
  struct stat st;
  off_t at = usable(handle) ? ::lseek(handle, 0, SEEK_CUR) : -1;
  // Failures answer true, so a loop that reads until the end stops on a bad or unseekable handle;
  // the code tells the two cases apart.
  if (at < 0 || ::fstat(handle, &st) != 0) {
    setErrno(usable(handle) ? errno : EBADF);
    return true;
  }
  s_error = 0;
  return at >= st.st_size;
}

bool cv_fsLock(CvFHandle handle, uint64_t start, uint64_t length, uint16_t mode) {
  if (mode != CV_FL_LOCK && mode != CV_FL_UNLOCK) {
    setErrno(EINVAL);
    return false;
  }
  int e = cv_fileLock(handle, start, length, mode == CV_FL_LOCK);
  setErrno(e);
  return e == 0;
}

void cv_fsCommit(CvFHandle handle) {
  if (!usable(handle)) {
    setErrno(EBADF);
    return;
  }
  setErrno(::fsync(handle) == 0 ? 0 : errno);
}

void cv_fsSetDevMode(CvFHandle handle, uint16_t) {
  // The host makes no difference between text and binary files.
  setErrno(usable(handle) ? 0 : EBADF);
}

int cv_fsDelete(const char* name) {
  std::string host;
  if (!hostName(name, host)) return -1;
  if (::unlink(host.c_str()) != 0) {
    setErrno(errno);
    return -1;
  }
  s_error = 0;
  return 0;
}

int cv_fsRename(const char* oldName, const char* newName) {
  std::string from, to;
  if (!hostName(oldName, from) || !hostName(newName, to)) return -1;
  // On POSIX an existing target file is replaced, not reported as an error.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    setErrno(errno);
    return -1;
  }
  s_error = 0;
  return 0;
}

// Shared by the folder functions: translates the name, runs the call and turns its errno into the
// code that folderCall returns to the program.
static bool pathCall(const char* name, int (*call)(const char*)) {
  std::string host;
  if (!hostName(name, host)) return false;
  if (call(host.c_str()) != 0) {
    setErrno(errno);
    return false;
  }
  s_error = 0;
  return true;
}

bool cv_fsMkDir(const char* name) {
  // The lambda fits mkdir's two arguments to pathCall's one; the process umask still removes bits
  // from 0777.
  return pathCall(name, [](const char* p) { return ::mkdir(p, 0777); });
}
bool cv_fsChDir(const char* name) { return pathCall(name, ::chdir); }
bool cv_fsRmDir(const char* name) { return pathCall(name, ::rmdir); }

// Wildcards count only in the last part of the name; folders before it are taken literally. Once
// the name is translated the code is 0, even when nothing is found, and a folder counts as a
// match.
bool cv_fsFile(const char* name) {
  std::string host;
  if (!name || !hostName(name, host)) return false;
  s_error = 0;
  const size_t slash = host.rfind('/');
  const std::string last = slash == std::string::npos ? host : host.substr(slash + 1);
  if (!hasWildcard(last.c_str())) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0;
  }
  // A match directly under the root has its slash at 0, where substr would give an empty folder
  // name.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.' && (!entry->d_name[1] || (entry->d_name[1] == '.' && !entry->d_name[2])))
      continue;
    if (cv_pathMatch(last.c_str(), entry->d_name)) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

bool cv_fsCurDir(int drive, char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  // Emptied before the drive check, since CURDIR returns the buffer without looking at the answer.
  buffer[0] = '\0';
  // Drives count from 1 here, with 0 for the current one, while cv_fsChDrv and cv_fsCurDrv count
  // from 0.
  if (drive != 0 && drive != CV_PATH_DRIVE + 1) {
    setErrno(ENODEV);
    return false;
  }
  std::string dir = cv_pathCurDir();
  copyCut(buffer, dir.c_str(), size - 1);
  s_error = 0;
  return true;
}

int cv_fsChDrv(int drive) {
  if (drive != CV_PATH_DRIVE) {
    s_error = 0xFFFF;
    return -1;
  }
  s_error = 0;
  return 0;
}

int cv_fsCurDrv() {
  s_error = 0;
  return CV_PATH_DRIVE;
}

bool cv_fsIsDrv(int drive) {
  s_error = 0;
  return drive == CV_PATH_DRIVE;
}

// Splits "C:\data\test.dbf" into path "C:\data\" (pathEnd is 8), name "test", ext ".dbf" and drive
// "C:"; the path keeps the drive. Absent parts are null, and ".cfg" has an ext but no name. The
// parts point into the block's own buffer, so the caller frees just the block, with cv_xfree.
CvFName* cv_fsFNameSplit(const char* name) {
  auto* parts = static_cast<CvFName*>(cv_xgrab(sizeof(CvFName)));
  parts->drive = parts->path = parts->name = parts->ext = nullptr;
  char text[256];
  const size_t len = copyCut(text, name ? name : "", 255);
  // Layout of buffer: path, name, ext, drive, each NUL-terminated; at most 2 * 255 + 4.
  char* out = parts->buffer;
  size_t pathEnd = 0;  // characters of the path part
  for (size_t i = len; i > 0; --i)
    if (isSeparator(text[i - 1])) {
      pathEnd = i;
      break;
    }
  if (pathEnd) {
    parts->path = out;
    std::memcpy(out, text, pathEnd);
    out[pathEnd] = '\0';
    out += pathEnd + 1;
  }
  const char* base = text + pathEnd;
  // Searched from the base name on, so a dot in a folder name is not taken for an extension.
  const char* dot = std::strrchr(base, '.');
  const size_t baseLen = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
  if (baseLen) {
    parts->name = out;
    std::memcpy(out, base, baseLen);
    out[baseLen] = '\0';
    out += baseLen + 1;
  }
  if (dot) {
    parts->ext = out;
    out += copyCut(out, dot, 255) + 1;
  }
  if (const char* colon = static_cast<const char*>(std::memchr(text, ':', pathEnd))) {
    const size_t driveLen = static_cast<size_t>(colon - text) + 1;
    parts->drive = out;
    std::memcpy(out, text, driveLen);
    out[driveLen] = '\0';
  }
  return parts;
}

// Joins path, name and ext, adding a backslash or dot only where missing: "data", "test" and "dbf"
// give "data\test.dbf". The drive field is not used, as the path already holds it. The target
// needs CV_PATH_MAX + 1 characters.
char* cv_fsFNameMerge(char* name, const CvFName* parts) {
  std::string result;
  if (parts->path) result = parts->path;
  const char* base = parts->name;
  if (base && (*base == '\\' || *base == '/')) ++base;
  const bool follows = (base && *base) || (parts->ext && *parts->ext);
  if (!result.empty() && !isSeparator(result.back()) && follows) result += '\\';
  if (base) result += base;
  if (parts->ext && *parts->ext) {
    if (parts->ext[0] != '.') result += '.';
    result += parts->ext;
  }
  // A cut name would designate another file: a name too long to join is empty.
  if (result.size() > CV_PATH_MAX) result.clear();
  copyCut(name, result.c_str(), CV_PATH_MAX);
  return name;
}

void cv_fsAddSearchPath(const char* text, CvPathNode** list) {
  if (!text || !list) return;
  // Walks to the last link first, so new folders are searched after those already listed.
  CvPathNode** tail = list;
  while (*tail) tail = &(*tail)->next;
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, ';');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    // Empty pieces are skipped: "a;;b" adds two nodes.
    if (n) {
      auto* node = static_cast<CvPathNode*>(cv_xgrab(sizeof(CvPathNode)));
      node->path = cv_xstrdup(p, n);
      node->next = nullptr;
      *tail = node;
      tail = &node->next;
    }
    p += n;
    if (*p == ';') ++p;
  }
}

void cv_fsFreeSearchPath(CvPathNode* list) {
  while (list) {
    CvPathNode* next = list->next;
    cv_xfree(list->path);
    cv_xfree(list);
    list = next;
  }
}

const CvPathNode* cv_fsSearchPath() { return s_searchPath; }

void cv_fsSetSearchPath(const char* text) {
  cv_fsFreeSearchPath(s_searchPath);
  s_searchPath = nullptr;
  if (text) cv_fsAddSearchPath(text, &s_searchPath);
}

// A name with a path is tested as it stands. Otherwise the default folder is tried first, then the
// search path in order, and the bare name only when no default folder is set. The first hit wins,
// and fullName, if given, receives it; on a miss it stays empty.
bool cv_spFile(const char* name, char* fullName) {
  if (fullName) fullName[0] = '\0';
  // A name the split would cut could find another file: it finds nothing.
  if (!name || !*name || std::strlen(name) > 255) return false;
  CvFName* parts = cv_fsFNameSplit(name);
  char candidate[CV_PATH_MAX + 1];
  bool found = false;
  auto tryPath = [&](const char* path) {
    CvFName probe = *parts;
    // The copy's pointers still point into the original's buffer, which stays alive.
    probe.path = path;
    cv_fsFNameMerge(candidate, &probe);
    return cv_fsFile(candidate);
  };
  if (parts->path) {
    copyCut(candidate, name, CV_PATH_MAX);
    found = cv_fsFile(candidate);
  } else {
    const char* defaultDir = cv_set.value[SETV_DEFAULTDIR].text;
    if (defaultDir) found = tryPath(defaultDir);
    for (const CvPathNode* node = s_searchPath; !found && node; node = node->next) found = tryPath(node->path);
    if (!found && !defaultDir) found = tryPath("");
  }
  cv_xfree(parts);
  if (found && fullName) copyCut(fullName, candidate, CV_PATH_MAX);
  return found;
}
