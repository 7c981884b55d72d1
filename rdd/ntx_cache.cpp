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

void PageCache::unlink(CachedPage* p) {
  (p->newer ? p->newer->older : head_) = p->older;
  (p->older ? p->older->newer : tail_) = p->newer;
  p->newer = p->older = nullptr;
}

void PageCache::linkHead(CachedPage* p) {
  p->older = head_;
  p->newer = nullptr;
  if (head_) head_->newer = p;
  head_ = p;
  if (!tail_) tail_ = p;
}

void PageCache::touch(CachedPage* p) {
  if (head_ == p) return;
  unlink(p);
  linkHead(p);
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
  if (map_.size() >= capacity_) {
    // Recycle the least recent page that no operation holds.
    for (CachedPage* c = tail_; c; c = c->newer) {
      if (c->pins) continue;
      if (c->dirty) {
        if (const Status s = write(c); s != Status::Ok) return s;
      }
      unlink(c);
      map_.erase(c->offset);
      p = c;
      break;
    }
  }
  if (!p) {
    p = static_cast<CachedPage*>(cv_xgrab(sizeof(CachedPage)));
    new (p) CachedPage();
  }
  p->offset = offset;
  p->pins = 1;
  p->dirty = false;
  map_.emplace(offset, p);
  linkHead(p);
  *page = p;
  return Status::Ok;
}

Status PageCache::get(uint32_t offset, CachedPage** page) {
  if (const auto it = map_.find(offset); it != map_.end()) {
    CachedPage* p = it->second;
    ++p->pins;
    touch(p);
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
    unlink(p);
    map_.erase(offset);
    cv_xfree(p);
    return status;
  }
  *page = p;
  return Status::Ok;
}

Status PageCache::make(uint32_t offset, CachedPage** page) {
  CachedPage* p = nullptr;
  if (const auto it = map_.find(offset); it != map_.end()) {
    p = it->second;
    ++p->pins;
    touch(p);
  } else if (const Status s = frame(offset, &p); s != Status::Ok) {
    return s;
  }
  std::memset(p->image, 0, kPageSize);
  p->dirty = true;
  *page = p;
  return Status::Ok;
}

Status PageCache::flush() {
  for (CachedPage* p = tail_; p; p = p->newer) {
    if (!p->dirty) continue;
    if (const Status s = write(p); s != Status::Ok) return s;
  }
  return Status::Ok;
}

void PageCache::drop() {
  for (CachedPage* p = head_; p;) {
    CachedPage* next = p->older;
    cv_xfree(p);
    p = next;
  }
  head_ = tail_ = nullptr;
  map_.clear();
}

}  // namespace ntx
