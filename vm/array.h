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
uint32_t cv_arrayScan(CvItem* item, const CvItem* value, const uint32_t* start, const uint32_t* count);
bool cv_arrayEval(CvItem* item, const CvItem* block, const uint32_t* start, const uint32_t* count);
struct CvCloneList;
CvItem* cv_arrayClone(const CvItem* item, CvCloneList* list = nullptr);
CvItem* cv_arrayFromStack(uint16_t count);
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
