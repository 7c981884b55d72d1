// Array bodies: creation, resizing, element access, scan and evaluation, deep copy and
// release. None of these raises an error; failure is reported through the result.
//
// Element runs hold the items themselves, so an element's address changes whenever the
// run is resized. Items are moved between places as plain bytes: nothing points into an
// item (references to locals and statics hold indexes).

#include "vm/array.h"

#include <cstring>
#include <new>
#include <vector>

#include "vm/extend.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace {

inline CvArrayBody* bodyOf(const CvItem* item) {
  return (item && CV_IS_ARRAY(item)) ? item->item.asArray.value : nullptr;
}

inline CvItem* elementAt(const CvItem* item, uint32_t index) {
  CvArrayBody* body = bodyOf(item);
  if (!body || index == 0 || index > body->length) return nullptr;
  return &body->items[index - 1];
}

inline void setNil(CvItem* items, size_t count) {
  // ITEM_NIL is 0: a zeroed item is a NIL item.
  if (count) std::memset(static_cast<void*>(items), 0, count * sizeof(CvItem));
}

inline CvItem nilItem() {
  CvItem item;
  item.type = ITEM_NIL;
  return item;
}

// Keeps a body alive across code that may drop its last holder (clearing elements whose
// release reaches back to it, blocks evaluated over it) and makes it a collector root
// for as long as a block runs over it.
class BodyGuard {
 public:
  BodyGuard(CvArrayBody* body, bool rooted) : body_(body), rooted_(rooted) {
    ++body_->holders;
    if (rooted_) cv_gcLock(body_);
  }
  ~BodyGuard() {
    if (rooted_) cv_gcUnlock(body_);
    if (--body_->holders == 0) {
      CvItem last = nilItem();
      last.type = ITEM_ARRAY;
      last.item.asArray.value = body_;
      cv_arrayRelease(&last);
    }
  }
  BodyGuard(const BodyGuard&) = delete;
  BodyGuard& operator=(const BodyGuard&) = delete;

 private:
  CvArrayBody* body_;
  bool rooted_;
};

// ---- release without recursion ----
// While one release runs, bodies whose last holder goes away inside it are queued here
// and released by the outermost call, so nesting depth costs no native stack.
bool s_releasing = false;
std::vector<CvArrayBody*, CvXAllocator<CvArrayBody*>> s_pendingRelease;

void freeClassStack(CvArrayBody* body) {
  if (body->classStack) {
    cv_xfree(body->classStack);
    body->classStack = nullptr;
  }
}

// Gives up the elements of a body the collector is releasing (see cv_gcItemDiscard).
void discardElements(CvArrayBody* body) {
  CvItem* items = body->items;
  const uint32_t length = body->length;
  body->items = nullptr;
  body->length = 0;
  for (uint32_t i = 0; i < length; ++i) cv_gcItemDiscard(&items[i]);
  if (items) cv_xfree(items);
}

void releaseBody(CvArrayBody* body) {
  freeClassStack(body);
  if (cv_gcIsReleasing(body)) {
    discardElements(body);  // the running sweep frees the body itself
    return;
  }
  // Detach the run first, so that nothing reached while clearing sees half-cleared items.
  CvItem* items = body->items;
  const uint32_t length = body->length;
  body->items = nullptr;
  body->length = 0;
  // Only what the items own is released: the run itself is freed next.
  for (uint32_t i = 0; i < length; ++i)
    if (CV_IS_COMPLEX(&items[i])) cv_itemClearSlow(&items[i]);
  if (items) cv_xfree(items);
  cv_gcFree(body);
}

// ---- range of scan and evaluation ----
struct Range {
  uint32_t first;  // 1-based
  uint32_t count;  // 0: nothing to visit
};

Range rangeOf(uint32_t length, const uint32_t* start, const uint32_t* count) {
  const uint32_t first = (start && *start) ? *start : 1;
  if (first > length) return {first, 0};
  const uint32_t rest = length - first;
  return {first, (count && *count <= rest) ? *count : rest + 1};
}

