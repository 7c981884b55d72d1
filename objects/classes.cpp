// The class table: class records, the hashed message tables and their growth, message
// registration, deletion and modification, class creation with inheritance, object
// creation, marking for the collector and the release at shutdown.

#include <cstring>
#include <vector>

#include "objects/classes.h"
#include "objects/classtable.h"
#include "vm/array.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/memory.h"

namespace {

CvClass* s_classes = nullptr;
uint16_t s_count = 0;

// Marks a change to the message tables on entry and again on exit, so an answer cached
// by a lookup made while the change is under way is not used after it.
struct TableChange {
  TableChange() { ++cv_clsGeneration; }
  ~TableChange() { ++cv_clsGeneration; }
  TableChange(const TableChange&) = delete;
  TableChange& operator=(const TableChange&) = delete;
};

// The largest bucket count whose table still fits a 16-bit entry count.
constexpr uint16_t kMaxBuckets = 13100;
static_assert(kMaxBuckets * kBucketSize - 1 == CV_CLS_MAXMESSAGES);
// Growth attempts spent on one overflowing bucket before its entries spill into the
// following free entries (names that share their whole hash never separate, however
// large the table grows).
constexpr int kOverflowGrowths = 3;

// Hash of each message, by dynamic-symbol handle (bit 32 marks a computed entry): every
// send needs it, and the name does not change while the table lives.
std::vector<uint64_t, CvXAllocator<uint64_t>> s_hashes;

uint32_t messageHash(const CvDynSymbol* message) {
  const uint32_t handle = message->handle;
  if (handle < s_hashes.size() && (s_hashes[handle] >> 32)) return static_cast<uint32_t>(s_hashes[handle]);
  const uint32_t hash = cv_clsHash(message->symbol->name);
  if (handle >= s_hashes.size()) s_hashes.resize(handle + 64u, 0);
  s_hashes[handle] = (uint64_t{1} << 32) | hash;
  return hash;
}

uint32_t bucketStart(const CvDynSymbol* message, uint16_t buckets) {
  return (messageHash(message) % buckets) * kBucketSize;
}

CvMethod* newTable(uint16_t buckets) {
  const size_t bytes = sizeof(CvMethod) * buckets * kBucketSize;
  auto* table = static_cast<CvMethod*>(cv_xgrab(bytes));
  std::memset(table, 0, bytes);
  return table;
}

// Entry index for the message in a table: the first free entry or the entry already
// holding the message, searched from the bucket start. With `spill` the search goes on
// past the bucket (wrapping) to the first free entry; without it only the bucket's five
// entries are probed. -1 when nothing fits.
long probe(CvMethod* table, uint16_t buckets, const CvDynSymbol* message, bool spill) {
  const uint32_t total = static_cast<uint32_t>(buckets) * kBucketSize;
  const uint32_t start = bucketStart(message, buckets);
  // From the bucket to the end of the table, then (spilling) from its start: no division
  // per entry, as a spill may walk a long run of the table.
  const uint32_t limit = spill ? total : start + kBucketSize;
  for (uint32_t at = start; at < limit; ++at) {
    if (!table[at].message || table[at].message == message) return static_cast<long>(at);
  }
  for (uint32_t at = 0; spill && at < start; ++at) {
    if (!table[at].message || table[at].message == message) return static_cast<long>(at);
  }
  return -1;
}

// Whether a table of that many buckets already has four entries for each of `messages`:
// a bucket that overflows then holds names whose weak hashes agree modulo the count, and
// growing further to part them would make every table (copied into each subclass) far
// larger than its messages; the entry spills forward instead. Lookups walk the whole
// table, so a spilled entry is found all the same.
bool sparse(uint32_t buckets, uint32_t messages) { return buckets * kBucketSize >= 4 * messages; }

// Rebuilds the class's table with more buckets; every occupied entry is moved whole into
// the first free entry of its bucket under the new count. A bucket that overflows makes
// the attempt start again with 20 more buckets; after a few attempts (or at the largest
// size) the overflowing entries spill forward instead, so growth always ends.
void grow(CvClass* cls) {
  TableChange change;
  const uint32_t oldTotal = static_cast<uint32_t>(cls->buckets) * kBucketSize;
  uint16_t buckets = cls->buckets;
  for (int attempt = 0;; ++attempt) {
    if (buckets + kBucketStep <= kMaxBuckets) buckets = static_cast<uint16_t>(buckets + kBucketStep);
    const bool spill =
        attempt >= kOverflowGrowths || buckets + kBucketStep > kMaxBuckets || sparse(buckets, cls->messages);
    CvMethod* table = newTable(buckets);
    bool fits = true;
    for (uint32_t i = 0; i < oldTotal && fits; ++i) {
      if (!cls->methods[i].message) continue;
      const long at = probe(table, buckets, cls->methods[i].message, spill);
      if (at < 0) fits = false; else table[at] = cls->methods[i];
    }
    if (!fits) {
      cv_xfree(table);
      continue;
    }
    // The current entry must not point into the table being freed.
    if (cv_clsCurrent >= cls->methods && cv_clsCurrent < cls->methods + oldTotal) cv_clsCurrent = nullptr;
    cv_xfree(cls->methods);
    cls->methods = table;
    cls->buckets = buckets;
    return;
  }
}

bool tableFull(const CvClass* cls) {
  return cls->messages >= static_cast<uint32_t>(cls->buckets) * kBucketSize - 1;
}

// Where the message goes in the class's table, growing it when its bucket is full.
// -1 only when the table cannot take another entry at all.
long placeFor(CvClass* cls, const CvDynSymbol* message) {
  for (int attempt = 0;; ++attempt) {
    const bool spill = attempt >= kOverflowGrowths || cls->buckets + kBucketStep > kMaxBuckets ||
                       sparse(cls->buckets, static_cast<uint32_t>(cls->messages) + 1);
    const long at = probe(cls->methods, cls->buckets, message, spill);
    if (at >= 0) {
      if (!cls->methods[at].message && tableFull(cls)) return -1;
      return at;
    }
    grow(cls);
  }
}

void growIfCrowded(CvClass* cls, uint32_t messages) {
  if (static_cast<uint32_t>(cls->buckets) * 10 / 3 < messages && cls->buckets + kBucketStep <= kMaxBuckets) grow(cls);
}

CvItem* newArrayItem() {
  CvItem empty{};
  cv_arrayNew(&empty, 0);
  CvItem* item = cv_itemNew(&empty);
  cv_itemClear(&empty);
  return item;
}

// A deep clone of arrays, a copy of anything else, as a new owned item.
CvItem* cloneValue(const CvItem* value) {
  if (CV_IS_ARRAY(value)) return cv_arrayClone(value);
  return cv_itemNew(value);
}

// Appends clones of every element of `from` to the array `to`.
void appendClones(CvItem* to, const CvItem* from) {
  const uint32_t length = cv_arrayLen(from);
  for (uint32_t i = 1; i <= length; ++i) {
    CvItem* element = cv_arrayGetItemPtr(from, i);
    if (CV_IS_ARRAY(element)) {
      CvItem* clone = cv_arrayClone(element);
      cv_arrayAdd(to, clone);
      cv_itemRelease(clone);
    } else {
      cv_arrayAdd(to, element);
    }
  }
}

void releaseInit(CvMethod* entry) {
  if (entry->initValue) {
    cv_itemRelease(entry->initValue);
    entry->initValue = nullptr;
  }
}

bool isFunction(const CvMethod* entry, CvFunc f) { return entry->function == f; }

}  // namespace

