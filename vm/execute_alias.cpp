// Aliases, fields and memory variables named by the running code. Work areas belong to
// the database layer, reached through cv_hooks; without it there is one work area (1),
// no alias can be selected, no field exists, and a field access raises error 14/1003
// ("Variable does not exist") with retry allowed.

#include <cstring>

#include "vm/hooks.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmerror.h"
#include "vm/vmstate.h"

namespace {

int currentArea() { return cv_hooks.currentArea ? cv_hooks.currentArea() : 1; }

void selectNumber(int area) {
  if (cv_hooks.selectAreaNumber) cv_hooks.selectAreaNumber(area);
}

// 14/1003 for the name, retry allowed; true when the handler asks for a retry.
bool missing(const CvSymbol* symbol) {
  return cv_vmErrorBase(CV_EG_NOVAR, 1003, nullptr, symbol->name, CV_EF_CANRETRY, 0, nullptr) == 1;
}

bool fieldExists(CvSymbol* field) { return cv_hooks.fieldExists && cv_hooks.fieldExists(field); }

// Field of the current area into result (left NIL when it cannot be read).
void getField(CvItem* result, CvSymbol* field) {
  if (cv_hooks.getFieldValue) {
    cv_hooks.getFieldValue(result, field);
    return;
  }
  while (missing(field)) {
  }
}

void putField(CvSymbol* field, const CvItem* value) {
  if (CV_IS_BYREF(value)) value = cv_itemUnRef(const_cast<CvItem*>(value));
  if (cv_hooks.putFieldValue) {
    cv_hooks.putFieldValue(field, value);
    return;
  }
  while (missing(field)) {
  }
}

bool isMemvarAlias(const char* text, uint32_t length) {
  return (length == 1 && text[0] == 'M') || (length >= 4 && length <= 6 && std::memcmp(text, "MEMVAR", length) == 0);
}

bool isFieldAlias(const char* text, uint32_t length) {
  return (length == 4 || length == 5) && std::memcmp(text, "FIELD", length) == 0;
}

}  // namespace

int cv_vmSelectWorkArea(CvItem* alias) {
  bool selected = false;
  for (;;) {
    CvItem* item = CV_IS_BYREF(alias) ? cv_itemUnRef(alias) : alias;
    if (CV_IS_NUMERIC(item)) {
      const int area = CV_IS_DOUBLE(item) ? cv_dblToInt32(item->item.asDouble.value) : item->item.asInteger.value;
      selected = cv_hooks.selectAreaNumber ? cv_hooks.selectAreaNumber(area) : true;
    } else if (CV_IS_SYMBOL(item)) {
      selected = cv_hooks.selectAreaSymbol && cv_hooks.selectAreaSymbol(item->item.asSymbol.value);
    } else if (CV_IS_STRING(item)) {
      if (cv_hooks.macroTextSubst) cv_hooks.macroTextSubst(item);
      selected = cv_hooks.selectAreaAlias && cv_hooks.selectAreaAlias(item->item.asString.value);
    } else {
      const CvItem* args[] = {item};
      CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_ARG, 1065, nullptr, "&", 1, args);
      if (substitute) {
        cv_itemMove(alias, substitute);
        cv_itemRelease(substitute);
        continue;
      }
      selected = false;
    }
    break;
  }
  cv_itemClear(alias);
  return selected ? 0 : 1;
}

void cv_vmPushAlias() {
  cv_itemPutNI(cv_stackTop(), currentArea());
  cv_stackPush();
}

void cv_vmPopAlias() {
  cv_vmSelectWorkArea(cv_stackFromTop(-1));
  cv_stackDrop();
}

// alias, value -> value, with the area of the alias selected
void cv_vmSwapAlias() {
  CvItem* alias = cv_stackFromTop(-2);
  cv_vmSelectWorkArea(alias);
  cv_itemMove(alias, cv_stackFromTop(-1));
  cv_stackDrop();
}

void cv_vmPushField(CvSymbol* field) {
  cv_stackPushNil();
  getField(cv_stackFromTop(-1), field);
}

void cv_vmPopField(CvSymbol* field) {
  putField(field, cv_stackFromTop(-1));
  cv_stackPop();
}

// alias -> the field of that area, in the alias's slot (NIL when the area is not found)
void cv_vmPushAliasedField(CvSymbol* field) {
  const int area = currentArea();
  CvItem* alias = cv_stackFromTop(-1);
  if (cv_vmSelectWorkArea(alias) == 0) getField(alias, field);
  selectNumber(area);
}

// value, alias -> (the field of that area := value)
void cv_vmPopAliasedField(CvSymbol* field) {
  const int area = currentArea();
  if (cv_vmSelectWorkArea(cv_stackFromTop(-1)) == 0) putField(field, cv_stackFromTop(-2));
  selectNumber(area);
  cv_stackPop();
  cv_stackPop();
}

// alias -> value: "M" and "MEMV".."MEMVAR" name a memory variable, "FIEL" and "FIELD" a
// field of the current area (compared after upper-casing the alias in place); any other
// alias names a work area.
void cv_vmPushAliasedVar(CvSymbol* symbol) {
  CvItem* alias = cv_stackFromTop(-1);
  if (CV_IS_STRING(alias)) {
    char* text = cv_itemUnshareC(alias);  // the alias's slot, not the variable it came from
    const uint32_t length = alias->item.asString.length;
    for (uint32_t i = 0; i < length; ++i) {
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    if (isMemvarAlias(text, length)) {
      cv_itemClear(alias);
      cv_memvarGetValue(alias, symbol);
      return;
    }
    if (isFieldAlias(text, length)) {
      cv_itemClear(alias);
      getField(alias, symbol);
      return;
    }
  }
  cv_vmPushAliasedField(symbol);
}

// value, alias -> (): the same three cases, the alias text compared as it is.
void cv_vmPopAliasedVar(CvSymbol* symbol) {
  CvItem* alias = cv_stackFromTop(-1);
  if (CV_IS_STRING(alias)) {
    const char* text = alias->item.asString.value;
    const uint32_t length = alias->item.asString.length;
    if (isMemvarAlias(text, length)) {
      cv_memvarSetValue(symbol, cv_stackFromTop(-2));
      cv_stackPop();
      cv_stackPop();
      return;
    }
    if (isFieldAlias(text, length)) {
      putField(symbol, cv_stackFromTop(-2));
      cv_stackPop();
      cv_stackPop();
      return;
    }
  }
  cv_vmPopAliasedField(symbol);
}

// -> the field of the current area with that name, else the memory variable, else error
// 14/1003 with retry. When the handler gives up, NIL is pushed so the stack stays balanced.
void cv_vmPushVariable(CvSymbol* symbol) {
  cv_stackPushNil();
  CvItem* top = cv_stackFromTop(-1);
  for (;;) {
    if (fieldExists(symbol)) {
      getField(top, symbol);
      break;
    }
    if (symbol->dynsym && symbol->dynsym->memvar && cv_memvarGet(top, symbol) == 0) break;
    if (!missing(symbol)) {
      cv_itemClear(top);
      break;
    }
  }
}

// value -> (): the memory variable when the name has one, else the field of the current
// area, else a new private variable.
void cv_vmPopVariable(CvSymbol* symbol) {
  CvItem* value = cv_stackFromTop(-1);
  if (symbol->dynsym && symbol->dynsym->memvar) {
    cv_memvarSetValue(symbol, value);
  } else if (fieldExists(symbol)) {
    putField(symbol, value);
  } else {
    cv_memvarSetValue(symbol, value);
  }
  cv_stackPop();
}
