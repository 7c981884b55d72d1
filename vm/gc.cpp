// The garbage collector: mark and sweep over collectable blocks.
//
// A collectable block is a memory-manager block holding a GcHeader followed by the body:
//   offset  0  ptr   next on its ring      offset  8  ptr  previous on its ring
//   offset 16  ptr   release routine
//   offset 24  u32   lock count (32 bits, so that nested locks never wrap)
//   offset 28  u16   mark word: the bit of value 2 is the mark, that of value 4 the
//                    release flag
//   offset 32  the body (16-byte aligned)
// Every block is on exactly one circular ring: unlocked (lock count 0), locked, or, while
// a sweep runs, the ring of unreached blocks being released.
//
// Marks: a block whose mark bit equals the current mark value is unmarked. Marking flips
// the bit; after the sweep the current value flips too, so that every surviving block
// counts as unmarked again without a pass over the survivors.

#include "vm/gc.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmstate.h"

namespace {

constexpr uint16_t kMarkBit = 2;
constexpr uint16_t kReleaseFlag = 4;

struct GcHeader {
  GcHeader* next;
  GcHeader* prev;
  CvGcRelease release;
  uint32_t locks;
  uint16_t mark;
  uint16_t unused;
};
static_assert(sizeof(GcHeader) % 16 == 0, "bodies must stay 16-byte aligned");

struct Ring {
  GcHeader* head = nullptr;
  size_t count = 0;

