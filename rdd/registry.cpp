// The driver registry: drivers registered by name (in registration order, the position
// being the driver id), their method tables filled by their table providers, and the
// default driver name.
#include <cctype>
#include <cstring>

#include "rdd/rdd.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace {

// Keeps the registered drivers in a linked list and the default driver's name in a static buffer.
// Registration finds a driver's provider function by name and calls it through the virtual
// machine; the provider calls cv_rddProvide, which builds the method table from a parent's methods
// and the driver's own. Only a node whose table was filled joins the list. A parent driver must
// therefore be registered before the drivers that inherit from it.
CvRddNode* s_first = nullptr;
char s_default[33] = "";

void copyUpper(char* out, const char* text, size_t max) {
  size_t n = 0;
  for (; text[n] && n < max; ++n) out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
  out[n] = '\0';
}

// Calls the provider NAME_GETFUNCTABLE with (where the method count goes, the table);
// answers its result (non-zero: failure).
long callProvider(CvDynSymbol* provider, CvRddMethods* table) {
  uint16_t count = 0;
  CvItem* countPtr = cv_itemPutPtr(nullptr, &count);
  CvItem* tablePtr = cv_itemPutPtr(nullptr, table);
  cv_stackPushSymbol(provider->symbol);
  cv_stackPushNil();
  cv_stackPushItem(countPtr);
  cv_stackPushItem(tablePtr);
  // Cleared so that a provider that returns nothing is not judged by an older result; a
  // non-numeric result counts as failure 1.
  cv_itemClear(cv_stackReturn());
  cv_vmDo(2);
  const long rc = CV_IS_NUMERIC(cv_stackReturn()) ? cv_itemGetNL(cv_stackReturn()) : 1;
  cv_itemClear(cv_stackReturn());
  cv_itemRelease(countPtr);
  cv_itemRelease(tablePtr);
  // A provider that answers 0 but reports another method count also fails, with 1, since its table
  // would not match this layout.
  return rc == 0 && count == CV_RDD_METHODS ? 0 : (rc ? rc : 1);
}

}  // namespace

CvRddEntry cv_rddSlot(const CvRddMethods* table, uint16_t slot) {
  CvRddEntry entry = nullptr;
  // The table is treated as an array of equal-sized entries; a slot past the end reads as null
  // here and is ignored by cv_rddSetSlot.
  if (slot < CV_RDD_METHODS)
    std::memcpy(&entry, reinterpret_cast<const char*>(table) + slot * sizeof(CvRddEntry), sizeof entry);
  return entry;
}

void cv_rddSetSlot(CvRddMethods* table, uint16_t slot, CvRddEntry entry) {
  if (slot < CV_RDD_METHODS)
    std::memcpy(reinterpret_cast<char*>(table) + slot * sizeof(CvRddEntry), &entry, sizeof entry);
}

CvRddNode* cv_rddFindNode(const char* name, uint16_t* id) {
  uint16_t n = 0;
  for (CvRddNode* d = s_first; d; d = d->next, ++n) {
    if (std::strcmp(d->name, name) == 0) {
      if (id) *id = n;
      return d;
    }
  }
  return nullptr;
}

CvRddNode* cv_rddNodeById(uint16_t id) {
  CvRddNode* d = s_first;
  while (d && id--) d = d->next;
  return d;
}

int cv_rddRegister(const char* name, uint16_t kind) {
  char upper[33];
  copyUpper(upper, name, 32);
  if (cv_rddFindNode(upper)) return 1;
  // The longest case, 32 name characters, 13 of suffix and the terminator, takes 46 of these 47
  // bytes.
  char providerName[33 + 14];
  std::strcpy(providerName, upper);
  std::strcat(providerName, "_GETFUNCTABLE");
  CvDynSymbol* provider = cv_dynsymFind(providerName);
  if (!provider || !provider->function) return 2;
  auto* node = static_cast<CvRddNode*>(cv_xgrabZero(sizeof(CvRddNode)));
  std::strcpy(node->name, upper);
  node->kind = kind;
  // The provider writes straight into the node, which is not yet linked, so on failure it can
  // simply be freed.
  if (callProvider(provider, &node->methods) != 0) {
    cv_xfree(node);
    return 3;
  }
  // Appending at the tail keeps the ids of earlier drivers unchanged, as an id is a position in
  // the list.
  CvRddNode** tail = &s_first;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return 0;
}

CvErrCode cv_rddInherit(CvRddMethods* table, const CvRddMethods* own, CvRddMethods* parentCopy,
                        const char* parentName) {
  if (!table) return CV_FAILURE;
  // Without a parent name the general work-area methods are the base.
  const CvRddMethods* source = cv_waMethods();
  if (parentName && *parentName) {
    char upper[33];
    copyUpper(upper, parentName, 32);
    CvRddNode* parent = cv_rddFindNode(upper);
    if (!parent) return CV_FAILURE;
    source = &parent->methods;
  }
  *table = *source;
  // The driver keeps this copy to call the inherited version of a method it replaces.
  if (parentCopy) *parentCopy = *source;
  if (own) {
    for (uint16_t slot = 0; slot < CV_RDD_METHODS; ++slot) {
      // A null entry in own means "not replaced", so the inherited method stays.
      if (CvRddEntry entry = cv_rddSlot(own, slot)) cv_rddSetSlot(table, slot, entry);
    }
  }
  return CV_SUCCESS;
}

const char* cv_rddDefaultDriver() { return s_default; }

void cv_rddSetDefaultDriver(const char* name) { copyUpper(s_default, name, 32); }

void cv_rddRegistryRelease() {
  while (s_first) {
    CvRddNode* next = s_first->next;
    cv_xfree(s_first);
    s_first = next;
  }
  s_default[0] = '\0';
}

void cv_rddProvide(const CvRddMethods* own, CvRddMethods* parentCopy, const char* parentName) {
  CvItem* countItem = cv_param(1, ITEM_POINTER);
  CvItem* tableItem = cv_param(2, ITEM_POINTER);
  auto* count = countItem ? static_cast<uint16_t*>(cv_itemGetPtr(countItem)) : nullptr;
  auto* table = tableItem ? static_cast<CvRddMethods*>(cv_itemGetPtr(tableItem)) : nullptr;
  // Set even without a table; the result below then reports the failure.
  if (count) *count = CV_RDD_METHODS;
  cv_retni(table ? cv_rddInherit(table, own, parentCopy, parentName) : CvErrCode{CV_FAILURE});
}
