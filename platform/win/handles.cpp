// The handle table: two pools of numbers, each a vector indexed by number - first, and a
// queue of freed numbers.

#include "platform/win/handles.h"

#include <deque>
#include <vector>

namespace {

struct Entry {
  void* object = nullptr;
  CvHandleKind kind = CvHandleKind::None;
};

struct Pool {
  uint32_t first;
  uint32_t last;
  std::vector<Entry> entries;  // entries[i] is number first + i; only numbers given out
  std::deque<uint32_t> freed;  // oldest first

  uint32_t take() {
    const bool fresh = entries.size() < static_cast<size_t>(last - first) + 1;
    if (!freed.empty() && (!fresh || freed.size() > kCvHandleReuseDepth)) {
      uint32_t number = freed.front();
      freed.pop_front();
      return number;
    }
    if (!fresh) return 0;
    entries.emplace_back();
    return first + static_cast<uint32_t>(entries.size() - 1);
  }

  Entry* find(uint32_t handle) {
    if (handle < first || handle - first >= entries.size()) return nullptr;
    return &entries[handle - first];
  }
};

// Never destroyed: objects behind live handles stay reachable until the process ends
// (the leak checker looks after static destructors have run).
Pool& s_low = *new Pool{kCvLowPoolFirst, kCvLowPoolLast, {}, {}};
Pool& s_high = *new Pool{kCvHighPoolFirst, kCvHighPoolLast, {}, {}};

Pool& poolFor(CvHandleKind kind) { return cv_handleKindIsLow(kind) ? s_low : s_high; }

Entry* live(uint32_t handle) {
  Entry* entry = handle < kCvHighPoolFirst ? s_low.find(handle) : s_high.find(handle);
  return entry && entry->kind != CvHandleKind::None ? entry : nullptr;
}

}  // namespace

uint32_t cv_handleNew(CvHandleKind kind, void* object) {
  if (kind == CvHandleKind::None || kind >= CvHandleKind::Count || !object) return 0;
  Pool& pool = poolFor(kind);
  uint32_t handle = pool.take();
  if (handle) *pool.find(handle) = Entry{object, kind};
  return handle;
}

void* cv_handleGet(uint32_t handle, CvHandleKind kind) {
  Entry* entry = live(handle);
  return entry && entry->kind == kind ? entry->object : nullptr;
}

CvHandleKind cv_handleKind(uint32_t handle) {
  Entry* entry = live(handle);
  return entry ? entry->kind : CvHandleKind::None;
}

void* cv_handleFree(uint32_t handle, CvHandleKind kind) {
  Entry* entry = live(handle);
  if (!entry || entry->kind != kind) return nullptr;
  void* object = entry->object;
  *entry = Entry{};
  poolFor(kind).freed.push_back(handle);
  return object;
}

size_t cv_handleCount(CvHandleKind kind) {
  size_t count = 0;
  for (const Entry& entry : poolFor(kind).entries) count += entry.kind == kind;
  return count;
}

void cv_handleForEach(CvHandleKind kind, void (*visit)(uint32_t, void*, void*), void* context) {
  Pool& pool = poolFor(kind);
  // By index, since a visitor may free handles or make new ones.
  for (size_t i = 0; i < pool.entries.size(); ++i) {
    Entry entry = pool.entries[i];
    if (entry.kind == kind) visit(pool.first + static_cast<uint32_t>(i), entry.object, context);
  }
}
