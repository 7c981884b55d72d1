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
  uint32_t counter;
  int32_t hPrevMemvar;  // handle of the hidden variable; 0 none; -1 a detached local
};

extern CvValueCell* cv_memvarTable;

inline CvValueCell* cv_memvarCell(uint32_t handle) { return &cv_memvarTable[handle]; }

void cv_memvarInit();
void cv_memvarReleaseAll();
void cv_memvarFree();
uint32_t cv_memvarValueNew(CvItem* item, bool copy);
void cv_memvarValueIncRef(uint32_t handle);
void cv_memvarValueDecRef(uint32_t handle);
uint32_t cv_memvarPrivatesBase();
void cv_memvarSetPrivatesBase(uint32_t previousBase);
void cv_memvarCreate(CvDynSymbol* dynsym, bool isPublic, const CvItem* value);
void cv_memvarSetValue(CvSymbol* symbol, const CvItem* item);
int cv_memvarGet(CvItem* item, CvSymbol* symbol);
void cv_memvarGetValue(CvItem* item, CvSymbol* symbol);
void cv_memvarGetRefer(CvItem* item, CvSymbol* symbol);
void cv_memvarNewParameter(CvSymbol* symbol, const CvItem* item);
void cv_memvarCreateFromItem(const CvItem* name, bool isPublic, const CvItem* value);
const char* cv_memvarStrValue(const char* name, uint32_t* length);
void cv_memvarMark();