// Evaluates block with a copy of element `position` and the position; false when the
// position lies beyond the (possibly shrunk) array or the block raised a request.
bool evalAt(CvArrayBody* body, const CvItem* block, uint32_t position) {
  if (position > body->length) return false;
  cv_stackPushSymbol(cv_vmEvalSymbol());
  cv_stackPushItem(block);
  cv_stackPushItem(&body->items[position - 1]);
  if (position <= 32767) {
    cv_itemPutNI(cv_stackTop(), static_cast<int>(position));
  } else {
    cv_itemPutNL(cv_stackTop(), static_cast<long>(position));
  }
  cv_stackPush();
  cv_vmDo(2);
  return cv_vmRequestQuery() == 0;
}

bool matches(const CvItem* element, const CvItem* value) {
  if (CV_IS_STRING(value)) {
    return CV_IS_STRING(element) && cv_itemStrCmp(element, value, false) == 0;
  }
  if (CV_IS_NUMERIC(value)) {
    return CV_IS_NUMERIC(element) && cv_itemGetND(element) == cv_itemGetND(value);
  }
  if (CV_IS_DATE(value)) {
    return CV_IS_DATE(element) && element->item.asDate.value == value->item.asDate.value;
  }
  if (CV_IS_LOGICAL(value)) {
    return CV_IS_LOGICAL(element) && (element->item.asLogical.value != 0) == (value->item.asLogical.value != 0);
  }
  if (value->type == ITEM_NIL) return element->type == ITEM_NIL;
  return false;  // arrays, objects, symbols, pointers: nothing matches
}

}  // namespace

// ---------------------------------------------------------------- clone list

// Source body -> copy. The first few pairs are searched in place (most copies meet few
// nested bodies); beyond them an open-addressing hash table keyed by address takes over.
struct CvCloneList {
  struct Pair {
    const CvArrayBody* source;
    CvArrayBody* copy;
  };
  static constexpr uint32_t kInline = 4;
  Pair inlinePairs[kInline];
  uint32_t inlineCount = 0;
  Pair* table = nullptr;  // capacity slots, power of two; source none = empty slot
  uint32_t capacity = 0;
  uint32_t used = 0;

  CvCloneList() = default;
  CvCloneList(const CvCloneList&) = delete;
  CvCloneList& operator=(const CvCloneList&) = delete;
  ~CvCloneList() {
    if (table) cv_xfree(table);
  }

  static uint32_t slotOf(const CvArrayBody* body, uint32_t mask) {
    auto key = reinterpret_cast<uintptr_t>(body) >> 4;
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
  }

  CvArrayBody* find(const CvArrayBody* source) const {
    for (uint32_t i = 0; i < inlineCount; ++i) {
      if (inlinePairs[i].source == source) return inlinePairs[i].copy;
    }
    if (!table) return nullptr;
    const uint32_t mask = capacity - 1;
    for (uint32_t slot = slotOf(source, mask);; slot = (slot + 1) & mask) {
      if (table[slot].source == source) return table[slot].copy;
      if (!table[slot].source) return nullptr;
    }
  }

  void add(const CvArrayBody* source, CvArrayBody* copy) {
    if (inlineCount < kInline) {
      inlinePairs[inlineCount++] = {source, copy};
      return;
    }
    if ((used + 1) * 2 > capacity) grow();
    place(table, capacity - 1, {source, copy});
    ++used;
  }

 private:
  static void place(Pair* slots, uint32_t mask, Pair pair) {
    uint32_t slot = slotOf(pair.source, mask);
    while (slots[slot].source) slot = (slot + 1) & mask;
    slots[slot] = pair;
  }

  void grow() {
    const uint32_t newCapacity = capacity ? capacity * 2 : 32;
    auto* slots = static_cast<Pair*>(cv_xgrab(sizeof(Pair) * newCapacity));
    std::memset(static_cast<void*>(slots), 0, sizeof(Pair) * newCapacity);
    for (uint32_t i = 0; i < capacity; ++i) {
      if (table[i].source) place(slots, newCapacity - 1, table[i]);
    }
    if (table) cv_xfree(table);
    table = slots;
    capacity = newCapacity;
  }
};

