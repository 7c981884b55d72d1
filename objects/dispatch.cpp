// Message dispatch: the lookup of every send, super casts, the method functions that
// entries install (data, class data, shared data, inline blocks, virtual messages, super
// casts) and the built-in messages every value answers.

#include <cstring>

#include "objects/classes.h"
#include "objects/classtable.h"
#include "vm/vmerror.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmstate.h"

namespace {

// Built-in messages, looked up once and kept until the class table is released (the
// dynamic table goes with it).
CvDynSymbol* s_className = nullptr;
CvDynSymbol* s_classH = nullptr;
CvDynSymbol* s_classSel = nullptr;
CvDynSymbol* s_eval = nullptr;

void builtinSymbols() {
  if (s_className) return;
  s_className = cv_dynsymGet("CLASSNAME");
  s_classH = cv_dynsymGet("CLASSH");
  s_classSel = cv_dynsymGet("CLASSSEL");
  s_eval = cv_dynsymGet("EVAL");
}

// The entry that a send through a super cast uses: a copy of the cast class's entry
// whose slot numbers address the real object. The cast class's own table numbers its
// data, class data and inline blocks from its own first one; inside the real object's
// class they lie where the class creation appended them.
CvMethod s_castEntry;

// Offsets of class `target` inside class `from` (found through the super classes, the
// earlier ones first). False when target is not an ancestor.
bool placeOf(uint16_t from, uint16_t target, CvSuperPlace* out, int depth = 0) {
  const CvClass* cls = cv_clsRecord(from);
  if (!cls || depth > 64) return false;
  for (uint16_t j = 0; j < cls->superCount; ++j) {
    const CvSuperPlace& super = cls->supers[j];
    if (super.handle == target) {
      *out = super;
      return true;
    }
    CvSuperPlace inner{};
    if (placeOf(super.handle, target, &inner, depth + 1)) {
      out->handle = target;
      out->dataOffset = static_cast<uint16_t>(super.dataOffset + inner.dataOffset);
      out->classDataOffset = super.classDataOffset + inner.classDataOffset;
      out->inlineOffset = super.inlineOffset + inner.inlineOffset;
      return true;
    }
  }
  return false;
}

CvMethod* castEntry(CvMethod* entry, uint16_t castClass, uint16_t realClass) {
  CvSuperPlace place{};
  if (!placeOf(realClass, castClass, &place)) return entry;
  if (place.dataOffset == 0 && place.classDataOffset == 0 && place.inlineOffset == 0) return entry;
  s_castEntry = *entry;
  CvMethod* copy = &s_castEntry;
  if (copy->function == cv_mthGetData || copy->function == cv_mthSetData || copy->function == cv_mthSuper)
    copy->data = static_cast<uint16_t>(copy->data + place.dataOffset);
  else if (copy->function == cv_mthGetClassData || copy->function == cv_mthSetClassData)
    copy->data = static_cast<uint16_t>(copy->data + place.classDataOffset);
  else if (copy->function == cv_mthInline)
    copy->data = static_cast<uint16_t>(copy->data + place.inlineOffset);
  return copy;
}

CvItem* selfItem() {
  CvItem* self = cv_stackSelf();
  if (CV_IS_BYREF(self)) self = cv_itemUnRef(self);
  return self;
}

CvItem s_nil{};

}  // namespace

void cv_clsForgetSymbols() {
  s_className = s_classH = s_classSel = s_eval = nullptr;
}

// ---------------------------------------------------------------- lookup

namespace {

// Everything but the cached common case; kept out of line so the fast path saves no
// registers.
[[gnu::noinline]] CvFunc findMethodSlow(const CvItem* receiver, CvSymbol* message, bool allowErrorHandler);

}  // namespace

CvFunc cv_clsFindMethod(const CvItem* receiver, CvSymbol* message, bool allowErrorHandler) {
  // The common send: an object item itself (no reference, no super cast) and a message
  // the cache answers with an entry. The profiler counts every lookup on the entry, so
  // it takes the full road.
  if (receiver->type == ITEM_ARRAY && message && !(cv_vm.callWatch & CV_WATCH_PROFILE)) {
    const CvArrayBody* body = receiver->item.asArray.value;
    const CvDynSymbol* dynsym = message->dynsym;
    if (body && dynsym && !body->castFrom) {
      if (CvMethod* entry = cv_clsCachedEntry(body->classHandle, dynsym)) {
        cv_clsCurrent = entry;
        return entry->function;
      }
    }
  }
  return findMethodSlow(receiver, message, allowErrorHandler);
}

