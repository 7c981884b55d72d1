// The evaluation stack: one per process, slots are separately allocated items reached
// through a pointer array, so an item's address never changes while the array grows.
//
// Frame layout: [symbol][self][arg 1..n][locals...]. Parameter n and local n share one
// numbering: slot frame base + 1 + n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/item.h"

struct CvStack {
  CvItem** items;    // slot pointers
  CvItem** top;      // first free slot; the item there, and every one above, is NIL
  uint32_t allocated;  // slots with an item (200, then 20 more at each growth)
  CvItem returnItem;
  CvItem** base;     // current frame's symbol slot
  int32_t statics;   // statics base of the running module
  CvItem** limit;    // items + allocated - 1: a push from here grows the stack first
  uint32_t capacity; // slot pointers the array has room for: it grows by doubling, so a
                     // deep recursion does not copy it at every step of 20 slots
};

// The most slots the stack grows to: pcode calls need no C stack, so this bounds the
// depth of a runaway recursion (the fatal "Stack overflow"). A slot costs about 32
// bytes: the bound is the machine's stack size (cv_cstackMachineSize, CORVINA_STACK)
// in slots, at most 2^24 (some 600 MB of slots).
constexpr uint32_t CV_STACK_MAX_SLOTS = 1u << 24;
uint32_t cv_stackMaxSlots();

struct CvFrameSave {
  int32_t base;     // caller's frame-base index
  int32_t statics;  // caller's statics base
};

extern CvStack cv_stack;

void cv_stackInit();
void cv_stackRelease();
bool cv_stackIsReady();
void cv_stackGrow();  // out-of-line growth by 20 slots
[[noreturn]] void cv_stackUnderflow();

inline CvItem* cv_stackTop() { return *cv_stack.top; }
// Every slot from the top up is NIL, not only the free one: whatever lowers the top
// (pop, drop, leaving a frame, the loop's own drops) leaves the slots it gives up NIL,
// and new slots start NIL. So a push only advances the top. Debug builds check it.
[[noreturn]] void cv_stackDirtyTop();
inline void cv_stackPush() {
  if (__builtin_expect(cv_stack.top >= cv_stack.limit, 0)) cv_stackGrow();
  ++cv_stack.top;
#ifndef NDEBUG
  if ((*cv_stack.top)->type != ITEM_NIL) cv_stackDirtyTop();
#endif
}
inline void cv_stackPop() {
  if (cv_stack.top == cv_stack.items) cv_stackUnderflow();
  --cv_stack.top;
  cv_itemClear(*cv_stack.top);
}
inline void cv_stackDrop() {
  if (cv_stack.top == cv_stack.items) cv_stackUnderflow();
  --cv_stack.top;
  (*cv_stack.top)->type = ITEM_NIL;
}
inline CvItem* cv_stackFromTop(int n) {
  if (n >= 0 || cv_stack.top + n < cv_stack.items) cv_stackUnderflow();
  return cv_stack.top[n];
}
inline CvItem* cv_stackAt(int32_t index) {
  if (index < 0) cv_stackUnderflow();
  return cv_stack.items[index];
}
inline CvItem* cv_stackLocal(int n) {
  if (n <= 0) cv_stackUnderflow();
  return cv_stack.base[n + 1];
}
inline CvItem* cv_stackFrameItem() { return *cv_stack.base; }
inline CvItem* cv_stackSelf() { return cv_stack.base[1]; }
inline int32_t cv_stackTopIndex() { return static_cast<int32_t>(cv_stack.top - cv_stack.items); }
inline int32_t cv_stackFrameIndex() { return static_cast<int32_t>(cv_stack.base - cv_stack.items) + 1; }
inline int32_t cv_stackBaseIndex() { return static_cast<int32_t>(cv_stack.base - cv_stack.items); }
inline CvItem* cv_stackReturn() { return &cv_stack.returnItem; }
void cv_stackTrimTo(int32_t index);
// Convenience pushes used all over the machine.
// Pushes a copy. The new slot is NIL, so only the source decides the slow path.
inline void cv_stackPutTop(const CvItem* item);
inline void cv_stackPushItem(const CvItem* item) {
  cv_stackPutTop(item);
  cv_stackPush();
}
void cv_stackPushNil();

// Several pushes with one room test: cv_stackRoomFor(n), then up to n pushes that only
// advance the top (cv_stackPushRoomed, cv_stackPushItemRoomed).
[[gnu::noinline]] inline void cv_stackGrowFor(int count) {
  while (cv_stack.top + count > cv_stack.limit) cv_stackGrow();
}
inline void cv_stackRoomFor(int count) {
  if (__builtin_expect(cv_stack.top + count > cv_stack.limit, 0)) cv_stackGrowFor(count);
}
inline void cv_stackPushRoomed() {
  ++cv_stack.top;
#ifndef NDEBUG
  if ((*cv_stack.top)->type != ITEM_NIL) cv_stackDirtyTop();
#endif
}
// A copy into the slot at the top, which is NIL: only the source decides the slow path.
inline void cv_stackPutTop(const CvItem* item) {
  CvItem* top = *cv_stack.top;
  if (__builtin_expect(CV_IS_COMPLEX(item) || top == item, 0)) {
    cv_itemCopySlow(top, item);
  } else {
    cv_itemCopySimple(top, item);
  }
}
inline void cv_stackPushItemRoomed(const CvItem* item) {
  cv_stackPutTop(item);
  cv_stackPushRoomed();
}
// Pushes a symbol item that records its own stack index (its frame base once the call
// opens its frame).
inline void cv_stackPushSymbol(CvSymbol* symbol) {
  CvItem* item = *cv_stack.top;
  item->type = ITEM_SYMBOL;
  item->item.asSymbol.value = symbol;
  item->item.asSymbol.stackbase = cv_stackTopIndex();
  item->item.asSymbol.lineno = 0;
  item->item.asSymbol.paramcnt = 0;
  cv_stackPush();
}

