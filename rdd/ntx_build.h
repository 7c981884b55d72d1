// Building an NTX tree from all keys at once: the keys are gathered, sorted (equal keys
// in record order; a unique order keeps the first record of each key) and written
// bottom-up from offset 1024 in large pieces. Pages take 2 * max / 3 keys: after each
// full leaf the next key goes up into the page of the level above, with the leaf as its
// child; a full upper page is written and the next key goes one level higher, with no
// limit on the levels. At the end the partly filled pages are written from the lowest
// level up, each taking the page written before as its right-most child; the last one
// is the root. No keys: one empty page at 1024 is the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_cache.h"
#include "rdd/ntx_format.h"
#include "vm/memory.h"

namespace ntx {

class KeyCollector {
 public:
  KeyCollector(uint16_t keyLength, bool descending, bool unique)
      : keyLength_(keyLength), descending_(descending), unique_(unique) {}

  void reserve(size_t count);
  void add(const uint8_t* key, uint32_t rec) {
    keys_.insert(keys_.end(), key, key + keyLength_);
    records_.push_back(rec);
  }
  size_t size() const { return records_.size(); }

  struct Result {
    uint32_t root = 0;
    uint64_t fileEnd = 0;  // offset after the last page written
    uint64_t keys = 0;     // keys written (fewer than gathered when unique)
    int osError = 0;
  };
  // Sorts the keys and writes the pages into the file, which must hold nothing past
  // its header. Status Write on a failed write (result.osError).
  Status write(CvDbFile* file, const Geometry& geometry, Result* result);

 private:
  uint16_t keyLength_;
  bool descending_;
  bool unique_;
  std::vector<uint8_t, CvXAllocator<uint8_t>> keys_;
  std::vector<uint32_t, CvXAllocator<uint32_t>> records_;
};

}  // namespace ntx
