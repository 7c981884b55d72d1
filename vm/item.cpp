// The item API: creation, copying, clearing and the typed put/get functions.

#include "vm/item.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/date.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/set.h"
#include "vm/stack.h"

// ---------------------------------------------------------------- creation and release

CvItem* cv_itemNew(const CvItem* source) {
  // The fresh block must have a type before the copy below, which tests the destination's type to
  // see whether old contents need clearing.
  auto* item = static_cast<CvItem*>(cv_gcAlloc(sizeof(CvItem), cv_gcItemRelease));
  item->type = ITEM_NIL;
  // Locking makes the item a root: the collector keeps it, and what it reaches, until
  // cv_itemRelease. Whoever receives the item therefore has to release it.
  cv_gcLock(item);
  if (source) cv_itemCopy(item, source);
  return item;
}

// Gives up an item made by cv_itemNew. The contents go first, while the block still exists, then
// the block leaves the locked ring and is freed. None gives false.
bool cv_itemRelease(CvItem* item) {
  if (!item) return false;
  cv_itemClear(item);
  cv_gcUnlock(item);
  cv_gcFree(item);
  return true;
}

// The type is a set of flags, so the order of tests matters: a memory variable reference is
// recognised before the value kinds. Other references hold no count and are simply overwritten
// with NIL.
void cv_itemClearSlow(CvItem* item) {
  const uint16_t type = item->type;
  if (type & ITEM_MEMVAR) {
    // The handle is saved and the item made NIL before the count drops, so whatever that sets off
    // finds this item already empty.
    uint32_t handle = static_cast<uint32_t>(item->item.asRefer.index);
    item->type = ITEM_NIL;
    cv_memvarValueDecRef(handle);
  } else if (type & ITEM_STRING) {
    char* text = item->item.asString.value;
    item->type = ITEM_NIL;
    if (text && cv_xunshare(text)) cv_xfree(text);  // the last holder frees it
    return;
  } else if (type & ITEM_ARRAY) {
    CvArrayBody* body = item->item.asArray.value;
    // Array holders are counted here, and cv_arrayRelease is called when the last one goes. It
    // needs the item's body pointer, so the type becomes NIL afterwards. For a block,
    // cv_blockRelease is called at every clear and does the counting itself.
    if (body && --body->holders == 0) {
      cv_arrayRelease(item);
    }
  } else if (type & ITEM_BLOCK) {
    cv_blockRelease(item);
  }
  item->type = ITEM_NIL;
}

// Copies the item bit by bit, then adds a holder to whatever the copied pointer or handle refers
// to. Without that second step, clearing one of the two items would free a body the other still
// uses.
void cv_itemCopySlow(CvItem* dest, const CvItem* source) {
  // A self-copy has to stop here, because clearing the destination would destroy the source.
  if (dest == source) cv_errorFatal(CV_FATAL_COPYSELF, nullptr, "cv_itemCopy()", nullptr);
  if (dest->type != ITEM_NIL) cv_itemClear(dest);
  *dest = *source;
  const uint16_t type = source->type;
  if (!CV_IS_COMPLEX(source)) return;
  if (type & ITEM_MEMVAR) {
    cv_memvarValueIncRef(static_cast<uint32_t>(source->item.asRefer.index));
  } else if (type & ITEM_STRING) {
    // The text is shared; a text with all the holders it can count is copied.
    if (!cv_xshare(source->item.asString.value)) {
      // At this point dest points at a text on which it has no count, so it gets a duplicate of
      // its own. Otherwise its later clear would drop a hold belonging to another item.
      const uint32_t len = source->item.asString.length;
      dest->item.asString.value = cv_xstrdup(source->item.asString.value, len);
    }
  } else if (type & ITEM_ARRAY) {
    ++source->item.asArray.value->holders;
  } else if (type & ITEM_BLOCK) {
    ++source->item.asBlock.value->references;
  }
}

// Hands the source's hold over to dest, so no count changes. The source is set to NIL directly:
// clearing it would drop the hold that dest now owns. Moving an item onto itself does nothing.
void cv_itemMove(CvItem* dest, CvItem* source) {
  if (dest == source) return;
  if (dest->type != ITEM_NIL) cv_itemClear(dest);
  *dest = *source;
  source->type = ITEM_NIL;
}

