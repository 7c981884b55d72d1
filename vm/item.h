// The item: the value cell of the machine, and the item API.
//
// An item is a 16-bit type word followed by a payload union. On x86-64 the union is
// 16 bytes at offset 8, so an item is 24 bytes. Copying a string item shares its text
// (the text's block counts its holders, vm/memory.h), and a write into a shared text
// copies it first: the text of a string item is read-only except through
// cv_itemUnshareC and cv_itemResizeC. Arrays and blocks are shared, counted bodies;
// references designate other items without owning them.
#pragma once

#include <cstddef>
#include <cstdint>

// Type words. Exactly one kind bit is normally set; ITEM_BYREF and ITEM_MEMOFLAG modify.
enum : uint16_t {
  ITEM_NIL = 0x0000,
  ITEM_POINTER = 0x0001,
  ITEM_INTEGER = 0x0002,
  ITEM_LONG = 0x0008,
  ITEM_DOUBLE = 0x0010,
  ITEM_DATE = 0x0020,
  ITEM_LOGICAL = 0x0080,
  ITEM_SYMBOL = 0x0100,
  ITEM_STRING = 0x0400,
  ITEM_MEMOFLAG = 0x0800,
  ITEM_MEMO = 0x0C00,
  ITEM_BLOCK = 0x1000,
  ITEM_BYREF = 0x2000,
  ITEM_MEMVAR = 0x4000,
  ITEM_ARRAY = 0x8000,

  ITEM_NUMERIC = 0x001A,  // integer | long | double, tested on the low byte
  ITEM_ANY = 0xFFFF,      // parameter mask that accepts every kind, NIL included
  ITEM_MASK_KIND = 0xDFFF,    // kind tests ignore the reference bit
  ITEM_MASK_STRING = 0xD7FF,  // string tests ignore the reference bit and the memo flag
};

struct CvSymbol;
struct CvArrayBody;
struct CvBlockBody;

struct CvItem {
  uint16_t type;
  union {
    struct { uint16_t length; int32_t value; } asInteger;  // length = display width
    struct { uint16_t length; int32_t value; } asLong;
    struct { uint16_t length; uint16_t decimal; double value; } asDouble;
    struct { int32_t value; } asDate;      // Julian day number, 0 = empty date
    struct { int32_t value; } asLogical;   // 0 false, 1 true
    struct { int32_t stackbase; uint16_t lineno; uint16_t paramcnt; CvSymbol* value; } asSymbol;
    struct { uint32_t length; char* value; } asString;  // value[length] == '\0'
    struct { int32_t statics; uint16_t lineno; uint16_t paramcnt; CvBlockBody* value; } asBlock;
    // References. The four forms (see cv_itemUnRef):
    //   local of a frame:   base = &cv_stack.items, offset = frame symbol index + 1, index >= 0
    //   static:             base = the statics array item, offset = 0, index = 0-based element
    //   detached local:     base = block body, index = -n
    //   value cell (MEMVAR):base = &cv_memvarTable (value table), offset 0, index = cell handle
    struct { void* base; int32_t offset; int32_t index; } asRefer;
    struct { CvArrayBody* value; } asArray;
    struct { void* value; } asPointer;
  } item;
};
static_assert(sizeof(CvItem) == 24, "CvItem must stay 24 bytes on a 64-bit build");

