// The native function interface: arguments of the current frame, the return item, and
// stores into arguments passed by reference. Nothing here raises an error: a missing
// parameter or one of the wrong kind gives the neutral value (none, "", 0, false).

#include "vm/extend.h"

#include <cstring>

#include "vm/array.h"
#include "vm/date.h"
#include "vm/stack.h"

namespace {

// Shared by every cv_paramError call that finds no parameter, so two missing parameters yield the
// same pointer.
CvItem s_nil{};        // cv_paramError's answer for a missing parameter
// Room for the eight date characters and the terminating zero. The text has to be used or copied
// before cv_pards is called again.
char s_dateBuffer[9];  // cv_pards's buffer, overwritten by each call

// Parameter n as it lies in the frame (n = -1: the return item), or none.
inline CvItem* rawParam(int n) {
  if (n == -1) return &cv_stack.returnItem;
  // Zero, negative numbers other than -1 and anything past the passed count stop here, so the
  // index below stays within the arguments.
  if (n < 1 || n > cv_pcount()) return nullptr;
  // The arguments follow the frame's symbol and self, the order in which HookCall pushes them, so
  // parameter 1 is base[2].
  return cv_stack.base[n + 1];
}

// Follows a reference to the variable behind it. The result is the live item, not a copy.
inline CvItem* valueParam(int n) {
  CvItem* item = rawParam(n);
  return item && CV_IS_BYREF(item) ? cv_itemUnRef(item) : item;
}

// The parameter, or element index of an array parameter; none when absent.
inline CvItem* valueOrElement(int n, uint32_t index) {
  // For a parameter that is not an array the index is ignored. For an array, a null element
  // pointer is returned as it is, so the caller never receives the array in place of its element.
  CvItem* item = valueParam(n);
  if (item && CV_IS_ARRAY(item)) {
    item = cv_arrayGetItemPtr(item, index);
    if (item && CV_IS_BYREF(item)) item = cv_itemUnRef(item);
  }
  return item;
}

// Where a store routine writes: element index of an array parameter, or the parameter
// itself when it was passed by reference (or is the return item); none otherwise.
CvItem* storeTarget(int n, uint32_t index) {
  // Given a call with x by value and y by reference, a store to parameter 1 is dropped and one to
  // parameter 2 reaches y. An array needs no reference, and it is never replaced as a whole: the
  // store always goes to an element.
  CvItem* raw = rawParam(n);
  if (!raw) return nullptr;
  const bool byRef = n == -1 || CV_IS_BYREF(raw);
  CvItem* item = CV_IS_BYREF(raw) ? cv_itemUnRef(raw) : raw;
  if (CV_IS_ARRAY(item)) return cv_arrayGetItemPtr(item, index);
  return byRef ? item : nullptr;
}

}  // namespace

CvItem* cv_paramSlow(int n, uint16_t mask) {
  CvItem* item = valueParam(n);
  if (!item) return nullptr;
  if ((item->type & mask) != 0 || mask == ITEM_ANY) return item;
  return nullptr;
}

CvItem* cv_paramError(int n) {
  CvItem* item = cv_param(n, ITEM_ANY);
  if (item) return item;
  // The pointer handed out is writable, so whatever an earlier caller put there is wiped first.
  cv_itemClear(&s_nil);
  return &s_nil;
}

uint16_t cv_parinfo(int n) {
  if (n == 0) return static_cast<uint16_t>(cv_pcount());
  CvItem* raw = rawParam(n);
  if (!raw) return 0;
  uint16_t type = raw->type;
  // A variable passed by reference reports the reference bit together with the type bits of its
  // value, so a caller can test for both.
  if (CV_IS_BYREF(raw)) type |= cv_itemUnRef(raw)->type;
  return type;
}

uint32_t cv_parinfa(int n, uint32_t index) {
  CvItem* item = valueParam(n);
  if (!item || !CV_IS_ARRAY(item)) return 0;
  // Index 0 asks for the length. An empty array therefore gives 0, the same answer as a parameter
  // that is not an array.
  if (index == 0) return cv_arrayLen(item);
  const CvItem* element = cv_arrayGetItemPtr(item, index);
  return element ? element->type : 0;
}

// The pointer leads into the item's own text and stays owned by it. A missing parameter and an
// empty string look alike here; cv_parinfo tells them apart.
const char* cv_parc(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  return item && CV_IS_STRING(item) ? item->item.asString.value : "";
}

uint32_t cv_parclen(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  return item && CV_IS_STRING(item) ? item->item.asString.length : 0;
}

uint32_t cv_parcsiz(int n, uint32_t index) {
  const CvItem* raw = rawParam(n);
  // Only a parameter passed by reference has a size: a five-character string gives 6, counting the
  // terminator, and the same string by value gives 0.
  if (!raw || n == -1 || !CV_IS_BYREF(raw)) return 0;
  const CvItem* item = valueOrElement(n, index);
  return item && CV_IS_STRING(item) ? item->item.asString.length + 1 : 0;
}