// Swaps through counted copies. A string in a with one holder goes to 2 when temp takes it, back
// to 1 when a is overwritten, to 2 when b takes it, and to 1 when temp is cleared, so it is never
// freed on the way.
void cv_itemSwap(CvItem* a, CvItem* b) {
  if (a == b) return;
  CvItem temp;
  temp.type = ITEM_NIL;
  cv_itemCopy(&temp, a);
  cv_itemCopy(a, b);
  cv_itemCopy(b, &temp);
  cv_itemClear(&temp);
}

// Follows a chain of references to the item that holds the value. The memory variable test comes
// first, since there the index is a handle; after that the sign of the index and the base tell the
// other three kinds apart.
CvItem* cv_itemUnRef(CvItem* item) {
  while (item && (item->type & ITEM_BYREF)) {
    if (item->type & ITEM_MEMVAR) {
      item = &cv_memvarCell(static_cast<uint32_t>(item->item.asRefer.index))->item;
    } else if (item->item.asRefer.index < 0) {
      // A negative index names a local held in a block body: -2 selects locals[2].
      auto* body = static_cast<CvBlockBody*>(item->item.asRefer.base);
      item = &body->locals[-item->item.asRefer.index];
    } else if (item->item.asRefer.base == static_cast<void*>(&cv_stack.items)) {
      // The base is the address of the stack's pointer, not of its items, so the reference stays
      // good if the item table moves. Offset 10 and index 3 give items[13].
      item = (*reinterpret_cast<CvItem***>(item->item.asRefer.base))[item->item.asRefer.offset + item->item.asRefer.index];
    } else {
      // What remains is a static: the base is an item holding an array, and the index counts its
      // elements from 0.
      auto* statics = static_cast<CvItem*>(item->item.asRefer.base);
      item = &statics->item.asArray.value->items[item->item.asRefer.index];
    }
  }
  return item;
}

// Gives the raw type with its flags and does not follow a reference, unlike cv_itemTypeLetter.
uint16_t cv_itemType(const CvItem* item) { return item ? item->type : 0; }

const char* cv_itemTypeLetter(const CvItem* item) {
  if (!item) return "U";
  const CvItem* p = cv_itemUnRef(const_cast<CvItem*>(item));
  switch (p->type & ITEM_MASK_KIND) {
    case ITEM_LOGICAL: return "L";
    case ITEM_INTEGER: case ITEM_LONG: case ITEM_DOUBLE: return "N";
    case ITEM_DATE: return "D";
    case ITEM_STRING: return "C";
    case ITEM_MEMO: return "M";
    case ITEM_BLOCK: return "B";
    // An object is an array whose body has a class handle other than 0.
    case ITEM_ARRAY: return p->item.asArray.value->classHandle ? "O" : "A";
    default: return "U";
  }
}

// ---------------------------------------------------------------- strings

static CvItem* target(CvItem* item) {
  // Shared start of the put functions: without an item they make a new locked one, which the
  // caller must release; a given item is emptied and reused. The caller then fills in type and
  // value.
  if (!item) return cv_itemNew(nullptr);
  if (item->type != ITEM_NIL) cv_itemClear(item);
  return item;
}

