// Fuzz target: random bytes as an NTX index file, held in memory behind a file table of
// the database file layer (tests/fuzz/memfile.h). The file is opened; unless that fails,
// it is walked, read forwards and backwards, searched, and changed by a few inserts and
// deletes, then opened and walked again. Faults must be reported (a status), never crash or loop:
// the sanitizers and libFuzzer's time limit catch what a fault would do. A walk that
// finds the tree sound must agree with the entries the cursors read.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_tree.h"
#include "rdd/ntx_walk.h"
#include "tests/fuzz/memfile.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

using fuzzfile::MemoryFile;

// Reads every entry forwards (or backwards), at most limit of them.
uint64_t count(ntx::Tree& tree, bool backwards, uint64_t limit, bool* failed) {
  ntx::Cursor c;
  ntx::Status s = backwards ? tree.last(c) : tree.first(c);
  uint64_t n = 0;
  while (s == ntx::Status::Ok && c.positioned && n <= limit) {
    ++n;
    s = backwards ? tree.prev(c) : tree.next(c);
  }
  *failed = s != ntx::Status::Ok;
  return n;
}

void exercise(MemoryFile& file, const uint8_t* data, size_t size) {
  ntx::Tree tree;
  if (tree.open(&file.base) != ntx::Status::Ok || tree.pending()) return;
  ntx::WalkReport report;
  const bool sound = ntx::Walker::walk(tree, &report) == ntx::Status::Ok;
  bool failed = false;
  const uint64_t forwards = count(tree, false, report.keys + 16, &failed);
  if (sound) check(!failed && forwards == report.keys);
  const uint64_t backwards = count(tree, true, report.keys + 16, &failed);
  if (sound) check(!failed && backwards == report.keys);

  // Searches and changes with keys taken from the input.
  const uint16_t length = tree.keyLength();
  std::vector<uint8_t> key(length, 0);
  for (size_t at = 0, round = 0; at < size && round < 24; at += length, ++round) {
    std::memcpy(key.data(), data + at, std::min<size_t>(length, size - at));
    ntx::Cursor c;
    if (tree.seek(c, key.data(), length, round % 3 == 0 ? ntx::kAfterEqual : ntx::kBeforeEqual, round % 2 == 0) !=
        ntx::Status::Ok)
      return;
    if (c.positioned && tree.next(c) != ntx::Status::Ok) return;
    const uint32_t rec = static_cast<uint32_t>(round + 1);
    const ntx::Status changed = round % 4 == 3 ? tree.remove(key.data(), rec) : tree.insert(key.data(), rec);
    if (changed != ntx::Status::Ok) return;
  }
  if (tree.commit(false) != ntx::Status::Ok) return;
  // What a sound tree became after the changes is still sound.
  ntx::Tree again;
  if (again.open(&file.base) != ntx::Status::Ok) {
    check(!sound);
    return;
  }
  ntx::WalkReport after;
  const bool stillSound = ntx::Walker::walk(again, &after) == ntx::Status::Ok;
  if (sound) check(stillSound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFile file;
  fuzzfile::fill(file, data, size);
  exercise(file, data, size);
  return 0;
}
