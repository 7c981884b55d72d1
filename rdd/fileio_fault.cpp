// Fault injection in the database file layer: a table in front of the current one that
// counts writes and makes the Nth short, failed, or the point where the process stops.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rdd/fileio.h"

namespace {

// Sits between the drivers and the table that was current at installation, passing calls down to
// s_below. Writes, truncations and replaces go through faulted(), which counts them and picks out
// the one to disturb. The state is shared by all files opened through the layer, so the count runs
// across files, in call order. An install must come before the opens it is to affect, because a
// file gets the fault table only in fOpen.
CvDbFault s_fault;
const CvDbIo* s_below = nullptr;  // the table the fault layer passes calls to
uint64_t s_writes = 0;
bool s_hit = false;
bool s_report = false;

// Files opened through the fault layer carry its table; the layer below sees its own
// file, so every call swaps the table in and out around the call.
struct Swap {
  CvDbFile* f;
  const CvDbIo* mine;
  explicit Swap(CvDbFile* file) : f(file), mine(file->io) { f->io = s_below; }
  ~Swap() { f->io = mine; }
};

// What happens to this write: false passes it on whole.
bool faulted() {
  // Counts even with no fault set, which is what "count" relies on. The test is for equality, so
  // with at = 3 the third write is hit and the fourth passes.
  ++s_writes;
  return s_fault.kind != CvDbFault::Kind::None && s_writes == s_fault.at;
}

int fOpen(const char* name, unsigned flags, CvDbFile** file);

int fClose(CvDbFile* f) {
  // No Swap here: the layer below may free the file in close, and the destructor would then write
  // into freed memory.
  f->io = s_below;
  return s_below->close(f);
}

int fRead(CvDbFile* f, void* buffer, size_t count, uint64_t offset, size_t* done) {
  Swap s(f);
  return s_below->read(f, buffer, count, offset, done);
}

int fWrite(CvDbFile* f, const void* buffer, size_t count, uint64_t offset, size_t* done) {
  Swap s(f);
  if (!faulted()) return s_below->write(f, buffer, count, offset, done);
  s_hit = true;
  // Keep is capped at the size of the write: keeping 100 of a 35-byte write puts all 35 down, and
  // Short still answers ENOSPC.
  const size_t keep = s_fault.keep < count ? s_fault.keep : count;
  size_t put = 0;
  switch (s_fault.kind) {
    case CvDbFault::Kind::Short:
      if (keep) s_below->write(f, buffer, keep, offset, &put);
      *done = put;
      return ENOSPC;
    case CvDbFault::Kind::Fail:
      *done = 0;
      return EIO;
    case CvDbFault::Kind::Crash:
      if (keep) s_below->write(f, buffer, keep, offset, &put);
      ::_exit(s_fault.exitCode);
    case CvDbFault::Kind::None:
      break;
  }
  return s_below->write(f, buffer, count, offset, done);
}

int fTruncate(CvDbFile* f, uint64_t size) {
  Swap s(f);
  if (!faulted()) return s_below->truncate(f, size);
  s_hit = true;
  switch (s_fault.kind) {
    case CvDbFault::Kind::Short:
    case CvDbFault::Kind::Fail:
      return EIO;
    case CvDbFault::Kind::Crash:
      ::_exit(s_fault.exitCode);
    case CvDbFault::Kind::None:
      break;
  }
  return s_below->truncate(f, size);
}

int fSync(CvDbFile* f) {
  Swap s(f);
  return s_below->sync(f);
}

int fLock(CvDbFile* f, uint64_t start, uint64_t length, bool lock) {
  Swap s(f);
  return s_below->lock(f, start, length, lock);
}

int fSize(CvDbFile* f, uint64_t* size) {
  Swap s(f);
  return s_below->size(f, size);
}

int fRemove(const char* name) { return s_below->remove(name); }
int fRename(const char* from, const char* to) { return s_below->rename(from, to); }

int fReplace(const char* from, const char* to) {
  if (!faulted()) return s_below->replace(from, to);
  s_hit = true;
  // Leaves before the call below, so the target still has its old contents.
  if (s_fault.kind == CvDbFault::Kind::Crash) ::_exit(s_fault.exitCode);
  return EIO;
}

constexpr CvDbIo kFault = {fOpen, fClose, fRead, fWrite, fTruncate, fSync, fLock, fSize, fRemove, fRename, fReplace};

int fOpen(const char* name, unsigned flags, CvDbFile** file) {
  const int e = s_below->open(name, flags, file);
  // Replaces the table set by the layer below, so that later calls on this file come through here.
  // A failed open leaves *file untouched, as it may be null.
  if (!e) (*file)->io = &kFault;
  return e;
}

}  // namespace

void cv_dbFaultInstall(const CvDbFault& fault) {
  // Installing again while the layer is current only resets the fault and the count. Taking kFault
  // as s_below would make each call pass to itself without end.
  if (cv_dbIo() != &kFault) s_below = cv_dbIoSet(&kFault);
  s_fault = fault;
  s_writes = 0;
  s_hit = false;
}

void cv_dbFaultRemove() {
  // s_below stays set, because files opened through the layer may still be open and need it for
  // their calls.
  if (cv_dbIo() == &kFault) cv_dbIoSet(s_below);
  s_fault = CvDbFault{};
}

uint64_t cv_dbFaultWrites() { return s_writes; }
bool cv_dbFaultHit() { return s_hit; }

void cv_dbFaultFromEnvironment() {
  const char* text = std::getenv("CV_DBIO_FAULT");
  if (!text || !*text) return;
  CvDbFault fault;
  if (std::strcmp(text, "count") == 0) {
    s_report = true;
    cv_dbFaultInstall(fault);
    return;
  }
  const char* at = std::strchr(text, '@');
  if (!at) return;
  const size_t kindLength = static_cast<size_t>(at - text);
  // The length is compared too, so a longer or shorter word before the @ does not match.
  if (kindLength == 5 && std::strncmp(text, "short", 5) == 0)
    fault.kind = CvDbFault::Kind::Short;
  else if (kindLength == 4 && std::strncmp(text, "fail", 4) == 0)
    fault.kind = CvDbFault::Kind::Fail;
  else if (kindLength == 5 && std::strncmp(text, "crash", 5) == 0)
    fault.kind = CvDbFault::Kind::Crash;
  else
    return;
  char* end = nullptr;
  fault.at = std::strtoull(at + 1, &end, 10);
  // For "short@3+10", end stops at the plus sign, giving at = 3 and keep = 10. Without a plus sign
  // keep stays 0.
  if (end && *end == '+') fault.keep = static_cast<uint32_t>(std::strtoul(end + 1, nullptr, 10));
  // Counting starts at 1, so 0, which is also the result when no digits follow the @, installs
  // nothing.
  if (fault.at == 0) return;
  cv_dbFaultInstall(fault);
}

void cv_dbFaultReport() {
  if (s_report) std::fprintf(stderr, "dbio writes: %llu\n", static_cast<unsigned long long>(s_writes));
}