char* cv_pardsbuff(char* buffer, int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  if (item && CV_IS_DATE(item)) {
    cv_dateDecStr(buffer, item->item.asDate.value);
  } else {
    // Nine bytes are the eight blanks plus the terminator, so the caller's buffer must hold at
    // least that many.
    std::memcpy(buffer, "        ", 9);
  }
  return buffer;
}

const char* cv_pards(int n, uint32_t index) { return cv_pardsbuff(s_dateBuffer, n, index); }

bool cv_parl(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  if (!item) return false;
  if (CV_IS_LOGICAL(item)) return item->item.asLogical.value != 0;
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) return item->item.asInteger.value != 0;
  // The double is compared without truncation, so 0.5 counts as true although cv_parni would cut
  // it down to an integer.
  if (CV_IS_DOUBLE(item)) return item->item.asDouble.value != 0.0;
  return false;
}

double cv_parnd(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  if (!item) return 0.0;
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) return item->item.asInteger.value;
  if (CV_IS_DOUBLE(item)) return item->item.asDouble.value;
  return 0.0;
}

int cv_parni(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  if (!item) return 0;
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) return item->item.asInteger.value;
  if (CV_IS_DOUBLE(item)) return cv_dblToInt32(item->item.asDouble.value);
  return 0;
}

long cv_parnl(int n, uint32_t index) {
  const CvItem* item = valueOrElement(n, index);
  if (!item) return 0;
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) return item->item.asInteger.value;
  if (CV_IS_DOUBLE(item)) return static_cast<long>(cv_dblToInt64(item->item.asDouble.value));
  // A date yields its stored day number here, whereas cv_parni and cv_parnd give 0 for one.
  if (CV_IS_DATE(item)) return item->item.asDate.value;
  return 0;
}

// The caller owns the new item and must release it with cv_itemRelease.
CvItem* cv_itemParam(int n) { return cv_itemNew(valueParam(n)); }

// ---------------------------------------------------------------- returns

void cv_ret() { cv_itemClear(&cv_stack.returnItem); }
void cv_reta(uint32_t count) { cv_arrayNew(&cv_stack.returnItem, count); }
void cv_retc(const char* text) { cv_itemPutC(&cv_stack.returnItem, text); }
void cv_retclen(const char* text, uint32_t length) { cv_itemPutCL(&cv_stack.returnItem, text, length); }
void cv_retcAdopt(char* buffer, uint32_t length) { cv_itemPutCPtr(&cv_stack.returnItem, buffer, length); }
void cv_retds(const char* yyyymmdd) { cv_itemPutDS(&cv_stack.returnItem, yyyymmdd); }
void cv_retd(int year, int month, int day) { cv_itemPutD(&cv_stack.returnItem, year, month, day); }
void cv_retdl(int32_t julian) { cv_itemPutDL(&cv_stack.returnItem, julian); }
void cv_retnd(double value) { cv_itemPutND(&cv_stack.returnItem, value); }
void cv_retnlen(double value, int width, int decimals) { cv_itemPutNLen(&cv_stack.returnItem, value, width, decimals); }
void cv_retndlen(double value, int width, int decimals) { cv_itemPutNDLen(&cv_stack.returnItem, value, width, decimals); }
void cv_retnilen(int value, int width) { cv_itemPutNILen(&cv_stack.returnItem, value, width); }
void cv_retnllen(long value, int width) { cv_itemPutNLLen(&cv_stack.returnItem, value, width); }

// ---------------------------------------------------------------- stores

void cv_storc(const char* text, int n, uint32_t index) {
  // Without a target the store is silently skipped, and the caller gets no sign of it; the other
  // store routines behave the same way.
  if (CvItem* target = storeTarget(n, index)) cv_itemPutC(target, text);
}

void cv_storclen(const char* text, uint32_t length, int n, uint32_t index) {
  if (CvItem* target = storeTarget(n, index)) cv_itemPutCL(target, text, length);
}

void cv_stords(const char* yyyymmdd, int n, uint32_t index) {
  if (CvItem* target = storeTarget(n, index)) cv_itemPutDS(target, yyyymmdd);
}

void cv_storl(int flag, int n, uint32_t index) {
  if (CvItem* target = storeTarget(n, index)) cv_itemPutL(target, flag != 0);
}

void cv_storni(int value, int n, uint32_t index) {
  if (CvItem* target = storeTarget(n, index)) cv_itemPutNI(target, value);
}

void cv_stornl(long value, int n, uint32_t index) {
  if (CvItem* target = storeTarget(n, index)) cv_itemPutNL(target, value);
}

void cv_stornd(double value, int n, uint32_t index) {
  // With n = -1 this overwrites the return item as cv_retnd does, unless that item holds an array,
  // in which case the element at index takes the value.
  if (CvItem* target = storeTarget(n, index)) cv_itemPutND(target, value);
}
