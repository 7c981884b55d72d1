// The file layer of the database drivers: every byte a driver reads or writes in a
// table, memo or index file goes through one table of functions, CvDbIo, in the manner
// of a virtual file system. The default table works on the host (share modes and
// byte-range locks of platform/filelock.h, positioned reads and writes); tests put a
// table of their own in front of it to make the Nth write short, fail, or stop the
// process there (a crash), see CvDbFault below.
//
// Offsets are absolute (positioned transfers: there is no file position). Every call
// answers 0 or an errno; transfers answer the byte count through *done, which is short
// only at the end of the file (reads) or together with an error (writes).
//
//   CvDbFile* f = nullptr;
//   if (int e = cv_dbOpen("T1.DBF", CV_DB_WRITE | CV_DB_SHARED, &f)) ...error e...
//   size_t n = 0;
//   int e = cv_dbWrite(f, buffer, 35, offset, &n);   // e != 0 or n != 35: not written
//   cv_dbClose(f);
#pragma once

#include <cstddef>
#include <cstdint>

struct CvDbIo;

// An open file of the layer. Implementations extend it; io is the table the file was
// opened through (a table installed later does not take over files opened before).
struct CvDbFile {
  const CvDbIo* io;
};

// Open flags.
enum : unsigned {
  CV_DB_READ = 0,          // read only
  CV_DB_WRITE = 1,         // read and write
  CV_DB_SHARED = 2,        // deny nothing to other opens; without it: deny read and write
  CV_DB_CREATE = 4,        // create the file (emptied when it exists, once the share check passed)
};

struct CvDbIo {
  // Opens the program file name (platform/path.h rules); *file receives the open file.
  int (*open)(const char* name, unsigned flags, CvDbFile** file);
  int (*close)(CvDbFile* file);
  int (*read)(CvDbFile* file, void* buffer, size_t count, uint64_t offset, size_t* done);
  int (*write)(CvDbFile* file, const void* buffer, size_t count, uint64_t offset, size_t* done);
  int (*truncate)(CvDbFile* file, uint64_t size);
  int (*sync)(CvDbFile* file);  // data and size reach the disk
  // Byte-range lock (lock true) or unlock, never waiting: EACCES when the range is held
  // by another open, or overlaps a range this open holds.
  int (*lock)(CvDbFile* file, uint64_t start, uint64_t length, bool lock);
  int (*size)(CvDbFile* file, uint64_t* size);
  // Deletes the file; EBUSY when an open of this layer (any process) holds it.
  int (*remove)(const char* name);
  // Renames; EBUSY when either name is held by an open of this layer.
  int (*rename)(const char* from, const char* to);
  // Puts the file from in the place of to, in one step, for a caller that holds to
  // exclusively and replaces it (to may be open; a symbolic link to is followed, and
  // from takes to's permissions). from must be on to's file system.
  int (*replace)(const char* from, const char* to);
};

// The table new files are opened through, and the host's own.
const CvDbIo* cv_dbIo();
const CvDbIo* cv_dbIoHost();
// Installs a table (none: the host's); answers the one installed before.
const CvDbIo* cv_dbIoSet(const CvDbIo* io);

inline int cv_dbOpen(const char* name, unsigned flags, CvDbFile** file) { return cv_dbIo()->open(name, flags, file); }
inline int cv_dbClose(CvDbFile* file) { return file->io->close(file); }
inline int cv_dbRead(CvDbFile* f, void* buffer, size_t count, uint64_t offset, size_t* done) {
  return f->io->read(f, buffer, count, offset, done);
}
inline int cv_dbWrite(CvDbFile* f, const void* buffer, size_t count, uint64_t offset, size_t* done) {
  return f->io->write(f, buffer, count, offset, done);
}
inline int cv_dbTruncate(CvDbFile* f, uint64_t size) { return f->io->truncate(f, size); }
inline int cv_dbSync(CvDbFile* f) { return f->io->sync(f); }
inline int cv_dbLock(CvDbFile* f, uint64_t start, uint64_t length, bool lock) {
  return f->io->lock(f, start, length, lock);
}
inline int cv_dbSize(CvDbFile* f, uint64_t* size) { return f->io->size(f, size); }
inline int cv_dbRemove(const char* name) { return cv_dbIo()->remove(name); }
inline int cv_dbRename(const char* from, const char* to) { return cv_dbIo()->rename(from, to); }
inline int cv_dbReplace(const char* from, const char* to) { return cv_dbIo()->replace(from, to); }

// Whole transfers: 0 when all count bytes moved, else the errno (EIO for a short read
// at the end of the file or a write that stopped short without one).
int cv_dbReadAll(CvDbFile* f, void* buffer, size_t count, uint64_t offset);
int cv_dbWriteAll(CvDbFile* f, const void* buffer, size_t count, uint64_t offset);

// ---- fault injection ----
// A table in front of the current one that counts the writes (write and truncate calls
// of files opened while it is installed, and replace calls, from 1) and does something
// to the Nth:
//   Short  writes only `keep` bytes of it and answers ENOSPC (a full disk);
//   Fail   writes nothing and answers EIO;
//   Crash  writes `keep` bytes of it, then ends the process at once with _exit(exitCode),
//          leaving the files as a crash of the program would (the host keeps what was
//          written; locks go with the process).
// A truncation or a replace counts as a write; keep does not apply to it (Short and
// Fail make it fail with EIO, Crash stops before it). The environment variable
// CV_DBIO_FAULT installs one when the database layer starts: "short@N[+K]",
// "fail@N", "crash@N[+K]" (K the bytes kept, default 0), or "count", which installs
// no fault and writes "dbio writes: N" on the standard error at shutdown.
struct CvDbFault {
  enum class Kind : uint8_t { None, Short, Fail, Crash };
  Kind kind = Kind::None;
  uint64_t at = 0;
  uint32_t keep = 0;
  int exitCode = 86;
};
constexpr int CV_DBFAULT_EXIT = 86;

void cv_dbFaultInstall(const CvDbFault& fault);
void cv_dbFaultRemove();
uint64_t cv_dbFaultWrites();   // writes counted since the last install
bool cv_dbFaultHit();          // whether the fault has been applied
// Reads CV_DBIO_FAULT (see above); called once by the database layer's start-up.
void cv_dbFaultFromEnvironment();
void cv_dbFaultReport();       // the "count" line, at shutdown
