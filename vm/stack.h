// The evaluation stack: one per process, slots are separately allocated items reached
// through a pointer array, so an item's address never changes while the array grows.
//
// Frame layout: [symbol][self][arg 1..n][locals...]. Parameter n and local n share one
// numbering: slot frame base + 1 + n.
#pragma once

#include <cstdint>

#include "vm/item.h"

struct CvStack {
  CvItem** items;    // slot pointers
  CvItem** top;      // first free slot; the item there is always NIL
  uint32_t allocated;
  CvItem returnItem;
  CvItem** base;     // current frame's symbol slot
  int32_t statics;   // statics base of the running module
};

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
inline void cv_stackPush() {
  if (static_cast<uint32_t>(cv_stack.top - cv_stack.items) >= cv_stack.allocated - 1) cv_stackGrow();
  ++cv_stack.top;
  (*cv_stack.top)->type = ITEM_NIL;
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
void cv_stackPushItem(const CvItem* item);  // pushes a copy
void cv_stackPushNil();
void cv_stackPushSymbol(CvSymbol* symbol);  // records its own stack index

CvItem* cv_frameEnter(CvFrameSave* save, uint16_t argCount);
void cv_frameLeave(const CvFrameSave* save);

void cv_stackDump();
