// The macro instructions' bookkeeping. The macro layer compiles and runs the text
// (cv_hooks.macroOpcode) and reports how many values it left; the machine keeps the
// pending argument expansions (OP_MACROPUSHARG), the open array-literal levels
// (OP_MACROLIST ... OP_MACROLISTEND) and applies extra indexes (OP_MACROPUSHINDEX).

#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmstate.h"

namespace {

// Without a macro layer: the text becomes NIL, and the assignment forms drop their
// operands, so the stack keeps the shape the compiler expects.
uint32_t fallback(uint8_t opcode) {
  switch (opcode) {
    case OP_MACROPOP:
      cv_stackPop();
      cv_stackPop();
      return 1;
    case OP_MACROPOPALIASED:
      cv_stackPop();
      cv_stackPop();
      cv_stackPop();
      return 1;
    case OP_MACROPUSHALIASED:
      cv_stackPop();
      cv_itemClear(cv_stackFromTop(-1));
      return 1;
    case OP_MACROTEXT:
      return 1;
    default:
      cv_itemClear(cv_stackFromTop(-1));
      return 1;
  }
}

CvSymbol* symbolOfPush(const uint8_t* next, CvSymbol* symbols) {
  switch (next[0]) {
    case OP_PUSHSYMNEAR: return symbols ? &symbols[next[1]] : nullptr;
    case OP_MPUSHSYM: {
      CvDynSymbol* dynsym = cv_dynsymByHandle(cv_pcU32(next + 1));
      return dynsym ? dynsym->symbol : nullptr;
    }
    default: return symbols ? &symbols[cv_pcU16(next + 1)] : nullptr;
  }
}

}  // namespace

uint32_t cv_vmMacroArgLevel() { return cv_vm.argLevel; }
uint32_t cv_vmMacroListLevel() { return cv_vm.listLevel + cv_vm.listOverflow; }

uint32_t cv_vmMacroRun(uint8_t opcode, uint8_t flags) {
  if (cv_hooks.macroOpcode) return cv_hooks.macroOpcode(opcode, flags);
  return fallback(opcode);
}

void cv_vmMacroPushArg(uint32_t values, const uint8_t* next, CvSymbol* symbols) {
  if (values > 1 && cv_vm.argLevel < CV_MACRO_LEVELS) {
    cv_vm.args[cv_vm.argLevel].extra = values - 1;
    cv_vm.args[cv_vm.argLevel].awaited = nullptr;
    ++cv_vm.argLevel;
  }
  if (cv_vm.argLevel != 0 && !cv_vm.args[cv_vm.argLevel - 1].awaited) {
    cv_vm.args[cv_vm.argLevel - 1].awaited = symbolOfPush(next, symbols);
  }
}

void cv_vmMacroList() {
  if (cv_vm.listLevel < CV_MACRO_LEVELS) {
    cv_vm.listCount[cv_vm.listLevel++] = 0;
  } else {
    ++cv_vm.listOverflow;
  }
}

void cv_vmMacroPushList(uint32_t values) {
  if (values > 1 && cv_vm.listLevel > 0 && cv_vm.listOverflow == 0) cv_vm.listCount[cv_vm.listLevel - 1] += values - 1;
}

void cv_vmMacroListEnd() {
  if (cv_vm.listOverflow > 0) {
    --cv_vm.listOverflow;
    cv_vm.pendingList = 0;
  } else if (cv_vm.listLevel > 0) {
    cv_vm.pendingList = cv_vm.listCount[--cv_vm.listLevel];
  }
}

// array, index 1 .. index k on the stack: indexes the array with each in turn. The
// extra indexes wait in items of their own (collector roots) while the first is applied,
// since an error handler may run in between.
bool cv_vmMacroPushIndex(uint32_t values) {
  if (values <= 1) return false;
  const uint32_t extra = values - 1;
  cv_vm.pendingIndex = extra;
  auto* saved = static_cast<CvItem**>(cv_xgrab(sizeof(CvItem*) * extra));
  for (uint32_t i = 0; i < extra; ++i) {
    saved[i] = cv_itemNew(nullptr);
    cv_itemMove(saved[i], cv_stackFromTop(static_cast<int>(i) - static_cast<int>(extra)));
  }
  for (uint32_t i = 0; i < extra; ++i) cv_stackDrop();
  cv_vmArrayPush();
  for (uint32_t i = 0; i < extra; ++i) {
    cv_itemMove(cv_stackTop(), saved[i]);
    cv_stackPush();
    cv_itemRelease(saved[i]);
    cv_vmArrayPush();
  }
  cv_xfree(saved);
  cv_vm.pendingIndex = 0;
  return true;
}