CvItem* cv_itemPutC(CvItem* item, const char* text) {
  return cv_itemPutCL(item, text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

// The new text is built before target() clears the item, so the text passed in may lie inside the
// item's own string.
CvItem* cv_itemPutCL(CvItem* item, const char* text, uint32_t length) {
  if (!text) length = 0;
  char* buffer;
  if (length <= 1) {
    // -1 asks for the empty text. The cast to unsigned keeps a byte of 0xFF at 255; as a signed
    // char it would become -1 and be taken for the empty text.
    buffer = cv_xshortText(length ? static_cast<uint8_t>(text[0]) : -1);
  } else {
    buffer = static_cast<char*>(cv_xgrab(static_cast<size_t>(length) + 1));
    cv_xcopy(buffer, text, length);
    buffer[length] = '\0';
  }
  item = target(item);
  item->type = ITEM_STRING;
  item->item.asString.length = length;
  item->item.asString.value = buffer;
  return item;
}

// Takes over the buffer instead of copying it. The buffer must come from the cv_xgrab family,
// since clearing the item frees it, and needs length + 1 bytes for the terminator. It must not be
// the item's current text, which target() lets go first.
CvItem* cv_itemPutCPtr(CvItem* item, char* buffer, uint32_t length) {
  item = target(item);
  buffer[length] = '\0';
  item->type = ITEM_STRING;
  item->item.asString.length = length;
  item->item.asString.value = buffer;
  return item;
}

// Gives the item a text it alone holds, to be called before writing into it. The pointer still
// belongs to the item; an item that is no string gives none.
char* cv_itemUnshareC(CvItem* item) {
  if (!item || !CV_IS_STRING(item)) return nullptr;
  char* text = item->item.asString.value;
  if (cv_xshared(text)) {
    char* copy = cv_xstrdup(text, item->item.asString.length);
    cv_xunshare(text);  // another holder keeps it
    item->item.asString.value = copy;
    return copy;
  }
  return text;
}

// Changes the length and leaves the item as the one holder of its text, which may have moved, so
// earlier pointers to it are stale.
char* cv_itemResizeC(CvItem* item, uint32_t length) {
  if (!item || !CV_IS_STRING(item)) return nullptr;
  char* text = item->item.asString.value;
  const uint32_t old = item->item.asString.length;
  if (cv_xshared(text)) {
    char* copy = static_cast<char*>(cv_xgrab(static_cast<size_t>(length) + 1));
    // Copies the shorter of the two lengths. Growing from 3 to 5 copies 3 bytes and ends the text
    // at byte 5; bytes 3 and 4 are for the caller to fill.
    cv_xcopy(copy, text, old < length ? old : length);
    cv_xunshare(text);
    text = copy;
  } else {
    text = static_cast<char*>(cv_xrealloc(text, static_cast<size_t>(length) + 1));
  }
  text[length] = '\0';
  item->item.asString.value = text;
  item->item.asString.length = length;
  return text;
}

CvItem* cv_itemSetMemo(CvItem* item) {
  if (item && CV_IS_STRING(item)) item->type |= ITEM_MEMOFLAG;
  return item;
}

// The result is a copy that the caller frees with cv_itemFreeC, whereas cv_itemGetCPtr lends the
// item's own text.
char* cv_itemGetC(const CvItem* item) {
  if (item && CV_IS_STRING(item)) {
    return cv_xstrdup(item->item.asString.value, item->item.asString.length);
  }
  return nullptr;
}

void cv_itemFreeC(char* text) {
  if (text) cv_xfree(text);
}

const char* cv_itemGetCPtr(const CvItem* item) {
  if (item && CV_IS_STRING(item)) return item->item.asString.value;
  return "";
}

uint32_t cv_itemGetCLen(const CvItem* item) {
  if (item && CV_IS_STRING(item)) return item->item.asString.length;
  return 0;
}

// A text with a zero byte inside gives none, because code reading it as a C string would see a
// shorter name: "AB" for "AB\0C". An item that is no string gives the empty name.
const char* cv_itemGetCName(const CvItem* item) {
  const char* text = cv_itemGetCPtr(item);
  return text && std::memchr(text, '\0', cv_itemGetCLen(item)) ? nullptr : text;
}

// A count of 0 means the whole text: from 5 bytes, count 3 copies 3 and count 0 copies 5. No
// terminator is written, and with 0 the buffer must have room for the full length.
uint32_t cv_itemCopyC(const CvItem* item, char* buffer, uint32_t count) {
  if (!item || !CV_IS_STRING(item)) return 0;
  uint32_t len = item->item.asString.length;
  if (count == 0 || count > len) count = len;
  std::memcpy(buffer, item->item.asString.value, count);
  return count;
}

// ---------------------------------------------------------------- dates

CvItem* cv_itemPutDS(CvItem* item, const char* yyyymmdd) {
  // No text gives day number 0, the value the date getters return for an item that is no date.
  return cv_itemPutDL(item, yyyymmdd ? cv_dateEncStr(yyyymmdd) : 0);
}

CvItem* cv_itemPutD(CvItem* item, int year, int month, int day) {
  return cv_itemPutDL(item, cv_dateEncode(year, month, day));
}

CvItem* cv_itemPutDL(CvItem* item, int32_t julian) {
  item = target(item);
  item->type = ITEM_DATE;
  item->item.asDate.value = julian;
  return item;
}

char* cv_itemGetDS(const CvItem* item, char* buffer) {
  return cv_dateDecStr(buffer, (item && CV_IS_DATE(item)) ? item->item.asDate.value : 0);
}

int32_t cv_itemGetDL(const CvItem* item) {
  return (item && CV_IS_DATE(item)) ? item->item.asDate.value : 0;
}

// ---------------------------------------------------------------- logical

CvItem* cv_itemPutL(CvItem* item, bool value) {
  item = target(item);
  item->type = ITEM_LOGICAL;
  item->item.asLogical.value = value ? 1 : 0;
  return item;
}

bool cv_itemGetL(const CvItem* item) {
  if (!item) return false;
  switch (item->type) {
    case ITEM_LOGICAL: return item->item.asLogical.value != 0;
    case ITEM_INTEGER: return item->item.asInteger.value != 0;
    case ITEM_LONG: return item->item.asLong.value != 0;
    case ITEM_DOUBLE: return item->item.asDouble.value != 0.0;
    default: return false;
  }
}

// ---------------------------------------------------------------- numbers

int32_t cv_dblToInt32(double value) {
  // NaN fails both comparisons below, so it needs its own test. The limits are tested before the
  // cast because casting a value out of range is undefined in C++. Within range the fraction is
  // cut off: -2.7 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int64_t cv_dblToInt64(double value) {
  if (std::isnan(value)) return 0;
  // This constant is rounded to 2^63 as a double, so >= catches exactly the values too large for
  // an int64_t.
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(value);
}

CvItem* cv_itemPutNI(CvItem* item, int value) {
  item = target(item);
  item->type = ITEM_INTEGER;
  item->item.asInteger.length = 10;
  item->item.asInteger.value = value;
  return item;
}

CvItem* cv_itemPutNL(CvItem* item, long value) {
  // A long holds 32 bits; a larger value (a length or an offset of 2 GB or more, where a
  // long is 64 bits wide) is a double with no decimals instead of a wrapped number.
  if (value < INT32_MIN || value > INT32_MAX) return cv_itemPutNDLen(item, static_cast<double>(value), 0, 0);
  item = target(item);
  item->type = ITEM_LONG;
  item->item.asLong.length = 10;
  item->item.asLong.value = static_cast<int32_t>(value);
  return item;
}

CvItem* cv_itemPutND(CvItem* item, double value) {
  item = target(item);
  item->type = ITEM_DOUBLE;
  item->item.asDouble.length = cv_doubleWidth(value);
  // The decimals setting is read now and stored with the number, so a later change of the setting
  // leaves this item as it is.
  item->item.asDouble.decimal = static_cast<uint16_t>(cv_setDecimals());
  item->item.asDouble.value = value;
  return item;
}

CvItem* cv_itemPutNILen(CvItem* item, int value, int width) {
  item = cv_itemPutNI(item, value);
  item->item.asInteger.length = static_cast<uint16_t>((width >= 1 && width <= 99) ? width : 10);
  return item;
}

CvItem* cv_itemPutNLLen(CvItem* item, long value, int width) {
  // The range test must come before cv_itemPutNL, which turns a larger value into a double; the
  // width would then be written through the wrong member of the union.
  if (value < INT32_MIN || value > INT32_MAX) {
    return cv_itemPutNDLen(item, static_cast<double>(value), width >= 1 && width <= 99 ? width : 10, 0);
  }
  item = cv_itemPutNL(item, value);
  item->item.asLong.length = static_cast<uint16_t>((width >= 1 && width <= 99) ? width : 10);
  return item;
}

// A width outside 1 to 99 is replaced by the one cv_doubleWidth gives, and negative decimals by
// the current setting.
CvItem* cv_itemPutNDLen(CvItem* item, double value, int width, int decimals) {
  item = target(item);
  item->type = ITEM_DOUBLE;
  item->item.asDouble.length = static_cast<uint16_t>((width >= 1 && width <= 99) ? width : cv_doubleWidth(value));
  item->item.asDouble.decimal = static_cast<uint16_t>(decimals < 0 ? cv_setDecimals() : decimals);
  item->item.asDouble.value = value;
  return item;
}

// Picks the type from decimals and size. With 0 decimals, 12 becomes an integer, 40000 a long and
// 3000000000 a double; with 2 decimals even 12 is a double. A fraction is cut off in the integer
// and long cases: 2.7 with 0 decimals is stored as 2.
CvItem* cv_itemPutNLen(CvItem* item, double value, int width, int decimals) {
  if (width < 1 || width > 99) width = 0;  // 0: the double rule
  if (decimals < 0) decimals = cv_setDecimals();
  if (decimals > 0) return cv_itemPutNDLen(item, value, width, decimals);
  if (value >= -32768.0 && value <= 32767.0) {
    item = cv_itemPutNI(item, static_cast<int>(value));
    if (width) item->item.asInteger.length = static_cast<uint16_t>(width);
    return item;
  }
  // Within these limits cv_itemPutNL is sure to make a long, so writing asLong.length afterwards
  // is valid.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    item = cv_itemPutNL(item, static_cast<long>(value));
    if (width) item->item.asLong.length = static_cast<uint16_t>(width);
    return item;
  }
  return cv_itemPutNDLen(item, value, width, 0);
}

// A width or decimals of 255 means not given. The width passed in counts for values from
// 1000000000 up; below that cv_doubleWidth decides.
CvItem* cv_itemPutNDConst(CvItem* item, double value, uint8_t width, uint8_t decimals) {
  item = target(item);
  item->type = ITEM_DOUBLE;
  uint16_t w;
  if (value >= 1000000000.0) {
    if (width == 255) {
      char buffer[400];
      // Counts the digits by printing them, plus one when decimals is 0: 1234567890 gives 10 + 1 =
      // 11. The largest double has 309 digits, so the buffer is big enough.
      int n = std::snprintf(buffer, sizeof buffer, "%.0f", value);
      w = static_cast<uint16_t>(n + (decimals == 0 ? 1 : 0));
    } else {
      w = width;
    }
  } else {
    w = cv_doubleWidth(value);
  }
  item->item.asDouble.length = w;
  item->item.asDouble.decimal = static_cast<uint16_t>(decimals == 255 ? cv_setDecimals() : decimals);
  item->item.asDouble.value = value;
  return item;
}

double cv_itemGetND(const CvItem* item) {
  if (!item) return 0.0;
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_INTEGER: return item->item.asInteger.value;
    case ITEM_LONG: return item->item.asLong.value;
    case ITEM_DOUBLE: return item->item.asDouble.value;
    default: return 0.0;
  }
}