// Sets a slot's type word to NIL with one 32-bit store of zero over the type word and
// the padding after it (the payload starts at offset 8), which is one instruction where
// a 16-bit store of a constant takes two.
inline void cv_slotSetNil(CvItem* item) {
  static_assert(offsetof(CvItem, item) >= sizeof(uint32_t) && ITEM_NIL == 0, "the type word is followed by padding");
  const uint32_t zero = 0;
  std::memcpy(item, &zero, sizeof zero);
}

[[noreturn]] void cv_frameNoSymbol();  // fatal: the call's symbol slot holds no symbol
// Opens the frame of a call whose symbol, self and argCount arguments are on top: the
// symbol item takes the caller's frame-base index and the call's argument count.
inline CvItem* cv_frameEnter(CvFrameSave* save, uint16_t argCount) {
  CvItem* symbol = cv_stack.top[-(static_cast<int>(argCount) + 2)];
  if (__builtin_expect((symbol->type & ITEM_MASK_KIND) != ITEM_SYMBOL, 0)) cv_frameNoSymbol();
  save->base = cv_stackBaseIndex();
  save->statics = cv_stack.statics;
  symbol->item.asSymbol.lineno = 0;
  symbol->item.asSymbol.paramcnt = argCount;
  cv_stack.base = cv_stack.items + symbol->item.asSymbol.stackbase;
  symbol->item.asSymbol.stackbase = save->base;
  return symbol;
}
// cv_frameEnter for a call whose symbol item its caller has just pushed itself (with
// line 0, below self and argCount arguments), so it is not looked at again.
inline CvItem* cv_frameEnterPushed(CvFrameSave* save, uint16_t argCount) {
  CvItem** frame = cv_stack.top - (static_cast<int>(argCount) + 2);
  CvItem* symbol = *frame;
  save->base = cv_stackBaseIndex();
  save->statics = cv_stack.statics;
  symbol->item.asSymbol.paramcnt = argCount;
  symbol->item.asSymbol.stackbase = save->base;
  cv_stack.base = frame;
  return symbol;
}
// Clears the frame's slots, the symbol's included, and returns to the caller's frame.
// The slots are cleared from the top down. In line: slots that own nothing and bodies
// that keep other holders; from the first slot whose clearing releases something,
// cv_frameLeaveFrom finishes the job out of line, so the loop here calls nothing and
// needs no saved registers. It is given a copy of the save: a release may run code that
// reuses the storage the save lies in (an in-line activation given back already).
void cv_frameLeaveFrom(const CvFrameSave* save, CvItem** top);
// A complex slot whose body another holder keeps only loses a count (cv_itemClear's
// outcome too): true when that was all its clearing needed (the caller then sets it NIL).
inline bool cv_slotDropSharedHold(CvItem* item) {
  const uint16_t type = item->type;
  if (type == ITEM_ARRAY) {
    CvArrayBody* array = item->item.asArray.value;
    if (array && array->holders > 1) {
      --array->holders;
      return true;
    }
  } else if (type == ITEM_BLOCK) {
    CvBlockBody* block = item->item.asBlock.value;
    if (block && block->references > 1) {
      --block->references;
      return true;
    }
  }
  return false;
}
inline void cv_frameLeave(const CvFrameSave* save) {
  CvItem** top = cv_stack.top;
  CvItem** const base = cv_stack.base;
  // Self, the arguments and the locals; the symbol slot below them after the loop.
  while (top > base + 1) {
    CvItem* item = *--top;
    if (__builtin_expect(CV_IS_COMPLEX(item), 0) && !cv_slotDropSharedHold(item)) {
      const CvFrameSave copy = *save;
      cv_frameLeaveFrom(&copy, top);  // a release is left to the out-of-line part
      return;
    }
    cv_slotSetNil(item);
  }
  if (__builtin_expect(top > base, 1)) {
    CvItem* symbol = *base;
    if (__builtin_expect(CV_IS_COMPLEX(symbol), 0)) {
      const CvFrameSave copy = *save;
      cv_frameLeaveFrom(&copy, base);
      return;
    }
    cv_slotSetNil(symbol);
    top = base;
  }
  cv_stack.top = top;
  cv_stack.base = cv_stack.items + save->base;
  cv_stack.statics = save->statics;
}

void cv_stackDump();
