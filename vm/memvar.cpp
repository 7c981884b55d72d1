// Memory variables: the value table, the privates stack, publics and privates.
//
// Value table: cells addressed by handle (index); handle 0 is never used. Free cells
// have counter 0 and are chained through hPrevMemvar (the next free handle, 0 ends the
// chain), so released handles are reused most-recently-freed first. The table is one
// cv_xgrab'd block that moves when it grows, which is why callers keep handles.
//
// Privates stack: the dynamic symbols of the private variables created and not yet
// released, innermost last. The entries above the privates base belong to the running
// pcode function and are released when it ends.

#include "vm/memvar.h"

#include <cstring>

#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vmerror.h"

CvValueCell* cv_memvarTable = nullptr;

CvPrivates cv_memvarPrivates{};

namespace {

constexpr uint32_t kTableStart = 100;
constexpr uint32_t kTableStep = 50;
constexpr uint32_t kPrivatesStart = 100;
constexpr uint32_t kPrivatesStep = 50;

uint32_t s_allocated = 0;  // cells in the table, handle 0 included
uint32_t s_used = 1;       // handles below this have been handed out at least once
uint32_t s_freeFirst = 0;  // head of the free chain, 0 when empty
uint32_t s_live = 0;       // cells with counter > 0


void tableGrow() {
  const uint32_t size = s_allocated ? s_allocated + kTableStep : kTableStart;
  auto* table = static_cast<CvValueCell*>(cv_memvarTable ? cv_xrealloc(cv_memvarTable, sizeof(CvValueCell) * size)
                                                        : cv_xgrab(sizeof(CvValueCell) * size));
  for (uint32_t i = s_allocated; i < size; ++i) {
    table[i].item.type = ITEM_NIL;
    table[i].counter = 0;
    table[i].hPrevMemvar = 0;
  }
  cv_memvarTable = table;
  s_allocated = size;
}

// A free handle; grows the table when none is left (cv_memvarTable may move).
uint32_t cellTake() {
  uint32_t handle;
  if (s_freeFirst) {
    handle = s_freeFirst;
    s_freeFirst = static_cast<uint32_t>(cv_memvarTable[handle].hPrevMemvar);
  } else {
    if (!cv_memvarTable) tableGrow();
    if (s_used >= s_allocated) tableGrow();
    handle = s_used++;
  }
  ++s_live;
  return handle;
}

void cellGive(uint32_t handle) {
  CvValueCell* cell = &cv_memvarTable[handle];
  cell->item.type = ITEM_NIL;
  cell->counter = 0;
  cell->hPrevMemvar = static_cast<int32_t>(s_freeFirst);
  s_freeFirst = handle;
  --s_live;
}

bool validHandle(uint32_t handle) { return handle != 0 && handle < s_used && cv_memvarTable; }

// A new cell holding value (NIL when none) with the given hides handle. The value is
// copied into a temporary first: it may live in the table, which can move.
uint32_t cellNewCopy(const CvItem* value, int32_t hides) {
  CvItem temp;
  temp.type = ITEM_NIL;
  if (value) cv_itemCopy(&temp, cv_itemUnRef(const_cast<CvItem*>(value)));
  const uint32_t handle = cellTake();
  CvValueCell* cell = &cv_memvarTable[handle];
  cell->item = temp;  // the temporary's payload moves into the cell
  cell->counter = 1;
  cell->hPrevMemvar = hides;
  return handle;
}

CvDynSymbol* dynsymOf(CvSymbol* symbol) {
  if (!symbol || !symbol->dynsym) {
    cv_errorFatal(CV_FATAL_MEMVARSYMBOL, nullptr, symbol ? symbol->name : "", nullptr);
  }
  return symbol->dynsym;
}

void privatesPush(CvDynSymbol* dynsym) {
  if (cv_memvarPrivates.count >= cv_memvarPrivates.allocated) {
    const uint32_t size = cv_memvarPrivates.allocated ? cv_memvarPrivates.allocated + kPrivatesStep : kPrivatesStart;
    cv_memvarPrivates.symbols = static_cast<CvDynSymbol**>(
        cv_memvarPrivates.symbols ? cv_xrealloc(cv_memvarPrivates.symbols, sizeof(CvDynSymbol*) * size)
                                            : cv_xgrab(sizeof(CvDynSymbol*) * size));
    cv_memvarPrivates.allocated = size;
  }
  cv_memvarPrivates.symbols[cv_memvarPrivates.count++] = dynsym;
}

const char* dynsymName(const CvDynSymbol* dynsym) {
  return dynsym->symbol && dynsym->symbol->name ? dynsym->symbol->name : "";
}

// Raises 14/1003 "Variable does not exist" with retry allowed; true when a retry is asked.
bool missingVariable(const CvDynSymbol* dynsym) {
  return cv_vmErrorBase(CV_EG_NOVAR, 1003, nullptr, dynsymName(dynsym), CV_EF_CANRETRY, 0, nullptr) == 1;
}

bool clearDynsymMemvar(CvDynSymbol* dynsym, void*) {
  dynsym->memvar = 0;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- life cycle

void cv_memvarInit() {
  if (!cv_memvarTable) tableGrow();
  s_used = 1;
  s_freeFirst = 0;
  s_live = 0;
  if (!cv_memvarPrivates.symbols) {
    cv_memvarPrivates.symbols = static_cast<CvDynSymbol**>(cv_xgrab(sizeof(CvDynSymbol*) * kPrivatesStart));
    cv_memvarPrivates.allocated = kPrivatesStart;
  }
  cv_memvarPrivates.count = 0;
  cv_memvarPrivates.base = 0;
}

void cv_memvarReleaseAll() {
  for (uint32_t h = 1; h < s_used; ++h) {
    CvValueCell* cell = &cv_memvarTable[h];
    if (cell->counter == 0 || cell->hPrevMemvar == -1) continue;
    // Move the value out before clearing it: its release may reach other cells. The
    // cell is not put back on the free chain: references to it may still be cleared
    // during shutdown, and a count of 0 makes that harmless, while a reused cell would
    // lose a count it never had.
    CvItem value = cell->item;
    cell->item.type = ITEM_NIL;
    cell->counter = 0;
    --s_live;
    cv_itemClear(&value);
  }
  cv_memvarPrivates.count = 0;
  cv_memvarPrivates.base = 0;
  cv_dynsymEval(clearDynsymMemvar, nullptr);
}

void cv_memvarFree() {
  if (cv_memvarTable) cv_xfree(cv_memvarTable);
  cv_memvarTable = nullptr;
  s_allocated = 0;
  s_used = 1;
  s_freeFirst = 0;
  s_live = 0;
  if (cv_memvarPrivates.symbols) cv_xfree(cv_memvarPrivates.symbols);
  cv_memvarPrivates.symbols = nullptr;
  cv_memvarPrivates.allocated = cv_memvarPrivates.count = cv_memvarPrivates.base = 0;
}

// ---------------------------------------------------------------- cells

uint32_t cv_memvarValueNew(CvItem* item, bool copy) {
  if (copy) return cellNewCopy(item, 0);
  CvItem temp;
  temp.type = ITEM_NIL;
  if (item) {
    temp = *item;
    item->type = ITEM_NIL;
  }
  const uint32_t handle = cellTake();
  CvValueCell* cell = &cv_memvarTable[handle];
  cell->item = temp;
  cell->counter = 1;
  cell->hPrevMemvar = -1;
  return handle;
}

void cv_memvarValueIncRef(uint32_t handle) {
  if (validHandle(handle) && cv_memvarTable[handle].counter) ++cv_memvarTable[handle].counter;
}

void cv_memvarValueDecRef(uint32_t handle) {
  if (!validHandle(handle)) return;
  CvValueCell* cell = &cv_memvarTable[handle];
  if (cell->counter == 0 || --cell->counter) return;
  // The value leaves the cell before it is cleared: clearing can release bodies whose
  // items hold further cells, and the cell must already be free then.
  CvItem value = cell->item;
  cell->item.type = ITEM_NIL;
  cellGive(handle);
  cv_itemClear(&value);
}

void cv_memvarValueDecRefGc(uint32_t handle) {
  if (!validHandle(handle)) return;
  CvValueCell* cell = &cv_memvarTable[handle];
  if (cell->counter == 0 || --cell->counter) return;
  CvItem value = cell->item;
  cell->item.type = ITEM_NIL;
  cellGive(handle);
  // Strings are freed; bodies that this sweep releases are left to it; live bodies
  // lose the holder the cell was.
  cv_gcItemDiscard(&value);
}

void cv_memvarPutRef(CvItem* item, uint32_t handle) {
  item->type = ITEM_BYREF | ITEM_MEMVAR;
  item->item.asRefer.base = &cv_memvarTable;
  item->item.asRefer.offset = 0;
  item->item.asRefer.index = static_cast<int32_t>(handle);
}

uint32_t cv_memvarCellsInUse() { return s_live; }
uint32_t cv_memvarPrivatesCount() { return cv_memvarPrivates.count; }

// ---------------------------------------------------------------- privates stack

void cv_memvarReleasePrivates(uint32_t previousBase) {
  while (cv_memvarPrivates.count > cv_memvarPrivates.base) {
    CvDynSymbol* dynsym = cv_memvarPrivates.symbols[--cv_memvarPrivates.count];
    const uint32_t handle = dynsym->memvar;
    if (handle) {
      // Read the hidden handle before the count drops: the cell may become free.
      const int32_t hidden = cv_memvarTable[handle].hPrevMemvar;
      dynsym->memvar = hidden > 0 ? static_cast<uint32_t>(hidden) : 0;
      cv_memvarValueDecRef(handle);
    }
  }
  cv_memvarPrivates.base = previousBase <= cv_memvarPrivates.count ? previousBase : cv_memvarPrivates.count;
}

// ---------------------------------------------------------------- variables

void cv_memvarCreate(CvDynSymbol* dynsym, bool isPublic, const CvItem* value) {
  if (!dynsym) return;
  if (isPublic) {
    if (dynsym->memvar) return;
    uint32_t handle;
    if (value) {
      handle = cellNewCopy(value, 0);
    } else {
      // A new public without a value is .F.; the names of the system itself are .T., so a
      // program can tell it runs here.
      const char* name = dynsymName(dynsym);
      CvItem flag;
      flag.type = ITEM_NIL;
      cv_itemPutL(&flag, std::strcmp(name, "CORVINA") == 0 || std::strcmp(name, "TANAGER") == 0);
      handle = cellNewCopy(&flag, 0);
    }
    dynsym->memvar = handle;
  } else {
    const uint32_t handle = cellNewCopy(value, static_cast<int32_t>(dynsym->memvar));
    dynsym->memvar = handle;
    privatesPush(dynsym);
  }
}

void cv_memvarSetValue(CvSymbol* symbol, const CvItem* item) {
  CvDynSymbol* dynsym = dynsymOf(symbol);
  if (dynsym->memvar) {
    // Copy through a temporary: the source may be a cell of the table itself.
    CvItem temp;
    temp.type = ITEM_NIL;
    cv_itemCopy(&temp, cv_itemUnRef(const_cast<CvItem*>(item)));
    CvItem* target = cv_itemUnRef(&cv_memvarTable[dynsym->memvar].item);
    cv_itemMove(target, &temp);
  } else {
    cv_memvarCreate(dynsym, false, item);
  }
}

int cv_memvarGet(CvItem* item, CvSymbol* symbol) {
  CvDynSymbol* dynsym = dynsymOf(symbol);
  if (!dynsym->memvar) return 1;
  CvItem* value = cv_itemUnRef(&cv_memvarTable[dynsym->memvar].item);
  if (value != item) cv_itemCopy(item, value);
  return 0;
}

void cv_memvarGetValue(CvItem* item, CvSymbol* symbol) {
  CvDynSymbol* dynsym = dynsymOf(symbol);
  for (;;) {
    if (cv_memvarGet(item, symbol) == 0) return;
    if (!missingVariable(dynsym)) return;
  }
}

void cv_memvarGetRefer(CvItem* item, CvSymbol* symbol) {
  CvDynSymbol* dynsym = dynsymOf(symbol);
  for (;;) {
    const uint32_t handle = dynsym->memvar;
    if (handle) {
      if (item->type != ITEM_NIL) cv_itemClear(item);
      cv_memvarValueIncRef(handle);
      cv_memvarPutRef(item, handle);
      return;
    }
    if (!missingVariable(dynsym)) return;
  }
}

void cv_memvarNewParameter(CvSymbol* symbol, const CvItem* item) {
  CvDynSymbol* dynsym = dynsymOf(symbol);
  // The parameter's item is kept as it is: a reference passed with @ stays a reference,
  // so assigning the private changes the caller's variable.
  CvItem temp;
  temp.type = ITEM_NIL;
  if (item) cv_itemCopy(&temp, item);
  const uint32_t handle = cellTake();
  CvValueCell* cell = &cv_memvarTable[handle];
  cell->item = temp;
  cell->counter = 1;
  cell->hPrevMemvar = static_cast<int32_t>(dynsym->memvar);
  dynsym->memvar = handle;
  privatesPush(dynsym);
}

void cv_memvarCreateFromItem(const CvItem* name, bool isPublic, const CvItem* value) {
  const CvItem* p = name ? cv_itemUnRef(const_cast<CvItem*>(name)) : nullptr;
  CvDynSymbol* dynsym = nullptr;
  if (p && CV_IS_STRING(p)) {
    dynsym = cv_dynsymGet(p->item.asString.value);
  } else if (p && CV_IS_SYMBOL(p) && p->item.asSymbol.value) {
    CvSymbol* symbol = p->item.asSymbol.value;
    dynsym = symbol->dynsym ? symbol->dynsym : cv_dynsymGet(symbol->name);
  }
  if (!dynsym) {
    CvItem nil;
    nil.type = ITEM_NIL;
    const CvItem* args[2] = {&nil, &nil};
    const int count = cv_pcount();
    for (int i = 0; i < 2 && i < count; ++i) args[i] = cv_param(i + 1, ITEM_ANY);
    for (auto& a : args)
      if (!a) a = &nil;
    cv_vmErrorBase(CV_EG_ARG, 3008, nullptr, "&", 0, 2, args);
    return;
  }
  cv_memvarCreate(dynsym, isPublic, value);
}

const char* cv_memvarStrValue(const char* name, uint32_t* length) {
  if (!name || !length || !cv_memvarTable) return nullptr;
  char upper[64];
  const uint32_t n = *length < 63 ? *length : 63;
  for (uint32_t i = 0; i < n; ++i) {
    const char c = name[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  upper[n] = '\0';
  CvDynSymbol* dynsym = cv_dynsymFindExact(upper);
  if (!dynsym || !dynsym->memvar) return nullptr;
  const CvItem* value = cv_itemUnRef(&cv_memvarTable[dynsym->memvar].item);
  if (!CV_IS_STRING(value)) return nullptr;
  *length = value->item.asString.length;
  return value->item.asString.value;
}

void cv_memvarMark() {
  for (uint32_t h = 1; h < s_used; ++h) {
    const CvValueCell* cell = &cv_memvarTable[h];
    if (cell->counter && cell->hPrevMemvar != -1) cv_gcItemMark(&cell->item);
  }
}

// ---------------------------------------------------------------- __MVPUBLIC, __MVPRIVATE

namespace {

// Declares the variable a name item names, or every name of an array of names.
void declareFromItem(const CvItem* name, bool isPublic) {
  const CvItem* p = cv_itemUnRef(const_cast<CvItem*>(name));
  if (CV_IS_ARRAY(p)) {
    // Hold the array while its names are declared, and read each element as a copy.
    CvItem array;
    array.type = ITEM_NIL;
    cv_itemCopy(&array, p);
    for (uint32_t i = 1; i <= cv_itemSize(&array); ++i) {
      CvItem* element = cv_itemArrayGet(&array, i);
      if (element) {
        cv_memvarCreateFromItem(element, isPublic, nullptr);
        cv_itemRelease(element);
      }
    }
    cv_itemClear(&array);
  } else {
    cv_memvarCreateFromItem(p, isPublic, nullptr);
  }
}

void declareArguments(bool isPublic) {
  const int count = cv_pcount();
  for (int i = 1; i <= count; ++i) {
    CvItem* name = cv_param(i, ITEM_ANY);
    if (name) declareFromItem(name, isPublic);
  }
}

}  // namespace

CV_FUNC(__MVPUBLIC) { declareArguments(true); }

// The PRIVATE statement compiles to it. A native function opens no privates base, so
// the variables belong to the pcode function that called it.
CV_FUNC(__MVPRIVATE) { declareArguments(false); }