int cv_itemGetNI(const CvItem* item) {
  if (!item) return 0;
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_INTEGER: return item->item.asInteger.value;
    case ITEM_LONG: return item->item.asLong.value;
    // A double beyond the int range gives the nearest limit: 3000000000 returns 2147483647.
    case ITEM_DOUBLE: return cv_dblToInt32(item->item.asDouble.value);
    default: return 0;
  }
}

long cv_itemGetNL(const CvItem* item) {
  if (!item) return 0;
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_INTEGER: return item->item.asInteger.value;
    case ITEM_LONG: return item->item.asLong.value;
    case ITEM_DOUBLE: return cv_dblToInt32(item->item.asDouble.value);
    // A date gives its day number here, while cv_itemGetNI and cv_itemGetND return 0 for it.
    case ITEM_DATE: return item->item.asDate.value;
    default: return 0;
  }
}

// Either pointer may be none. Integers and longs have 0 decimals, and an item that is no number
// gives 0 for both.
void cv_itemGetNLen(const CvItem* item, int* width, int* decimals) {
  int w = 0, d = 0;
  if (item) {
    switch (item->type & ITEM_MASK_KIND) {
      case ITEM_INTEGER: w = item->item.asInteger.length; break;
      case ITEM_LONG: w = item->item.asLong.length; break;
      case ITEM_DOUBLE: w = item->item.asDouble.length; d = item->item.asDouble.decimal; break;
      default: break;
    }
  }
  if (width) *width = w;
  if (decimals) *decimals = d;
}