CvMethod* cv_clsCurrent = nullptr;

uint16_t cv_clsCount() { return s_count; }

CvClass* cv_clsRecord(uint16_t handle) {
  return (handle >= 1 && handle <= s_count) ? &s_classes[handle - 1] : nullptr;
}

uint32_t cv_clsHash(const char* name) {
  uint32_t h = 0;
  for (const char* p = name; *p; ++p) h = h * 2 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  return h;
}

uint32_t cv_clsGeneration = 1;

CvLookupSlot cv_clsLookup[kLookupSlots];

namespace {

CvMethod* walkTable(const CvClass* cls, const CvDynSymbol* message) {
  const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
  const uint32_t start = bucketStart(message, cls->buckets);
  // Every entry but the one before the start is examined; free entries do not stop it.
  CvMethod* const first = cls->methods;
  CvMethod* const end = first + total;
  CvMethod* entry = first + start;
  for (uint32_t left = total - 1; left > 0; --left) {
    if (entry->message == message) return entry;
    if (++entry == end) entry = first;
  }
  return nullptr;
}

}  // namespace

CvMethod* cv_clsFindEntry(const CvClass* cls, const CvDynSymbol* message) {
  if (!cls || !message || !cls->methods) return nullptr;
  const auto handle = static_cast<uint16_t>(cls - s_classes + 1);
  CvLookupSlot* slot = cv_clsLookupSlot(handle, message);
  if (slot->generation == cv_clsGeneration && slot->handle == handle && slot->message == message) return slot->entry;
  CvMethod* entry = walkTable(cls, message);
  *slot = CvLookupSlot{message, entry, cv_clsGeneration, handle};
  return entry;
}

