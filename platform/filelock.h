// Open files of the file layer: share modes and byte-range locks on the host.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to one open of a
// file, so two opens of the same file in one process conflict as they would on the
// original platform, and closing a duplicate descriptor keeps them. Every call is
// non-blocking. Share modes are emulated with read locks on four marker bytes at the
// top of the 64-bit offset range, so that an exclusive open excludes other opens in this
// process and in others.
#pragma once

#include <cstdint>

enum class CvShare : uint8_t { Compat, Exclusive, DenyWrite, DenyRead, DenyNone };

// Offsets from this one up are reserved for the share markers; data locks stay below.
constexpr uint64_t CV_LOCK_RESERVED = 0x7FFFFFFFFFFFFF00ull;

// Opens the host file with the given access (0 read, 1 write, 2 both) and share mode.
// create: O_CREAT, truncate: O_TRUNC, exclusiveNew: O_EXCL, readOnlyFile: the new file
// gets no write permission. Answers the descriptor, or -1 with *error set to the errno
// (EACCES when another open's share mode refuses this one).
int cv_fileOpen(const char* hostName, int access, CvShare share, bool create, bool truncate,
                bool exclusiveNew, bool readOnlyFile, int* error);

// Whether the descriptor was opened through cv_fileOpen and is still open.
bool cv_fileKnown(int fd);

// The access the descriptor was opened with (0 read, 1 write, 2 both), -1 when unknown.
int cv_fileAccess(int fd);

// Closes a descriptor opened by cv_fileOpen: its locks and share markers go with it.
// Answers 0 or the errno (EBADF for a descriptor the layer did not open).
int cv_fileClose(int fd);

// Whether any open made through cv_fileOpen, in this process or another, holds the host
// file (its share markers are held). Files opened by other programs are not seen: the
// markers are this layer's own. False when the file cannot be opened at all.
bool cv_fileInUse(const char* hostName);

// Locks (lock true) or unlocks the byte range. A range that overlaps one the handle
// already holds is refused (EACCES); only a range locked exactly as given can be
// unlocked (else EINVAL); a range held by another open is refused (EACCES).
// Answers 0 or the errno.
int cv_fileLock(int fd, uint64_t start, uint64_t length, bool lock);