// ---------------------------------------------------------------- pointers, misc

CvItem* cv_itemPutPtr(CvItem* item, void* value) {
  item = target(item);
  item->type = ITEM_POINTER;
  item->item.asPointer.value = value;
  return item;
}

void* cv_itemGetPtr(const CvItem* item) {
  return (item && CV_IS_POINTER(item)) ? item->item.asPointer.value : nullptr;
}

uint32_t cv_itemSize(const CvItem* item) {
  if (!item) return 0;
  if (CV_IS_STRING(item)) return item->item.asString.length;
  if (CV_IS_ARRAY(item)) return item->item.asArray.value->length;
  return 0;
}

CvItem* cv_itemArrayNew(uint32_t length) {
  CvItem* item = cv_itemNew(nullptr);
  cv_arrayNew(item, length);
  return item;
}

// The element is copied into a new locked item, which the caller releases.
CvItem* cv_itemArrayGet(const CvItem* array, uint32_t index) {
  CvItem* item = cv_itemNew(nullptr);
  cv_arrayGet(array, index, item);
  return item;
}

CvItem* cv_itemArrayPut(CvItem* array, uint32_t index, const CvItem* value) {
  cv_arraySet(array, index, value);
  return array;
}

void cv_itemReturn(const CvItem* item) {
  // Without an item the return item keeps its present value.
  if (item) cv_itemCopy(&cv_stack.returnItem, item);
}

