// The tree walker (rdd/ntx_walk.h).
#include "rdd/ntx_walk.h"

#include <vector>

#include "rdd/ntx_key.h"

namespace ntx {

namespace {

// One level of the walk, kept on an explicit stack. A page with 2 keys is taken as child 0, key 0,
// child 1, key 1, child 2, then popped.
struct Frame {
  uint32_t offset;
  uint32_t slot;
  bool keyNext;  // the child of slot has been walked: its key comes next
};

}  // namespace

Status Walker::walk(Tree& tree, WalkReport* report, const std::function<void(const uint8_t*, uint32_t)>& visit) {
  *report = WalkReport();
  const auto problem = [&](const char* what) {
    report->problem = what;
    return Status::Corrupt;
  };
  if (tree.pending()) return problem("a change to the index was left unfinished");
  const Geometry& g = tree.geometry_;
  const uint64_t pages = tree.fileEnd_ / kPageSize;
  std::vector<bool, CvXAllocator<bool>> seen(pages + 1, false);
  // Claims a page: the offset must be a page multiple, past the header page and within the file,
  // and not claimed before. The tree and the free list share this map, so a loop in either ends at
  // the first repeated page.
  const auto mark = [&](uint32_t offset) {
    const uint64_t i = offset / kPageSize;
    if (offset % kPageSize || i == 0 || i >= pages || seen[i]) return false;
    seen[i] = true;
    return true;
  };
  std::vector<uint8_t, CvXAllocator<uint8_t>> last(g.keyLength);
  uint32_t lastRec = 0;
  bool haveLast = false;

  std::vector<Frame, CvXAllocator<Frame>> stack;
  if (!mark(tree.header_.root)) return problem("root page out of range");
  stack.push_back({tree.header_.root, 0, false});
  ++report->pages;
  while (!stack.empty()) {
    if (stack.size() > report->depth) report->depth = static_cast<uint32_t>(stack.size());
    Frame& f = stack.back();
    PageRef ref;
    if (const Status s = tree.page(f.offset, &ref); s != Status::Ok) return problem(tree.lastReason());
    PageView p(ref->image, g);
    const uint32_t n = p.count();
    if (n > report->fullestPage) report->fullestPage = n;
    if (!f.keyNext) {
      // Set before the push: push_back may move the stack's storage, after which f must not be
      // used.
      f.keyNext = true;
      if (const uint32_t child = p.child(f.slot)) {
        if (!mark(child)) return problem("page reached twice or out of range");
        ++report->pages;
        stack.push_back({child, 0, false});
      }
      continue;
    }
    // Slot n has a child but no key, and that child has been walked by now.
    if (f.slot >= n) {
      stack.pop_back();
      continue;
    }
    const uint8_t* key = p.key(f.slot);
    const uint32_t rec = p.record(f.slot);
    if (haveLast) {
      int c = compareKeys(last.data(), g.keyLength, key, g.keyLength, true);
      // Only the key order is reversed; records of equal keys still ascend. Record 5 then 7
      // passes, 5 then 5 or 7 then 5 fails.
      if (tree.header_.descending) c = -c;
      if (c > 0 || (c == 0 && lastRec >= rec)) return problem("keys out of order");
    }
    std::memcpy(last.data(), key, g.keyLength);
    lastRec = rec;
    haveLast = true;
    ++report->keys;
    if (visit) visit(key, rec);
    ++f.slot;
    f.keyNext = false;
  }

  // Child 0 of a free page links to the next one, and 0 ends the chain.
  for (uint32_t offset = tree.header_.freeHead; offset;) {
    if (!mark(offset)) return problem("free page in use, repeated or out of range");
    PageRef ref;
    if (const Status s = tree.page(offset, &ref); s != Status::Ok) return problem(tree.lastReason());
    PageView p(ref->image, g);
    if (p.count() != 0) return problem("free page holds keys");
    ++report->freePages;
    offset = p.child(0);
  }
  return Status::Ok;
}

}  // namespace ntx
