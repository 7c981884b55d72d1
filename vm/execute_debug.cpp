// The debugger hooks. Debug-information instructions call the run-time function
// "__DBGENTRY" when one is registered; with none, they are skipped and the debugging
// flag stays off, so no line or end hook ever runs.

#include "vm/array.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmstate.h"

namespace {

// Calls the debugger with the items on top of the stack as its arguments (they are
// pushed after the symbol and self by the caller of this function), keeping the
// return item of the code being debugged.
class HookCall {
 public:
  explicit HookCall(CvSymbol* entry) {
    saved_.type = ITEM_NIL;
    cv_itemMove(&saved_, cv_stackReturn());
    cv_stackPushSymbol(entry);
    cv_stackPushNil();
  }
  void run(uint16_t args) {
    cv_vm.hookRunning = true;
    cv_vmDo(args);
    cv_vm.hookRunning = false;
    cv_itemMove(cv_stackReturn(), &saved_);
  }

 private:
  CvItem saved_;
};

void pushText(const char* text) {
  cv_itemPutC(cv_stackTop(), text);
  cv_stackPush();
}

void pushLong(long value) {
  cv_itemPutNL(cv_stackTop(), value);
  cv_stackPush();
}

}  // namespace

CvSymbol* cv_vmDebugEntry() {
  CvDynSymbol* dynsym = cv_dynsymFind("__DBGENTRY");
  return dynsym && dynsym->function ? dynsym->symbol : nullptr;
}

void cv_vmDebugLine(uint16_t line) {
  CvSymbol* entry = cv_vmDebugEntry();
  if (!entry) return;
  HookCall call(entry);
  cv_itemPutNI(cv_stackTop(), line);
  cv_stackPush();
  call.run(1);
  cv_vm.showLines = true;
}

void cv_vmDebugLocalName(uint16_t index, const char* name) {
  CvSymbol* entry = cv_vmDebugEntry();
  if (!entry) return;
  cv_vm.debugging = true;
  cv_vm.showLines = false;
  HookCall call(entry);
  pushLong(index);
  pushText(name);
  pushLong(2);
  call.run(3);
  cv_vm.showLines = true;
}

void cv_vmDebugStaticName(uint8_t global, uint16_t index, const char* name) {
  CvSymbol* entry = cv_vmDebugEntry();
  if (!entry) return;
  cv_vm.debugging = true;
  cv_vm.showLines = false;
  long position;
  if (global) {
    position = static_cast<long>(cv_arrayLen(cv_vmStatics())) - cv_vm.lastStaticsCount;
  } else {
    position = static_cast<long>(index) + cv_stack.statics;
  }
  HookCall call(entry);
  pushLong(position);
  pushText(name);
  pushLong(1);
  call.run(3);
  cv_vm.showLines = true;
}

void cv_vmDebugModuleName(const char* name) {
  CvSymbol* entry = cv_vmDebugEntry();
  if (!entry) return;
  cv_vm.debugging = true;
  cv_vm.showLines = false;
  HookCall call(entry);
  pushText(name);
  call.run(1);
  cv_vm.showLines = true;
}

void cv_vmDebugEndHook() {
  CvSymbol* entry = cv_vmDebugEntry();
  if (!entry) return;
  HookCall call(entry);
  call.run(0);
}