CvCloneList* cv_arrayCloneListNew() {
  void* place = cv_xgrab(sizeof(CvCloneList));
  return new (place) CvCloneList();
}

void cv_arrayCloneListFree(CvCloneList* list) {
  if (!list) return;
  list->~CvCloneList();
  cv_xfree(list);
}

// ---------------------------------------------------------------- creation and size

bool cv_arrayNew(CvItem* item, uint32_t length) {
  CvItem* items = nullptr;
  if (length) {
    // ITEM_NIL is 0: zeroed items are NIL items
    items = static_cast<CvItem*>(cv_xgrabZero(static_cast<size_t>(length) * sizeof(CvItem)));
  }
  auto* body = static_cast<CvArrayBody*>(cv_gcAlloc(sizeof(CvArrayBody), cv_arrayGcRelease));
  body->items = items;
  body->length = length;
  body->holders = 1;
  body->classHandle = 0;
  body->castFrom = 0;
  body->classStack = nullptr;
  cv_itemClear(item);
  item->type = ITEM_ARRAY;
  item->item.asArray.value = body;
  return true;
}

uint32_t cv_arrayLen(const CvItem* item) {
  const CvArrayBody* body = bodyOf(item);
  return body ? body->length : 0;
}

bool cv_arrayIsObject(const CvItem* item) {
  const CvArrayBody* body = bodyOf(item);
  return body && body->classHandle != 0;
}

bool cv_arraySize(CvItem* item, uint32_t length) {
  CvArrayBody* body = bodyOf(item);
  if (!body) return false;
  const uint32_t old = body->length;
  if (length == old) return true;
  if (length > old) {
    const size_t bytes = static_cast<size_t>(length) * sizeof(CvItem);
    body->items = static_cast<CvItem*>(old ? cv_xrealloc(body->items, bytes) : cv_xgrab(bytes));
    setNil(body->items + old, length - old);
    body->length = length;
    return true;
  }
  // Shrinking: the tail leaves the array before it is cleared, and the body is held
  // meanwhile, so a release that reaches back to this array finds it consistent.
  BodyGuard guard(body, false);
  body->length = length;
  for (uint32_t i = length; i < old; ++i) cv_itemClear(&body->items[i]);
  if (length == 0) {
    cv_xfree(body->items);
    body->items = nullptr;
  } else {
    body->items = static_cast<CvItem*>(cv_xrealloc(body->items, static_cast<size_t>(length) * sizeof(CvItem)));
  }
  return true;
}

bool cv_arrayAdd(CvItem* item, const CvItem* value) {
  CvArrayBody* body = bodyOf(item);
  if (!body || body->length == UINT32_MAX) return false;
  // Copy first: the value may be an element of this very array, which the resize moves.
  CvItem copy = nilItem();
  if (value) cv_itemCopy(&copy, value);
  const uint32_t old = body->length;
  const size_t bytes = (static_cast<size_t>(old) + 1) * sizeof(CvItem);
  body->items = static_cast<CvItem*>(old ? cv_xrealloc(body->items, bytes) : cv_xgrab(bytes));
  body->items[old] = copy;
  body->length = old + 1;
  return true;
}

bool cv_arrayDel(CvItem* item, uint32_t index) {
  CvArrayBody* body = bodyOf(item);
  if (!body) return false;
  if (index == 0 || index > body->length) return true;
  CvItem removed = body->items[index - 1];
  CvItem* at = &body->items[index - 1];
  std::memmove(static_cast<void*>(at), at + 1, static_cast<size_t>(body->length - index) * sizeof(CvItem));
  body->items[body->length - 1].type = ITEM_NIL;
  // Released last: its release may reach back to this array, which is consistent now.
  cv_itemClear(&removed);
  return true;
}

bool cv_arrayIns(CvItem* item, uint32_t index) {
  CvArrayBody* body = bodyOf(item);
  if (!body) return false;
  if (index == 0 || index > body->length) return true;
  CvItem removed = body->items[body->length - 1];
  CvItem* at = &body->items[index - 1];
  std::memmove(static_cast<void*>(at + 1), at, static_cast<size_t>(body->length - index) * sizeof(CvItem));
  at->type = ITEM_NIL;
  cv_itemClear(&removed);
  return true;
}