  void insert(GcHeader* h) {
    if (!head) {
      h->next = h->prev = h;
      head = h;
    } else {  // at the end, so that a walk from head meets blocks in ring order
      h->next = head;
      h->prev = head->prev;
      head->prev->next = h;
      head->prev = h;
    }
    ++count;
  }
  void remove(GcHeader* h) {
    if (h->next == h) {
      head = nullptr;
    } else {
      h->prev->next = h->next;
      h->next->prev = h->prev;
      if (head == h) head = h->next;
    }
    h->next = h->prev = nullptr;
    --count;
  }
};

Ring s_unlocked;
Ring s_locked;
Ring s_releasing;  // unreached blocks of the running sweep
uint16_t s_currentMark = 0;
bool s_collecting = false;
bool s_marking = false;

std::vector<CvGcMarkHook> s_rootHooks;

// The machine's own collections (see gc.h): bytes in use at which the next is asked for.
constexpr long kTriggerMinimum = 64L << 20;
constexpr size_t kReserveBytes = size_t{16} << 20;
long s_trigger = kTriggerMinimum;
bool s_stress = false;
size_t s_collections = 0;
void* s_reserve = nullptr;  // address space kept for the step to the next collection

void takeReserve() {
  if (s_reserve) return;
  void* p = ::mmap(nullptr, kReserveBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  s_reserve = p == MAP_FAILED ? nullptr : p;
}

// Bytes in use when an allocation last failed (0: none has): the next trigger lies
// halfway from what is live to there, so the collection comes before the failure.
long s_failedAt = 0;

void setTrigger() {
  const long live = cv_xstats().bytes;
  s_trigger = s_stress ? 0 : live + std::max(live, kTriggerMinimum);
  if (s_failedAt > live) s_trigger = std::min(s_trigger, live + (s_failedAt - live) / 2);
}

// Asks the interpreter for a collection at its next test of requests.
inline void wantCollection() { cv_vm.service |= CV_SERVICE_COLLECT; }

// Bodies reached but not yet scanned. The storage lives only during a collection.
enum class Kind : uint8_t { Array, Block };
struct Pending {
  void* body;
  Kind kind;
};
std::vector<Pending, CvXAllocator<Pending>>* s_work = nullptr;

inline GcHeader* headerOf(const void* body) {
  return reinterpret_cast<GcHeader*>(static_cast<char*>(const_cast<void*>(body)) - sizeof(GcHeader));
}
inline void* bodyOf(GcHeader* h) { return reinterpret_cast<char*>(h) + sizeof(GcHeader); }

inline bool isUnmarked(const GcHeader* h) { return ((h->mark ^ s_currentMark) & kMarkBit) == 0; }
inline bool isReleasing(const GcHeader* h) { return (h->mark & kReleaseFlag) != 0; }

Ring& ringOf(GcHeader* h) {
  if (isReleasing(h)) return s_releasing;
  return h->locks ? s_locked : s_unlocked;
}

void queueArray(CvArrayBody* body) {
  if (!body) return;
  GcHeader* h = headerOf(body);
  if (!isUnmarked(h)) return;
  h->mark ^= kMarkBit;
  s_work->push_back({body, Kind::Array});
}

// A block body is marked after cv_blockMark has seen it (see gc.h), so it may be queued
// more than once; the second visit finds it marked and skips it.
void queueBlock(CvBlockBody* body) {
  if (!body) return;
  if (!isUnmarked(headerOf(body))) return;
  s_work->push_back({body, Kind::Block});
}

// Follows references to the item they designate, then queues the body it holds.
// A reference is the bare reference bit (locals, statics, detached locals) or the
// reference bit with the value-cell bit; the reference bit on another kind of item is a
// modifier only, and the item is taken as that kind.
void markItem(const CvItem* item) {
  for (int hops = 0; item && hops < 1024; ++hops) {
    const uint16_t kind = item->type & ITEM_MASK_KIND;
    const auto& ref = item->item.asRefer;
    if (kind == ITEM_MEMVAR) {
      if (!cv_memvarTable || ref.index <= 0) return;
      item = &cv_memvarCell(static_cast<uint32_t>(ref.index))->item;
      continue;
    }
    if (kind == ITEM_NIL) {
      if (!(item->type & ITEM_BYREF)) return;
      if (ref.index < 0) {
        // A detached local of a block: the body keeps the local, so mark the body.
        queueBlock(static_cast<CvBlockBody*>(ref.base));
        return;
      }
      if (ref.base == static_cast<const void*>(&cv_stack.items)) {
        const int64_t slot = static_cast<int64_t>(ref.offset) + ref.index;
        if (!cv_stack.items || slot < 0 || slot >= static_cast<int64_t>(cv_stack.allocated)) return;
        item = cv_stack.items[slot];
      } else {
        const auto* statics = static_cast<const CvItem*>(ref.base);
        if (!statics || !CV_IS_ARRAY(statics)) return;
        const CvArrayBody* body = statics->item.asArray.value;
        if (static_cast<uint32_t>(ref.index) >= body->length) return;
        item = &body->items[ref.index];
      }
      continue;
    }
    if (kind == ITEM_ARRAY) queueArray(item->item.asArray.value);
    else if (kind == ITEM_BLOCK) queueBlock(item->item.asBlock.value);
    return;
  }
}

inline bool reachesSomething(const CvItem* item) {
  return (item->type & (ITEM_ARRAY | ITEM_BLOCK | ITEM_BYREF)) != 0;
}

void drain() {
  while (!s_work->empty()) {
    const Pending next = s_work->back();
    s_work->pop_back();
    if (next.kind == Kind::Array) {
      const auto* body = static_cast<const CvArrayBody*>(next.body);
      // The run is read afresh for every element: nothing resizes it while marking.
      for (uint32_t i = 0; i < body->length; ++i) {
        if (reachesSomething(&body->items[i])) markItem(&body->items[i]);
      }
    } else {
      GcHeader* h = headerOf(next.body);
      if (!isUnmarked(h)) continue;
      cv_blockMark(static_cast<CvBlockBody*>(next.body));
      h->mark ^= kMarkBit;
    }
  }
}

void markLockedRing() {
  if (!s_locked.head) return;
  GcHeader* h = s_locked.head;
  do {
    void* body = bodyOf(h);
    if (h->release == cv_gcItemRelease) {
      markItem(static_cast<CvItem*>(body));
    } else if (h->release == cv_arrayGcRelease) {
      queueArray(static_cast<CvArrayBody*>(body));
    } else if (h->release == cv_blockGcRelease) {
      queueBlock(static_cast<CvBlockBody*>(body));
    }
    h = h->next;
  } while (h != s_locked.head);
}

void markRoots() {
  // Locked blocks keep the mark of the collection that last reached them; start them all
  // unmarked so that their contents are scanned again.
  if (s_locked.head) {
    GcHeader* h = s_locked.head;
    do {
      h->mark = s_currentMark;
      h = h->next;
    } while (h != s_locked.head);
  }

  if (cv_stack.items) {
    const int32_t top = cv_stackTopIndex();
    for (int32_t i = 0; i <= top; ++i) {
      if (reachesSomething(cv_stack.items[i])) markItem(cv_stack.items[i]);
    }
    markItem(&cv_stack.returnItem);
  }
  if (const CvItem* statics = cv_vmStatics()) markItem(statics);
  drain();
  cv_memvarMark();
  drain();
  if (cv_hooks.markAll) {
    cv_hooks.markAll();
    drain();
  }
  // A hook may add or remove hooks; walk by index over a list that may grow.
  for (size_t i = 0; i < s_rootHooks.size(); ++i) {
    s_rootHooks[i]();
    drain();
  }
  markLockedRing();
  drain();
}

void sweep() {
  // Move every unreached block off the unlocked ring before any release routine runs:
  // those routines free further bodies and allocate new ones, which must not disturb
  // the walk.
  GcHeader* h = s_unlocked.head;
  for (size_t n = s_unlocked.count; n > 0; --n) {
    GcHeader* next = h->next;  // removing h leaves next's links intact
    if (isUnmarked(h)) {
      s_unlocked.remove(h);
      h->mark |= kReleaseFlag;
      s_releasing.insert(h);
    }
    h = next;
  }

  // From here on, blocks that are allocated or unlocked, and the survivors, all count as
  // unmarked for the next collection.
  s_currentMark ^= kMarkBit;

  // Release every unreached block. The routines leave blocks flagged for release alone
  // (cv_gcFree, cv_gcLock and cv_gcUnlock do not move them), so this ring stays as it is.
  if (s_releasing.head) {
    h = s_releasing.head;
    do {
      if (h->release) h->release(bodyOf(h));
      h = h->next;
    } while (h != s_releasing.head);
  }

  // Free them. A block that a release routine locked again is kept, released but valid.
  while (s_releasing.head) {
    h = s_releasing.head;
    s_releasing.remove(h);
    if (h->locks) {
      h->mark = s_currentMark;
      s_locked.insert(h);
    } else {
      cv_xfree(h);
    }
  }
}

}  // namespace

void* cv_gcAlloc(size_t size, CvGcRelease release) {
  if (__builtin_expect(cv_xstats().bytes > s_trigger, 0)) wantCollection();
  auto* h = static_cast<GcHeader*>(cv_xgrab(sizeof(GcHeader) + size));
  h->release = release;
  h->locks = 0;
  h->mark = s_currentMark;
  h->unused = 0;
  s_unlocked.insert(h);
  return bodyOf(h);
}

void cv_gcFree(void* body) {
  if (!body) cv_errorFatal(CV_FATAL_XFREE_NULL, nullptr, nullptr, nullptr);
  GcHeader* h = headerOf(body);
  if (isReleasing(h)) return;  // the running sweep frees it
  ringOf(h).remove(h);
  cv_xfree(h);
}

void cv_gcLock(void* body) {
  if (!body) return;
  GcHeader* h = headerOf(body);
  if (h->locks == UINT32_MAX) return;  // saturated: stays locked for good
  if (h->locks++ == 0 && !isReleasing(h)) {
    s_unlocked.remove(h);
    s_locked.insert(h);
  }
}

void cv_gcUnlock(void* body) {
  if (!body) return;
  GcHeader* h = headerOf(body);
  if (h->locks == 0 || h->locks == UINT32_MAX) return;
  if (--h->locks == 0 && !isReleasing(h)) {
    s_locked.remove(h);
    h->mark = s_currentMark;
    s_unlocked.insert(h);
  }
}

void cv_gcItemMark(const CvItem* item) {
  if (!s_marking || !item) return;
  if (reachesSomething(item)) markItem(item);
}

void cv_gcCollectAll() {
  if (s_collecting || !s_unlocked.head) return;
  s_collecting = true;

  std::vector<Pending, CvXAllocator<Pending>> work;
  work.reserve(64);
  s_work = &work;
  s_marking = true;
  markRoots();
  s_marking = false;
  s_work = nullptr;
  // Give the work list's storage back before the sweep, so that the statistics after a
  // collection show only what the program holds.
  std::vector<Pending, CvXAllocator<Pending>>().swap(work);

  sweep();
  s_collecting = false;
  ++s_collections;
  setTrigger();
  takeReserve();
}

void cv_gcStart() {
  const char* stress = std::getenv("CORVINA_GCSTRESS");
  s_stress = stress && *stress;
  setTrigger();
  takeReserve();
}

void cv_gcSafePoint() {
  if (!(cv_vm.service & CV_SERVICE_COLLECT)) return;
  cv_vm.service &= static_cast<uint16_t>(~CV_SERVICE_COLLECT);
  cv_gcCollectAll();
  // Nothing to collect (the unlocked ring empty): the trigger moves on all the same.
  if (!s_collecting) setTrigger();
}

bool cv_gcMemoryLow() {
  wantCollection();
  const long bytes = cv_xstats().bytes;
  if (s_failedAt == 0 || bytes < s_failedAt) s_failedAt = bytes;
  if (!s_reserve) return false;
  ::munmap(s_reserve, kReserveBytes);
  s_reserve = nullptr;
  return true;
}

size_t cv_gcCollections() { return s_collections; }

bool cv_gcIsMarkedThisRound(const void* body) { return body && !isUnmarked(headerOf(body)); }

bool cv_gcIsReleasing(const void* body) { return body && isReleasing(headerOf(body)); }

void cv_gcItemDiscard(CvItem* item) {
  const uint16_t type = item->type;
  if (type & ITEM_MEMVAR) {
    // The cell's own value may hold bodies that this sweep releases: only its count goes.
    cv_memvarValueDecRefGc(static_cast<uint32_t>(item->item.asRefer.index));
  } else if (type & ITEM_STRING) {
    if (item->item.asString.value && cv_xunshare(item->item.asString.value)) cv_xfree(item->item.asString.value);
  } else if (type & ITEM_ARRAY) {
    if (!cv_gcIsReleasing(item->item.asArray.value)) {
      cv_itemClear(item);
      return;
    }
  } else if (type & ITEM_BLOCK) {
    if (!cv_gcIsReleasing(item->item.asBlock.value)) {
      cv_itemClear(item);
      return;
    }
  }
  // Anything else, references to locals and statics included, owns nothing.
  item->type = ITEM_NIL;
}

void cv_gcItemRelease(void* body) {
  auto* item = static_cast<CvItem*>(body);
  if (s_collecting) {
    cv_gcItemDiscard(item);
  } else {
    cv_itemClear(item);
  }
}

void cv_gcAddRootHook(CvGcMarkHook hook) {
  if (!hook) return;
  for (CvGcMarkHook known : s_rootHooks) {
    if (known == hook) return;
  }
  s_rootHooks.push_back(hook);
}

void cv_gcRemoveRootHook(CvGcMarkHook hook) {
  for (size_t i = 0; i < s_rootHooks.size(); ++i) {
    if (s_rootHooks[i] == hook) {
      s_rootHooks.erase(s_rootHooks.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

size_t cv_gcUnlockedCount() { return s_unlocked.count; }
size_t cv_gcLockedCount() { return s_locked.count; }

CV_FUNC(CV_GCALL) { cv_gcCollectAll(); }