// ---- kind tests: single mask comparisons on the type word ----
inline bool CV_IS_NIL(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_NIL; }
inline bool CV_IS_NUMERIC(const CvItem* p) { return (p->type & ITEM_NUMERIC) != 0; }
inline bool CV_IS_INTEGER(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_INTEGER; }
inline bool CV_IS_LONG(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_LONG; }
inline bool CV_IS_DOUBLE(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_DOUBLE; }
inline bool CV_IS_DATE(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_DATE; }
inline bool CV_IS_LOGICAL(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_LOGICAL; }
inline bool CV_IS_SYMBOL(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_SYMBOL; }
inline bool CV_IS_STRING(const CvItem* p) { return (p->type & ITEM_MASK_STRING) == ITEM_STRING; }
inline bool CV_IS_MEMO(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_MEMO; }
inline bool CV_IS_BLOCK(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_BLOCK; }
inline bool CV_IS_ARRAY(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_ARRAY; }
inline bool CV_IS_POINTER(const CvItem* p) { return (p->type & ITEM_MASK_KIND) == ITEM_POINTER; }
inline bool CV_IS_BYREF(const CvItem* p) { return (p->type & ITEM_BYREF) != 0; }
inline bool CV_IS_MEMVAR(const CvItem* p) { return (p->type & ITEM_MEMVAR) != 0; }
// Kinds that own or reach something and need cv_itemClear's slow path.
inline bool CV_IS_COMPLEX(const CvItem* p) {
  return (p->type & (ITEM_STRING | ITEM_ARRAY | ITEM_BLOCK | ITEM_MEMVAR)) != 0;
}

// ---- creation and release (items made by cv_itemNew are collector roots) ----
CvItem* cv_itemNew(const CvItem* source);
bool cv_itemRelease(CvItem* item);
void cv_itemClearSlow(CvItem* item);  // out-of-line part of cv_itemClear
inline void cv_itemClear(CvItem* item) {
  if (CV_IS_COMPLEX(item)) cv_itemClearSlow(item);
  item->type = ITEM_NIL;
}
inline void cv_itemSetNil(CvItem* item) { item->type = ITEM_NIL; }
// Copies the cell of an item that owns nothing. Numbers are copied field by field with
// the widths their producers store them with: a wide load of a cell that was just
// written field by field cannot be served from the store buffer and stalls.
// The whole kinds are tested first: they are the commonest by far.
inline void cv_itemCopySimple(CvItem* dest, const CvItem* source) {
  const uint16_t type = source->type;
  if (__builtin_expect(type == ITEM_INTEGER || type == ITEM_LONG, 1)) {
    dest->type = type;
    dest->item.asInteger.length = source->item.asInteger.length;
    dest->item.asInteger.value = source->item.asInteger.value;
  } else if (type == ITEM_DOUBLE) {
    dest->type = ITEM_DOUBLE;
    dest->item.asDouble.length = source->item.asDouble.length;
    dest->item.asDouble.decimal = source->item.asDouble.decimal;
    dest->item.asDouble.value = source->item.asDouble.value;
  } else if (type == ITEM_LOGICAL) {
    dest->type = ITEM_LOGICAL;
    dest->item.asLogical.value = source->item.asLogical.value;
  } else {
    *dest = *source;
  }
}
// Out-of-line part of cv_itemCopy: owning kinds on either side, or a copy onto itself.
void cv_itemCopySlow(CvItem* dest, const CvItem* source);
inline void cv_itemCopy(CvItem* dest, const CvItem* source) {
  if (__builtin_expect(CV_IS_COMPLEX(dest) || CV_IS_COMPLEX(source) || dest == source, 0)) {
    cv_itemCopySlow(dest, source);
  } else {
    cv_itemCopySimple(dest, source);
  }
}
// Moves the whole cell from source to dest (dest cleared first); source becomes NIL.
void cv_itemMove(CvItem* dest, CvItem* source);
void cv_itemSwap(CvItem* a, CvItem* b);
CvItem* cv_itemUnRef(CvItem* item);
uint16_t cv_itemType(const CvItem* item);
const char* cv_itemTypeLetter(const CvItem* item);

