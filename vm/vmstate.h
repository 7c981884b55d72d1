// Interpreter state shared by the machine's own files (execute*.cpp, calls.cpp,
// callstack.cpp, sequence.cpp). Not an interface for the layers above: they use vm/vm.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/symbol.h"

constexpr uint32_t CV_MACRO_LEVELS = 16;

// One pending argument expansion of OP_MACROPUSHARG: the extra values a macro added to
// the argument list of the call of `awaited`.
struct CvMacroArgLevel {
  uint32_t extra;
  CvSymbol* awaited;
};

struct CvVmState {
  uint16_t request;      // CV_REQ_* (an exact value, not a set of bits)
  uint16_t service;      // CV_SERVICE_* bits: work the loop does at its next test of the
                         // request, between two instructions (a collection)
  int32_t sequenceBase;  // stack index just above the innermost sequence envelope; 0 none
  uint16_t lastStaticsCount;

  // Debugger flags.
  bool debugging;    // set by the first debug-information instruction of the running call
  bool showLines;    // the line hook may run
  bool hookRunning;  // __DBGENTRY is being called

  // Macro argument, list and index bookkeeping.
  uint32_t argLevel;
  CvMacroArgLevel args[CV_MACRO_LEVELS];
  uint32_t listLevel;
  uint32_t listCount[CV_MACRO_LEVELS];
  uint32_t listOverflow;  // OP_MACROLIST levels opened beyond the 16 kept
  uint32_t pendingList;   // extra elements for the next OP_ARRAYGEN
  uint32_t pendingIndex;  // extra indexes of the running OP_MACROPUSHINDEX

  // What every call must watch besides running the function, as CV_WATCH_* bits, so
  // the common call tests one word: per-name profiler counters (no run-time function
  // turns them on) and a "Calling: %s" trace message per call.
  uint8_t callWatch;
};

constexpr uint8_t CV_WATCH_PROFILE = 0x01;
constexpr uint8_t CV_WATCH_TRACE = 0x02;

extern CvVmState cv_vm;

// The function a call of the symbol reaches: its own, or, for a record created at run
// time (a name met by the macro compiler, which a module or library registered later may
// have given a function) or a memory-variable or message name, the one its name has in
// the dynamic table by now. A module's plain function record calls only what it holds:
// those are linked to functions at start-up, and a library loaded later reaches the
// host's compiled code only by name.
inline CvFunc cv_vmFunctionOf(const CvSymbol* symbol) {
  if (symbol->value.function) return symbol->value.function;
  if (!symbol->dynsym) return nullptr;
  const uint8_t scope = symbol->scope;
  if (scope == CV_FS_RUNTIME || (scope != CV_FS_PUBLIC && !(scope & (CV_FS_STATIC | CV_FS_INITEXIT)))) {
    return symbol->dynsym->function;
  }
  return nullptr;
}

constexpr uint16_t CV_SERVICE_COLLECT = 0x01;  // the collector asks for a collection (vm/gc.h)

// Whether the loop must look at the request or the service word: both in one test.
static_assert(offsetof(CvVmState, service) == offsetof(CvVmState, request) + sizeof(uint16_t));
inline bool cv_vmAttention() {
  uint32_t both;
  std::memcpy(&both, reinterpret_cast<const char*>(&cv_vm) + offsetof(CvVmState, request), sizeof both);
  return both != 0;
}

// The debugger's entry "__DBGENTRY" when a function of that name is registered, else none.
CvSymbol* cv_vmDebugEntry();
// Calls "__DBGENTRY" with no arguments, keeping the return item (the end hook of a call).
void cv_vmDebugEndHook();

// Whether a send needs more than the plain prologue and epilogue: a pending macro
// argument expansion, the profiler or the call trace, or a caller that is being debugged
// (whose flag the call saves and clears). One test on the common path: the words are
// or-ed together and tested once.
inline bool cv_vmSendIsRare() {
  return (cv_vm.argLevel | cv_vm.callWatch | static_cast<uint32_t>(cv_vm.debugging)) != 0;
}
// A call (cv_vmDo) polls the keyboard too when a terminal installed the hook.
inline bool cv_vmDoIsRare() {
  const uint32_t word = cv_vm.argLevel | cv_vm.callWatch | static_cast<uint32_t>(cv_vm.debugging);
  return (static_cast<uintptr_t>(word) | reinterpret_cast<uintptr_t>(cv_hooks.pollKeyboard)) != 0;
}
// The last step of closing a call whose caller was not being debugged: the end hook when
// the callee turned the flag on, and the flag back to the caller's (off).
inline void cv_vmLeaveUndebugged() {
  if (__builtin_expect(cv_vm.debugging, 0)) {
    cv_vmDebugEndHook();
    cv_vm.debugging = false;
  }
}

// ---- slow paths of the loop (execute_alias.cpp, execute_macro.cpp, execute_debug.cpp) ----
void cv_vmPushField(CvSymbol* field);
void cv_vmPopField(CvSymbol* field);
void cv_vmPushAliasedField(CvSymbol* field);
void cv_vmPopAliasedField(CvSymbol* field);
void cv_vmPushAliasedVar(CvSymbol* symbol);
void cv_vmPopAliasedVar(CvSymbol* symbol);
void cv_vmPushVariable(CvSymbol* symbol);
void cv_vmPopVariable(CvSymbol* symbol);
void cv_vmPushAlias();
void cv_vmPopAlias();
void cv_vmSwapAlias();

// Runs a macro opcode through cv_hooks.macroOpcode (or the fallback that keeps the stack
// balanced) and returns the number of values the text produced (0 on failure).
uint32_t cv_vmMacroRun(uint8_t opcode, uint8_t flags);
// OP_MACROPUSHARG after the text has run: the symbol-push instruction at `next` (whose
// symbol is already on the stack) names the awaited call. symbols: the running table.
void cv_vmMacroPushArg(uint32_t values, const uint8_t* next, CvSymbol* symbols);
// OP_MACROPUSHINDEX: applies the extra indexes; true when the following OP_ARRAYPUSH
// must be skipped.
bool cv_vmMacroPushIndex(uint32_t values);
void cv_vmMacroPushList(uint32_t values);
void cv_vmMacroList();
void cv_vmMacroListEnd();

void cv_vmArrayPush();
// OP_FORTEST on the stack: counter, end, step -> logical (vm/xslow.cpp).
void cv_vmForTest();
// The slow path of a translated family instruction (vm/xslow.cpp): its operands pushed,
// the operator run, then its destination; returns the instruction to go on at.
union CvXWord;
const CvXWord* cv_xSlow(const CvXWord* ip);
void cv_vmArrayPop();
void cv_vmArrayDim(uint16_t count);
void cv_vmArrayGen(uint16_t count);

void cv_vmDebugLine(uint16_t line);
void cv_vmDebugLocalName(uint16_t index, const char* name);
void cv_vmDebugStaticName(uint8_t global, uint16_t index, const char* name);
void cv_vmDebugModuleName(const char* name);
