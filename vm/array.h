// Array bodies: shared, counted, collectable. Elements are stored inline in one run.
#pragma once

#include <cstdint>

#include "vm/item.h"

struct CvArrayBody {
  CvItem* items;         // none when length is 0
  uint32_t length;
  uint32_t holders;      // items holding this body (wide enough never to wrap)
  uint16_t classHandle;  // 0 for a plain array
  uint16_t castFrom;     // non-zero for a super-cast object
  uint16_t* classStack;  // [0] = count, then class handles; or none
};

bool cv_arrayNew(CvItem* item, uint32_t length);
uint32_t cv_arrayLen(const CvItem* item);
bool cv_arrayIsObject(const CvItem* item);
bool cv_arraySize(CvItem* item, uint32_t length);
bool cv_arrayAdd(CvItem* item, const CvItem* value);
bool cv_arrayDel(CvItem* item, uint32_t index);
bool cv_arrayIns(CvItem* item, uint32_t index);
bool cv_arraySet(CvItem* item, uint32_t index, const CvItem* value);
bool cv_arrayGet(const CvItem* item, uint32_t index, CvItem* result);
CvItem* cv_arrayGetItemPtr(const CvItem* item, uint32_t index);
bool cv_arrayLast(const CvItem* item, CvItem* result);
// Scan and evaluation: start and count are 1-based and optional (none: the whole array).
// A block is evaluated with the element and its position; the loop stops early when the
// block raises a request (quit, break) or shrinks the array below the next position.
uint32_t cv_arrayScan(CvItem* item, const CvItem* value, const uint32_t* start, const uint32_t* count);
bool cv_arrayEval(CvItem* item, const CvItem* block, const uint32_t* start, const uint32_t* count);
// Deep copy. Bodies met more than once (shared sub-arrays, cycles) are copied once, so the
// copy has the shape of the source. A clone list carries that correspondence across
// several clones (for callers that copy related arrays together); callers that copy one
// array pass none. A list's entries stay meaningful only while the copies are held.
struct CvCloneList;
CvCloneList* cv_arrayCloneListNew();
void cv_arrayCloneListFree(CvCloneList* list);
CvItem* cv_arrayClone(const CvItem* item, CvCloneList* list = nullptr);
CvItem* cv_arrayFromStack(uint16_t count);
// Releases the body whatever its holder count (the count reaching 0 is cv_itemClear's
// business); nested bodies released in turn are handled in a loop, not by recursion.
bool cv_arrayRelease(CvItem* item);
void cv_arrayGcRelease(void* body);
// Nested creation for ARRAY(): dimensions from native arguments d, d+1, ...
void cv_arrayNewNested(CvItem* result, int argument);

char* cv_arrayGetDS(const CvItem* item, uint32_t index, char* buffer);
int32_t cv_arrayGetDL(const CvItem* item, uint32_t index);
bool cv_arrayGetL(const CvItem* item, uint32_t index);
int cv_arrayGetNI(const CvItem* item, uint32_t index);
long cv_arrayGetNL(const CvItem* item, uint32_t index);
double cv_arrayGetND(const CvItem* item, uint32_t index);
char* cv_arrayGetC(const CvItem* item, uint32_t index);
const char* cv_arrayGetCPtr(const CvItem* item, uint32_t index);
uint32_t cv_arrayGetCLen(const CvItem* item, uint32_t index);
uint32_t cv_arrayCopyC(const CvItem* item, uint32_t index, char* buffer, uint32_t count);
uint16_t cv_arrayGetType(const CvItem* item, uint32_t index);