// ---- strings ----
CvItem* cv_itemPutC(CvItem* item, const char* text);
CvItem* cv_itemPutCL(CvItem* item, const char* text, uint32_t length);
CvItem* cv_itemPutCPtr(CvItem* item, char* buffer, uint32_t length);
CvItem* cv_itemSetMemo(CvItem* item);
// The item's own text to write into (length bytes and the NUL): a text other items
// share is copied first. None for an item that is no string.
char* cv_itemUnshareC(CvItem* item);
// The same for a text of a new length (kept up to the shorter of the two, NUL at the
// end, the rest undefined).
char* cv_itemResizeC(CvItem* item, uint32_t length);
char* cv_itemGetC(const CvItem* item);
void cv_itemFreeC(char* text);
const char* cv_itemGetCPtr(const CvItem* item);
uint32_t cv_itemGetCLen(const CvItem* item);
// A string's text for use as a name (a file, a folder, a library): none when the text
// holds a zero byte, which cut there would name something else ("keep.txt" + Chr( 0 ) +
// ".bak" is not keep.txt). The file layer refuses none as an invalid name (EINVAL).
const char* cv_itemGetCName(const CvItem* item);
uint32_t cv_itemCopyC(const CvItem* item, char* buffer, uint32_t count);

// ---- dates ----
CvItem* cv_itemPutDS(CvItem* item, const char* yyyymmdd);
CvItem* cv_itemPutD(CvItem* item, int year, int month, int day);
CvItem* cv_itemPutDL(CvItem* item, int32_t julian);
char* cv_itemGetDS(const CvItem* item, char* buffer);  // writes 8 chars + NUL
int32_t cv_itemGetDL(const CvItem* item);

// ---- logical ----
CvItem* cv_itemPutL(CvItem* item, bool value);
bool cv_itemGetL(const CvItem* item);

// ---- numbers ----
CvItem* cv_itemPutNI(CvItem* item, int value);
CvItem* cv_itemPutNL(CvItem* item, long value);
CvItem* cv_itemPutND(CvItem* item, double value);
CvItem* cv_itemPutNILen(CvItem* item, int value, int width);
CvItem* cv_itemPutNLLen(CvItem* item, long value, int width);
CvItem* cv_itemPutNDLen(CvItem* item, double value, int width, int decimals);
CvItem* cv_itemPutNLen(CvItem* item, double value, int width, int decimals);
// Number pushed by a pcode constant OP_PUSHLONG / OP_PUSHDOUBLE (width rules of constants).
inline CvItem* cv_itemPutNLConst(CvItem* item, int32_t value) {
  if (!item || CV_IS_COMPLEX(item)) item = cv_itemPutNL(item, value);
  item->type = ITEM_LONG;
  item->item.asLong.length = value >= 1000000000 ? 11 : (value <= -1000000000 ? 20 : 10);
  item->item.asLong.value = value;
  return item;
}
CvItem* cv_itemPutNDConst(CvItem* item, double value, uint8_t width, uint8_t decimals);
double cv_itemGetND(const CvItem* item);
int cv_itemGetNI(const CvItem* item);
long cv_itemGetNL(const CvItem* item);
void cv_itemGetNLen(const CvItem* item, int* width, int* decimals);
// The display width a double of this value gets by default (10 or 20).
inline uint16_t cv_doubleWidth(double value) {
  return (value >= 10000000000.0 || value <= -1000000000.0) ? 20 : 10;
}
// Saturating conversion of a double to a 32-bit integer (truncation toward zero);
// NaN gives 0. Every conversion fed by program values goes through it.
int32_t cv_dblToInt32(double value);
int64_t cv_dblToInt64(double value);

// ---- pointers ----
CvItem* cv_itemPutPtr(CvItem* item, void* value);
void* cv_itemGetPtr(const CvItem* item);

// ---- misc ----
uint32_t cv_itemSize(const CvItem* item);
CvItem* cv_itemArrayNew(uint32_t length);
CvItem* cv_itemArrayGet(const CvItem* array, uint32_t index);
CvItem* cv_itemArrayPut(CvItem* array, uint32_t index, const CvItem* value);
void cv_itemReturn(const CvItem* item);
int cv_itemStrCmp(const CvItem* left, const CvItem* right, bool forceExact);
// Display text of an item. *freeIt tells whether the caller must cv_xfree the result.
char* cv_itemString(const CvItem* item, uint32_t* length, bool* freeIt);
CvItem* cv_itemValToStr(const CvItem* item);
