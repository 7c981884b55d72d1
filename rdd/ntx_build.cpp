// Sorting the keys of a build and writing its pages (rdd/ntx_build.h).
#include "rdd/ntx_build.h"

#include <algorithm>
#include <cstring>

namespace ntx {

namespace {

// Sort entry: the first 16 key bytes as two big-endian numbers (complemented for a
// descending order), so that keys of up to 16 bytes compare as integers alone and
// longer ones mostly do.
struct SortEntry {
  uint64_t high;
  uint64_t low;
  uint32_t rec;
  uint32_t index;
};

uint64_t wordOf(const uint8_t* key, uint16_t length, uint32_t from) {
  uint64_t v = 0;
  for (uint32_t i = from; i < from + 8; ++i) v = (v << 8) | (i < length ? key[i] : 0);
  return v;
}

// Pages written one after another from offset 1024, gathered into large writes.
class PageWriter {
 public:
  PageWriter(CvDbFile* file) : file_(file) { buffer_.resize(kBufferPages * kPageSize); }
  // Queues the page image; answers its offset.
  uint32_t emit(const uint8_t* image) {
    if (used_ == kBufferPages) flush();
    std::memcpy(buffer_.data() + used_ * kPageSize, image, kPageSize);
    ++used_;
    const uint32_t offset = static_cast<uint32_t>(next_);
    next_ += kPageSize;
    return offset;
  }
  int flush() {
    if (used_ && !error_) error_ = cv_dbWriteAll(file_, buffer_.data(), used_ * kPageSize, next_ - used_ * kPageSize);
    used_ = 0;
    return error_;
  }
  uint64_t end() const { return next_; }
  bool full() const { return next_ + kPageSize > 0xFFFFFC00ull; }

 private:
  static constexpr size_t kBufferPages = 1024;  // 1 MB pieces
  CvDbFile* file_;
  std::vector<uint8_t, CvXAllocator<uint8_t>> buffer_;
  size_t used_ = 0;
  uint64_t next_ = kHeaderSize;
  int error_ = 0;
};

// A page being filled by the build.
class BuildPage {
 public:
  explicit BuildPage(const Geometry& g) : g_(&g) { clear(); }
  void clear() {
    std::memset(image_, 0, kPageSize);
    const uint32_t entries = buildKeysFor(g_->maxKeys) + 1u;
    for (uint32_t i = 0; i < entries; ++i) put16(image_ + 2 + 2 * i, g_->base + i * g_->itemSize);
  }
  PageView view() { return PageView(image_, *g_); }
  const uint8_t* image() const { return image_; }

 private:
  const Geometry* g_;
  uint8_t image_[kPageSize];
};

}  // namespace

void KeyCollector::reserve(size_t count) {
  keys_.reserve(count * keyLength_);
  records_.reserve(count);
}

Status KeyCollector::write(CvDbFile* file, const Geometry& g, Result* result) {
  *result = Result();
  const size_t count = records_.size();
  std::vector<SortEntry, CvXAllocator<SortEntry>> order(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* key = &keys_[i * keyLength_];
    const uint64_t high = wordOf(key, keyLength_, 0), low = wordOf(key, keyLength_, 8);
    order[i] = {descending_ ? ~high : high, descending_ ? ~low : low, records_[i], static_cast<uint32_t>(i)};
  }
  const uint16_t length = keyLength_;
  const uint8_t* keys = keys_.data();
  const bool descending = descending_;
  std::sort(order.begin(), order.end(), [=](const SortEntry& a, const SortEntry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (length > 16) {
      const int c = std::memcmp(keys + size_t{a.index} * length + 16, keys + size_t{b.index} * length + 16, length - 16u);
      if (c) return descending ? c > 0 : c < 0;
    }
    return a.rec < b.rec;
  });

  const uint32_t perPage = buildKeysFor(g.maxKeys);
  PageWriter writer(file);
  std::vector<BuildPage, CvXAllocator<BuildPage>> levels;
  levels.emplace_back(g);
  bool full = false;
  // Puts an entry into the page of a level, or, when that page is full, writes it (the
  // entry's child becomes its right-most child) and carries the entry one level up.
  auto push = [&](uint32_t level, uint32_t child, uint32_t rec, const uint8_t* key) {
    for (;;) {
      if (level == levels.size()) levels.emplace_back(g);
      PageView p = levels[level].view();
      const uint32_t n = p.count();
      if (n < perPage) {
        p.setEntry(n, child, rec, key);
        p.setCount(n + 1);
        return;
      }
      p.setChild(n, child);
      if (writer.full()) full = true;
      child = writer.emit(levels[level].image());
      levels[level].clear();
      ++level;
    }
  };
  const uint8_t* previous = nullptr;
  for (const SortEntry& e : order) {
    const uint8_t* key = keys + size_t{e.index} * length;
    if (unique_ && previous && std::memcmp(previous, key, length) == 0) continue;
    previous = key;
    push(0, 0, e.rec, key);
    ++result->keys;
  }
  uint32_t child = 0;
  for (BuildPage& level : levels) {
    PageView p = level.view();
    if (p.count() == 0) continue;
    p.setChild(p.count(), child);
    child = writer.emit(level.image());
  }
  if (!child) {
    BuildPage empty(g);
    child = writer.emit(empty.image());
  }
  if (full) return Status::Write;
  if (const int e = writer.flush()) {
    result->osError = e;
    return Status::Write;
  }
  result->root = child;
  result->fileEnd = writer.end();
  return Status::Ok;
}

}  // namespace ntx