namespace {

[[gnu::noinline]] CvFunc findMethodSlow(const CvItem* receiver, CvSymbol* message, bool allowErrorHandler) {
  CvDynSymbol* dynsym = message ? message->dynsym : nullptr;
  if (!dynsym && message) dynsym = cv_dynsymGet(message->name);
  if (CV_IS_BYREF(receiver)) receiver = cv_itemUnRef(const_cast<CvItem*>(receiver));

  const uint16_t handle = cv_clsHandleOf(receiver);
  CvClass* cls = cv_clsRecord(handle);
  if (cls && dynsym) {
    if (CvMethod* entry = cv_clsFindEntry(cls, dynsym)) {
      if (cv_vmProfiling()) ++entry->calls;  // on the table's entry, not a cast's copy
      const CvArrayBody* body = receiver->item.asArray.value;
      if (body->castFrom) entry = castEntry(entry, handle, body->castFrom);
      cv_clsCurrent = entry;
      return entry->function;
    }
  }
  cv_clsCurrent = nullptr;

  builtinSymbols();
  if (dynsym == s_className) return cv_mthClassName;
  if (dynsym == s_classH) return cv_mthClassH;
  if (dynsym == s_classSel) return cv_mthClassSel;
  if (dynsym == s_eval) return cv_mthEval;

  if (cls && allowErrorHandler && cls->onError) return cls->onError;
  return nullptr;
}

}  // namespace

bool cv_objHasMessage(const CvItem* receiver, const char* name) {
  CvClass* cls = cv_clsRecord(cv_clsHandleOf(receiver));
  if (!cls || !name) return false;
  CvDynSymbol* dynsym = cv_dynsymFind(name);
  return dynsym && cv_clsFindEntry(cls, dynsym) != nullptr;
}

const char* cv_objClassName(const CvItem* item) {
  if (!item) return "NIL";
  if (CV_IS_BYREF(item)) item = cv_itemUnRef(const_cast<CvItem*>(item));
  if (CV_IS_ARRAY(item)) {
    const uint16_t handle = cv_clsHandleOf(item);
    if (handle == 0) return "ARRAY";
    const char* name = cv_clsName(handle);
    return name ? name : "UNKNOWN";
  }
  if (CV_IS_NIL(item)) return "NIL";
  if (CV_IS_NUMERIC(item)) return "NUMERIC";
  if (CV_IS_DATE(item)) return "DATE";
  if (CV_IS_LOGICAL(item)) return "LOGICAL";
  if (CV_IS_SYMBOL(item)) return "SYMBOL";
  if (CV_IS_STRING(item)) return "CHARACTER";
  if (CV_IS_BLOCK(item)) return "BLOCK";
  return "UNKNOWN";
}

const char* cv_objDefiningClassName(const CvItem* object, const char* message) {
  if (CV_IS_BYREF(object)) object = cv_itemUnRef(const_cast<CvItem*>(object));
  if (!CV_IS_ARRAY(object)) return cv_objClassName(object);
  const uint16_t own = cv_clsHandleOf(object);
  if (own == 0) return "ARRAY";
  uint16_t answer = own;
  CvDynSymbol* dynsym = message ? cv_dynsymFind(message) : nullptr;
  if (dynsym) {
    const uint16_t* stack = object->item.asArray.value->classStack;
    const uint16_t depth = stack ? stack[0] : 0;
    bool found = false;
    for (uint16_t i = depth; i >= 1 && !found; --i) {
      if (const CvMethod* entry = cv_clsFindEntry(cv_clsRecord(stack[i]), dynsym)) {
        answer = entry->definingClass;
        found = true;
      }
    }
    if (depth == 0) {
      if (const CvMethod* entry = cv_clsFindEntry(cv_clsRecord(own), dynsym)) answer = entry->definingClass;
    }
  }
  const char* name = cv_clsName(answer);
  return name ? name : "UNKNOWN";
}

// ---------------------------------------------------------------- method functions