uint16_t cv_clsHandleOf(const CvItem* item) {
  if (!item) return 0;
  if (CV_IS_BYREF(item)) item = cv_itemUnRef(const_cast<CvItem*>(item));
  if (!CV_IS_ARRAY(item) || !item->item.asArray.value) return 0;
  return item->item.asArray.value->classHandle;
}

const char* cv_clsName(uint16_t handle) {
  const CvClass* cls = cv_clsRecord(handle);
  return cls ? cls->name : nullptr;
}

// ---------------------------------------------------------------- creating a class

uint16_t cv_clsNew(const char* name, uint16_t ownData, const uint16_t* supers, uint16_t superCount) {
  TableChange change;
  auto* grown = static_cast<CvClass*>(cv_xgrab(sizeof(CvClass) * (s_count + 1u)));
  if (s_count) std::memcpy(grown, s_classes, sizeof(CvClass) * s_count);
  if (s_classes) cv_xfree(s_classes);
  s_classes = grown;
  CvClass* cls = &s_classes[s_count];
  std::memset(cls, 0, sizeof *cls);
  const size_t nameLength = std::strlen(name);
  cls->name = cv_xstrdup(name, nameLength);

  // Only handles of existing classes count as super classes.
  uint16_t valid = 0;
  for (uint16_t j = 0; j < superCount; ++j)
    if (supers[j] >= 1 && supers[j] <= s_count) ++valid;

  if (valid == 0) {
    cls->dataCount = ownData;
    cls->buckets = kBucketStep;
    cls->methods = newTable(cls->buckets);
    cls->classData = newArrayItem();
    cls->inlines = newArrayItem();
  } else {
    cls->supers = static_cast<CvSuperPlace*>(cv_xgrab(sizeof(CvSuperPlace) * valid));
    bool first = true;
    for (uint16_t j = 0; j < superCount; ++j) {
      const uint16_t handle = supers[j];
      if (handle < 1 || handle > s_count) continue;
      const CvClass* super = &s_classes[handle - 1];
      // Where this super's blocks start in the new class: its data follow the data of
      // the supers before it.
      const uint16_t dataOffset = cls->firstOwnData;
      cls->firstOwnData = static_cast<uint16_t>(cls->firstOwnData + super->dataCount);
      cls->dataCount = static_cast<uint16_t>(cls->firstOwnData + ownData);
      uint32_t classDataOffset = 0, inlineOffset = 0;
      if (first) {
        cls->buckets = super->buckets;
        cls->sharedCount = super->sharedCount;
        cls->onError = super->onError;
        cls->classData = cv_arrayClone(super->classData);
        cls->inlines = cv_arrayClone(super->inlines);
        cls->methods = newTable(cls->buckets);
      } else {
        classDataOffset = cv_arrayLen(cls->classData);
        inlineOffset = cv_arrayLen(cls->inlines);
        appendClones(cls->classData, super->classData);
        appendClones(cls->inlines, super->inlines);
        cls->sharedCount = static_cast<uint16_t>(cls->sharedCount + super->sharedCount);
      }
      cls->supers[cls->superCount++] = {handle, dataOffset, classDataOffset, inlineOffset};

      // Merge the super's entries; an entry already present (from an earlier super)
      // is kept.
      growIfCrowded(cls, static_cast<uint32_t>(cls->messages) + super->messages);
      const uint32_t superTotal = static_cast<uint32_t>(super->buckets) * kBucketSize;
      for (uint32_t i = 0; i < superTotal; ++i) {
        const CvMethod* from = &super->methods[i];
        if (!from->message) continue;
        const long at = placeFor(cls, from->message);
        if (at < 0 || cls->methods[at].message) continue;
        CvMethod* to = &cls->methods[at];
        *to = *from;
        to->scope |= CV_SCOPE_INHERITED;
        to->initValue = from->initValue ? cloneValue(from->initValue) : nullptr;
        if (!first) {
          if (isFunction(to, cv_mthGetClassData) || isFunction(to, cv_mthSetClassData))
            to->data = static_cast<uint16_t>(to->data + classDataOffset);
          else if (isFunction(to, cv_mthGetData) || isFunction(to, cv_mthSetData) || isFunction(to, cv_mthSuper))
            to->data = static_cast<uint16_t>(to->data + dataOffset);
          else if (isFunction(to, cv_mthInline))
            to->data = static_cast<uint16_t>(to->data + inlineOffset);
        }
        ++cls->messages;
      }
      first = false;
    }
  }
  return ++s_count;
}

