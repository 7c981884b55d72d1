// The interpreter and the call protocol: cv_vmExecute, cv_vmDo, cv_vmSend, block
// evaluation from native code, the action requests, the statics array.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

// Action requests, tested after every instruction. The request holds one of these
// values at a time (BREAK replaces a pending request, it does not add to it).
enum : uint16_t {
  CV_REQ_QUIT = 1,
  CV_REQ_BREAK = 2,
  CV_REQ_ENDPROC = 4,
};

void cv_vmExecute(const uint8_t* pcode, CvSymbol* symbols);
// Runs a compiled function's pcode (length bytes that stay in place for the life of the
// process) through its translation with fused instructions (vm/xlat.h), made on the
// first call and kept in *translation, the caller's slot, null until then.
void cv_vmExecuteFunction(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, const uint8_t** translation);
// Tells the machine that entry is the native entry of that compiled function (it calls
// cv_vmExecuteFunction with these arguments and nothing else), so a call of it from
// pcode may run the function's pcode in the caller's interpreter loop instead.
void cv_vmRegisterPcode(CvFunc entry, const uint8_t* pcode, uint32_t length, CvSymbol* symbols,
                        const uint8_t** translation);
void cv_vmDo(uint16_t argCount);
void cv_vmSend(uint16_t argCount);
void cv_vmFunction(uint16_t argCount);
CvItem* cv_vmEvalBlock(const CvItem* block);
CvItem* cv_vmEvalBlockV(const CvItem* block, uint16_t argCount, ...);
CvItem* cv_itemDo(const CvItem* callee, uint16_t argCount, ...);

bool cv_vmPopLogical();
double cv_vmPopNumber();
double cv_vmPopDouble(int* decimals);
int cv_vmSelectWorkArea(CvItem* alias);

void cv_vmRequestQuit();
void cv_vmRequestEndProc();
void cv_vmRequestBreak(const CvItem* value);
uint16_t cv_vmRequestQuery();
void cv_vmRequestReset();
void cv_vmRequestRestore(uint16_t request);
void cv_vmRequestCancel();

void cv_callTrace();

// The program's statics array (one array item for every module's statics).
CvItem* cv_vmStatics();
// The machine's own __EVAL symbol (function cv_vmDoBlock).
CvSymbol* cv_vmEvalSymbol();
void cv_vmDoBlock();

// Interpreter state that start-up resets and other layers read.
void cv_vmResetState();

// Profiler switches, both off at start (no run-time function turns them on): per-name
// call counters in the dynamic symbols, and a "Calling: %s" trace message per call.
void cv_vmSetProfiling(bool on);
bool cv_vmProfiling();
void cv_vmSetTraceCalls(bool on);

// Pending macro argument expansions and open macro array-literal levels (at most 16 of
// each); the macro layer refuses a list macro when either is full. For the list opcodes
// (OP_MACROPUSHARG, OP_MACROPUSHLIST, OP_MACROPUSHINDEX) cv_hooks.macroOpcode leaves all
// k values of the text on the stack and returns k; the machine then records the
// expansion for the awaited call, adds k - 1 to the open literal, or applies the k - 1
// extra indexes and skips the OP_ARRAYPUSH that follows.
uint32_t cv_vmMacroArgLevel();
uint32_t cv_vmMacroListLevel();

// Run-time functions defined by the machine's interpreter files; the machine's native
// table (vm/vmnatives.cpp) registers them.
void CV_FUNC_PCOUNT();
void CV_FUNC_PROCNAME();
void CV_FUNC_PROCLINE();
void CV_FUNC___VMSTKLCOUNT();
void CV_FUNC___VMPARLLIST();
void CV_FUNC___VMVARLGET();
void CV_FUNC___VMVARSLEN();
void CV_FUNC_EVAL();
void CV_FUNC_BREAK();