namespace {

// Stores a copy of the value into an element as cv_arraySet does: the new value is in
// place before the old one is released, for the value may lie inside what the old value
// holds.
inline void storeElement(CvItem* element, const CvItem* value) {
  if (!CV_IS_COMPLEX(element) && !CV_IS_COMPLEX(value)) {
    cv_itemCopySimple(element, value);
    return;
  }
  CvItem copy{};
  cv_itemCopy(&copy, value);
  CvItem old = *element;
  *element = copy;
  cv_itemClear(&old);
}

// Releases what a dropped slot holds, from the slot's place on top of the stack.
[[gnu::noinline]] void dropComplex(CvItem** slot) {
  CvItem* item = *slot;
  CvArrayBody* body = item->item.asArray.value;
  if (item->type == ITEM_ARRAY && body && body->holders > 1) {
    --body->holders;  // another holder keeps the body
  } else {
    cv_stack.top = slot;  // a release may run code that pushes: keep the top exact
    cv_itemClearSlow(item);
  }
}

// Drops the slots of a send answered in place, from the top down to the symbol slot
// `call`, as closing its frame would. The receiver is an object item.
inline void dropCall(CvItem** call) {
  CvItem** top = cv_stack.top;
  while (--top > call + 1) {
    if (CV_IS_COMPLEX(*top)) dropComplex(top);
    (*top)->type = ITEM_NIL;
  }
  CvItem* self = call[1];
  CvArrayBody* body = self->item.asArray.value;
  if (__builtin_expect(body->holders > 1, 1)) {
    --body->holders;
  } else {
    dropComplex(call + 1);
  }
  self->type = ITEM_NIL;
  call[0]->type = ITEM_NIL;  // a symbol item owns nothing
  cv_stack.top = call;
}

[[gnu::noinline]] void returnCopy(const CvItem* value) { cv_itemCopy(&cv_stack.returnItem, value); }

// The answers of cv_clsSendInPlace, out of line so that its checks and lookup save no
// registers: slot n (within the body) read into the return item, or written from the
// first argument; then the call's slots are dropped.
[[gnu::noinline]] bool answerGet(CvItem** call, const CvArrayBody* body, uint16_t n) {
  const CvItem* element = &body->items[n - 1];
  CvItem* result = &cv_stack.returnItem;
  if (__builtin_expect(!CV_IS_COMPLEX(element) && !CV_IS_COMPLEX(result), 1)) {
    cv_itemCopySimple(result, element);
  } else {
    returnCopy(element);
  }
  dropCall(call);
  return true;
}

[[gnu::noinline]] bool answerSet(CvItem** call, CvArrayBody* body, uint16_t n) {
  CvItem* value = call[2];
  if (CV_IS_BYREF(value)) value = cv_itemUnRef(value);
  CvItem* element = &body->items[n - 1];
  CvItem* result = &cv_stack.returnItem;
  if (__builtin_expect(!CV_IS_COMPLEX(element) && !CV_IS_COMPLEX(value) && !CV_IS_COMPLEX(result), 1)) {
    cv_itemCopySimple(element, value);
    cv_itemCopySimple(result, value);
  } else {
    storeElement(element, value);
    returnCopy(value);
  }
  dropCall(call);
  return true;
}

// The send's answer once its entry is known.
inline bool answerEntry(CvItem** call, CvArrayBody* body, CvMethod* entry, uint16_t argCount, CvFunc* method) {
  cv_clsCurrent = entry;
  const CvFunc function = entry->function;
  const uint16_t n = entry->data;
  if (n != 0 && n <= body->length) {
    if (function == cv_mthGetData) return answerGet(call, body, n);
    if (function == cv_mthSetData && argCount >= 1) return answerSet(call, body, n);
  }
  *method = function;
  return false;
}

// The send's entry when the cache does not hold it: the table walk, which fills it.
[[gnu::noinline]] bool answerUncached(CvItem** call, CvArrayBody* body, const CvDynSymbol* message,
                                      uint16_t argCount, CvFunc* method) {
  CvMethod* entry = cv_clsFindEntry(cv_clsRecord(body->classHandle), message);
  if (!entry) return false;  // built-in messages and the error handler: the full road
  return answerEntry(call, body, entry, argCount, method);
}

}  // namespace

// A send whose receiver is an object item itself (no reference, no super cast), with no
// profiler or call trace to serve. Instance data reads, and writes given a value, of a
// slot the object already has are answered here; they run no code, so no frame is
// needed for them. Anything else is left to the frame and the full road, with the
// method when the class has one.
bool cv_clsSendInPlace(uint16_t argCount, CvFunc* method) {
  CvItem** const call = cv_stack.top - (static_cast<int>(argCount) + 2);
  const CvItem* self = call[1];
  const CvItem* symbolItem = call[0];
  *method = nullptr;
  if (self->type != ITEM_ARRAY || !CV_IS_SYMBOL(symbolItem) || cv_vm.callWatch) return false;
  CvArrayBody* body = self->item.asArray.value;
  const CvSymbol* message = symbolItem->item.asSymbol.value;
  if (!body || body->castFrom || !message || !message->dynsym) return false;
  CvMethod* entry = cv_clsCachedEntry(body->classHandle, message->dynsym);
  if (__builtin_expect(!entry, 0)) return answerUncached(call, body, message->dynsym, argCount, method);
  return answerEntry(call, body, entry, argCount, method);
}