// ---------------------------------------------------------------- registering messages

namespace {

// Operator texts and the messages they register.
struct OperatorName {
  const char* text;
  const char* message;
};
constexpr OperatorName kOperators[] = {
    {"+", "__OpPlus"},        {"-", "__OpMinus"},         {"*", "__OpMult"},
    {"/", "__OpDivide"},      {"%", "__OpMod"},           {"^", "__OpPower"},
    {"**", "__OpPower"},      {"++", "__OpInc"},          {"--", "__OpDec"},
    {"==", "__OpEqual"},      {"=", "__OpEqual"},         {"!=", "__OpNotEqual"},
    {"<>", "__OpNotEqual"},   {"#", "__OpNotEqual"},      {"<", "__OpLess"},
    {"<=", "__OpLessEqual"},  {">", "__OpGreater"},       {">=", "__OpGreaterEqual"},
    {":=", "__OpAssign"},     {"$", "__OpInstring"},      {"!", "__OpNot"},
    {".NOT.", "__OpNot"},     {".AND.", "__OpAnd"},       {".OR.", "__OpOr"},
};

}  // namespace

const char* cv_clsMessageName(const char* text) {
  for (const OperatorName& op : kOperators)
    if (std::strcmp(op.text, text) == 0) return op.message;
  return text;
}

bool cv_clsTableFull(uint16_t handle) {
  const CvClass* cls = cv_clsRecord(handle);
  return cls && cls->buckets + kBucketStep > kMaxBuckets && tableFull(cls);
}

uint32_t cv_clsMessages(uint16_t handle) {
  const CvClass* cls = cv_clsRecord(handle);
  return cls ? cls->messages : 0;
}