// ---------------------------------------------------------------- element access

bool cv_arraySet(CvItem* item, uint32_t index, const CvItem* value) {
  CvItem* element = elementAt(item, index);
  if (!element) return false;
  if (value && !CV_IS_COMPLEX(element) && !CV_IS_COMPLEX(value)) {
    cv_itemCopySimple(element, value);
    return true;
  }
  // The new value is in place before the old one is released: the value may be the
  // element itself or lie inside what the old value holds.
  CvItem copy = nilItem();
  if (value) cv_itemCopy(&copy, value);
  CvItem old = *element;
  *element = copy;
  cv_itemClear(&old);
  return true;
}

bool cv_arrayGet(const CvItem* item, uint32_t index, CvItem* result) {
  const CvItem* element = elementAt(item, index);
  if (!element) {
    cv_itemClear(result);
    return false;
  }
  // Through a copy: the result may be the array item itself.
  CvItem copy = nilItem();
  cv_itemCopy(&copy, element);
  cv_itemMove(result, &copy);
  return true;
}

CvItem* cv_arrayGetItemPtr(const CvItem* item, uint32_t index) { return elementAt(item, index); }

bool cv_arrayLast(const CvItem* item, CvItem* result) {
  const CvArrayBody* body = bodyOf(item);
  if (!body || body->length == 0) {
    cv_itemClear(result);
    return body != nullptr;
  }
  return cv_arrayGet(item, body->length, result);
}

// ---------------------------------------------------------------- scan and evaluation

uint32_t cv_arrayScan(CvItem* item, const CvItem* value, const uint32_t* start, const uint32_t* count) {
  CvArrayBody* body = bodyOf(item);
  if (!body || !value) return 0;
  value = cv_itemUnRef(const_cast<CvItem*>(value));
  const Range range = rangeOf(body->length, start, count);
  if (range.count == 0) return 0;

  if (CV_IS_BLOCK(value)) {
    BodyGuard guard(body, true);
    for (uint32_t k = 0; k < range.count; ++k) {
      const uint32_t position = range.first + k;
      if (!evalAt(body, value, position)) break;
      const CvItem* answer = cv_stackReturn();
      if (CV_IS_LOGICAL(answer) && answer->item.asLogical.value) return position;
    }
    return 0;
  }
  for (uint32_t k = 0; k < range.count; ++k) {
    if (matches(&body->items[range.first + k - 1], value)) return range.first + k;
  }
  return 0;
}

bool cv_arrayEval(CvItem* item, const CvItem* block, const uint32_t* start, const uint32_t* count) {
  CvArrayBody* body = bodyOf(item);
  if (!body || !block) return false;
  block = cv_itemUnRef(const_cast<CvItem*>(block));
  if (!CV_IS_BLOCK(block)) return false;
  const Range range = rangeOf(body->length, start, count);
  if (range.count == 0) return true;
  BodyGuard guard(body, true);
  for (uint32_t k = 0; k < range.count; ++k) {
    if (!evalAt(body, block, range.first + k)) break;
  }
  return true;
}

// ---------------------------------------------------------------- deep copy

CvItem* cv_arrayClone(const CvItem* item, CvCloneList* list) {
  const CvArrayBody* source = bodyOf(item);
  if (!source) return cv_itemNew(nullptr);

  CvItem* result = cv_itemNew(nullptr);
  cv_arrayNew(result, source->length);
  CvArrayBody* copy = result->item.asArray.value;
  copy->classHandle = source->classHandle;

  CvCloneList local;
  CvCloneList& seen = list ? *list : local;
  seen.add(source, copy);

  // Bodies copied but not yet filled. Every copy is held by the element that received
  // it, so nothing needs a root of its own; no code runs while copying.
  struct Fill {
    const CvArrayBody* source;
    CvArrayBody* copy;
  };
  std::vector<Fill, CvXAllocator<Fill>> pending;
  Fill next{source, copy};
  for (;;) {
    for (uint32_t i = 0; i < next.source->length; ++i) {
      const CvItem* element = &next.source->items[i];
      CvItem* target = &next.copy->items[i];
      if (element->type != ITEM_ARRAY) {
        cv_itemCopy(target, element);
        continue;
      }
      const CvArrayBody* sub = element->item.asArray.value;
      if (CvArrayBody* done = seen.find(sub)) {
        target->type = ITEM_ARRAY;
        target->item.asArray.value = done;
        ++done->holders;
        continue;
      }
      cv_arrayNew(target, sub->length);
      CvArrayBody* subCopy = target->item.asArray.value;
      subCopy->classHandle = sub->classHandle;
      seen.add(sub, subCopy);
      pending.push_back({sub, subCopy});
    }
    if (pending.empty()) break;
    next = pending.back();
    pending.pop_back();
  }
  return result;
}

