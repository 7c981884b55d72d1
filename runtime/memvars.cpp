// The functions behind RELEASE and CLEAR MEMORY (the standard command header):
//   __MVXRELEASE( name | array of names, ... )  RELEASE a, b
//   __MVRELEASE( skeleton, lInclude )           RELEASE ALL [LIKE | EXCEPT skeleton]
//   __MVCLEAR()                                 CLEAR MEMORY
// A released variable keeps existing with the value NIL: a private still disappears
// when the function that made it returns, and assigning it works as before. RELEASE ALL
// acts on the private variables of the calling function only. CLEAR MEMORY removes
// every private and public variable.

#include <cstring>
#include <string>

#include "macro/macro.h"
#include "vm/extend.h"
#include "vm/memvar.h"
#include "vm/stack.h"
#include "vm/symbol.h"

namespace {

void releaseValue(CvDynSymbol* dynsym) {
  if (!dynsym || !dynsym->memvar) return;
  CvItem* value = cv_itemUnRef(&cv_memvarCell(dynsym->memvar)->item);
  // The old value leaves the cell before it is cleared: clearing may release bodies
  // whose items hold further cells, and the table can move meanwhile.
  CvItem old = *value;
  value->type = ITEM_NIL;
  cv_itemClear(&old);
}

void releaseName(const CvItem* name) {
  const CvItem* p = cv_itemUnRef(const_cast<CvItem*>(name));
  if (CV_IS_STRING(p)) {
    char normal[64];
    cv_dynsymNormalize(cv_itemGetCPtr(p), normal);
    releaseValue(cv_dynsymFindExact(normal));
  } else if (CV_IS_SYMBOL(p) && p->item.asSymbol.value) {
    CvSymbol* symbol = p->item.asSymbol.value;
    releaseValue(symbol->dynsym ? symbol->dynsym : cv_dynsymFind(symbol->name));
  } else if (CV_IS_ARRAY(p)) {
    CvItem array{};
    cv_itemCopy(&array, p);
    for (uint32_t i = 1; i <= cv_itemSize(&array); ++i) {
      CvItem* element = cv_itemArrayGet(&array, i);
      if (!element) continue;
      if (!CV_IS_ARRAY(element)) releaseName(element);  // one level of names only
      cv_itemRelease(element);
    }
    cv_itemClear(&array);
  }
}

// The skeleton's wild cards: "*" any run of characters, "?" any one; letters compared
// without case. Both texts are at most 63 characters (names are).
bool like(const char* s, const char* k) {
  for (; *k; ++k, ++s) {
    if (*k == '*') {
      while (k[1] == '*') ++k;
      if (!k[1]) return true;
      for (; *s; ++s)
        if (like(s, k + 1)) return true;
      return false;
    }
    if (!*s) return false;
    char a = *s, b = *k;
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (b != '?' && a != b) return false;
  }
  return *s == '\0';
}

bool clearPublic(CvDynSymbol* dynsym, void*) {
  if (dynsym->memvar) {
    const uint32_t handle = dynsym->memvar;
    dynsym->memvar = 0;
    cv_memvarValueDecRef(handle);
  }
  return true;
}

}  // namespace

CV_FUNC(__MVXRELEASE) {
  const int count = cv_pcount();
  for (int i = 1; i <= count; ++i) {
    CvItem* name = cv_param(i, ITEM_ANY);
    if (name) releaseName(name);
  }
}

CV_FUNC(__MVRELEASE) {
  const CvItem* skeleton = cv_param(1, ITEM_STRING);
  const CvItem* include = cv_param(2, ITEM_LOGICAL);
  char k[64] = "*";
  if (skeleton) {
    std::strncpy(k, cv_itemGetCPtr(skeleton), 63);
    k[63] = '\0';
    // "RELEASE ALL LIKE a*  " leaves blanks behind the skeleton
    for (size_t n = std::strlen(k); n > 0 && (k[n - 1] == ' ' || k[n - 1] == '\t'); --n) k[n - 1] = '\0';
  }
  const bool wanted = include ? include->item.asLogical.value != 0 : true;
  // A native function opens no privates base: the entries above it are the caller's.
  for (uint32_t i = cv_memvarPrivates.base; i < cv_memvarPrivates.count; ++i) {
    CvDynSymbol* dynsym = cv_memvarPrivates.symbols[i];
    const char* name = dynsym->symbol && dynsym->symbol->name ? dynsym->symbol->name : "";
    if (like(name, k) == wanted) releaseValue(dynsym);
  }
}

CV_FUNC(__MVCLEAR) {
  // The privates first, innermost first, as if every function returned (each name gets
  // back the variable it hid); then every public.
  // The callers' bases are above the count afterwards, which their returns allow for.
  cv_memvarPrivates.base = 0;
  cv_memvarReleasePrivates(0);
  cv_dynsymEval(clearPublic, nullptr);
}

// MEMVARBLOCK( cName ) -> a block that reads the memory variable (called without an
// argument or with NIL) or assigns it (called with a value), or NIL when cName is not a
// name or names no memory variable. The block reaches the variable by its name, so it
// sees whichever variable of that name is visible when it runs.
CV_FUNC(MEMVARBLOCK) {
  const CvItem* p = cv_param(1, ITEM_STRING);
  if (!p || !cv_macroIsValidName(cv_itemGetCPtr(p), cv_itemGetCLen(p)) || cv_itemGetCLen(p) > 63) return;
  char normal[64];
  cv_dynsymNormalize(cv_itemGetCPtr(p), normal);
  const CvDynSymbol* dynsym = cv_dynsymFindExact(normal);
  if (!dynsym || !dynsym->memvar) return;
  const std::string name = normal;
  const std::string text = "{| xValue | IIf( xValue == NIL, M->" + name + ", M->" + name + " := xValue ) }";
  CvMacro* macro = cv_macroCompile(text.c_str());
  if (!macro) return;
  cv_macroRun(macro);
  cv_itemReturn(cv_stackFromTop(-1));
  cv_stackPop();
  cv_macroFree(macro);
}
