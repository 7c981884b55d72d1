// The native function interface: how a native function reads the arguments of its call
// from the current frame and leaves its result in the return item.
//
// A native function is a plain `void f()` entered with the frame already open.
// Parameter numbers run from 1 to cv_pcount(); -1 designates the return item.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/stack.h"

#define CV_FUNC(name) void CV_FUNC_##name()
#define CV_FUNC_STATIC(name) static void CV_FUNC_##name()

// The commonest routines are in line: a native function often reads one or two
// arguments and returns a number.
inline int cv_pcount() {
  const CvItem* frame = *cv_stack.base;
  return (frame->type & ITEM_MASK_KIND) == ITEM_SYMBOL ? frame->item.asSymbol.paramcnt : 0;
}
CvItem* cv_paramSlow(int n, uint16_t mask);  // the return item, references
inline CvItem* cv_param(int n, uint16_t mask) {
  if (n >= 1 && n <= cv_pcount()) {
    CvItem* item = cv_stack.base[n + 1];
    const uint16_t type = item->type;
    if (!(type & ITEM_BYREF)) return ((type & mask) != 0 || mask == ITEM_ANY) ? item : nullptr;
  }
  return cv_paramSlow(n, mask);
}
CvItem* cv_paramError(int n);
uint16_t cv_parinfo(int n);
uint32_t cv_parinfa(int n, uint32_t index);
const char* cv_parc(int n, uint32_t index = 0);
uint32_t cv_parclen(int n, uint32_t index = 0);
uint32_t cv_parcsiz(int n, uint32_t index = 0);
const char* cv_pards(int n, uint32_t index = 0);
char* cv_pardsbuff(char* buffer, int n, uint32_t index = 0);
bool cv_parl(int n, uint32_t index = 0);
double cv_parnd(int n, uint32_t index = 0);
int cv_parni(int n, uint32_t index = 0);
long cv_parnl(int n, uint32_t index = 0);
CvItem* cv_itemParam(int n);

void cv_ret();
void cv_reta(uint32_t count);
void cv_retc(const char* text);
void cv_retclen(const char* text, uint32_t length);
void cv_retcAdopt(char* buffer, uint32_t length);  // takes a cv_xgrab'd buffer of length + 1
void cv_retds(const char* yyyymmdd);
void cv_retd(int year, int month, int day);
void cv_retdl(int32_t julian);
// A number or logical into the return item, which gives up what it held.
inline void cv_retPlain(uint16_t type, int32_t value) {
  CvItem* item = &cv_stack.returnItem;
  if (CV_IS_COMPLEX(item)) cv_itemClearSlow(item);
  item->type = type;
  if (type == ITEM_LOGICAL) {
    item->item.asLogical.value = value;
  } else {
    item->item.asInteger.length = 10;
    item->item.asInteger.value = value;
  }
}
inline void cv_retl(int flag) { cv_retPlain(ITEM_LOGICAL, flag != 0); }
void cv_retnd(double value);
inline void cv_retni(int value) { cv_retPlain(ITEM_INTEGER, value); }
// A value past 32 bits becomes a double (cv_itemPutNL).
inline void cv_retnl(long value) {
  if (value < INT32_MIN || value > INT32_MAX) cv_itemPutNL(&cv_stack.returnItem, value);
  else cv_retPlain(ITEM_LONG, static_cast<int32_t>(value));
}
void cv_retnlen(double value, int width, int decimals);
void cv_retndlen(double value, int width, int decimals);
void cv_retnilen(int value, int width);
void cv_retnllen(long value, int width);

void cv_storc(const char* text, int n, uint32_t index = 0);
void cv_storclen(const char* text, uint32_t length, int n, uint32_t index = 0);
void cv_stords(const char* yyyymmdd, int n, uint32_t index = 0);
void cv_storl(int flag, int n, uint32_t index = 0);
void cv_storni(int value, int n, uint32_t index = 0);
void cv_stornl(long value, int n, uint32_t index = 0);
void cv_stornd(double value, int n, uint32_t index = 0);
