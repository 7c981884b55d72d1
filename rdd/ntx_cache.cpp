// The LRU page cache of an NTX file (rdd/ntx_cache.h).
#include "rdd/ntx_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace ntx {

namespace {

size_t g_capacity = 0;

// A sixty-fourth of the physical memory, between 4 MB and 64 MB of pages.
size_t capacityByMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  uint64_t budget = 64ull << 20;
  if (pages > 0 && pageSize > 0) budget = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / 64;
  budget = std::clamp<uint64_t>(budget, 4ull << 20, 64ull << 20);
  return static_cast<size_t>(budget / sizeof(CachedPage));
}

}  // namespace

void setCacheCapacity(size_t pages) { g_capacity = pages; }

size_t cacheCapacity() {
  static const size_t byMemory = capacityByMemory();
  return g_capacity ? g_capacity : byMemory;
}

PageCache::~PageCache() { drop(); }

void PageCache::insertKey(CachedPage* page) {
  if ((frames_.size() + 1) * 2 > table_.size()) {
    // Grow to keep the table at most half full.
    std::vector<CachedPage*, CvXAllocator<CachedPage*>> old;
    old.swap(table_);
    table_.assign(std::max<size_t>(64, old.size() * 2), nullptr);
    mask_ = table_.size() - 1;
    for (CachedPage* p : old) {
      if (!p) continue;
      size_t i = hashOf(p->offset);
      while (table_[i]) i = (i + 1) & mask_;
      table_[i] = p;
    }
  }
  size_t i = hashOf(page->offset);
  while (table_[i]) i = (i + 1) & mask_;
  table_[i] = page;
}

// Removes the key with backward shifting, so no tombstones slow later searches.
void PageCache::eraseKey(uint32_t offset) {
  size_t i = hashOf(offset);
  while (table_[i] && table_[i]->offset != offset) i = (i + 1) & mask_;
  if (!table_[i]) return;
  for (size_t j = i;;) {
    table_[i] = nullptr;
    for (;;) {
      j = (j + 1) & mask_;
      if (!table_[j]) return;
      const size_t home = hashOf(table_[j]->offset);
      // The entry at j may move to i when its home is not in (i, j] cyclically.
      if (i <= j ? (home <= i || home > j) : (home <= i && home > j)) break;
    }
    table_[i] = table_[j];
    i = j;
  }
}

Status PageCache::write(CachedPage* p) {
  PageView(p->image, geometry_).fillOffsets();
  if (const int e = cv_dbWriteAll(file_, p->image, kPageSize, p->offset))
    return fail(Status::Write, "page write failed", e);
  p->dirty = false;
  return Status::Ok;
}

Status PageCache::frame(uint32_t offset, CachedPage** page) {
  CachedPage* p = nullptr;
  if (frames_.size() >= capacity_) {
    // The clock: pass over pages used since the last pass (clearing their mark) and
    // pinned ones; recycle the first other page. Two rounds find one unless every
    // page is pinned, and then the cache grows.
    for (size_t tries = 0; tries < 2 * frames_.size(); ++tries) {
      if (hand_ >= frames_.size()) hand_ = 0;
      CachedPage* c = frames_[hand_];
      if (c->pins) {
        ++hand_;
        continue;
      }
      if (c->referenced) {
        c->referenced = false;
        ++hand_;
        continue;
      }
      if (c->dirty) {
        if (const Status s = write(c); s != Status::Ok) return s;
      }
      eraseKey(c->offset);
      p = c;
      break;
    }
  }
  if (!p) {
    p = static_cast<CachedPage*>(cv_xgrab(sizeof(CachedPage)));
    new (p) CachedPage();
    frames_.push_back(p);
  } else {
    ++hand_;
  }
  p->offset = offset;
  p->pins = 1;
  p->dirty = false;
  p->referenced = true;
  insertKey(p);
  *page = p;
  return Status::Ok;
}

Status PageCache::get(uint32_t offset, CachedPage** page) {
  if (CachedPage* p = find(offset)) {
    ++p->pins;
    p->referenced = true;
    *page = p;
    return Status::Ok;
  }
  if (offset % kPageSize != 0 || offset < kHeaderSize || offset + uint64_t{kPageSize} > fileEnd_)
    return fail(Status::Corrupt, "page offset out of range");
  CachedPage* p = nullptr;
  if (const Status s = frame(offset, &p); s != Status::Ok) return s;
  size_t done = 0;
  const int e = cv_dbRead(file_, p->image, kPageSize, offset, &done);
  const char* bad = nullptr;
  Status status = Status::Ok;
  if (e) {
    status = fail(Status::Read, "page read failed", e);
  } else if (done < kPageSize) {
    status = fail(Status::Corrupt, "page past the end of the file");
  } else if ((bad = normalizePage(p->image, geometry_, fileEnd_)) != nullptr) {
    status = fail(Status::Corrupt, bad);
  }
  if (status != Status::Ok) {
    // The frame stays for later use, holding no page.
    eraseKey(offset);
    p->offset = 0;
    p->pins = 0;
    p->referenced = false;
    return status;
  }
  *page = p;
  return Status::Ok;
}

Status PageCache::make(uint32_t offset, CachedPage** page) {
  CachedPage* p = find(offset);
  if (p) {
    ++p->pins;
    p->referenced = true;
  } else if (const Status s = frame(offset, &p); s != Status::Ok) {
    return s;
  }
  std::memset(p->image, 0, kPageSize);
  p->dirty = true;
  *page = p;
  return Status::Ok;
}

Status PageCache::flush() {
  // In file order, so that the writes go forward through the file.
  std::vector<CachedPage*, CvXAllocator<CachedPage*>> dirty;
  for (CachedPage* p : frames_)
    if (p->dirty) dirty.push_back(p);
  std::sort(dirty.begin(), dirty.end(), [](const CachedPage* a, const CachedPage* b) { return a->offset < b->offset; });
  for (CachedPage* p : dirty) {
    if (const Status s = write(p); s != Status::Ok) return s;
  }
  return Status::Ok;
}

void PageCache::drop() {
  for (CachedPage* p : frames_) cv_xfree(p);
  frames_.clear();
  table_.clear();
  mask_ = 0;
  hand_ = 0;
}

}  // namespace ntx