// One registration of __CLSADDMSG, the parameters already read. Returns false when
// nothing was registered.
bool cv_clsAddMsg(uint16_t handle, const char* text, CvMsgKind kind, const CvItem* what, const CvItem* extra,
                  uint16_t scope, bool persistent) {
  TableChange change;
  CvClass* cls = cv_clsRecord(handle);
  if (!cls) return false;
  CvDynSymbol* message = cv_dynsymGet(cv_clsMessageName(text));
  if (!message) return false;

  // Values the kind needs, checked before the table is touched: a rejected registration
  // changes nothing.
  CvFunc function = nullptr;
  long slot = 0;
  switch (kind) {
    case CvMsgKind::Method:
    case CvMsgKind::OnError:
      // Function numbers are handles of the native-function registry; an unknown one
      // registers nothing rather than a call through an arbitrary address.
      function = cv_funcByHandle(static_cast<uint32_t>(cv_itemGetNL(what)));
      if (!function || !CV_IS_NUMERIC(what)) return false;
      break;
    case CvMsgKind::Data:
    case CvMsgKind::ClassData:
    case CvMsgKind::Super:
      slot = CV_IS_NUMERIC(what) ? cv_itemGetNL(what) : 0;
      if (slot < 1 || slot > 0xFFFF) return false;
      if (kind == CvMsgKind::Super && !cv_clsRecord(static_cast<uint16_t>(cv_itemGetNL(extra)))) return false;
      break;
    case CvMsgKind::Inline:
      if (!CV_IS_BLOCK(what)) return false;  // the caller has raised the argument error
      break;
    case CvMsgKind::Virtual:
      break;
  }

  growIfCrowded(cls, cls->messages);
  const long at = placeFor(cls, message);
  if (at < 0) return false;
  CvMethod* entry = &cls->methods[at];
  if (!entry->message) {
    entry->message = message;
    ++cls->messages;
  }
  entry->definingClass = handle;
  entry->initialised = 0;
  entry->calls = entry->time = 0;
  entry->recursion = 0;
  entry->persistent = persistent;
  releaseInit(entry);

  const bool setter = message->symbol->name[0] == '_';
  switch (kind) {
    case CvMsgKind::Method:
      entry->function = function;
      entry->scope = scope;
      entry->data = 0;
      break;
    case CvMsgKind::Data:
      entry->data = static_cast<uint16_t>(slot);
      entry->scope = scope;
      entry->function = setter ? cv_mthSetData : cv_mthGetData;
      if (!setter && extra && !CV_IS_NIL(extra)) entry->initValue = cloneValue(extra);
      break;
    case CvMsgKind::ClassData:
      entry->data = entry->shared = static_cast<uint16_t>(slot);
      entry->scope = scope;
      if (cv_arrayLen(cls->classData) < static_cast<uint32_t>(slot)) cv_arraySize(cls->classData, static_cast<uint32_t>(slot));
      if (!setter && extra && !CV_IS_NIL(extra)) entry->initValue = cloneValue(extra);
      if (scope & CV_SCOPE_SHARED) {
        entry->function = setter ? cv_mthSetShared : cv_mthGetShared;
        if (setter) ++cls->sharedCount;
      } else {
        entry->function = setter ? cv_mthSetClassData : cv_mthGetClassData;
      }
      break;
    case CvMsgKind::Inline:
      entry->scope = scope;
      cv_arrayAdd(cls->inlines, what);
      entry->data = static_cast<uint16_t>(cv_arrayLen(cls->inlines));
      entry->function = cv_mthInline;
      break;
    case CvMsgKind::Virtual:
      entry->function = cv_mthVirtual;
      break;
    case CvMsgKind::Super:
      entry->data = static_cast<uint16_t>(slot);
      entry->definingClass = static_cast<uint16_t>(cv_itemGetNL(extra));
      entry->scope = scope;
      entry->function = cv_mthSuper;
      break;
    case CvMsgKind::OnError:
      cls->onError = function;
      entry->function = nullptr;
      break;
  }
  return true;
}

// ---------------------------------------------------------------- deleting and modifying

namespace {

// The entry of the message as the delete and modify search finds it: from the bucket
// start forward, stopping at the message, at a free entry or before the start.
long searchEntry(const CvClass* cls, const CvDynSymbol* message) {
  const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
  const uint32_t start = bucketStart(message, cls->buckets);
  for (uint32_t i = 0; i + 1 < total; ++i) {
    const uint32_t at = (start + i) % total;
    if (cls->methods[at].message == message) return static_cast<long>(at);
    if (!cls->methods[at].message) return -1;
  }
  return -1;
}

// Whether `pos` lies in the cyclic range [from, to) of a table of `total` entries.
bool cyclicBetween(uint32_t from, uint32_t pos, uint32_t to, uint32_t total) {
  const uint32_t span = (to + total - from) % total;
  const uint32_t offset = (pos + total - from) % total;
  return offset < span;
}

}  // namespace