// The same tests as cv_clsSendInPlace, for a send not made: the slot it would read or
// write in place, or 0. (The current entry it would set is read only by the method
// functions that a send calls, so leaving it is not seen.)
uint16_t cv_clsDataSlot(const CvItem* object, const CvSymbol* message, bool assign) {
  if (object->type != ITEM_ARRAY || cv_vm.callWatch) return 0;
  const CvArrayBody* body = object->item.asArray.value;
  if (!body || body->castFrom || !body->classHandle || !message || !message->dynsym) return 0;
  const CvMethod* entry = cv_clsCachedEntry(body->classHandle, message->dynsym);
  if (__builtin_expect(!entry, 0)) entry = cv_clsFindEntry(cv_clsRecord(body->classHandle), message->dynsym);
  if (!entry) return 0;
  const uint16_t n = entry->data;
  if (n == 0 || n > body->length) return 0;
  return entry->function == (assign ? cv_mthSetData : cv_mthGetData) ? n : 0;
}

// Instance data: slot n of self, the object first grown to n slots when shorter.
void cv_mthGetData() {
  const CvMethod* entry = cv_clsCurrent;
  CvItem* self = cv_stackSelf();
  // The common case: self is the object item itself and already has slot n.
  if (entry && self->type == ITEM_ARRAY) {
    const CvArrayBody* body = self->item.asArray.value;
    const uint16_t n = entry->data;
    if (body && n != 0 && n <= body->length) {
      cv_itemCopy(&cv_stack.returnItem, &body->items[n - 1]);
      return;
    }
  }
  const uint16_t n = entry ? entry->data : 0;
  if (CV_IS_BYREF(self)) self = cv_itemUnRef(self);
  if (!CV_IS_ARRAY(self) || n == 0) return cv_ret();
  if (cv_arrayLen(self) < n) cv_arraySize(self, n);
  cv_itemReturn(cv_arrayGetItemPtr(self, n));
}

void cv_mthSetData() {
  const CvMethod* entry = cv_clsCurrent;
  CvItem** const base = cv_stack.base;
  CvItem* self = base[1];
  const CvItem* frame = base[0];
  // The common case: self is the object item itself, it already has slot n, and the
  // value is there (parameter 1).
  if (entry && self->type == ITEM_ARRAY && CV_IS_SYMBOL(frame) && frame->item.asSymbol.paramcnt >= 1) {
    CvArrayBody* body = self->item.asArray.value;
    const uint16_t n = entry->data;
    if (body && n != 0 && n <= body->length) {
      CvItem* value = base[2];
      if (CV_IS_BYREF(value)) value = cv_itemUnRef(value);
      storeElement(&body->items[n - 1], value);
      cv_itemCopy(&cv_stack.returnItem, value);
      return;
    }
  }
  const uint16_t n = entry ? entry->data : 0;
  if (CV_IS_BYREF(self)) self = cv_itemUnRef(self);
  CvItem* value = cv_param(1, ITEM_ANY);
  if (!value) value = &s_nil;
  if (!CV_IS_ARRAY(self) || n == 0) return cv_ret();
  if (cv_arrayLen(self) < n) cv_arraySize(self, n);
  cv_arraySet(self, n, value);
  cv_itemReturn(value);
}

namespace {

CvItem* classDataElement(CvClass* cls, uint16_t n, bool grow) {
  if (!cls || n == 0) return nullptr;
  if (cv_arrayLen(cls->classData) < n) {
    if (!grow) return nullptr;
    cv_arraySize(cls->classData, n);
  }
  return cv_arrayGetItemPtr(cls->classData, n);
}

void getClassData(CvClass* cls, uint16_t n) {
  CvItem* element = classDataElement(cls, n, false);
  if (element) cv_itemReturn(element); else cv_ret();
}

void setClassData(CvClass* cls, uint16_t n) {
  CvItem* value = cv_param(1, ITEM_ANY);
  if (!value) value = &s_nil;
  if (classDataElement(cls, n, true)) cv_arraySet(cls->classData, n, value);
  cv_itemReturn(value);
}

}  // namespace

// Class data of self's own class.
void cv_mthGetClassData() {
  const uint16_t n = cv_clsCurrent ? cv_clsCurrent->data : 0;
  getClassData(cv_clsRecord(cv_clsHandleOf(selfItem())), n);
}

