// The open work areas: the list ordered by area number, the current area, selection by
// number, alias symbol and alias text, field access by symbol, closing.
#include <cstring>

#include "objects/error.h"
#include "rdd/rdd.h"
#include "vm/memory.h"
#include "vm/vmerror.h"

namespace {

// Open areas hang in a doubly linked list sorted by area number, with a table from number to node
// beside it; inserting and unlinking must keep the two in step. The current selection is a number
// plus a node, and the node is null while nothing is open under that number. Opening inserts a
// node at the selected number, and field access goes through the selected node. Closing lets the
// driver close its area, unlinks the node, and then releases the area and frees the node, in that
// order.
CvAreaNode* s_first = nullptr;
// Stays set when no area is open under it; cv_rddInsertAreaNode takes the new area's number from
// here.
int s_current = 1;
// Null while the selected number has no open area. cv_rddSetCurrentTemp changes it alone, so it
// need not match s_current.
CvAreaNode* s_currentNode = nullptr;
// One flag shared by all areas; opening, selecting and closing in this file leave it as it is.
bool s_netErr = false;

// Nodes by area number, beside the list: selection is on the path of every aliased
// field access. Grown on demand.
CvAreaNode** s_byNumber = nullptr;
// Counted in entries, not bytes. At 0 nodeOf answers null for every number.
size_t s_byNumberSize = 0;

CvAreaNode* nodeOf(int number) {
  return number > 0 && static_cast<size_t>(number) < s_byNumberSize ? s_byNumber[number] : nullptr;
}

// A null node clears the slot.
void setNodeOf(int number, CvAreaNode* node) {
  if (number <= 0) return;
  if (static_cast<size_t>(number) >= s_byNumberSize) {
    // Doubles from 16 until the number is a valid index: for 40 it goes 16, 32, 64; 16 itself
    // already needs 32.
    size_t size = s_byNumberSize ? s_byNumberSize : 16;
    while (size <= static_cast<size_t>(number)) size *= 2;
    s_byNumber = static_cast<CvAreaNode**>(s_byNumber ? cv_xrealloc(s_byNumber, size * sizeof(CvAreaNode*)) : cv_xgrab(size * sizeof(CvAreaNode*)));
    // The new tail holds no defined values, and nodeOf reads any slot below the size, so it must
    // be nulled before the size is raised.
    for (size_t i = s_byNumberSize; i < size; ++i) s_byNumber[i] = nullptr;
    s_byNumberSize = size;
  }
  s_byNumber[number] = node;
}

// Takes the node out of list and table but frees nothing. It reads the area's number, so it must
// run before SELF_RELEASE.
void unlink(CvAreaNode* node) {
  if (node->prev) node->prev->next = node->next;
  else s_first = node->next;
  if (node->next) node->next->prev = node->prev;
  // Clears the slot only if it still holds this node; a later node inserted under the same number
  // keeps its entry.
  if (nodeOf(node->area->areaNumber) == node) setNodeOf(node->area->areaNumber, nullptr);
}

// The area letters A to K name areas 1 to 11.
int letterArea(const char* text) {
  if (text[0] && !text[1]) {
    // Clearing bit 0x20 folds lower case to upper: 'c' (0x63) becomes 'C' (0x43) and gives area 3.
    const char c = static_cast<char>(text[0] & ~0x20);
    if (c >= 'A' && c <= 'K') return c - 'A' + 1;
  }
  return 0;
}

// 15/1002 for the alias, retry allowed; true when the handler asks for a retry.
bool aliasMissing(const char* alias) {
  return cv_vmErrorBase(CV_EG_NOALIAS, 1002, nullptr, alias, CV_EF_CANRETRY, 0, nullptr) == 1;
}

// Compares symbol pointers, not text. The index is one-based, as the driver's value methods take
// it, and is written only on a match.
CvField* fieldOf(CvArea* area, CvSymbol* symbol, uint16_t* index) {
  const CvDynSymbol* dynsym = symbol->dynsym;
  CvField* fields = area->fields;
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    if (fields[i].name == dynsym) {
      *index = static_cast<uint16_t>(i + 1);
      return fields + i;
    }
  }
  return nullptr;
}

}  // namespace