// ---------------------------------------------------------------- display text

static char* numberTextDefault(const CvItem* item, uint32_t* length) {
  char buffer[512];
  int n;
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_INTEGER: n = std::snprintf(buffer, sizeof buffer, "%*d", item->item.asInteger.length, item->item.asInteger.value); break;
    case ITEM_LONG: n = std::snprintf(buffer, sizeof buffer, "%*d", item->item.asLong.length, item->item.asLong.value); break;
    default: {
      int width = item->item.asDouble.length;
      int dec = item->item.asDouble.decimal;
      // The stored width leaves out the decimals, so they and the point are added: width 10 with 2
      // decimals prints 13 characters, 3.14159 becoming nine spaces and "3.14".
      n = std::snprintf(buffer, sizeof buffer, "%*.*f", dec ? width + dec + 1 : width, dec, item->item.asDouble.value);
      break;
    }
  }
  if (n < 0) n = 0;
  // snprintf returns the length the full text would have had, which can exceed the buffer; the
  // limit keeps the copy below inside it.
  if (n >= static_cast<int>(sizeof buffer)) n = sizeof buffer - 1;
  *length = static_cast<uint32_t>(n);
  return cv_xstrdup(buffer, static_cast<size_t>(n));
}

// Gives display text for a value, following references; the item must not be none. With *freeIt
// true the caller frees the text with cv_xfree. Otherwise it is the item's own string or a
// constant, which must be neither freed nor written to. Arrays, blocks and pointers give an empty
// text.
char* cv_itemString(const CvItem* item, uint32_t* length, bool* freeIt) {
  *freeIt = false;
  item = cv_itemUnRef(const_cast<CvItem*>(item));
  switch (item->type & ITEM_MASK_KIND) {
    case ITEM_STRING:
    case ITEM_MEMO:
      *length = item->item.asString.length;
      return item->item.asString.value;
    case ITEM_INTEGER:
    case ITEM_LONG:
    case ITEM_DOUBLE:
      *freeIt = true;
      return cv_hooks.numberText ? cv_hooks.numberText(item, length) : numberTextDefault(item, length);
    case ITEM_DATE:
      *freeIt = true;
      if (cv_hooks.dateText) return cv_hooks.dateText(item, length);
      {
        char buffer[9];
        cv_dateDecStr(buffer, item->item.asDate.value);
        *length = 8;
        return cv_xstrdup(buffer, 8);
      }
    case ITEM_LOGICAL:
      *length = 3;
      return const_cast<char*>(item->item.asLogical.value ? ".T." : ".F.");
    case ITEM_NIL:
      *length = 3;
      return const_cast<char*>("NIL");
    default:
      *length = 0;
      return const_cast<char*>("");
  }
}

CvItem* cv_itemValToStr(const CvItem* item) {
  uint32_t length;
  bool freeIt;
  char* text = cv_itemString(item, &length, &freeIt);
  // cv_itemPutCL copies the text, so the temporary buffer can be freed next and the result does
  // not depend on the item. The caller releases the result.
  CvItem* result = cv_itemPutCL(nullptr, text, length);
  if (freeIt) cv_xfree(text);
  return result;
}