bool cv_clsDelMsg(uint16_t handle, const char* name) {
  TableChange change;
  CvClass* cls = cv_clsRecord(handle);
  if (!cls || !name) return false;
  CvDynSymbol* message = cv_dynsymFind(name);
  if (!message) return false;
  const long found = searchEntry(cls, message);
  if (found < 0) return false;
  CvMethod* entry = &cls->methods[found];

  if (entry->function == cv_mthInline) {
    // Later blocks move down one place; the array keeps its length. Inline entries of
    // those later blocks follow their block, so every inline keeps its own code.
    const uint32_t index = entry->data;
    const uint32_t length = cv_arrayLen(cls->inlines);
    if (index >= 1 && index <= length) {
      for (uint32_t i = index; i < length; ++i) cv_arraySet(cls->inlines, i, cv_arrayGetItemPtr(cls->inlines, i + 1));
      CvItem nil{};
      cv_arraySet(cls->inlines, length, &nil);
      const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
      for (uint32_t i = 0; i < total; ++i) {
        CvMethod* other = &cls->methods[i];
        if (other != entry && other->message && other->function == cv_mthInline && other->data > index) --other->data;
      }
    }
  }

  releaseInit(entry);
  // Close the gap the way lookup can still follow: an entry moves back into the gap only
  // when the gap lies between its bucket start and its place, so no entry ever lands in
  // the entry before its bucket start, which lookup never examines.
  const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
  uint32_t gap = static_cast<uint32_t>(found);
  for (uint32_t step = 1, at = (gap + 1) % total; step < total; ++step, at = (at + 1) % total) {
    CvMethod* next = &cls->methods[at];
    if (!next->message) break;
    const uint32_t home = bucketStart(next->message, cls->buckets);
    if (cyclicBetween(home, gap, at, total)) {
      cls->methods[gap] = *next;
      gap = at;
    }
  }
  std::memset(&cls->methods[gap], 0, sizeof(CvMethod));
  --cls->messages;
  if (cv_clsCurrent && cv_clsCurrent >= cls->methods && cv_clsCurrent < cls->methods + total) cv_clsCurrent = nullptr;
  return true;
}

// Modify: 0 changed, 1 inline without a block, 2 data entry, -1 nothing found.
int cv_clsModMsg(uint16_t handle, const char* name, const CvItem* what) {
  TableChange change;
  CvClass* cls = cv_clsRecord(handle);
  if (!cls || !name) return -1;
  CvDynSymbol* message = cv_dynsymFind(name);
  if (!message) return -1;
  const long found = searchEntry(cls, message);
  if (found < 0) return -1;
  CvMethod* entry = &cls->methods[found];
  if (entry->function == cv_mthInline) {
    if (!CV_IS_BLOCK(what)) return 1;
    if (entry->data >= 1 && entry->data <= cv_arrayLen(cls->inlines)) cv_arraySet(cls->inlines, entry->data, what);
    return 0;
  }
  if (entry->function == cv_mthGetData || entry->function == cv_mthSetData) return 2;
  // A number that is no registered function's handle changes nothing.
  CvFunc function = CV_IS_NUMERIC(what) ? cv_funcByHandle(static_cast<uint32_t>(cv_itemGetNL(what))) : nullptr;
  if (function) entry->function = function;
  return 0;
}

// ---------------------------------------------------------------- objects

// The instance template: the table's entries with an initial value for a new object,
// in table order, so a new object walks them and not the whole table.
struct CvClassTemplate {
  std::vector<uint32_t> entries;
};

namespace {

bool givesInitialValue(const CvMethod* entry) {
  if (!entry->message || !entry->initValue) return false;
  if (entry->function == cv_mthGetClassData || entry->function == cv_mthGetShared) return !entry->initialised;
  return entry->function == cv_mthGetData;
}

CvClassTemplate* instanceTemplate(CvClass* cls) {
  if (cls->instance && cls->instanceGeneration == cv_clsGeneration) return cls->instance;
  if (!cls->instance) cls->instance = new CvClassTemplate;
  std::vector<uint32_t>& entries = cls->instance->entries;
  entries.clear();
  const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
  for (uint32_t i = 0; i < total; ++i)
    if (givesInitialValue(&cls->methods[i])) entries.push_back(i);
  cls->instanceGeneration = cv_clsGeneration;
  return cls->instance;
}

}  // namespace