CvAreaNode* cv_rddNewAreaNode(CvRddNode* driver, uint16_t driverId) {
  auto* node = static_cast<CvAreaNode*>(cv_xgrabZero(sizeof(CvAreaNode)));
  const size_t bytes = driver->areaSize > CV_AREA_BYTES ? driver->areaSize : CV_AREA_BYTES;
  CvArea* area = static_cast<CvArea*>(cv_xgrabZero(bytes));
  // The method table must be in place before the first SELF_ call, which dispatches through it.
  area->methods = &driver->methods;
  if (driver->areaSize == 0) {
    uint16_t size = 0;
    SELF_STRUCTSIZE(area, &size);
    driver->areaSize = size;
  }
  area->driverId = driverId;
  SELF_NEW(area);
  node->area = area;
  // The node is not in the list yet: the caller either inserts it or releases the area and frees
  // the node itself.
  return node;
}

void cv_rddInsertAreaNode(CvAreaNode* node) {
  CvAreaNode* before = s_first;
  CvAreaNode* last = nullptr;
  // Finds the first node above the selected number: with areas 1, 3 and 7 open and 4 selected, the
  // new node goes between 3 and 7.
  while (before && before->area->areaNumber <= s_current) {
    last = before;
    before = before->next;
  }
  node->prev = last;
  node->next = before;
  if (last) last->next = node;
  else s_first = node;
  if (before) before->prev = node;
  node->area->areaNumber = static_cast<uint16_t>(s_current);
  setNodeOf(s_current, node);
  s_currentNode = node;
}

// For a node that was not inserted. List and table are left alone, so a linked node freed here
// would leave dangling pointers in both.
void cv_rddFreeAreaNode(CvAreaNode* node) {
  SELF_CLOSE(node->area);
  SELF_RELEASE(node->area);
  cv_xfree(node);
}

// Finds the lowest free number by relying on the list's ascending order: with 1, 2 and 4 open the
// candidate rises to 3 and the walk stops at 4.
void cv_rddSelectFirstAvailable() {
  int candidate = 1;
  for (CvAreaNode* n = s_first; n; n = n->next) {
    if (n->area->areaNumber > candidate) break;
    if (n->area->areaNumber == candidate) ++candidate;
  }
  s_current = candidate;
  s_currentNode = nullptr;
}

// The number is selected even on CV_FAILURE, which here means that no area is open under it; a new
// area can then be opened there.
CvErrCode cv_rddSelectWorkAreaNumber(int number) {
  s_current = number;
  s_currentNode = nodeOf(number);
  return s_currentNode ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode cv_rddSelectWorkAreaSymbol(CvSymbol* alias) {
  CvDynSymbol* dynsym = alias->dynsym;
  // An open alias wins over the letter rule: if "A" is the alias of area 5, this selects 5,
  // otherwise area 1.
  if (dynsym && dynsym->area) return cv_rddSelectWorkAreaNumber(dynsym->area);
  if (int n = letterArea(alias->name)) return cv_rddSelectWorkAreaNumber(n);
  while (aliasMissing(alias->name)) {
    // Tested again because the error handler may have opened the area before asking for a retry.
    if (dynsym && dynsym->area) return cv_rddSelectWorkAreaNumber(dynsym->area);
  }
  return CV_FAILURE;
}

CvErrCode cv_rddSelectWorkAreaAlias(const char* alias) {
  if (alias[0] >= '1' && alias[0] <= '9') {
    int n = 0;
    // Reads the leading digits only, so "12AB" selects 12. The bound ends the loop before n can
    // overflow; it reaches 999999 at most.
    for (const char* p = alias; *p >= '0' && *p <= '9' && n < 100000; ++p) n = n * 10 + (*p - '0');
    return cv_rddSelectWorkAreaNumber(n);
  }
  // Here the letter comes before the symbol lookup, the reverse of cv_rddSelectWorkAreaSymbol.
  if (int n = letterArea(alias)) return cv_rddSelectWorkAreaNumber(n);
  CvDynSymbol* dynsym = alias[0] ? cv_dynsymFind(alias) : nullptr;
  if (dynsym && dynsym->area) return cv_rddSelectWorkAreaNumber(dynsym->area);
  while (aliasMissing(alias)) {
    // The symbol itself may have come into being while the handler ran.
    if (!dynsym && alias[0]) dynsym = cv_dynsymFind(alias);
    if (dynsym && dynsym->area) return cv_rddSelectWorkAreaNumber(dynsym->area);
  }
  return CV_FAILURE;
}

// Leaves s_current unchanged, so number and node can disagree until the next selection.
void cv_rddSetCurrentTemp(CvAreaNode* node) { s_currentNode = node; }

CvAreaNode* cv_rddCurrentNode() { return s_currentNode; }

int cv_rddGetCurrentWorkAreaNumber() { return s_current; }

CvArea* cv_rddGetCurrentWorkAreaPointer() { return s_currentNode ? s_currentNode->area : nullptr; }

CvArea* cv_rddAreaByNumber(int number) {
  CvAreaNode* node = nodeOf(number);
  return node ? node->area : nullptr;
}

// Fails without raising an error when there is no area or no such field; cv_rddGetFieldValue is
// the variant that reports it.
CvErrCode cv_rddFieldGet(CvItem* result, CvSymbol* field) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  uint16_t index = 0;
  if (!area || !fieldOf(area, field, &index)) return CV_FAILURE;
  return SELF_GETVALUE(area, index, result);
}

