// The language registry and the built-in English table.

#include "vm/lang.h"

#include <cstring>

namespace {

// Keeps language tables in a fixed array of slots and answers text lookups from whichever table is
// current. A table is identified by its first text, so registering, selecting and removing all go
// through one search on that string. The slots and the current pointer hold addresses, not copies,
// so a registered table must stay alive and unchanged while it is in use. English occupies the
// first slot from the start, yet no table is current at startup, and text lookups then give null.
constexpr CvLangTable kEnglish = {{
    // 0-5: identification
    "EN", "English", "English", "EN", "437", "1.0",
    // 6-17: month names
    "January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December",
    // 18-24: day names
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
    // 25-37: texts of the full-screen tools
    "Database Files    # Records    Last Update     Size", "Do you want more samples?",
    "Page No.", "** Subtotal **", "* Subsubtotal *", "*** Total ***", "Ins", "   ",
    "Invalid date", "Range: ", " - ", "Y/N", "INVALID EXPRESSION",
    // 38-83: descriptions of the generic error codes 0-45
    "Unknown error", "Argument error", "Bound error", "String overflow", "Numeric overflow",
    "Zero divisor", "Numeric error", "Syntax error", "Operation too complex", "", "",
    "Memory low", "Undefined function", "No exported method", "Variable does not exist",
    "Alias does not exist", "No exported variable", "Illegal characters in alias",
    "Alias already in use", "", "Create error", "Open error", "Close error", "Read error",
    "Write error", "Print error", "", "", "", "", "Operation not supported", "Limit exceeded",
    "Corruption detected", "Data type error", "Data width error", "Workarea not in use",
    "Workarea not indexed", "Exclusive required", "Lock required", "Write not allowed",
    "Append lock failed", "Lock Failure", "", "", "", "",
    // 84-88
    "array access", "array assign", "array dimension", "not an array", "conditional",
    // 89-111: internal errors
    "Unrecoverable error %lu: ", "Error recovery failure", "No ERRORBLOCK() for error",
    "Too many recursive error handler calls", "RDD invalid or failed to load",
    "Invalid method type from %s", "cv_xgrab can't allocate memory",
    "cv_xrealloc called with a NULL pointer", "cv_xrealloc called with an invalid pointer",
    "cv_xrealloc can't reallocate memory", "cv_xfree called with an invalid pointer",
    "cv_xfree called with a NULL pointer", "Can't locate the starting procedure: '%s'",
    "No starting procedure", "Unsupported VM opcode", "Symbol item expected from %s",
    "Invalid symbol type for self from %s", "Codeblock expected from %s",
    "Incorrect item type on the stack trying to pop from %s", "Stack underflow",
    "An item was going to be copied to itself from %s", "Invalid symbol item passed as memvar %s",
    "Memory buffer overflow",
    // 112-114
    "YYYY/MM/DD", "Y", "N",
}};

constexpr int kSlots = 64;
const CvLangTable* s_slots[kSlots] = {&kEnglish};
const CvLangTable* s_current = nullptr;

// Exact, case-sensitive match. The scan covers the whole array because removal leaves null holes
// between used slots.
int findSlot(const char* id) {
  for (int i = 0; i < kSlots; ++i) {
    if (s_slots[i] && std::strcmp(s_slots[i]->items[0], id) == 0) return i;
  }
  return -1;
}

}  // namespace

// A table whose ID is already present takes over that slot; otherwise the first free one is used.
// Returns false for null, or for a new ID when all 64 slots are taken.
bool cv_langRegister(const CvLangTable* table) {
  if (!table) return false;
  int slot = findSlot(table->items[0]);
  if (slot < 0) {
    for (int i = 0; i < kSlots; ++i) {
      if (!s_slots[i]) { slot = i; break; }
    }
  }
  if (slot < 0) return false;
  // Must come before the slot is overwritten: the comparison needs the old pointer, so that
  // replacing the current table moves lookups to the new one.
  if (s_current == s_slots[slot]) s_current = table;
  s_slots[slot] = table;
  return true;
}

bool cv_langUnregister(const char* id) {
  int slot = id ? findSlot(id) : -1;
  if (slot < 0) return false;
  // No other table steps in as a fallback.
  if (s_current == s_slots[slot]) s_current = nullptr;
  s_slots[slot] = nullptr;
  return true;
}

const CvLangTable* cv_langFind(const char* id) {
  int slot = id ? findSlot(id) : -1;
  return slot < 0 ? nullptr : s_slots[slot];
}

// An unknown or null ID leaves the current table as it was.
bool cv_langSelect(const char* id) {
  const CvLangTable* table = cv_langFind(id);
  if (table) s_current = table;
  return table != nullptr;
}

const char* cv_langItem(int index) {
  if (!s_current || index < 0 || index >= CV_LANG_ITEMS) return nullptr;
  return s_current->items[index];
}

// Code 2 reads item 40, "Bound error"; code 9 reads item 47, an empty string rather than null.
const char* cv_langErrorDesc(unsigned code) { return cv_langItem(CV_LANG_ERRDESC + static_cast<int>(code)); }

// Unlike the text lookups, this gives a usable string even with no current table.
const char* cv_langID() { return s_current ? s_current->items[0] : "EN"; }

// Works even after "EN" has been unregistered or replaced, since it bypasses the slots.
const CvLangTable* cv_langEnglish() { return &kEnglish; }
