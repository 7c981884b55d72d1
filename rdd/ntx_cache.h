// The page cache of one NTX file: pages are recycled by the clock rule (a close
// approximation of least-recently-used that costs a hit one flag store) once the cache
// holds its capacity, which is sized by the machine's memory (a share of the physical
// memory, bounded) unless set for tests. Pages in use by an operation are pinned and
// never recycled; a changed page is written before its frame is reused. Pages are found
// through an open-addressing table keyed by page number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rdd/fileio.h"
#include "rdd/ntx_format.h"
#include "vm/memory.h"

namespace ntx {

enum class Status : uint8_t { Ok, Read, Write, Corrupt };

struct CachedPage {
  uint32_t offset = 0;
  uint32_t pins = 0;
  bool dirty = false;
  bool referenced = false;  // used since the clock hand last passed
  alignas(8) uint8_t image[kPageSize];
};

// Pages a new cache may hold: 0 (the default) sizes it by the machine's memory.
void setCacheCapacity(size_t pages);
size_t cacheCapacity();

class PageCache {
 public:
  PageCache() = default;
  ~PageCache();
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  void attach(CvDbFile* file, const Geometry& geometry) {
    file_ = file;
    geometry_ = geometry;
  }
  // End of the allocated pages: children must lie below it.
  void setFileEnd(uint64_t end) { fileEnd_ = end; }

  // The page at offset, pinned: read (and checked) unless cached.
  Status get(uint32_t offset, CachedPage** page);
  // A fresh page at offset (zeroed, changed), pinned, without reading it.
  Status make(uint32_t offset, CachedPage** page);
  void unpin(CachedPage* page) { --page->pins; }

  Status flush();  // writes every changed page
  void drop();     // forgets every page, written or not
  size_t size() const { return frames_.size(); }

  // What the last failure was: the host's error number and a description.
  int lastErrno() const { return errno_; }
  const char* lastReason() const { return reason_; }
  Status fail(Status status, const char* reason, int osError = 0) {
    reason_ = reason;
    errno_ = osError;
    return status;
  }

 private:
  Status frame(uint32_t offset, CachedPage** page);  // a frame for offset, not filled
  Status write(CachedPage* page);
  CachedPage* find(uint32_t offset) const {
    if (!mask_) return nullptr;
    for (size_t i = hashOf(offset);; i = (i + 1) & mask_) {
      CachedPage* p = table_[i];
      if (!p || p->offset == offset) return p;
    }
  }
  size_t hashOf(uint32_t offset) const { return (offset / kPageSize * 0x9E3779B97F4A7C15ull >> 20) & mask_; }
  void insertKey(CachedPage* page);
  void eraseKey(uint32_t offset);

  CvDbFile* file_ = nullptr;
  Geometry geometry_;
  uint64_t fileEnd_ = 0;
  size_t capacity_ = cacheCapacity();
  std::vector<CachedPage*, CvXAllocator<CachedPage*>> frames_;  // every page, in clock order
  size_t hand_ = 0;
  std::vector<CachedPage*, CvXAllocator<CachedPage*>> table_;   // open addressing, power of two
  size_t mask_ = 0;
  int errno_ = 0;
  const char* reason_ = nullptr;
};

// A pinned page, unpinned when it goes.
class PageRef {
 public:
  PageRef() = default;
  PageRef(PageCache* cache, CachedPage* page) : cache_(cache), page_(page) {}
  PageRef(PageRef&& other) noexcept : cache_(other.cache_), page_(other.page_) { other.page_ = nullptr; }
  PageRef& operator=(PageRef&& other) noexcept {
    if (this != &other) {
      reset();
      cache_ = other.cache_;
      page_ = other.page_;
      other.page_ = nullptr;
    }
    return *this;
  }
  PageRef(const PageRef&) = delete;
  PageRef& operator=(const PageRef&) = delete;
  ~PageRef() { reset(); }
  void reset() {
    if (page_) cache_->unpin(page_);
    page_ = nullptr;
  }
  CachedPage* get() const { return page_; }
  CachedPage* operator->() const { return page_; }
  explicit operator bool() const { return page_ != nullptr; }

 private:
  PageCache* cache_ = nullptr;
  CachedPage* page_ = nullptr;
};

}  // namespace ntx
