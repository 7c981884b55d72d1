// Memory variables: the value table of counted cells, the privates stack, publics and
// privates. Cells also hold the detached locals of codeblocks.
//
// Handles are indexes into the table (0 is never used). The table can move when it
// grows: keep handles, never pointers, across any call that can create a cell.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

struct CvValueCell {
  CvItem item;
  uint32_t counter;     // holders of the cell; 0 for a free cell
  int32_t hPrevMemvar;  // handle of the hidden variable; 0 none; -1 a detached local
};

extern CvValueCell* cv_memvarTable;

inline CvValueCell* cv_memvarCell(uint32_t handle) { return &cv_memvarTable[handle]; }

void cv_memvarInit();
void cv_memvarReleaseAll();
void cv_memvarFree();
// A new cell with count 1: a copy of the item (copy true, a memory variable), or the
// item's bytes moved in and the item left NIL (copy false, a detached local).
uint32_t cv_memvarValueNew(CvItem* item, bool copy);
void cv_memvarValueIncRef(uint32_t handle);
void cv_memvarValueDecRef(uint32_t handle);
// The collector's variant of cv_memvarValueDecRef, for holders that a sweep releases:
// when the count reaches 0 the value is discarded (cv_gcItemDiscard), so bodies that the
// same sweep frees are not touched.
void cv_memvarValueDecRefGc(uint32_t handle);
// Turns item into a value-cell reference to handle (the caller accounts for the count).
void cv_memvarPutRef(CvItem* item, uint32_t handle);
// The privates stack: one entry per private variable not yet released; the entries above
// base belong to the innermost running pcode function. Every call of a pcode function
// saves and restores the base, so the common case (no privates made) stays in line.
struct CvPrivates {
  CvDynSymbol** symbols;
  uint32_t allocated;
  uint32_t count;
  uint32_t base;
};
extern CvPrivates cv_memvarPrivates;
// Releases the privates above the base, then restores it (the out-of-line part).
void cv_memvarReleasePrivates(uint32_t previousBase);
inline uint32_t cv_memvarPrivatesBase() {
  const uint32_t previous = cv_memvarPrivates.base;
  cv_memvarPrivates.base = cv_memvarPrivates.count;
  return previous;
}
inline void cv_memvarSetPrivatesBase(uint32_t previousBase) {
  if (cv_memvarPrivates.count > cv_memvarPrivates.base) {
    cv_memvarReleasePrivates(previousBase);
  } else {
    cv_memvarPrivates.base = previousBase <= cv_memvarPrivates.count ? previousBase : cv_memvarPrivates.count;
  }
}
void cv_memvarCreate(CvDynSymbol* dynsym, bool isPublic, const CvItem* value);
void cv_memvarSetValue(CvSymbol* symbol, const CvItem* item);
int cv_memvarGet(CvItem* item, CvSymbol* symbol);
void cv_memvarGetValue(CvItem* item, CvSymbol* symbol);
void cv_memvarGetRefer(CvItem* item, CvSymbol* symbol);
void cv_memvarNewParameter(CvSymbol* symbol, const CvItem* item);
void cv_memvarCreateFromItem(const CvItem* name, bool isPublic, const CvItem* value);
const char* cv_memvarStrValue(const char* name, uint32_t* length);
void cv_memvarMark();

// Diagnostics for tests: cells in use, and the number of entries on the privates stack.
uint32_t cv_memvarCellsInUse();
uint32_t cv_memvarPrivatesCount();

// __MVPUBLIC (names...): every name, or every name in an array argument, becomes public.
void CV_FUNC___MVPUBLIC();
// __MVPRIVATE (names...): the same, as private variables of the calling function.
void CV_FUNC___MVPRIVATE();
