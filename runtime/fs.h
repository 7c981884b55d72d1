// The file layer: handle-based file calls over the host, one process-wide file-error
// code, file-name splitting and joining, and the search of the default directory and
// the search path.
//
// Every call sets the error code: 0 on success, else the host's error number of the
// failed call, with two replacements: a failed close reporting 9 is recorded as 6, a
// failed seek reporting 22 as 25. Names follow the rules of platform/path.h.
#pragma once

#include <cstddef>
#include <cstdint>

using CvFHandle = int;
constexpr CvFHandle CV_FS_NONE = -1;

// Open mode: access in the low bits plus one sharing value.
enum : uint16_t {
  CV_FO_READ = 0,
  CV_FO_WRITE = 1,
  CV_FO_READWRITE = 2,
  CV_FO_COMPAT = 0x00,
  CV_FO_EXCLUSIVE = 0x10,
  CV_FO_DENYWRITE = 0x20,
  CV_FO_DENYREAD = 0x30,
  CV_FO_DENYNONE = 0x40,
};

// Create attributes: bit 0 makes the new file read-only; other bits are ignored.
enum : uint16_t { CV_FC_NORMAL = 0, CV_FC_READONLY = 1 };

// Seek origins: 0 from the start, 1 from the current position, 2 from the end.
enum : uint16_t { CV_FS_SET = 0, CV_FS_RELATIVE = 1, CV_FS_END = 2 };

// Lock modes: 0 lock, 1 unlock; any other mode does nothing and fails.
enum : uint16_t { CV_FL_LOCK = 0, CV_FL_UNLOCK = 1 };

// Longest name the layer builds (joined names, the temporary name), without the NUL.
constexpr size_t CV_PATH_MAX = 259;

uint16_t cv_fsError();
void cv_fsSetError(uint16_t code);

// A name holding a zero byte reaches the calls below as none (cv_itemGetCName, vm/item.h):
// every call given none as a name fails with the code of an invalid name, EINVAL (22),
// and touches nothing.

CvFHandle cv_fsOpen(const char* name, uint16_t mode);
CvFHandle cv_fsCreate(const char* name, uint16_t attributes);  // truncates an existing file
// Creates a new file under a fresh temporary name (exclusively); name receives it
// (CV_PATH_MAX + 1 bytes). Failure answers -1 and sets the code to 0xFFFF (-1).
CvFHandle cv_fsCreateTemp(uint16_t attributes, char* name);
void cv_fsClose(CvFHandle handle);

// Counts are 32-bit. cv_fsWrite with a count of 0 truncates the file at the current
// position and answers 0; cv_fsWriteLarge with 0 writes nothing. Short transfers are
// continued until the count is done or the host reports an error or the end of file.
uint32_t cv_fsRead(CvFHandle handle, void* buffer, uint32_t count);
uint32_t cv_fsWrite(CvFHandle handle, const void* buffer, uint32_t count);
uint32_t cv_fsReadLarge(CvFHandle handle, void* buffer, uint32_t count);
uint32_t cv_fsWriteLarge(CvFHandle handle, const void* buffer, uint32_t count);

// New position; 0 on failure. A position before the start does not move: the current
// position is answered and the code set to 25.
uint64_t cv_fsSeek(CvFHandle handle, int64_t offset, uint16_t origin);
uint64_t cv_fsTell(CvFHandle handle);
bool cv_fsEof(CvFHandle handle);
// Byte-range lock or unlock (see platform/filelock.h); true when it succeeded.
bool cv_fsLock(CvFHandle handle, uint64_t start, uint64_t length, uint16_t mode);
void cv_fsCommit(CvFHandle handle);  // data and metadata reach the disk (fsync)
void cv_fsSetDevMode(CvFHandle handle, uint16_t mode);  // 1 binary, 2 text: files are binary

int cv_fsDelete(const char* name);                     // 0 or -1
int cv_fsRename(const char* oldName, const char* newName);  // 0 or -1
bool cv_fsMkDir(const char* name);
bool cv_fsChDir(const char* name);
bool cv_fsRmDir(const char* name);
bool cv_fsFile(const char* name);

// Drives: 0 is A. The host has the one drive C (2).
bool cv_fsCurDir(int drive, char* buffer, size_t size);  // drive 0 current, 1 A ...
int cv_fsChDrv(int drive);                               // 0, or -1 with the code -1
int cv_fsCurDrv();
bool cv_fsIsDrv(int drive);

// A split file name. Each part points into buffer or is none.
struct CvFName {
  const char* drive;  // up to and including ":"
  const char* path;   // up to and including the last "\", "/" or ":"
  const char* name;
  const char* ext;    // from the last "." of the name part, the dot included
  // Path, name and extension together hold at most 255 characters and three NULs; the
  // drive repeats the start of the path (up to 255 characters and a NUL).
  char buffer[2 * 256 + 8];
};
// Splits the name (at most 255 characters are taken). The record is cv_xgrab'd; the
// caller frees it with cv_xfree.
CvFName* cv_fsFNameSplit(const char* name);
// Joins the parts into name (CV_PATH_MAX + 1 bytes); answers name. Drive is not joined
// separately: it is part of the path. A result longer than CV_PATH_MAX is not cut: the
// name is left empty, which no file has.
char* cv_fsFNameMerge(char* name, const CvFName* parts);

// A search path: directories in order.
struct CvPathNode {
  char* path;  // cv_xgrab'd
  CvPathNode* next;
};
// Appends the ";"-separated directories of text to *list.
void cv_fsAddSearchPath(const char* text, CvPathNode** list);
void cv_fsFreeSearchPath(CvPathNode* list);
// The parsed search path of setting 6 (rebuilt by SET when the setting changes).
const CvPathNode* cv_fsSearchPath();
void cv_fsSetSearchPath(const char* text);  // none: free the list

// Finds the file as written when it has a path, else in the default directory and then
// in the search path; fullName (CV_PATH_MAX + 1 bytes, may be none) receives the name
// found, or "" when it was not found.
bool cv_spFile(const char* name, char* fullName);

// cv_getenv (the value of an environment variable) is the machine's: vm/startup.h.
