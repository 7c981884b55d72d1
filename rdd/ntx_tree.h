// One NTX file as a B-tree of keys with record numbers: opening and checking it,
// finding keys, moving through them in order, inserting and deleting, the free-page
// list, and the pending flag that makes every change safe against a stop at any write
// (byte layout and the flag in rdd/ntx_format.h).
//
// Entries are ordered by key bytes (reversed for a descending order), then by record
// number, so equal keys stand in record order. Inserting is the standard B-tree
// insertion: a key goes into the page where its search ends; a page that overflows is
// split in two halves and its middle key moves up to the parent, a new root growing
// when the root splits. Deleting a key that has a left subtree replaces it with the
// greatest key of that subtree; a page left without keys is taken out of its parent
// (its only child, if any, takes its place) and joins the free-page list. Readers walk
// any tree shape other producers write; every page and offset read is checked, and a
// bad one is reported as corrupt, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_build.h"
#include "rdd/ntx_cache.h"
#include "rdd/ntx_format.h"
#include "vm/memory.h"

namespace ntx {

// Record-number targets of a search among equal keys.
constexpr uint32_t kBeforeEqual = 0;           // the first of the equal keys
constexpr uint32_t kAfterEqual = 0xFFFFFFFFu;  // past the last of them

struct Step {
  uint32_t page;  // file offset
  uint16_t slot;  // the entry (last step), or the slot whose child was followed
  uint16_t count; // keys in that page when the step was taken
};

// A position among the entries: the path from the root to the entry. A cursor stays
// usable while its tree is unchanged (same generation); after a change the tree finds
// its key and record number again.
struct Cursor {
  std::vector<Step, CvXAllocator<Step>> path;
  uint64_t generation = 0;
  bool positioned = false;  // on an entry (else before the first or past the last)
  uint32_t record = 0;
  uint8_t key[kMaxKeyLength] = {};
};

class Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  // Reads and checks the header of an open file. A pending file opens (pending() tells)
  // so that it can be rebuilt; its tree must not be used.
  Status open(CvDbFile* file);
  // Reads the header again and forgets every cached page (a peer may have changed the
  // file: shared use, under the index lock). A pending header is then corrupt.
  Status refresh();
  CvDbFile* file() const { return file_; }

  const Header& header() const { return header_; }
  Header& header() { return header_; }
  uint16_t keyLength() const { return header_.keyLength; }
  bool pending() const { return header_.pending; }
  uint64_t generation() const { return generation_; }
  uint64_t fileEnd() const { return fileEnd_; }
  PageCache& cache() { return cache_; }

  // Positions on the first entry not below (key, rec): rec is a record number or one of
  // kBeforeEqual / kAfterEqual; a shorter key matches as a prefix unless exact.
  // Past the last entry the cursor is not positioned.
  Status seek(Cursor& c, const uint8_t* key, size_t length, uint32_t rec, bool exact);
  Status first(Cursor& c);
  Status last(Cursor& c);
  // The next / previous entry; at the end the cursor is not positioned. A cursor made
  // stale by a change moves from where its key and record number now stand (the first
  // entry after them, or the last before them).
  Status next(Cursor& c);
  Status prev(Cursor& c);
  // Compares a search key with the cursor's entry as seek does.
  int compare(const Cursor& c, const uint8_t* key, size_t length, bool exact) const;

  // Inserts (key, rec) unless that entry is there already; with the unique flag a key
  // already present is not inserted again (*inserted false). Removes the entry (key, rec) when present (*removed).
  Status insert(const uint8_t* key, uint32_t rec, bool* inserted = nullptr);
  Status remove(const uint8_t* key, uint32_t rec, bool* removed = nullptr);

  // Writes every changed page and the header; the header write clears the pending flag.
  // With sync the pages reach the disk before the header that declares them complete,
  // and the header after them.
  Status commit(bool sync);
  // Sets the pending flag on the disk (once per change) before the first change.
  Status beginChange();
  bool changing() const { return pendingOnDisk_; }
  // Forgets the cached pages without writing them.
  void dropPages();

  // Writes a new index into an empty file: the header (pending, without a root), the
  // pages of the keys (rdd/ntx_build.h), then the complete header.
  Status create(CvDbFile* file, const Header& header, KeyCollector& keys, bool sync);
  // Builds the tree again from the keys: sets the pending flag, cuts the file after the
  // header, writes the pages and the complete header.
  Status rebuild(KeyCollector& keys, bool sync);
  // Empties the tree: one empty root page at 1024, the file cut after it.
  Status clear(bool sync);

  // What the last failure was.
  const char* lastReason() const { return reason_; }
  int lastErrno() const { return errno_; }

 private:
  friend class Walker;
  Status fail(Status status, const char* reason, int osError = 0) {
    reason_ = reason;
    errno_ = osError;
    return status;
  }
  Status fromCache(Status status) {
    if (status != Status::Ok) {
      reason_ = cache_.lastReason();
      errno_ = cache_.lastErrno();
    }
    return status;
  }
  Status page(uint32_t offset, PageRef* ref);
  Status readHeader();
  Status writeHeader();
  void adopt(const Header& header);
  Status writePages(KeyCollector& keys, bool sync);
  int compareEntry(const uint8_t* key, size_t length, uint32_t rec, bool exact, const PageView& p, uint32_t i) const;
  uint32_t findSlot(const uint8_t* key, size_t length, uint32_t rec, bool exact, const PageView& p) const;
  Status descendLeft(Cursor& c, uint32_t offset);
  Status descendRight(Cursor& c, uint32_t offset);
  Status settleForward(Cursor& c);
  Status settleBackward(Cursor& c);
  Status load(Cursor& c);
  Status refind(Cursor& c, bool* exact);
  bool pathTooLong(size_t length) const { return length > fileEnd_ / kPageSize + 1; }
  Status allocate(PageRef* ref);
  Status release(uint32_t offset);
  Status insertAt(std::vector<Step, CvXAllocator<Step>>& path, uint32_t offset, uint32_t slot, uint32_t child,
                  uint32_t rec, const uint8_t* key);
  Status removeAt(Cursor& c);
  void changed() {
    ++generation_;
    headerDirty_ = true;
  }

  CvDbFile* file_ = nullptr;
  Header header_;
  Geometry geometry_;
  uint64_t fileEnd_ = 0;  // offset of the next page appended
  PageCache cache_;
  uint64_t generation_ = 1;
  bool headerDirty_ = false;
  bool pendingOnDisk_ = false;
  bool unsynced_ = false;  // written since the last sync
  std::vector<uint8_t, CvXAllocator<uint8_t>> scratch_;  // a split's max + 1 keys
  Cursor work_;  // the path of an insert or a delete (kept: no allocation per change)
  const char* reason_ = nullptr;
  int errno_ = 0;
};

}  // namespace ntx
