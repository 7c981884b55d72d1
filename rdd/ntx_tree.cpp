// The B-tree of an NTX file (rdd/ntx_tree.h).
#include "rdd/ntx_tree.h"

#include "rdd/ntx_key.h"

namespace ntx {

// ---- header ----

Status Tree::readHeader() {
  // Zeroed because a short read is accepted from kOffPending bytes on: whatever the file does not
  // hold decodes from zero bytes.
  uint8_t image[kHeaderWritten] = {};
  size_t done = 0;
  if (const int e = cv_dbRead(file_, image, kHeaderWritten, 0, &done)) return fail(Status::Read, "header read failed", e);
  if (done < kOffPending) return fail(Status::Corrupt, "file shorter than its header");
  uint64_t size = 0;
  if (const int e = cv_dbSize(file_, &size)) return fail(Status::Read, "file size unknown", e);
  Header h;
  decodeHeader(image, &h);
  if (const char* bad = checkHeader(h, size)) return fail(Status::Corrupt, bad);
  // Nothing is taken over until the header has passed its checks, so a failed read leaves the
  // previous header and geometry in place.
  header_ = h;
  geometry_ = Geometry(h);
  // Rounds up to a whole page, since new pages are placed at this offset. With 1024-byte pages a
  // file of 2500 bytes gives 3072.
  fileEnd_ = (size + kPageSize - 1) / kPageSize * kPageSize;
  if (fileEnd_ < kHeaderSize) fileEnd_ = kHeaderSize;
  cache_.attach(file_, geometry_);
  cache_.setFileEnd(fileEnd_);
  // One item more than a page, because insertAt lays out a full page plus the new entry here
  // before it splits.
  scratch_.assign(kPageSize + geometry_.itemSize, 0);
  pendingOnDisk_ = h.pending;
  return Status::Ok;
}

// Succeeds on a file whose pending flag is set, so that the caller can test pending() and still
// keep the tree for a rebuild. refresh() refuses such a file.
Status Tree::open(CvDbFile* file) {
  file_ = file;
  cache_.drop();
  ++generation_;
  headerDirty_ = false;
  return readHeader();
}

Status Tree::refresh() {
  cache_.drop();
  // Cursors hold page offsets and slots from the old contents. The new generation makes next() and
  // prev() search for their entry again.
  ++generation_;
  headerDirty_ = false;
  if (const Status s = readHeader(); s != Status::Ok) return s;
  if (header_.pending) return fail(Status::Corrupt, "a change to the index was left unfinished");
  return Status::Ok;
}

Status Tree::writeHeader() {
  uint8_t image[kHeaderWritten];
  Header h = header_;
  // Cleared in a copy, so header_ keeps its flag if the write fails. This write is what declares a
  // change finished.
  h.pending = false;
  encodeHeader(h, image);
  if (const int e = cv_dbWriteAll(file_, image, kHeaderWritten, 0)) return fail(Status::Write, "header write failed", e);
  header_.pending = false;
  pendingOnDisk_ = false;
  headerDirty_ = false;
  return Status::Ok;
}

// Marks the file as being changed, by its flag byte alone, and has to come before pages are
// altered. Later calls do nothing until writeHeader() has cleared the flag.
Status Tree::beginChange() {
  if (pendingOnDisk_) return Status::Ok;
  const uint8_t one = 1;
  if (const int e = cv_dbWriteAll(file_, &one, 1, kOffPending)) return fail(Status::Write, "header write failed", e);
  pendingOnDisk_ = true;
  return Status::Ok;
}

Status Tree::commit(bool sync) {
  if (!pendingOnDisk_ && !headerDirty_) {
    // Changes committed earlier without a sync (shared use commits every change) reach
    // the disk at the next commit that asks for it.
    if (sync && unsynced_) {
      if (const int e = cv_dbSync(file_)) return fail(Status::Write, "sync failed", e);
      unsynced_ = false;
    }
    return Status::Ok;
  }
  // The order matters: pages first, then the header that clears the flag. Stopping in between
  // leaves the file marked as unfinished.
  if (const Status s = fromCache(cache_.flush()); s != Status::Ok) return s;
  if (sync) {
    // Without this sync the system could put the cleared flag on the disk before the pages it
    // vouches for.
    if (const int e = cv_dbSync(file_)) return fail(Status::Write, "sync failed", e);
  }
  if (const Status s = writeHeader(); s != Status::Ok) return s;
  if (sync) {
    if (const int e = cv_dbSync(file_)) return fail(Status::Write, "sync failed", e);
  }
  unsynced_ = !sync;
  return Status::Ok;
}

void Tree::dropPages() {
  cache_.drop();
  ++generation_;
}

// Takes over a header and whatever is sized by it: geometry, cache and scratch page. It leaves
// fileEnd_ alone, so callers set that themselves.
void Tree::adopt(const Header& h) {
  header_ = h;
  geometry_ = Geometry(h);
  cache_.drop();
  cache_.attach(file_, geometry_);
  scratch_.assign(kPageSize + geometry_.itemSize, 0);
  ++generation_;
}

// Writes the keys' pages after the header and the header that declares them.
Status Tree::writePages(KeyCollector& keys, bool sync) {
  KeyCollector::Result result;
  // The collector writes to the file directly, not through the cache, so both callers run adopt()
  // first to drop cached pages.
  const Status s = keys.write(file_, geometry_, &result);
  if (s != Status::Ok) return fail(s, "page write failed", result.osError);
  header_.root = result.root;
  // The pages have just been written in one run after the header, so no free list from before may
  // survive.
  header_.freeHead = 0;
  fileEnd_ = result.fileEnd;
  cache_.setFileEnd(fileEnd_);
  headerDirty_ = true;
  return commit(sync);
}

Status Tree::create(CvDbFile* file, const Header& h, KeyCollector& keys, bool sync) {
  file_ = file;
  Header first = h;
  first.root = 0;
  first.freeHead = 0;
  // The first header goes out with the flag set and no root, so a creation that breaks off leaves
  // a file marked as unfinished. The commit in writePages() clears the flag.
  first.pending = true;
  adopt(first);
  uint8_t image[kHeaderWritten];
  encodeHeader(first, image);
  if (const int e = cv_dbWriteAll(file_, image, kHeaderWritten, 0)) return fail(Status::Write, "header write failed", e);
  pendingOnDisk_ = true;
  fileEnd_ = kHeaderSize;
  return writePages(keys, sync);
}

Status Tree::rebuild(KeyCollector& keys, bool sync) {
  // The flag must be in the file before the pages are cut off. The header stays through the
  // truncation, and the flag with it.
  if (const Status s = beginChange(); s != Status::Ok) return s;
  adopt(header_);
  if (const int e = cv_dbTruncate(file_, kHeaderSize)) return fail(Status::Write, "truncation failed", e);
  fileEnd_ = kHeaderSize;
  return writePages(keys, sync);
}

// Empties the index by rebuilding it from a collector without keys, keeping the key length,
// direction and uniqueness.
Status Tree::clear(bool sync) {
  KeyCollector none(header_.keyLength, header_.descending, header_.unique);
  return rebuild(none, sync);
}

// ---- pages and comparisons ----

Status Tree::page(uint32_t offset, PageRef* ref) {
  CachedPage* p = nullptr;
  if (const Status s = fromCache(cache_.get(offset, &p)); s != Status::Ok) return s;
  *ref = PageRef(&cache_, p);
  return Status::Ok;
}

// Negative when the target stands before entry i. With keys of full length, exact plays no part.
inline int Tree::compareEntry(const uint8_t* key, size_t length, uint32_t rec, bool exact, const PageView& p,
                       uint32_t i) const {
  // Keys of the key length (every change, most seeks) compare as plain bytes.
  int c = length == geometry_.keyLength ? compareBytes(key, p.key(i), length)
                                        : compareKeys(key, length, p.key(i), geometry_.keyLength, exact);
  // The direction turns the key comparison alone, so equal keys stay in ascending record order in
  // a descending index too.
  if (header_.descending) c = -c;
  if (c) return c;
  // These two record values place the target before or after the whole run of equal keys, whatever
  // their record numbers.
  if (rec == kBeforeEqual) return -1;
  if (rec == kAfterEqual) return 1;
  const uint32_t r = p.record(i);
  return rec < r ? -1 : (rec > r ? 1 : 0);
}

// The first slot whose entry is not below the target (n when none).
uint32_t Tree::findSlot(const uint8_t* key, size_t length, uint32_t rec, bool exact, const PageView& p) const {
  // Entries before lo are below the target, those from hi on are not. For D among A, C, E: mid 1
  // moves lo to 2, mid 2 moves hi to 2, and slot 2 is returned. The child of that slot is also
  // where a search goes on.
  uint32_t lo = 0, hi = p.count();
  while (lo < hi) {
    const uint32_t mid = (lo + hi) / 2;
    if (compareEntry(key, length, rec, exact, p, mid) > 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Compares keys without record numbers: negative when the given key comes before the cursor's in
// index order, 0 for another record with an equal key.
int Tree::compare(const Cursor& c, const uint8_t* key, size_t length, bool exact) const {
  const int r = compareKeys(key, length, c.key, geometry_.keyLength, exact);
  return header_.descending ? -r : r;
}

// ---- moving ----

Status Tree::load(Cursor& c) {
  // Stamps the path as valid for the present pages. The caller must leave the last step on an
  // existing entry, or the path empty.
  c.generation = generation_;
  if (c.path.empty()) {
    c.positioned = false;
    c.record = 0;
    return Status::Ok;
  }
  PageRef ref;
  if (const Status s = page(c.path.back().page, &ref); s != Status::Ok) return s;
  PageView p(ref->image, geometry_);
  const uint32_t slot = c.path.back().slot;
  c.positioned = true;
  c.record = p.record(slot);
  // The key and record are copied so that refind() can search for the entry once the pages have
  // changed.
  std::memcpy(c.key, p.key(slot), geometry_.keyLength);
  return Status::Ok;
}

// Leaves the path on an entry going forward: steps past the keys of their page climb.
Status Tree::settleForward(Cursor& c) {
  while (!c.path.empty() && c.path.back().slot >= c.path.back().count) c.path.pop_back();
  // A parent's slot needs no step after the climb: child i stands before entry i, so the slot
  // already names the entry that follows the child just left.
  return load(c);
}

// Leaves the path on the entry before the step's slot: slot 0 climbs.
Status Tree::settleBackward(Cursor& c) {
  while (!c.path.empty() && c.path.back().slot == 0) c.path.pop_back();
  // The entry before child i is entry i - 1, which is why the step back is taken after climbing,
  // at whatever level that ended.
  if (!c.path.empty()) --c.path.back().slot;
  return load(c);
}

// Follows slot-0 children from the page at offset down to a page without one.
Status Tree::descendLeft(Cursor& c, uint32_t offset) {
  while (offset) {
    // A damaged file can have child offsets that form a circle. The limit on the path ends the
    // walk.
    if (pathTooLong(c.path.size())) return fail(Status::Corrupt, "tree deeper than the file has pages");
    PageRef ref;
    if (const Status s = page(offset, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    c.path.push_back({offset, 0, p.count()});
    offset = p.child(0);
  }
  return settleForward(c);
}

// Follows right-most children down; the path ends past the last key of the last page.
Status Tree::descendRight(Cursor& c, uint32_t offset) {
  while (offset) {
    if (pathTooLong(c.path.size())) return fail(Status::Corrupt, "tree deeper than the file has pages");
    PageRef ref;
    if (const Status s = page(offset, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    const uint16_t n = p.count();
    // A page with n keys has n + 1 children. Slot n names the last child and lies one past the
    // last key, so settleBackward() lands on key n - 1.
    c.path.push_back({offset, n, n});
    offset = p.child(n);
  }
  return settleBackward(c);
}

// Finds the first entry not below the target. The path ends empty and the cursor unpositioned when
// every entry is below it.
Status Tree::seek(Cursor& c, const uint8_t* key, size_t length, uint32_t rec, bool exact) {
  c.path.clear();
  uint32_t offset = header_.root;
  while (offset) {
    if (pathTooLong(c.path.size())) return fail(Status::Corrupt, "tree deeper than the file has pages");
    PageRef ref;
    if (const Status s = page(offset, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    const uint32_t slot = findSlot(key, length, rec, exact, p);
    c.path.push_back({offset, static_cast<uint16_t>(slot), p.count()});
    // The descent goes on even when an inner entry matches, as equal keys may stand further left.
    // If the child has nothing suitable, settleForward() climbs back to that entry.
    offset = p.child(slot);
  }
  return settleForward(c);
}

Status Tree::first(Cursor& c) {
  c.path.clear();
  return descendLeft(c, header_.root);
}

Status Tree::last(Cursor& c) {
  c.path.clear();
  return descendRight(c, header_.root);
}

Status Tree::refind(Cursor& c, bool* exact) {
  uint8_t key[kMaxKeyLength];
  // A copy is needed because seek() loads its result into c.key, which would overwrite the key
  // being searched for and compared.
  std::memcpy(key, c.key, geometry_.keyLength);
  const uint32_t rec = c.record;
  if (const Status s = seek(c, key, geometry_.keyLength, rec, true); s != Status::Ok) return s;
  *exact = c.positioned && c.record == rec && std::memcmp(c.key, key, geometry_.keyLength) == 0;
  if (!c.positioned) {
    // Everything stands before the old entry: keep it so that prev can step from it.
    c.record = rec;
    std::memcpy(c.key, key, geometry_.keyLength);
  }
  return Status::Ok;
}

Status Tree::next(Cursor& c) {
  if (!c.positioned) return load(c);
  if (c.generation != generation_) {
    bool exact = false;
    if (const Status s = refind(c, &exact); s != Status::Ok) return s;
    // The old entry is gone and the search has stopped on the one after it, which is already the
    // answer. Another step would skip it.
    if (!exact) return load(c);
  }
  Step& top = c.path.back();
  PageRef ref;
  if (const Status s = page(top.page, &ref); s != Status::Ok) return s;
  // In a page with entries D and H, child 1 holds what lies between them. The entry after D is
  // therefore the left-most one of child 1, or H when there is no child.
  const uint32_t right = PageView(ref->image, geometry_).child(top.slot + 1u);
  ref.reset();
  // Moved on before the descent, so that climbing out of the child later finds the next entry. The
  // reference top must not be used after descendLeft(), which can make the path's storage move.
  ++top.slot;
  if (right) return descendLeft(c, right);
  return settleForward(c);
}

Status Tree::prev(Cursor& c) {
  if (!c.positioned) return load(c);
  if (c.generation != generation_) {
    bool exact = false;
    if (const Status s = refind(c, &exact); s != Status::Ok) return s;
    // Whether the old entry was found again does not matter here: the one wanted stands before the
    // place the search reached. An empty path means it is the last of the tree.
    if (c.path.empty()) return last(c);
  }
  const Step& top = c.path.back();
  PageRef ref;
  if (const Status s = page(top.page, &ref); s != Status::Ok) return s;
  const uint32_t left = PageView(ref->image, geometry_).child(top.slot);
  ref.reset();
  if (left) return descendRight(c, left);
  return settleBackward(c);
}

// ---- free pages ----

Status Tree::allocate(PageRef* ref) {
  CachedPage* p = nullptr;
  if (header_.freeHead) {
    PageRef freePage;
    if (const Status s = page(header_.freeHead, &freePage); s != Status::Ok) return s;
    PageView f(freePage->image, geometry_);
    // Free pages are chained through child 0 and hold no keys. A page with keys is still in use,
    // and handing it out would destroy them.
    if (f.count() != 0) return fail(Status::Corrupt, "free page holds keys");
    const uint32_t next = f.child(0);
    if (next == header_.freeHead) return fail(Status::Corrupt, "free page list loops");
    const uint32_t offset = header_.freeHead;
    freePage.reset();
    if (const Status s = fromCache(cache_.make(offset, &p)); s != Status::Ok) return s;
    // Taken off the list after make() has succeeded, so a failure leaves the list whole.
    header_.freeHead = next;
  } else {
    // Page offsets are stored in 32 bits. The limit keeps the cast below from losing any.
    if (fileEnd_ + kPageSize > 0xFFFFFC00ull) return fail(Status::Write, "index file full");
    if (const Status s = fromCache(cache_.make(static_cast<uint32_t>(fileEnd_), &p)); s != Status::Ok) return s;
    fileEnd_ += kPageSize;
    cache_.setFileEnd(fileEnd_);
  }
  headerDirty_ = true;
  *ref = PageRef(&cache_, p);
  return Status::Ok;
}

Status Tree::release(uint32_t offset) {
  CachedPage* p = nullptr;
  if (const Status s = fromCache(cache_.make(offset, &p)); s != Status::Ok) return s;
  PageRef ref(&cache_, p);
  // The list grows at its head. Releasing 5120 while the head is 3072 links 5120 to 3072, and the
  // next allocate() returns 5120 and restores 3072 as head.
  PageView(p->image, geometry_).setChild(0, header_.freeHead);
  header_.freeHead = offset;
  headerDirty_ = true;
  return Status::Ok;
}

// ---- inserting ----

Status Tree::insert(const uint8_t* key, uint32_t rec, bool* inserted) {
  if (inserted) *inserted = false;
  if (header_.unique) {
    Cursor& probe = work_;
    // Searching before all equal keys finds the key under any record. A unique index keeps the
    // entry it has and reports inserted as false, with the file not yet touched.
    if (const Status s = seek(probe, key, geometry_.keyLength, kBeforeEqual, true); s != Status::Ok) return s;
    if (probe.positioned && std::memcmp(probe.key, key, geometry_.keyLength) == 0) return Status::Ok;
  }
  if (const Status s = beginChange(); s != Status::Ok) return s;
  // The path is borrowed from work_, the tree's own cursor, which insert() and remove() both
  // overwrite.
  std::vector<Step, CvXAllocator<Step>>& path = work_.path;
  path.clear();
  uint32_t offset = header_.root;
  for (;;) {
    if (pathTooLong(path.size())) return fail(Status::Corrupt, "tree deeper than the file has pages");
    PageRef ref;
    if (const Status s = page(offset, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    const uint32_t slot = findSlot(key, geometry_.keyLength, rec, true, p);
    // The entry of this record with this key is there already: nothing to add.
    if (slot < p.count() && compareEntry(key, geometry_.keyLength, rec, true, p, slot) == 0) return Status::Ok;
    const uint32_t child = p.child(slot);
    // New entries go in where the search finds no child to follow, so they bring no child
    // themselves. Inner pages gain entries through splits.
    if (!child) {
      ref.reset();
      if (const Status s = insertAt(path, offset, slot, 0, rec, key); s != Status::Ok) return s;
      break;
    }
    path.push_back({offset, static_cast<uint16_t>(slot), p.count()});
    offset = child;
  }
  changed();
  if (inserted) *inserted = true;
  return Status::Ok;
}

// Puts (child, rec, key) before slot of the page at offset; a full page splits and its
// middle entry goes on into the parent (the last step of path), up to a new root.
Status Tree::insertAt(std::vector<Step, CvXAllocator<Step>>& path, uint32_t offset, uint32_t slot, uint32_t child,
                      uint32_t rec, const uint8_t* key) {
  uint8_t middleKey[kMaxKeyLength];
  const uint32_t maxKeys = geometry_.maxKeys;
  for (;;) {
    PageRef ref;
    if (const Status s = page(offset, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    ref->dirty = true;
    if (p.count() < maxKeys) {
      p.insert(slot, child, rec, key);
      return Status::Ok;
    }
    // Split: the max + 1 keys in scratch; the lower half goes to a new page, the middle
    // key up with the new page as its child, the upper half stays here.
    uint8_t* work = scratch_.data();
    PageView w(work, geometry_);
    std::memcpy(work, ref->image, kPageSize);
    w.insert(slot, child, rec, key);
    // With maxKeys 4 there are five keys, 0 to 4, and middle is 2: keys 0 and 1 go left, key 2
    // goes up, keys 3 and 4 stay.
    const uint32_t middle = (maxKeys + 1) / 2;
    PageRef left;
    if (const Status s = allocate(&left); s != Status::Ok) return s;
    PageView l(left->image, geometry_);
    // One item more than the keys, because the child after the last key sits in the item that
    // follows it. Its record and key belong to the middle entry going up, so they are cleared
    // below.
    std::memcpy(l.slot(0), w.slot(0), (middle + 1) * geometry_.itemSize);
    l.setCount(middle);
    put32(l.slot(middle) + 4, 0);
    std::memset(l.slot(middle) + 8, 0, geometry_.keyLength);
    left->dirty = true;
    const uint32_t upper = maxKeys - middle;  // keys middle + 1 ... max
    std::memset(p.slot(0), 0, (maxKeys + 1) * geometry_.itemSize);
    std::memcpy(p.slot(0), w.slot(middle + 1), (upper + 1) * geometry_.itemSize);
    p.setCount(upper);
    const uint32_t middleRec = w.record(middle);
    // From the second split on, key itself points to middleKey. It may be overwritten here because
    // w.insert() has already used it.
    std::memcpy(middleKey, w.key(middle), geometry_.keyLength);
    const uint32_t leftOffset = left->offset;
    left.reset();
    ref.reset();
    if (path.empty()) {
      PageRef root;
      if (const Status s = allocate(&root); s != Status::Ok) return s;
      PageView r(root->image, geometry_);
      r.setEntry(0, leftOffset, middleRec, middleKey);
      // The page that split was the root. The new root has one entry, with the new lower page
      // before it and the old page after it.
      r.setChild(1, offset);
      r.setCount(1);
      root->dirty = true;
      header_.root = root->offset;
      headerDirty_ = true;
      return Status::Ok;
    }
    // The parent's slot still points to this page, now the upper half. Inserting the new page and
    // the middle entry before that slot puts both halves in order without changing the existing
    // child offset.
    offset = path.back().page;
    slot = path.back().slot;
    path.pop_back();
    child = leftOffset;
    rec = middleRec;
    key = middleKey;
  }
}

// ---- deleting ----

Status Tree::remove(const uint8_t* key, uint32_t rec, bool* removed) {
  if (removed) *removed = false;
  Cursor& c = work_;
  if (const Status s = seek(c, key, geometry_.keyLength, rec, true); s != Status::Ok) return s;
  // Key and record must both match. Otherwise nothing is removed, the result is Ok, and the file
  // is not marked as changing.
  if (!c.positioned || c.record != rec || std::memcmp(c.key, key, geometry_.keyLength) != 0) return Status::Ok;
  if (const Status s = beginChange(); s != Status::Ok) return s;
  if (const Status s = removeAt(c); s != Status::Ok) return s;
  changed();
  if (removed) *removed = true;
  return Status::Ok;
}

// Removes the entry the cursor stands on.
Status Tree::removeAt(Cursor& c) {
  for (;;) {
    // A copy, since descendRight() adds steps to the path and could invalidate a reference.
    const Step at = c.path.back();
    const size_t depth = c.path.size();
    PageRef ref;
    if (const Status s = page(at.page, &ref); s != Status::Ok) return s;
    PageView p(ref->image, geometry_);
    const uint32_t left = p.child(at.slot);
    if (left) {
      // The greatest entry of the left subtree takes this slot's place and is removed
      // from where it stood, by the same rule.
      ref.reset();
      if (const Status s = descendRight(c, left); s != Status::Ok) return s;
      // A path no longer than before means the descent met no keys and climbed back out of the
      // subtree.
      if (!c.positioned || c.path.size() <= depth) return fail(Status::Corrupt, "empty subtree");
      PageRef from;
      if (const Status s = page(c.path.back().page, &from); s != Status::Ok) return s;
      PageView f(from->image, geometry_);
      const uint32_t fs = c.path.back().slot;
      if (const Status s = page(at.page, &ref); s != Status::Ok) return s;
      PageView q(ref->image, geometry_);
      // Record and key are replaced while the slot's child offset stays, as the rest of the left
      // subtree still belongs before this entry.
      q.setRecord(at.slot, f.record(fs));
      std::memcpy(q.slot(at.slot) + 8, f.key(fs), geometry_.keyLength);
      ref->dirty = true;
      // The path now ends on the entry that was copied up, and the next pass removes it there.
      // Each pass works deeper in the tree.
      continue;
    }
    p.remove(at.slot);
    ref->dirty = true;
    // Pages are not merged or refilled: one with a single key left stays as it is.
    if (p.count() > 0) return Status::Ok;
    // A page without keys can still have one child, the one that stood after the removed entry. It
    // moves up into the page's place.
    const uint32_t orphan = p.child(0);
    ref.reset();
    if (c.path.size() == 1) {
      if (!orphan) return Status::Ok;  // the empty root of an empty tree stays
      header_.root = orphan;
      headerDirty_ = true;
    } else {
      const Step parent = c.path[c.path.size() - 2];
      PageRef up;
      if (const Status s = page(parent.page, &up); s != Status::Ok) return s;
      // Without an orphan this stores 0, which searches and steps take as no child, even beside
      // siblings that have one.
      PageView(up->image, geometry_).setChild(parent.slot, orphan);
      up->dirty = true;
    }
    // Released last, when neither the root nor a parent refers to the page, so that it is not in
    // the tree and on the free list at once.
    return release(at.page);
  }
}

}  // namespace ntx
