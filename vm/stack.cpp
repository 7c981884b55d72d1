// The evaluation stack: slots, growth, frames and the diagnostic dump.

#include "vm/stack.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/date.h"
#include "vm/cstack.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/symbol.h"

// Holds the stack's one shared state and does the out-of-line work that the header's inline
// pushes, pops and frame exits leave over. cv_stackInit must run first; after it, a push that
// finds top at limit calls cv_stackGrow, which adds a run of items and resets top, base and limit
// together. Leaving a frame comes here only once a slot may have something to release. Items stay
// put while the pointer array may move, so item pointers survive growth but pointers into the
// array do not.
CvStack cv_stack;

static constexpr uint32_t kInitialSlots = 200;
static constexpr uint32_t kGrowth = 20;

// The slot items come in runs that stay where they are: the first 200 in one block,
// then one block of 20 for each growth. The slots do not keep their items in run order
// (OP_MESSAGE swaps two slots' items), so the runs are listed here for the release.
static std::vector<CvItem*> s_runs;

// Makes count NIL items in one block and records the block in s_runs, which is what
// cv_stackRelease frees from. The caller still has to enter the items in the slot array.
static CvItem* newRun(uint32_t count) {
  auto* run = static_cast<CvItem*>(cv_xgrab(sizeof(CvItem) * count));
  for (uint32_t i = 0; i < count; ++i) run[i].type = ITEM_NIL;
  s_runs.push_back(run);
  return run;
}

void cv_stackInit() {
  // Room for two growths beyond the first 200 slots (220, 240); the third, to 260, doubles the
  // array to 512.
  cv_stack.capacity = 256;
  cv_stack.items = static_cast<CvItem**>(cv_xgrab(sizeof(CvItem*) * cv_stack.capacity));
  CvItem* run = newRun(kInitialSlots);
  for (uint32_t i = 0; i < kInitialSlots; ++i) cv_stack.items[i] = &run[i];
  cv_stack.allocated = kInitialSlots;
  cv_stack.top = cv_stack.items;
  cv_stack.base = cv_stack.items;
  // The last slot that has an item. A push from here grows first, so top never points past the
  // allocated items.
  cv_stack.limit = cv_stack.items + kInitialSlots - 1;
  cv_stack.statics = 0;
  cv_stack.returnItem.type = ITEM_NIL;
}

// Frees memory only and clears no item, so values still held in slots are not released here. The
// null items pointer makes a second call do nothing and cv_stackIsReady answer false.
void cv_stackRelease() {
  if (!cv_stack.items) return;
  for (CvItem* run : s_runs) cv_xfree(run);
  s_runs.clear();
  cv_xfree(cv_stack.items);
  cv_stack.items = cv_stack.top = cv_stack.base = cv_stack.limit = nullptr;
  cv_stack.allocated = 0;
  cv_stack.capacity = 0;
}

bool cv_stackIsReady() { return cv_stack.items != nullptr; }

uint32_t cv_stackMaxSlots() {
  // Worked out once, at the first call. A stack size of 8 MiB gives 8388608 / 32 = 262144 slots; 1
  // MiB would give 32768 and is raised to the minimum of 65536.
  static const uint32_t slots = [] {
    const size_t bytes = cv_cstackMachineSize();
    const size_t fit = bytes / 32;
    return static_cast<uint32_t>(fit < CV_STACK_MAX_SLOTS ? (fit < 65536 ? 65536 : fit) : CV_STACK_MAX_SLOTS);
  }();
  return slots;
}

void cv_stackGrow() {
  // Tested before anything changes, so the stack is still consistent when the fatal error is
  // raised.
  if (cv_stack.allocated + kGrowth > cv_stackMaxSlots()) {
    cv_errorFatal(CV_FATAL_STACKOVERFLOW, "Stack overflow", nullptr, nullptr);
  }
  // Kept as indexes because the reallocation below may move the array and leave both pointers
  // dangling.
  const auto topIndex = cv_stack.top - cv_stack.items;
  const auto baseIndex = cv_stack.base - cv_stack.items;
  const uint32_t newCount = cv_stack.allocated + kGrowth;
  if (newCount > cv_stack.capacity) {
    // The slot array doubles, so a deep stack grows in amortised constant time.
    const uint32_t capacity = cv_stack.capacity * 2;
    cv_stack.items = static_cast<CvItem**>(cv_xrealloc(cv_stack.items, sizeof(CvItem*) * capacity));
    cv_stack.capacity = capacity;
  }
  // While the run is taken the pointers are at the array's new place, the frame's too.
  cv_stack.top = cv_stack.items + topIndex;
  cv_stack.base = cv_stack.items + baseIndex;
  CvItem* run = newRun(kGrowth);
  for (uint32_t i = 0; i < kGrowth; ++i) cv_stack.items[cv_stack.allocated + i] = &run[i];
  cv_stack.allocated = newCount;
  // Follows allocated, not capacity: after the first growth it is slot 219, although the array has
  // room for 256 pointers.
  cv_stack.limit = cv_stack.items + newCount - 1;
}

// Called by the debug check after the top has advanced, so the index printed is that of the
// offending slot itself.
void cv_stackDirtyTop() {
  std::fprintf(stderr, "cv_stackPush: slot %d above the top is not NIL\n", cv_stackTopIndex());
  std::abort();
}