CvErrCode cv_rddFieldPut(const CvItem* value, CvSymbol* field) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  uint16_t index = 0;
  if (!area || !fieldOf(area, field, &index)) return CV_FAILURE;
  return SELF_PUTVALUE(area, index, value);
}

CvErrCode cv_rddGetFieldValue(CvItem* result, CvSymbol* field) {
  for (;;) {
    // Fetched anew in each round, since the handler may have selected or opened another area
    // before the retry.
    CvArea* area = cv_rddGetCurrentWorkAreaPointer();
    uint16_t index = 0;
    if (area && fieldOf(area, field, &index)) return SELF_GETVALUE(area, index, result);
    if (cv_vmErrorBase(CV_EG_NOVAR, 1003, nullptr, field->name, CV_EF_CANRETRY, 0, nullptr) != 1)
      return CV_FAILURE;
  }
}

CvErrCode cv_rddPutFieldValue(const CvItem* value, CvSymbol* field) {
  for (;;) {
    CvArea* area = cv_rddGetCurrentWorkAreaPointer();
    uint16_t index = 0;
    if (area && fieldOf(area, field, &index)) return SELF_PUTVALUE(area, index, value);
    if (cv_vmErrorBase(CV_EG_NOVAR, 1003, nullptr, field->name, CV_EF_CANRETRY, 0, nullptr) != 1)
      return CV_FAILURE;
  }
}

bool cv_rddFieldExists(CvSymbol* field) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  uint16_t index = 0;
  return area && fieldOf(area, field, &index);
}

uint16_t cv_rddFieldIndex(CvArea* area, const char* name) {
  // Blanks around the name are dropped; a name with a blank inside is none.
  while (*name == ' ') ++name;
  size_t length = std::strlen(name);
  while (length && name[length - 1] == ' ') --length;
  // 63 characters plus the terminator fill the 64-byte buffer below.
  if (length == 0 || length > 63 || std::memchr(name, ' ', length)) return 0;
  char text[64];
  std::memcpy(text, name, length);
  text[length] = '\0';
  CvDynSymbol* dynsym = cv_dynsymFind(text);
  // Field names are symbols, so a name without a symbol cannot be a field.
  if (!dynsym) return 0;
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    if (area->fields[i].name == dynsym) return static_cast<uint16_t>(i + 1);
  }
  return 0;
}

void cv_rddCloseArea() {
  CvAreaNode* node = s_currentNode;
  if (!node) return;
  SELF_CLOSE(node->area);
  unlink(node);
  SELF_RELEASE(node->area);
  cv_xfree(node);
  // s_current stays, so the next area opened without a new selection gets the same number.
  s_currentNode = nullptr;
}

void cv_rddCloseAll() {
  // Areas with relations first, so no child goes while a parent still follows it.
  for (CvAreaNode* n = s_first; n;) {
    // Read before the node is freed below.
    CvAreaNode* next = n->next;
    if (n->area->relations) {
      SELF_CLOSE(n->area);
      unlink(n);
      SELF_RELEASE(n->area);
      cv_xfree(n);
    }
    n = next;
  }
  while (s_first) {
    CvAreaNode* n = s_first;
    SELF_CLOSE(n->area);
    unlink(n);
    SELF_RELEASE(n->area);
    cv_xfree(n);
  }
  s_current = 1;
  s_currentNode = nullptr;
}

void cv_rddEachArea(void (*fn)(CvArea*, void*), void* cargo) {
  // The callback must not close the area it is given: the loop reads the node's next pointer
  // afterwards.
  for (CvAreaNode* n = s_first; n; n = n->next) fn(n->area, cargo);
}

// Frees the table alone, not the nodes, so the areas should be closed first.
void cv_rddAreaListRelease() {
  if (s_byNumber) cv_xfree(s_byNumber);
  s_byNumber = nullptr;
  s_byNumberSize = 0;
}

bool cv_rddNetErr() { return s_netErr; }
void cv_rddSetNetErr(bool value) { s_netErr = value; }