void cv_clsNewObject(CvItem* result, uint16_t handle) {
  cv_itemClear(result);
  CvClass* cls = cv_clsRecord(handle);
  if (!cls) return;
  cv_arrayNew(result, cls->dataCount);
  CvArrayBody* body = result->item.asArray.value;
  body->classHandle = handle;
  body->castFrom = 0;
  body->classStack = nullptr;

  CvClassTemplate* prepared = instanceTemplate(cls);
  bool stored = false;  // class data were given their value: the template loses them
  for (uint32_t i : prepared->entries) {
    CvMethod* entry = &cls->methods[i];
    if (!entry->message || !entry->initValue) continue;
    if (entry->function == cv_mthGetClassData || entry->function == cv_mthGetShared) {
      if (entry->initialised) continue;
      // Shared class data live in the defining class's array, where the shared getter
      // reads them; plain class data in this class's own array.
      CvClass* owner = cls;
      if (entry->function == cv_mthGetShared) {
        owner = cv_clsRecord(entry->definingClass);
        if (!owner) continue;
      }
      const uint16_t index = entry->function == cv_mthGetShared ? entry->shared : entry->data;
      if (index < 1) continue;
      if (cv_arrayLen(owner->classData) < index) cv_arraySize(owner->classData, index);
      CvItem* element = cv_arrayGetItemPtr(owner->classData, index);
      if (element && CV_IS_NIL(element)) {
        CvItem* value = cloneValue(entry->initValue);
        cv_arraySet(owner->classData, index, value);
        cv_itemRelease(value);
        entry->initialised = 1;
        stored = true;
      }
    } else if (entry->function == cv_mthGetData) {
      if (entry->data >= 1 && entry->data <= cv_arrayLen(result)) {
        if (CV_IS_ARRAY(entry->initValue)) {
          CvItem* value = cv_arrayClone(entry->initValue);  // each object its own
          cv_arraySet(result, entry->data, value);
          cv_itemRelease(value);
        } else {
          cv_arraySet(result, entry->data, entry->initValue);  // a copy (a text shared)
        }
      }
    }
  }
  if (stored) {
    std::vector<uint32_t>& entries = prepared->entries;
    std::erase_if(entries, [cls](uint32_t i) { return !givesInitialValue(&cls->methods[i]); });
  }
}

// ---------------------------------------------------------------- data counters

bool cv_clsIsSubclass(uint16_t handle, const char* name) {
  const CvClass* cls = cv_clsRecord(handle);
  if (!cls || !name) return false;
  if (std::strcmp(cls->name, name) == 0) return true;
  CvDynSymbol* message = cv_dynsymFind(name);
  if (!message) return false;
  const CvMethod* entry = cv_clsFindEntry(cls, message);
  return entry && (entry->scope & CV_SCOPE_SUPER);
}

// ---------------------------------------------------------------- collector and shutdown

void cv_clsMarkAll() {
  for (uint16_t h = 0; h < s_count; ++h) {
    CvClass* cls = &s_classes[h];
    if (cls->classData) cv_gcItemMark(cls->classData);
    if (cls->inlines) cv_gcItemMark(cls->inlines);
    const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
    for (uint32_t i = 0; i < total; ++i)
      if (cls->methods[i].initValue) cv_gcItemMark(cls->methods[i].initValue);
  }
}

void cv_clsFreeAll() {
  TableChange change;
  for (uint16_t h = s_count; h > 0; --h) {
    CvClass* cls = &s_classes[h - 1];
    const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
    for (uint32_t i = 0; i < total; ++i) releaseInit(&cls->methods[i]);
    cv_xfree(cls->name);
    cv_xfree(cls->methods);
    if (cls->classData) cv_itemRelease(cls->classData);
    if (cls->inlines) cv_itemRelease(cls->inlines);
    if (cls->supers) cv_xfree(cls->supers);
    delete cls->instance;
  }
  if (s_classes) cv_xfree(s_classes);
  s_classes = nullptr;
  s_count = 0;
  cv_clsCurrent = nullptr;
  // Handles name other symbols once the dynamic table is released.
  decltype(s_hashes)().swap(s_hashes);
  cv_clsForgetSymbols();
}
