// NTX index files: the byte layout of the header and of a page, and their codecs.
//
// One file holds one order: a tree of 1024-byte pages of fixed-length keys. All numbers
// are little-endian.
//
// Header, offset 0 (the first 1024 bytes belong to it; pages start at 1024):
//
//   off  width  content
//     0    2    signature 15 (written; any value is accepted on open)
//     2    2    1 (written; not checked)
//     4    4    file offset of the root page
//     8    4    file offset of the first free page, 0 = none
//    12    2    item size = key length + 8
//    14    2    key length, 1 ... 250
//    16    2    key decimals
//    18    2    maximum keys per page = 1018 / (key length + 10) - 1
//    20    2    maximum / 2
//    22  250    key expression text, zero-terminated, zero-padded
//   272    1    unique flag (0 or 1)
//   273    1    descending flag (0 or 1)                        -- this system's own
//   274    2    zero
//   276  250    FOR condition text, zero-terminated, zero-padded  -- this system's own
//   526  497    zero
//  1023    1    pending flag: 1 while changes are on their way    -- this system's own
//
// Files of plain ascending orders without a FOR condition have bytes 273-1023 zero, as
// every producer of the format writes them. The pending flag is what makes a stop at any
// write safe. It is set (a one-byte write) before the first page of a change or a
// rebuild is written, or by the first header of a new file, which has no root yet; it
// is cleared by the header write that ends the change or the build. Header writes are
// whole (1024 bytes) and the flag is their last byte, so a header write cut short
// leaves the flag as it was, and a set flag means that every other field was written
// completely at least once. A file whose pending flag is set is reported as corrupt on
// open; its key expression and geometry are kept so that the order can be rebuilt.
//
// Page (1024 bytes at a non-zero multiple of 1024), for max = maximum keys per page and
// item = key length + 8:
//
//   off                     width            content
//     0                     2                n, the number of keys in the page
//     2                     2 * (max + 1)    offset within the page of item slot 0 ... max
//     2 * max + 4 + i*item  item             item slot i: child page offset (4, 0 = none),
//                                            record number (4), key (key length)
//
// Slots 0 ... n-1 hold the keys in ascending order (descending orders: descending by
// key bytes); slot n holds only the child offset of the right-most subtree. The child of
// slot i holds the keys between key i-1 and key i. Readers go through the offset table;
// the pages this system writes have slot i at 2 * max + 4 + i * item. Pages written by a
// build fill only the first 2 * max / 3 + 1 offset entries (the rest are 0) and hold at
// most 2 * max / 3 keys; pages written later fill all max + 1 entries.
//
// Free pages are chained through the child offset of slot 0 (n = 0), the head in the
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ntx {

constexpr uint32_t kPageSize = 1024;
constexpr uint32_t kHeaderSize = 1024;      // pages start here
constexpr uint32_t kHeaderWritten = 1024;   // header writes are whole
constexpr uint16_t kSignature = 15;
constexpr uint16_t kMaxKeyLength = 250;
constexpr uint32_t kExprSize = 250;         // expression fields, terminator included

enum HeaderOffset : uint32_t {
  kOffSignature = 0,
  kOffVersion = 2,
  kOffRoot = 4,
  kOffFree = 8,
  kOffItemSize = 12,
  kOffKeyLength = 14,
  kOffKeyDecimals = 16,
  kOffMaxKeys = 18,
  kOffHalfKeys = 20,
  kOffExpr = 22,
  kOffUnique = 272,
  kOffDescending = 273,
  kOffFor = 276,
  kOffPending = 1023,
};

constexpr uint16_t maxKeysFor(uint32_t keyLength) {
  return static_cast<uint16_t>(1018 / (keyLength + 10) - 1);
}
// Keys per page (and offset entries - 1) written by a build.
constexpr uint16_t buildKeysFor(uint16_t maxKeys) { return static_cast<uint16_t>(2 * maxKeys / 3); }
constexpr uint32_t slotBase(uint16_t maxKeys) { return 2u * maxKeys + 4; }

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

struct Header {
  uint16_t signature = kSignature;
  uint16_t version = 1;
  uint32_t root = 0;
  uint32_t freeHead = 0;
  uint16_t itemSize = 0;
  uint16_t keyLength = 0;
  uint16_t keyDecimals = 0;
  uint16_t maxKeys = 0;
  uint16_t halfKeys = 0;
  char expr[kExprSize + 1] = {};
  char forExpr[kExprSize + 1] = {};
  bool unique = false;
  bool descending = false;
  bool pending = false;

  // Fills the geometry of a key of that length (1 ... 250).
  void setKey(uint16_t length, uint16_t decimals) {
    keyLength = length;
    keyDecimals = decimals;
    itemSize = static_cast<uint16_t>(length + 8);
    maxKeys = maxKeysFor(length);
    halfKeys = static_cast<uint16_t>(maxKeys / 2);
  }
};

// Writes the header into out[kHeaderWritten].
void encodeHeader(const Header& header, uint8_t* out);
// Reads a header from in[kHeaderWritten] (what a short file lacks must be zero).
void decodeHeader(const uint8_t* in, Header* header);
// Checks the header of a file of fileSize bytes: nullptr when it can be used, else the
// reason. A pending header is checked only for what a rebuild needs (key geometry and
// expression), not for its root and free list.
const char* checkHeader(const Header& header, uint64_t fileSize);

// Geometry of the pages of one file.
struct Geometry {
  uint16_t keyLength = 0;
  uint16_t itemSize = 0;
  uint16_t maxKeys = 0;
  uint32_t base = 0;   // offset of slot 0

  Geometry() = default;
  explicit Geometry(const Header& h)
      : keyLength(h.keyLength), itemSize(h.itemSize), maxKeys(h.maxKeys), base(slotBase(h.maxKeys)) {}
};

// A page image in this system's own slot order (slot i at base + i * item size), with
// accessors. The image is kPageSize bytes; it may hold one slot more than max + 1 only
// in the scratch buffers of a split, never on disk.
class PageView {
 public:
  PageView(uint8_t* image, const Geometry& g) : p_(image), g_(&g) {}

  uint16_t count() const { return get16(p_); }
  void setCount(uint32_t n) { put16(p_, n); }
  uint8_t* slot(uint32_t i) const { return p_ + g_->base + i * g_->itemSize; }
  uint32_t child(uint32_t i) const { return get32(slot(i)); }
  void setChild(uint32_t i, uint32_t offset) { put32(slot(i), offset); }
  uint32_t record(uint32_t i) const { return get32(slot(i) + 4); }
  void setRecord(uint32_t i, uint32_t rec) { put32(slot(i) + 4, rec); }
  const uint8_t* key(uint32_t i) const { return slot(i) + 8; }
  void setEntry(uint32_t i, uint32_t childOffset, uint32_t rec, const uint8_t* key) {
    uint8_t* s = slot(i);
    put32(s, childOffset);
    put32(s + 4, rec);
    std::memcpy(s + 8, key, g_->keyLength);
  }
  // Inserts an entry before slot i (slots i ... n move up, the right-most child with
  // them); the caller makes sure that n + 1 keys fit.
  void insert(uint32_t i, uint32_t childOffset, uint32_t rec, const uint8_t* key) {
    const uint32_t n = count();
    std::memmove(slot(i + 1), slot(i), (n + 1 - i) * g_->itemSize);
    setEntry(i, childOffset, rec, key);
    setCount(n + 1);
  }
  // Removes slot i (i < n): slots i + 1 ... n move down; slot i's child is dropped.
  void remove(uint32_t i) {
    const uint32_t n = count();
    std::memmove(slot(i), slot(i + 1), (n - i) * g_->itemSize);
    std::memset(slot(n), 0, g_->itemSize);
    setCount(n - 1);
  }
  // Writes the offset table of all max + 1 slots (this system's slot order).
  void fillOffsets() {
    for (uint32_t i = 0; i <= g_->maxKeys; ++i) put16(p_ + 2 + 2 * i, g_->base + i * g_->itemSize);
  }
  uint8_t* image() const { return p_; }

 private:
  uint8_t* p_;
  const Geometry* g_;
};

// Reads a page image from disk into this system's slot order, in place. fileEnd is the
// size of the file: child offsets must lie in [kHeaderSize, fileEnd) on page boundaries.
// Answers nullptr, or the reason the page cannot be used.
const char* normalizePage(uint8_t* image, const Geometry& g, uint64_t fileEnd);

}  // namespace ntx
