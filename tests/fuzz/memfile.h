// A file of the database file layer held in memory, for fuzz targets: the input's bytes
// behind a CvDbIo table. Opening, removing and renaming by name answer ENOENT; a file
// grows to at most 64 MiB.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rdd/fileio.h"

namespace fuzzfile {

struct MemoryFile {
  CvDbFile base;
  std::vector<uint8_t> bytes;
};

inline MemoryFile* memoryOf(CvDbFile* f) { return reinterpret_cast<MemoryFile*>(f); }

constexpr uint64_t kLimit = 64u << 20;

inline int memOpen(const char*, unsigned, CvDbFile**) { return ENOENT; }
inline int memClose(CvDbFile*) { return 0; }
inline int memRead(CvDbFile* f, void* buffer, size_t count, uint64_t offset, size_t* done) {
  const std::vector<uint8_t>& b = memoryOf(f)->bytes;
  *done = 0;
  if (offset >= b.size()) return 0;
  const size_t n = std::min<uint64_t>(count, b.size() - offset);
  std::memcpy(buffer, b.data() + offset, n);
  *done = n;
  return 0;
}
inline int memWrite(CvDbFile* f, const void* buffer, size_t count, uint64_t offset, size_t* done) {
  std::vector<uint8_t>& b = memoryOf(f)->bytes;
  *done = 0;
  if (offset + count > kLimit) return ENOSPC;
  if (b.size() < offset + count) b.resize(offset + count);
  std::memcpy(b.data() + offset, buffer, count);
  *done = count;
  return 0;
}
inline int memTruncate(CvDbFile* f, uint64_t size) {
  if (size > kLimit) return ENOSPC;
  memoryOf(f)->bytes.resize(size);
  return 0;
}
inline int memSync(CvDbFile*) { return 0; }
inline int memLock(CvDbFile*, uint64_t, uint64_t, bool) { return 0; }
inline int memSize(CvDbFile* f, uint64_t* size) {
  *size = memoryOf(f)->bytes.size();
  return 0;
}
inline int memRemove(const char*) { return ENOENT; }
inline int memRename(const char*, const char*) { return ENOENT; }

inline const CvDbIo kMemoryIo = {memOpen, memClose, memRead,   memWrite,  memTruncate, memSync,
                                 memLock, memSize,  memRemove, memRename, memRename};

// A memory file holding bytes.
inline void fill(MemoryFile& file, const uint8_t* data, size_t size) {
  file.base.io = &kMemoryIo;
  file.bytes.assign(data, data + size);
}

}  // namespace fuzzfile