void cv_mthSetClassData() {
  const uint16_t n = cv_clsCurrent ? cv_clsCurrent->data : 0;
  setClassData(cv_clsRecord(cv_clsHandleOf(selfItem())), n);
}

// Shared class data: one value in the declaring class for every class derived from it.
void cv_mthGetShared() {
  if (!cv_clsCurrent) return cv_ret();
  getClassData(cv_clsRecord(cv_clsCurrent->definingClass), cv_clsCurrent->shared);
}

void cv_mthSetShared() {
  if (!cv_clsCurrent) return cv_ret();
  setClassData(cv_clsRecord(cv_clsCurrent->definingClass), cv_clsCurrent->shared);
}

// Inline block n of self's class, evaluated with self and then the message's arguments.
void cv_mthInline() {
  const uint16_t n = cv_clsCurrent ? cv_clsCurrent->data : 0;
  CvItem* self = selfItem();
  CvClass* cls = cv_clsRecord(cv_clsHandleOf(self));
  if (!cls || n == 0 || n > cv_arrayLen(cls->inlines)) return cv_ret();
  CvItem* block = cv_arrayGetItemPtr(cls->inlines, n);
  if (!CV_IS_BLOCK(block)) return cv_ret();
  const int count = cv_pcount();
  cv_stackPushSymbol(cv_vmEvalSymbol());
  cv_stackPushItem(block);
  cv_stackPushItem(self);
  for (int i = 1; i <= count; ++i) {
    CvItem* arg = cv_param(i, ITEM_ANY);
    if (arg) cv_stackPushItem(arg); else cv_stackPushNil();
  }
  cv_vmDo(static_cast<uint16_t>(count + 1));
}

void cv_mthVirtual() {}

// A one-element array holding self, of the entry's super class, cast from self's class.
void cv_mthSuper() {
  const uint16_t super = cv_clsCurrent ? cv_clsCurrent->definingClass : 0;
  CvItem* self = selfItem();
  const uint16_t from = cv_clsHandleOf(self);
  CvItem cast{};
  cv_arrayNew(&cast, 1);
  cv_arraySet(&cast, 1, self);
  CvArrayBody* body = cast.item.asArray.value;
  body->classHandle = super;
  body->castFrom = from;
  body->classStack = nullptr;
  cv_itemReturn(&cast);
  cv_itemClear(&cast);
}

// ---------------------------------------------------------------- built-in messages

void cv_mthClassName() { cv_retc(cv_objClassName(selfItem())); }

void cv_mthClassH() { cv_retni(cv_clsHandleOf(selfItem())); }

// Names of the messages of self's class in table order; 1 only the class-data getters
// and setters, 2 all but those.
void cv_mthClassSel() {
  const int which = cv_parni(1);
  CvClass* cls = cv_clsRecord(cv_clsHandleOf(selfItem()));
  CvItem names{};
  cv_arrayNew(&names, 0);
  if (cls) {
    const uint32_t total = static_cast<uint32_t>(cls->buckets) * kBucketSize;
    for (uint32_t i = 0; i < total; ++i) {
      const CvMethod* entry = &cls->methods[i];
      if (!entry->message) continue;
      const bool classData = entry->function == cv_mthGetClassData || entry->function == cv_mthSetClassData ||
                             entry->function == cv_mthGetShared || entry->function == cv_mthSetShared;
      if ((which == 1 && !classData) || (which == 2 && classData)) continue;
      CvItem name{};
      cv_itemPutC(&name, entry->message->symbol->name);
      cv_arrayAdd(&names, &name);
      cv_itemClear(&name);
    }
  }
  cv_itemReturn(&names);
  cv_itemClear(&names);
}

// EVAL: a block is evaluated with the message's arguments; anything else has no method.
void cv_mthEval() {
  CvItem* self = selfItem();
  if (!CV_IS_BLOCK(self)) {
    const CvItem* args[] = {self};
    if (CvItem* value = cv_vmErrorBaseSubst(CV_EG_NOMETHOD, 1004, nullptr, "EVAL", 1, args)) {
      cv_itemReturn(value);
      cv_itemRelease(value);
    }
    return;
  }
  const int count = cv_pcount();
  cv_stackPushSymbol(cv_vmEvalSymbol());
  cv_stackPushItem(self);
  for (int i = 1; i <= count; ++i) {
    CvItem* arg = cv_param(i, ITEM_ANY);
    if (arg) cv_stackPushItem(arg); else cv_stackPushNil();
  }
  cv_vmDo(static_cast<uint16_t>(count));
}