CvItem* cv_arrayFromStack(uint16_t count) {
  CvItem* result = cv_itemNew(nullptr);
  cv_arrayNew(result, count);
  CvItem* items = result->item.asArray.value->items;
  for (int i = 0; i < count; ++i) cv_itemCopy(&items[i], cv_stackFromTop(i - count));
  return result;
}

// ---------------------------------------------------------------- release

bool cv_arrayRelease(CvItem* item) {
  CvArrayBody* body = bodyOf(item);
  if (!body) return false;
  item->type = ITEM_NIL;
  if (s_releasing) {
    s_pendingRelease.push_back(body);
    return true;
  }
  s_releasing = true;
  releaseBody(body);
  while (!s_pendingRelease.empty()) {
    CvArrayBody* nested = s_pendingRelease.back();
    s_pendingRelease.pop_back();
    releaseBody(nested);
  }
  // The queue's storage is given back, so it never shows as a leak.
  if (s_pendingRelease.capacity()) decltype(s_pendingRelease)().swap(s_pendingRelease);
  s_releasing = false;
  return true;
}

void cv_arrayGcRelease(void* body) {
  auto* array = static_cast<CvArrayBody*>(body);
  freeClassStack(array);
  discardElements(array);
}

// ---------------------------------------------------------------- ARRAY() dimensions

void cv_arrayNewNested(CvItem* result, int argument) {
  const int params = cv_pcount();
  auto dimension = [](int n) -> uint32_t {
    const long value = cv_parnl(n);
    if (value <= 0) return 0;
    return value > static_cast<long>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
  };
  // Depth first and from the last element to the first, as a recursion over the
  // dimensions would build it, but with a work list instead of the native stack.
  struct Job {
    CvItem* item;
    int argument;
  };
  std::vector<Job, CvXAllocator<Job>> jobs;
  Job job{result, argument};
  for (;;) {
    cv_arrayNew(job.item, dimension(job.argument));
    if (job.argument < params) {
      CvArrayBody* body = job.item->item.asArray.value;
      for (uint32_t i = 0; i < body->length; ++i) jobs.push_back({&body->items[i], job.argument + 1});
    }
    if (jobs.empty()) break;
    job = jobs.back();
    jobs.pop_back();
  }
}

// ---------------------------------------------------------------- typed getters

char* cv_arrayGetDS(const CvItem* item, uint32_t index, char* buffer) {
  return cv_itemGetDS(elementAt(item, index), buffer);
}

int32_t cv_arrayGetDL(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetDL(element) : 0;
}

bool cv_arrayGetL(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetL(element) : false;
}

int cv_arrayGetNI(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetNI(element) : 0;
}

long cv_arrayGetNL(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetNL(element) : 0;
}

double cv_arrayGetND(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetND(element) : 0.0;
}

char* cv_arrayGetC(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetC(element) : nullptr;
}

const char* cv_arrayGetCPtr(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetCPtr(element) : "";
}

uint32_t cv_arrayGetCLen(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemGetCLen(element) : 0;
}

uint32_t cv_arrayCopyC(const CvItem* item, uint32_t index, char* buffer, uint32_t count) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemCopyC(element, buffer, count) : 0;
}

uint16_t cv_arrayGetType(const CvItem* item, uint32_t index) {
  const CvItem* element = elementAt(item, index);
  return element ? cv_itemType(element) : 0;
}