void cv_stackUnderflow() { cv_errorFatal(CV_FATAL_UNDERFLOW, nullptr, nullptr, nullptr); }

// Pops instead of dropping, so each slot releases what it owns. An index at or above the top
// changes nothing; a negative one ends in the underflow error.
void cv_stackTrimTo(int32_t index) {
  while (cv_stackTopIndex() > index) cv_stackPop();
}

void cv_stackPushNil() {
  (*cv_stack.top)->type = ITEM_NIL;
  cv_stackPush();
}

// The rest of cv_frameLeave from the slot at top, which owns something, down to the
// frame base.
void cv_frameLeaveFrom(const CvFrameSave* save, CvItem** top) {
  CvItem** const base = cv_stack.base;
  // The loop steps down before it looks at a slot, so this makes it begin with the slot it was
  // given, even when that is the symbol slot at base.
  ++top;
  while (top > base) {
    --top;
    CvItem* item = *top;
    if (CV_IS_COMPLEX(item) && !cv_slotDropSharedHold(item)) {
      cv_stack.top = top;  // a release may run code that pushes: keep the top exact
      cv_itemClearSlow(item);
    }
    // Reached on each path, including a shared body that merely lost a count, and keeps the rule
    // that slots from the top up are NIL.
    item->type = ITEM_NIL;
  }
  cv_stack.top = top;
  // The caller's base and statics come back only after the last release, so code run by a release
  // starts with the frame being left still current.
  cv_stack.base = cv_stack.items + save->base;
  cv_stack.statics = save->statics;
}

void cv_frameNoSymbol() {
  // Dumped first, because the fatal error does not return.
  cv_stackDump();
  cv_errorFatal(CV_FATAL_SYMBOLEXPECTED, nullptr, "cv_vmDo()", nullptr);
}

// ---------------------------------------------------------------- dump

static void dumpOut(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void cv_stackDump() {
  char buffer[512];
  const char* procName = "";
  int line = 0;
  if (cv_stack.items) {
    CvItem* frame = *cv_stack.base;
    if ((frame->type & ITEM_MASK_KIND) == ITEM_SYMBOL && frame->item.asSymbol.value) {
      procName = frame->item.asSymbol.value->name;
      line = frame->item.asSymbol.lineno;
    }
  }
  std::string out = cv_vmLineEnd();
  std::snprintf(buffer, sizeof buffer, "Virtual Machine Stack Dump at %s(%i):", procName, line);
  out += buffer;
  out += cv_vmLineEnd();
  out += "--------------------------";
  if (cv_stack.items) {
    // Runs up to and including top, so the last entry is the free slot, normally NIL.
    for (CvItem** slot = cv_stack.base; slot <= cv_stack.top; ++slot) {
      const CvItem* p = *slot;
      out += cv_vmLineEnd();
      // Compares the whole type word, unlike the masked test above, so a type with extra bits is
      // listed as UNKNOWN with its number.
      switch (p->type) {
        case ITEM_NIL: out += "NIL "; break;
        case ITEM_ARRAY:
          if (p->item.asArray.value->classHandle && cv_hooks.className) {
            std::snprintf(buffer, sizeof buffer, "OBJECT = %s ", cv_hooks.className(p));
            out += buffer;
          } else {
            out += "ARRAY ";
          }
          break;
        case ITEM_BLOCK: out += "BLOCK "; break;
        case ITEM_DATE: {
          char date[9];
          cv_dateDecStr(date, p->item.asDate.value);
          std::snprintf(buffer, sizeof buffer, "DATE = \"%s\" ", date);
          out += buffer;
          break;
        }
        case ITEM_DOUBLE: std::snprintf(buffer, sizeof buffer, "DOUBLE = %f ", p->item.asDouble.value); out += buffer; break;
        case ITEM_LOGICAL: out += p->item.asLogical.value ? "LOGICAL = .T. " : "LOGICAL = .F. "; break;
        // Printed as unsigned 32-bit: a long of -1 appears as 4294967295, whereas an integer of -1
        // appears as -1.
        case ITEM_LONG: std::snprintf(buffer, sizeof buffer, "LONG = %lu ", static_cast<unsigned long>(static_cast<uint32_t>(p->item.asLong.value))); out += buffer; break;
        case ITEM_INTEGER: std::snprintf(buffer, sizeof buffer, "INTEGER = %i ", p->item.asInteger.value); out += buffer; break;
        case ITEM_STRING:
          out += "STRING = \"";
          // Appended by length, not through buffer, so long strings are not cut at 512 bytes and
          // embedded NULs are kept.
          out.append(p->item.asString.value, p->item.asString.length);
          out += "\" ";
          break;
        case ITEM_SYMBOL: std::snprintf(buffer, sizeof buffer, "SYMBOL = %s ", p->item.asSymbol.value->name); out += buffer; break;
        default: std::snprintf(buffer, sizeof buffer, "UNKNOWN = TYPE %i ", p->type); out += buffer; break;
      }
    }
  }
  dumpOut(out);
  // Gets the dump out before a fatal error that may follow, as in cv_frameNoSymbol.
  std::fflush(stdout);
}
