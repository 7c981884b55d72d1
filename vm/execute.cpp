// The interpreter loop, the statics array, the action requests and the sequence
// instructions.
//
// The loop runs the translated form of vm/xcode.h: every handler ends by jumping
// through the next instruction's first word (computed goto), so dispatch is one load and
// one jump. The families of vm/xops.def do their in-line work through vm/xfast.h and
// fall back on cv_xSlow (vm/xslow.cpp); the plain instructions are written out below.
//
// One call mechanism. A call or send from the loop to a compiled function runs that
// function's translation in the same loop: it opens the callee's frame as cv_vmDo and
// cv_vmSend would, takes an activation (below) for it and goes on at the callee's first
// instruction; the callee's end leaves the frame and goes on after the call. No C
// recursion lies between pcode frames, so their depth is bounded by memory; at the
// store's end the machine stops with the fatal "Stack overflow". Calls that must watch
// more (profiler, call trace, a pending macro argument expansion) and calls of native
// functions take the road of vm/calls.cpp; a native function that calls back into the
// language starts a loop of its own.
//
// After every instruction that can run program code (a call, an error handler, a
// block) the action request is tested; an instruction that runs none cannot have set
// one and dispatches at once (QUIET). A break request is taken here when this call
// opened the innermost active sequence (its can-recover flag); otherwise the call
// leaves and its caller sees the request.
//
// Sequence envelope, four stack items pushed by OP_SEQBEGIN, lowest first:
//   base - 4  the break value (NIL until BREAK supplies one)
//   base - 3  long: recover address, offset from the start of this call's pcode
//   base - 2  long: the previous sequence base
//   base - 1  logical: this call's previous can-recover flag
// where base is the sequence base (cv_vm.sequenceBase) while the sequence is active.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "vm/block.h"
#include "vm/cstack.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/lang.h"
#include "vm/memvar.h"
#include "vm/operators.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"
#include "vm/vmstate.h"
#include "vm/xcode.h"
#include "vm/xfamily.h"
#include "vm/xfast.h"

#define CV_XHOT_WORK inline __attribute__((always_inline))

#if !defined(__GNUC__) && !defined(__clang__)
#error "the interpreter loop dispatches through label addresses (GCC or Clang)"
#endif
#define CV_LIKELY(x) __builtin_expect(!!(x), 1)
#define CV_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define CV_HOT inline __attribute__((always_inline))

CvVmState cv_vm{};
const void* const* cv_xlabels = nullptr;

namespace {

CvItem s_statics{};  // the program's statics array; NIL until the first OP_STATICS

// ---------------------------------------------------------------- in-line helpers

CV_HOT void pushLogical(bool value) {
  CvItem* top = *cv_stack.top;
  top->type = ITEM_LOGICAL;
  top->item.asLogical.value = value ? 1 : 0;
  cv_stackPush();
}

// Pushes a copy of the item, following a reference to the item it designates.
CV_HOT void pushCopyOf(CvItem* source) {
  if (CV_IS_BYREF(source)) source = cv_itemUnRef(source);
  cvx::copyInto(*cv_stack.top, source);
  cv_stackPush();
}

// Moves the top value into dest (whose old content is released) and drops the slot.
CV_HOT void popInto(CvItem* dest) {
  CvItem* value = cv_stackFromTop(-1);
  if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
  *dest = *value;
  value->type = ITEM_NIL;
  --cv_stack.top;
}

// Detached local n of the block being evaluated (the frame's self item).
CV_HOT CvItem* detached(intptr_t n) {
  const CvItem* self = cv_stackSelf();
  if (CvItem* value = cv_blockLocalCell(self, static_cast<int>(n))) return value;
  return cv_blockLocal(self, static_cast<int>(n));
}

void pushLocalRef(int n) {
  CvItem* top = *cv_stack.top;
  top->type = ITEM_BYREF;
  if (n >= 0) {
    top->item.asRefer.base = static_cast<void*>(&cv_stack.items);
    top->item.asRefer.offset = cv_stackFrameIndex();
    top->item.asRefer.index = n;
  } else {
    const CvItem* self = cv_stackSelf();
    if (!CV_IS_BLOCK(self)) {
      top->type = ITEM_NIL;  // no block runs in this frame: nothing to designate
    } else {
      top->item.asRefer.base = self->item.asBlock.value;
      top->item.asRefer.offset = 0;
      top->item.asRefer.index = n;
    }
  }
  cv_stackPush();
}

// Element (statics base + n - 1) of the statics array, or none outside it.
CvItem* staticItem(intptr_t n) {
  if (!CV_IS_ARRAY(&s_statics)) return nullptr;
  const int64_t index = static_cast<int64_t>(cv_stack.statics) + n - 1;
  CvArrayBody* body = s_statics.item.asArray.value;
  if (index < 0 || index >= body->length) return nullptr;
  return &body->items[index];
}

void pushStatic(intptr_t n) {
  CvItem* item = staticItem(n);
  if (item) {
    pushCopyOf(item);
  } else {
    cv_stackPushNil();
  }
}

void popStatic(intptr_t n) {
  CvItem* item = staticItem(n);
  CvItem* value = cv_stackFromTop(-1);
  if (item) {
    if (CV_IS_BYREF(item)) item = cv_itemUnRef(item);
    cv_itemMove(item, value);
  }
  cv_stackPop();
}

void pushStaticRef(intptr_t n) {
  const int32_t index = static_cast<int32_t>(cv_stack.statics + n - 1);
  if (!staticItem(n)) {
    cv_stackPushNil();
    return;
  }
  CvItem* top = *cv_stack.top;
  top->type = ITEM_BYREF;
  top->item.asRefer.base = &s_statics;
  top->item.asRefer.offset = 0;
  top->item.asRefer.index = index;
  cv_stackPush();
}

// OP_STATICS: the module's statics are appended to the statics array; the base is kept
// in the initialiser's symbol record.
void statics(CvSymbol* symbol, intptr_t count) {
  intptr_t base = 0;
  if (!CV_IS_ARRAY(&s_statics)) {
    cv_arrayNew(&s_statics, static_cast<uint32_t>(count));
  } else {
    base = s_statics.item.asArray.value->length;
    cv_arraySize(&s_statics, static_cast<uint32_t>(base + count));
  }
  symbol->value.staticsBase = base;
  cv_vm.lastStaticsCount = static_cast<uint16_t>(count);
}

// OP_FRAME: extra arguments become the first locals (cleared); missing slots are NIL.
// The slots above the top are NIL already (vm/stack.h): the top only moves up.
CV_HOT void frame(int locals, int params) {
  const int args = (*cv_stack.base)->item.asSymbol.paramcnt;
  if (CV_UNLIKELY(args > params)) {
    for (int i = params; i < args; ++i) cv_itemClear(cv_stack.base[2 + i]);
  }
  const int have = static_cast<int>(cv_stack.top - cv_stack.base) - 2;
  const int count = locals + params - have;
  if (count <= 0) return;
  cv_stackRoomFor(count);
#ifndef NDEBUG
  for (int i = 1; i <= count; ++i)
    if (cv_stack.top[i]->type != ITEM_NIL) cv_stackDirtyTop();
#endif
  cv_stack.top += count;
}

// The symbol item of a call at the top slot, as PUSHSYM and MESSAGE leave it: it records
// its own stack index, line 0, no arguments yet. There is room for it.
CV_HOT void putSymbol(CvItem* item, CvSymbol* symbol) {
  item->type = ITEM_SYMBOL;
  item->item.asSymbol.value = symbol;
  item->item.asSymbol.stackbase = cv_stackTopIndex();
  item->item.asSymbol.lineno = 0;
  item->item.asSymbol.paramcnt = 0;
}

// OP_MESSAGE: the object on top moves up one slot and the message symbol takes its
// place below it (slots are pointers, so the two are swapped without copying).
void message(CvSymbol* symbol) {
  CvItem** top = cv_stack.top;
  if (top == cv_stack.items) cv_stackUnderflow();
  cv_stackRoomFor(1);
  top = cv_stack.top;
  CvItem* object = top[-1];
  top[-1] = top[0];
  top[0] = object;
  CvItem* item = top[-1];
  item->type = ITEM_SYMBOL;
  item->item.asSymbol.value = symbol;
  item->item.asSymbol.stackbase = cv_stackTopIndex() - 1;
  item->item.asSymbol.lineno = 0;
  item->item.asSymbol.paramcnt = 0;
  ++cv_stack.top;
}

// PUSHLOCAL o (or PUSHSELF) then MESSAGE m.
CV_HOT void messageTo(CvItem* object, CvSymbol* symbol) {
  cv_stackRoomFor(2);
  putSymbol(*cv_stack.top, symbol);
  ++cv_stack.top;
  pushCopyOf(object);
}

// OP_FUNCPTR: a symbol becomes the registry number of its function (a long).
void funcPtr() {
  CvItem* top = cv_stackFromTop(-1);
  if (!CV_IS_SYMBOL(top)) cv_errorFatal(CV_FATAL_SYMBOLEXPECTED, nullptr, "cv_vmFuncPtr()", nullptr);
  CvSymbol* symbol = top->item.asSymbol.value;
  CvFunc function = symbol->value.function;
  if (!function && symbol->dynsym) function = symbol->dynsym->function;
  cv_itemPutNL(top, function ? static_cast<long>(cv_funcHandle(function)) : 0L);
}

const char* langText(int code, const char* fallback) {
  const char* text = cv_langErrorDesc(static_cast<unsigned>(code));
  return text && *text ? text : fallback;
}

CvSymbol* dynSymbol(intptr_t handle) {
  CvDynSymbol* dynsym = cv_dynsymByHandle(static_cast<uint32_t>(handle));
  if (!dynsym || !dynsym->symbol) cv_errorFatal(CV_FATAL_SYMBOLEXPECTED, nullptr, "cv_vmExecute()", nullptr);
  return dynsym->symbol;
}

// cv_itemClear of the return item, a shared body's hold dropped in line.
CV_HOT void clearReturnItem() {
  CvItem* item = &cv_stack.returnItem;
  if (CV_UNLIKELY(CV_IS_COMPLEX(item)) && !cv_slotDropSharedHold(item)) cv_itemClearSlow(item);
  item->type = ITEM_NIL;
}

// ---------------------------------------------------------------- sequences

void seqBegin(intptr_t recover, bool* canRecover) {
  cv_stackPushNil();
  cv_itemPutNL(cv_stackTop(), static_cast<long>(recover));
  cv_stackPush();
  cv_itemPutNL(cv_stackTop(), cv_vm.sequenceBase);
  cv_stackPush();
  pushLogical(*canRecover);
  cv_vm.sequenceBase = cv_stackTopIndex();
  *canRecover = true;
}

// Drops the logical, the previous base and the address of the innermost envelope and
// restores the flag and the base from them; the break value stays on top.
void seqClose(bool* canRecover) {
  *canRecover = cv_stackFromTop(-1)->item.asLogical.value != 0;
  cv_stackDrop();
  cv_vm.sequenceBase = cv_stackFromTop(-1)->item.asLong.value;
  cv_stackDrop();
  cv_stackDrop();
}

[[noreturn]] void badOpcode() { cv_errorFatal(CV_FATAL_OPCODE, nullptr, nullptr, nullptr); }

// ---------------------------------------------------------------- activations
// What the loop keeps of each function it runs, besides the instruction pointer and the
// frame on the stack: the function a loop was started for has its activation on the C
// stack; a callee run in the loop takes one from the store below, last in, first out
// across every run of the loop. An activation stays where it is while it is in use, so
// the loop holds a pointer to the running one and each one run in the loop points to
// its caller's.
struct Activation {
  const CvXCode* code;
  Activation* caller;     // run in the loop: the caller's; else none
  const CvXWord* resume;  // run in the loop: the caller's instruction after the call
  intptr_t after;         // run in the loop: what the call does with the value (afterCall)
  uint32_t privatesBase;  // the privates base its end restores
  int32_t entrySequenceBase;  // the sequence base its end restores
  bool canRecover;        // it opened the innermost active sequence
  bool callerDebugging;   // run in the loop: the caller's debugging flag
  bool eval;              // a block run by EVAL: EVAL's frame lies below the block's
  CvFrameSave save;       // run in the loop: what leaving its frame restores
  CvFrameSave evalSave;   // eval: what leaving EVAL's frame restores
};

// What a call does with its value (the last word of a call instruction).
constexpr intptr_t kPush = -1, kDrop = -2, kLeave = 0;  // > 0: into that frame slot

// The store: chunks taken as the calls go deeper and kept, each staying where it is.
// Their number bounds the depth of pcode calls (kChunk * kChunks, some 4 million).
constexpr size_t kChunk = 16384;
constexpr size_t kChunks = 256;
Activation* s_chunks[kChunks] = {};
size_t s_chunk = 0;                      // the chunk of the first free activation
Activation* s_activationNext = nullptr;  // the first free one
Activation* s_activationEnd = nullptr;   // the end of its chunk

[[gnu::noinline, noreturn]] void stackOverflow() {
  cv_errorFatal(CV_FATAL_STACKOVERFLOW, "Stack overflow", nullptr, nullptr);
}

// The next chunk's first activation (the chunk taken on first use), or the depth limit.
[[gnu::noinline]] Activation* nextChunk() {
  const size_t chunk = s_activationNext ? s_chunk + 1 : 0;
  if (chunk == kChunks) stackOverflow();
  if (!s_chunks[chunk]) {
    s_chunks[chunk] = static_cast<Activation*>(std::malloc(kChunk * sizeof(Activation)));
    if (!s_chunks[chunk]) cv_errorFatal(CV_FATAL_XGRAB, nullptr, nullptr, nullptr);
  }
  s_chunk = chunk;
  s_activationNext = s_chunks[chunk];
  s_activationEnd = s_activationNext + kChunk;
  return s_activationNext;
}

CV_HOT Activation* nextActivation() {
  Activation* next = s_activationNext;
  if (CV_UNLIKELY(next == s_activationEnd)) next = nextChunk();
  return next;
}

// An activation given back: it is the last one taken.
CV_HOT void releaseActivation(Activation* done) {
  s_activationNext = done;
  if (CV_UNLIKELY(done == s_chunks[s_chunk]) && s_chunk > 0) {
    // its chunk is empty again: the one before it is the running chunk, full
    --s_chunk;
    s_activationNext = s_activationEnd = s_chunks[s_chunk] + kChunk;
  }
}

// The translation a compiled function's call runs.
CV_HOT const CvXCode* codeOf(const CvXFunction* callee) {
  const auto* code = reinterpret_cast<const CvXCode*>(*callee->translation);
  if (CV_LIKELY(code && code->pcode == callee->pcode)) return code;
  return cv_xlatFunctionCode(callee);
}

// The function of a call site's cache (its words 3 and 4): the compiled function a
// native entry runs, or none.
CV_HOT const CvXFunction* calleeOf(const CvXWord* ip, CvFunc function) {
  auto* site = const_cast<CvXWord*>(ip);
  if (CV_LIKELY(site[3].function == function)) return site[4].callee;
  const CvXFunction* callee = cv_xlatFunctionOf(function);
  site[3].function = function;
  site[4].callee = callee;
  return callee;
}

// cv_vmDo's call of a native function, in the frame of the call prepared on the stack.
void callNative(CvFunc function, uint16_t argCount) {
  CvFrameSave save;
  cv_frameEnter(&save, argCount);
  const bool debugging = cv_vm.debugging;
  cv_vm.debugging = false;
  function();
  cv_frameLeave(&save);
  if (CV_UNLIKELY(cv_vm.debugging)) cv_vmDebugEndHook();
  cv_vm.debugging = debugging;
}

// The same for a call whose symbol item the loop has looked at (it records its own
// slot, as it was pushed): the frame opened in line.
CV_HOT void callNativeAt(CvItem** frame, CvFunc function, uint16_t argCount) {
  CvItem* const symbol = *frame;
  const CvFrameSave save{cv_stackBaseIndex(), cv_stack.statics};
  symbol->item.asSymbol.lineno = 0;
  symbol->item.asSymbol.paramcnt = argCount;
  symbol->item.asSymbol.stackbase = save.base;
  cv_stack.base = frame;
  const bool debugging = cv_vm.debugging;
  cv_vm.debugging = false;
  function();
  cv_frameLeave(&save);
  if (CV_UNLIKELY(cv_vm.debugging)) cv_vmDebugEndHook();
  cv_vm.debugging = debugging;
}

// A call's value once the call has returned: pushed as FUNCTION and SEND push it, then,
// for a call that took over the instruction after it, stored into a local or dropped.
// A request raised by the call is taken with the value pushed, before that instruction,
// as the loop would take it after the call. True: the request is to be looked at.
CV_HOT bool afterCall(intptr_t after) {
  if (after == kLeave) return cv_vm.request != 0;
  if (CV_UNLIKELY(cv_vm.request)) {
    const uint16_t request = cv_vm.request;
    if (after == kPush || request == CV_REQ_BREAK || request == CV_REQ_QUIT || request == CV_REQ_ENDPROC) {
      cv_stackPushItem(&cv_stack.returnItem);
      return true;
    }
  } else if (after == kPush) {
    cv_stackPushItem(&cv_stack.returnItem);
    return false;
  }
  if (after > 0) {
    CvItem* dest = cv_stack.base[after];
    if (CV_UNLIKELY(CV_IS_BYREF(dest))) dest = cv_itemUnRef(dest);
    const CvItem* value = &cv_stack.returnItem;
    if (CV_LIKELY(!CV_IS_COMPLEX(dest) && !CV_IS_COMPLEX(value))) {
      cv_itemCopySimple(dest, value);
    } else {
      CvItem copy;
      copy.type = ITEM_NIL;
      cvx::copyInto(&copy, value);
      cvx::replace(dest, copy);
    }
  }
  return false;
}

// The activation a call from the loop enters or a return goes back to, and where the
// loop goes on.
struct Resume {
  const CvXWord* ip;
  Activation* act;
};

// Opens the frame of the call at ip and starts the compiled function's translation in
// an activation whose caller is act: cv_vmDo's and cv_vmSend's steps for it. Out of
// line: the loop keeps its registers, this its own.
CV_HOT Resume enterCall(const CvXWord* ip, const CvXFunction* callee, Activation* act, int words) {
  const int argc = static_cast<int>(ip[2].n);
  Activation* const next = nextActivation();
  const CvXCode* const code = codeOf(callee);
  // cv_frameEnter, for the call the loop has looked at: its symbol item records its own
  // slot, as it was pushed
  CvItem** const frame = cv_stack.top - (argc + 2);
  CvItem* const symbol = *frame;
  const int32_t callerBase = static_cast<int32_t>(cv_stack.base - cv_stack.items);
  next->save.base = callerBase;
  next->save.statics = cv_stack.statics;
  symbol->item.asSymbol.lineno = 0;
  symbol->item.asSymbol.paramcnt = static_cast<uint16_t>(argc);
  symbol->item.asSymbol.stackbase = callerBase;
  cv_stack.base = frame;
  next->callerDebugging = cv_vm.debugging;
  cv_vm.debugging = false;
  next->code = code;
  next->caller = act;
  next->resume = ip + words;
  next->after = ip[5].n;
  next->eval = false;
  next->privatesBase = code->symbols ? cv_memvarPrivatesBase() : 0;
  next->entrySequenceBase = cv_vm.sequenceBase;
  next->canRecover = false;
  s_activationNext = next + 1;
  if (CV_LIKELY(argc <= code->frameParams)) {
    // the callee's FRAME: its missing slots, NIL already above the top
    const int count = code->frameLocals + code->frameParams - argc;
    cv_stackRoomFor(count);
    cv_stack.top += count;
    return {code->start() + code->body, next};
  }
  return {code->start(), next};
}

// EVAL( block, ... ) called from the loop with a block: EVAL's frame opened as cv_vmDo
// opens it for the native function, then EVAL's and cv_vmDoBlock's steps, and the
// block's translation started in an activation whose caller is act. The frames, the
// lines and the items on the stack are those of the native road.
CV_HOT Resume enterEval(const CvXWord* ip, Activation* act) {
  const int argc = static_cast<int>(ip[2].n);
  Activation* const next = nextActivation();
  // EVAL's frame, for the call the loop has looked at (as enterCall opens it)
  CvItem** const evalFrame = cv_stack.top - (argc + 2);
  {
    CvItem* const symbol = *evalFrame;
    const int32_t callerBase = static_cast<int32_t>(cv_stack.base - cv_stack.items);
    next->evalSave.base = callerBase;
    next->evalSave.statics = cv_stack.statics;
    symbol->item.asSymbol.lineno = 0;
    symbol->item.asSymbol.paramcnt = static_cast<uint16_t>(argc);
    symbol->item.asSymbol.stackbase = callerBase;
    cv_stack.base = evalFrame;
  }
  next->callerDebugging = cv_vm.debugging;
  cv_vm.debugging = false;
  // EVAL: __EVAL, a copy of the block, the other arguments (references stay references)
  CvItem* block = evalFrame[2];
  if (CV_IS_BYREF(block)) block = cv_itemUnRef(block);
  const CvItem* const self = block;
  cv_stackRoomFor(argc + 1 + self->item.asBlock.paramcnt);
  CvItem** const frame = cv_stack.top;
  putSymbol(*frame, cv_vmEvalSymbol());
  *frame[1] = *block;
  ++block->item.asBlock.value->references;
  cv_stack.top = frame + 2;
  for (int i = 2; i <= argc; ++i) cv_stackPushItemRoomed(cv_stack.base[i + 1]);  // the array may have moved
  // the block's call, as cv_vmDo makes it
  if (CV_UNLIKELY(cv_hooks.pollKeyboard != nullptr)) cv_hooks.pollKeyboard();
  const uint16_t passed = static_cast<uint16_t>(argc - 1);
  {
    CvItem* const symbol = *frame;
    const int32_t callerBase = static_cast<int32_t>(cv_stack.base - cv_stack.items);
    next->save.base = callerBase;
    next->save.statics = cv_stack.statics;
    symbol->item.asSymbol.paramcnt = passed;
    symbol->item.asSymbol.stackbase = callerBase;
    cv_stack.base = frame;
  }
  // missing parameters: NIL slots, NIL already above the top
  if (passed < self->item.asBlock.paramcnt) cv_stack.top += self->item.asBlock.paramcnt - passed;
  (*frame)->item.asSymbol.lineno = self->item.asBlock.lineno;
  CvBlockBody* const body = self->item.asBlock.value;
  cv_stack.statics = self->item.asBlock.statics;
  if (CV_UNLIKELY(!body->xcode)) {
    body->xcode = cv_xlatTranslate(body->code, 0, body->symbols, CvXLife::Transient);
    body->ownsXcode = true;
  }
  const CvXCode* const code = body->xcode;
  next->code = code;
  next->caller = act;
  next->resume = ip + 6;
  next->after = ip[5].n;
  next->eval = true;
  next->privatesBase = code->symbols ? cv_memvarPrivatesBase() : 0;
  next->entrySequenceBase = cv_vm.sequenceBase;
  next->canRecover = false;
  s_activationNext = next + 1;
  return {code->start(), next};
}

// The end of a callee run in the loop, its privates and sequences put back already:
// cv_vmDo's epilogue, then what its call does with the value. The activation is given
// back first: clearing the callee's slots may run code that takes it again.
CV_HOT Resume leaveCall(Activation* done) {
  const CvFrameSave save = done->save;
  const bool debugging = done->callerDebugging;
  const intptr_t after = done->after;
  const Resume resume{done->resume, done->caller};
  releaseActivation(done);
  if (CV_UNLIKELY(done->eval)) {
    const CvFrameSave evalSave = done->evalSave;
    cv_frameLeave(&save);  // the block's frame, then EVAL's
    cv_vmLeaveUndebugged();
    cv_frameLeave(&evalSave);
  } else {
    cv_frameLeave(&save);
  }
  if (CV_UNLIKELY(cv_vm.debugging)) cv_vmDebugEndHook();
  cv_vm.debugging = debugging;
  afterCall(after);
  return resume;
}

// ---- the send site's cache ----
// Whether a send to an object is worth remembering: a call the loop has looked at (its
// symbol item before the object), to an object item itself.
CV_HOT bool rememberable(CvItem** call) {
  const CvItem* self = call[1];
  return CV_IS_SYMBOL(*call) && self->type == ITEM_ARRAY && self->item.asArray.value &&
         !self->item.asArray.value->castFrom;
}

// Before the class layer answers a send: the data member it would read or write in place
// (cv_hooks.dataSlot asks exactly that), remembered for the object's class. Any other
// answer clears what the site knew.
[[gnu::noinline]] void remember(const CvXWord* ip, CvItem** call, int argc) {
  auto* site = const_cast<CvXWord*>(ip);
  site[7].send.classHandle = 0;  // a class handle is never 0: nothing remembered
  site[6].symbol = nullptr;
  if ((argc != 0 && argc != 1) || !cv_hooks.dataSlot || !cv_hooks.classGeneration || !rememberable(call)) return;
  CvSymbol* message = (*call)->item.asSymbol.value;
  const uint16_t slot = cv_hooks.dataSlot(call[1], message, argc == 1);
  if (!slot) return;
  site[6].symbol = message;
  site[7].send.classHandle = call[1]->item.asArray.value->classHandle;
  site[7].send.generation = *cv_hooks.classGeneration;
  site[7].send.slot = slot;
}

// After the class layer named a compiled method for the send: remembered for the class.
[[gnu::noinline]] void rememberMethod(const CvXWord* ip, CvItem** call) {
  auto* site = const_cast<CvXWord*>(ip);
  if (!cv_hooks.classGeneration || !rememberable(call)) return;
  site[6].symbol = (*call)->item.asSymbol.value;
  site[7].send.classHandle = call[1]->item.asArray.value->classHandle;
  site[7].send.generation = *cv_hooks.classGeneration;
  site[7].send.slot = 0;
}

// Drops the slots of a send answered in place, from the top down to its symbol slot, as
// closing its frame would (the object's hold last).
CV_HOT void dropSend(CvItem** call) {
  CvItem** top = cv_stack.top;
  while (--top > call) {
    CvItem* item = *top;
    if (CV_IS_COMPLEX(item) && !cv_slotDropSharedHold(item)) {
      cv_stack.top = top;  // a release may run code that pushes: keep the top exact
      cv_itemClearSlow(item);
    }
    item->type = ITEM_NIL;
  }
  (*call)->type = ITEM_NIL;  // a symbol item owns nothing
  cv_stack.top = call;
}

// The data member of a send remembered by its site: read into the return item (no
// argument), or written from the first argument and answered; then the call's slots
// go, as cv_hooks.sendInPlace does.
CV_HOT void sendData(CvItem** call, CvArrayBody* body, uint16_t slot, int argc) {
  CvItem* const element = &body->items[slot - 1];
  CvItem* const result = &cv_stack.returnItem;  // NIL: the send cleared it
  if (argc == 0) {
    cvx::copyInto(result, element);
  } else {
    CvItem* value = call[2];
    if (CV_IS_BYREF(value)) value = cv_itemUnRef(value);
    if (CV_LIKELY(!CV_IS_COMPLEX(element) && !CV_IS_COMPLEX(value))) {
      cv_itemCopySimple(element, value);
    } else {
      // the new value is in place before the old one goes: it may lie inside it
      CvItem copy;
      copy.type = ITEM_NIL;
      cvx::copyInto(&copy, value);
      const CvItem old = *element;
      *element = copy;
      CvItem gone = old;
      cv_itemClear(&gone);
    }
    cvx::copyInto(result, value);
  }
  dropSend(call);
}

#ifdef CV_XPROFILE
// The measuring build's counts: translated opcodes run, and pairs run one after the
// other, written at the end of the process to the file CORVINA_XPROFILE names as lines
// "op NAME count" and "pair NAME NAME count".
uint64_t s_opCounts[CV_XOP_COUNT];
uint64_t s_pairCounts[CV_XOP_COUNT][CV_XOP_COUNT];
uint16_t s_lastOp = 0;
void writeProfile() {
  const char* path = std::getenv("CORVINA_XPROFILE");
  if (!path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  for (int i = 0; i < CV_XOP_COUNT; ++i)
    if (s_opCounts[i]) std::fprintf(f, "op %s %llu\n", cv_xopInfo[i].name, static_cast<unsigned long long>(s_opCounts[i]));
  for (int i = 0; i < CV_XOP_COUNT; ++i)
    for (int j = 0; j < CV_XOP_COUNT; ++j)
      if (s_pairCounts[i][j])
        std::fprintf(f, "pair %s %s %llu\n", cv_xopInfo[i].name, cv_xopInfo[j].name,
                     static_cast<unsigned long long>(s_pairCounts[i][j]));
  std::fclose(f);
}
inline void cv_xprofileCount(const CvXWord* ip) {
  static const bool registered = (std::atexit(writeProfile), true);
  (void)registered;
  const uint16_t op = ip[1].desc.op;
  ++s_opCounts[op];
  ++s_pairCounts[s_lastOp][op];
  s_lastOp = op;
}
#endif

// The in-line work of a family instruction (vm/xfast.h) chosen by its opcode, as its
// handler in the loop does it: its result, or -1 for the slow path.
template <CvXOp X>
CV_XHOT_WORK int inlineWork(const CvXWord* ip) {
  constexpr CvXOpInfo i = cv_xopInfo[X];
  constexpr CvXMode a = i.mode[0], b = i.mode[1], c = i.mode[2];
  if constexpr (i.family == CvXFamily::Binary) {
    return cvx::binary<i.opcode, a, b, i.dest>(ip);
  } else if constexpr (i.family == CvXFamily::ArrayPush) {
    return cvx::arrayPush<a, b, i.dest>(ip);
  } else if constexpr (i.family == CvXFamily::ArrayPop) {
    return cvx::arrayPop<a, b, c>(ip);
  } else if constexpr (i.family == CvXFamily::ForTest) {
    return cvx::forTest<a, b, c, i.dest>(ip);
  } else if constexpr (i.family == CvXFamily::Unary) {
    return cvx::unary<i.opcode, a, i.dest>(ip);
  } else if constexpr (i.family == CvXFamily::PopLocal) {
    cvx::popLocal<a>(ip);
    return 1;
  } else {
    static_assert(i.family == CvXFamily::Jump, "a family with in-line work");
    return cvx::condition<a>(ip);
  }
}
// Where a family instruction at ip goes on with its result r.
template <CvXOp X>
CV_XHOT_WORK const CvXWord* exitOf(const CvXWord* ip, int r) {
  constexpr CvXOpInfo i = cv_xopInfo[X];
  if constexpr (i.dest == CvXDest::F) {
    return r ? ip + i.words : ip[i.words - 1].to;
  } else if constexpr (i.dest == CvXDest::T) {
    return r ? ip[i.words - 1].to : ip + i.words;
  } else {
    return ip + i.words;
  }
}

void run(const CvXCode* code, CvSymbol* symbols);

}  // namespace

// ---------------------------------------------------------------- built-in calls

// The run-time library's functions that built-in calls stand for: weak, so that a
// program without that library links (and its calls then run as calls).
void CV_FUNC_LEN() __attribute__((weak));

CvFunc cv_xbuiltinNative(CvXBuiltin builtin) {
  switch (builtin) {
    case XB_LEN_PUSH: case XB_LEN_STORE: return CV_FUNC_LEN;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------- statics and state

CvItem* cv_vmStatics() { return &s_statics; }

void cv_vmResetState() {
  s_chunk = 0;
  s_activationNext = s_chunks[0];
  s_activationEnd = s_chunks[0] ? s_chunks[0] + kChunk : nullptr;
  cv_itemClear(&s_statics);
  cv_vm = CvVmState{};
}

// ---------------------------------------------------------------- requests

void cv_vmRequestQuit() { cv_vm.request = CV_REQ_QUIT; }
void cv_vmRequestEndProc() { cv_vm.request = CV_REQ_ENDPROC; }
uint16_t cv_vmRequestQuery() { return cv_vm.request; }
void cv_vmRequestReset() { cv_vm.request = 0; }
void cv_vmRequestRestore(uint16_t request) { cv_vm.request = request; }

void cv_vmRequestBreak(const CvItem* value) {
  if (cv_vm.sequenceBase != 0) {
    if (value) cv_itemCopy(cv_stackAt(cv_vm.sequenceBase - 4), cv_itemUnRef(const_cast<CvItem*>(value)));
    cv_vm.request = CV_REQ_BREAK;
  } else {
    cv_vm.request = CV_REQ_QUIT;
  }
}

bool cv_vmPopLogical() {
  CvItem* top = cv_stackFromTop(-1);
  if (CV_LIKELY(CV_IS_LOGICAL(top))) {
    const bool value = top->item.asLogical.value != 0;
    cv_stackDrop();
    return value;
  }
  const CvItem* args[] = {top};
  cv_vmErrorBase(CV_EG_ARG, 1066, nullptr, langText(50, "conditional"), 0, 1, args);
  return false;
}

// ---------------------------------------------------------------- entries

void cv_xlabelsInit() { run(nullptr, nullptr); }

void cv_vmExecuteFunction(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, const uint8_t** translation) {
  const CvXFunction function{pcode, length, symbols, translation};
  run(codeOf(&function), symbols);
}

void cv_vmExecute(const uint8_t* pcode, CvSymbol* symbols) {
  const std::unique_ptr<CvXCode> code(cv_xlatTranslate(pcode, 0, symbols, CvXLife::Once));
  run(code.get(), symbols);
}

void cv_vmRunBlock(CvBlockBody* body) {
  if (!body->xcode) {
    body->xcode = cv_xlatTranslate(body->code, 0, body->symbols, CvXLife::Transient);
    body->ownsXcode = true;
  }
  run(body->xcode, body->symbols);
}

// ---------------------------------------------------------------- the loop

namespace {

void run(const CvXCode* code, CvSymbol* symbols) {
  (void)symbols;  // code->symbols
  static const void* const labels[CV_XOP_COUNT + CV_XPAIR_COUNT + CV_XBUILTIN_COUNT] = {
#define CV_XOP(name, words, family, opcode, a, b, c, d) &&x_##name,
#include "vm/xops.def"
#undef CV_XOP
#define CV_XPAIR(a, b) &&x_##a##__##b,
#include "vm/xpairs.def"
#undef CV_XPAIR
      &&xb_LEN_PUSH, &&xb_LEN_STORE,
  };
  static_assert(CV_XBUILTIN_COUNT == 2, "a label for each built-in call");
  if (!code) {
    cv_xlabels = labels;
    return;
  }
  cv_cstackCheckCall();  // every nesting of the machine in itself comes through here

  Activation self;  // the function this loop was started for
  self.code = code;
  self.caller = nullptr;
  self.resume = nullptr;
  self.privatesBase = code->symbols ? cv_memvarPrivatesBase() : 0;
  // Sequences opened by this call end with it, also when it leaves through a RETURN
  // inside BEGIN SEQUENCE: the base is put back as it was on entry.
  self.entrySequenceBase = cv_vm.sequenceBase;
  self.canRecover = false;
  Activation* act = &self;  // the running function's
  const CvXWord* ip = code->start();

#define XOP(name) x_##name:
#ifdef CV_XPROFILE
#define DISPATCH()          \
  do {                      \
    cv_xprofileCount(ip);   \
    goto* ip->label;        \
  } while (0)
#else
#define DISPATCH() goto* ip->label
#endif
#define NEXT(w)                                    \
  do {                                             \
    ip += (w);                                     \
    if (CV_UNLIKELY(cv_vmAttention())) goto request;  \
    DISPATCH();                                    \
  } while (0)
// For an instruction that runs no program code (no error, no call, no block): nothing can
// have set a request since the last test, so there is none to look at.
#define QUIET(w)  \
  do {            \
    ip += (w);    \
    DISPATCH();   \
  } while (0)
// The exits of a family instruction: on (S, L, N), or by its condition (F, T); the
// target is its last word.
#define XEXIT_S(r, w) QUIET(w)
#define XEXIT_L(r, w) QUIET(w)
#define XEXIT_N(r, w) QUIET(w)
#define XEXIT_F(r, w)                          \
  do {                                         \
    ip = (r) ? ip + (w) : ip[(w) - 1].to;      \
    DISPATCH();                                \
  } while (0)
#define XEXIT_T(r, w)                          \
  do {                                         \
    ip = (r) ? ip[(w) - 1].to : ip + (w);      \
    DISPATCH();                                \
  } while (0)
#define ENTER(callee, words)                          \
  do {                                                \
    const Resume r_ = enterCall(ip, callee, act, words); \
    ip = r_.ip;                                       \
    act = r_.act;                                     \
    DISPATCH();                                       \
  } while (0)

  DISPATCH();

  // ---- the families (vm/xops.def) ----
#define XH_Plain(name, words, opcode, a, b, c, d)
#define XH_Call(name, words, opcode, a, b, c, d)
// The families run out of line (vm/xfamily.h).
#define XH_OUT(name)                                              \
  x_##name : {                                                    \
    const uintptr_t n_ = cv_x_##name(ip);                         \
    ip = reinterpret_cast<const CvXWord*>(n_ & ~uintptr_t{1});    \
    if (CV_UNLIKELY(n_ & 1) && cv_vmAttention()) goto request;       \
    DISPATCH();                                                   \
  }
#define XH_OUT7(name, words, opcode, a, b, c, d) XH_OUT(name)
// The hot ones (vm/xhot.def) in line.
#define XH_IN_Binary(name, words, opcode, a, b, c, d)                                   \
  x_##name : {                                                                          \
    const int r_ = cvx::binary<opcode, CvXMode::a, CvXMode::b, CvXDest::d>(ip);         \
    if (CV_LIKELY(r_ >= 0)) XEXIT_##d(r_, words);                                       \
    goto slow;                                                                          \
  }
#define XH_IN_ArrayPush(name, words, opcode, a, b, c, d)                                \
  x_##name : {                                                                          \
    const int r_ = cvx::arrayPush<CvXMode::a, CvXMode::b, CvXDest::d>(ip);             \
    if (CV_LIKELY(r_ >= 0)) XEXIT_##d(r_, words);                                       \
    goto slow;                                                                          \
  }
#define XH_IN_ArrayPop(name, words, opcode, a, b, c, d)                                 \
  x_##name : {                                                                          \
    const int r_ = cvx::arrayPop<CvXMode::a, CvXMode::b, CvXMode::c>(ip);              \
    if (CV_LIKELY(r_ >= 0)) QUIET(words);                                               \
    goto slow;                                                                          \
  }
#define XH_IN_ForTest(name, words, opcode, a, b, c, d)                                  \
  x_##name : {                                                                          \
    const int r_ = cvx::forTest<CvXMode::a, CvXMode::b, CvXMode::c, CvXDest::d>(ip);     \
    if (CV_LIKELY(r_ >= 0)) XEXIT_##d(r_, words);                                       \
    goto slow;                                                                          \
  }
#define XH_IN_Unary(name, words, opcode, a, b, c, d)                                    \
  x_##name : {                                                                          \
    const int r_ = cvx::unary<opcode, CvXMode::a, CvXDest::d>(ip);                     \
    if (CV_LIKELY(r_ >= 0)) QUIET(words);                                               \
    goto slow;                                                                          \
  }
#define XH_Binary(name, words, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_HOT(name))(XH_IN_Binary, XH_OUT7)(name, words, opcode, a, b, c, d)
#define XH_ArrayPush(name, words, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_HOT(name))(XH_IN_ArrayPush, XH_OUT7)(name, words, opcode, a, b, c, d)
#define XH_ArrayPop(name, words, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_HOT(name))(XH_IN_ArrayPop, XH_OUT7)(name, words, opcode, a, b, c, d)
#define XH_ForTest(name, words, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_HOT(name))(XH_IN_ForTest, XH_OUT7)(name, words, opcode, a, b, c, d)
#define XH_Unary(name, words, opcode, a, b, c, d) \
  CV_XIF(CV_XIS_HOT(name))(XH_IN_Unary, XH_OUT7)(name, words, opcode, a, b, c, d)
#define XH_PopLocal(name, words, opcode, a, b, c, d) \
  x_##name : cvx::popLocal<CvXMode::a>(ip);          \
  QUIET(words);
#define XH_RetValue(name, words, opcode, a, b, c, d) \
  x_##name : cvx::retValue<CvXMode::a>(ip);          \
  QUIET(words);
#define XH_Return(name, words, opcode, a, b, c, d) \
  x_##name : cvx::retValue<CvXMode::a>(ip);        \
  goto leave;
#define XH_Jump(name, words, opcode, a, b, c, d)                  \
  x_##name : {                                                    \
    const int r_ = cvx::condition<CvXMode::a>(ip);                \
    if (CV_LIKELY(r_ >= 0)) XEXIT_##d(r_, words);                 \
    goto slow;                                                    \
  }
#define XH_Message(name, words, opcode, a, b, c, d)                           \
  x_##name : {                                                                \
    if (CvXMode::a == CvXMode::S) {                                           \
      message(ip[3].symbol);                                                  \
    } else {                                                                  \
      messageTo(cv_stack.base[ip[2].n], ip[3].symbol);                         \
    }                                                                         \
    QUIET(words);                                                             \
  }
#define CV_XOP(name, words, family, opcode, a, b, c, d) XH_##family(name, words, opcode, a, b, c, d)
#include "vm/xops.def"
#undef CV_XOP

  // ---- the pairs (vm/xpairs.def): the first's work, then the second's ----
  // The first falls through (its exit is QUIET); when its work takes the slow path, the
  // slow path runs it alone and the second then runs by itself.
#define CV_XPAIR(a, b)                                                         \
  x_##a##__##b : {                                                             \
    if (CV_UNLIKELY(inlineWork<XO_##a>(ip) < 0)) goto slow;                    \
    ip += cv_xopInfo[XO_##a].words;                                            \
    const int r_ = inlineWork<XO_##b>(ip);                                     \
    if (CV_UNLIKELY(r_ < 0)) goto slow;                                        \
    ip = exitOf<XO_##b>(ip, r_);                                               \
    DISPATCH();                                                                \
  }
#include "vm/xpairs.def"
#undef CV_XPAIR

slow:
  ip = cv_xSlow(ip);
  if (CV_UNLIKELY(cv_vmAttention())) goto request;
  DISPATCH();

  // ---- operators with no family ----
  XOP(AND) cv_opAnd(); NEXT(2);
  XOP(OR) cv_opOr(); NEXT(2);
  XOP(POWER) cv_opPower(); NEXT(2);
  XOP(ARRAYDIM) cv_vmArrayDim(static_cast<uint16_t>(ip[2].n)); NEXT(3);
  XOP(ARRAYGEN) cv_vmArrayGen(static_cast<uint16_t>(ip[2].n)); NEXT(3);

  // ---- ends ----
  XOP(ENDBLOCK) {
    CvItem* top = cv_stackFromTop(-1);
    CvItem* result = &cv_stack.returnItem;
    if (CV_UNLIKELY(CV_IS_COMPLEX(result))) cv_itemClearSlow(result);
    *result = *top;
    top->type = ITEM_NIL;
    --cv_stack.top;
    // The privates base goes back to what it was when the block started, so the
    // function that evaluated the block releases its own privates when it ends.
    // Privates the block made stay: they belong to that function, as before.
    if (act->code->symbols) {
      cv_memvarPrivatesBase();                       // nothing lies above the base now...
      cv_memvarSetPrivatesBase(act->privatesBase);  // ...so this only restores it
    }
    cv_vm.sequenceBase = act->entrySequenceBase;
    if (act->caller) {
      const Resume r = leaveCall(act);
      ip = r.ip;
      act = r.act;
      if (CV_UNLIKELY(cv_vmAttention())) goto request;
      DISPATCH();
    }
    return;
  }
  XOP(ENDPROC) goto leave;
  XOP(BAD) badOpcode();

  // ---- constants ----
  XOP(PUSHNIL) (*cv_stack.top)->type = ITEM_NIL; cv_stackPush(); QUIET(2);
  XOP(PUSHK) cvx::constInto(*cv_stack.top, ip[2].item); cv_stackPush(); QUIET(3);
  XOP(PUSHDOUBLE) {
    const uint8_t* pc = ip[2].pcode;
    cv_itemPutNDConst(*cv_stack.top, cv_pcDouble(pc + 1), pc[9], pc[10]);
    cv_stackPush();
    QUIET(3);
  }

  // ---- frames, locals, statics ----
  XOP(FRAME) frame(static_cast<int>(ip[2].n), static_cast<int>(ip[3].n)); QUIET(4);
  XOP(SFRAME) cv_stack.statics = static_cast<int32_t>(ip[2].symbol->value.staticsBase); QUIET(3);
  XOP(STATICS) statics(ip[2].symbol, ip[3].n); NEXT(4);
  XOP(PUSHLOCAL) pushCopyOf(cv_stack.base[ip[2].n]); QUIET(3);
  XOP(PUSHDETACHED) pushCopyOf(detached(ip[2].n)); QUIET(3);
  XOP(POPDETACHED) {
    CvItem* dest = detached(ip[2].n);
    if (CV_IS_BYREF(dest)) dest = cv_itemUnRef(dest);
    popInto(dest);
    QUIET(3);
  }
  XOP(PUSHLOCALREF) pushLocalRef(static_cast<int>(ip[2].n)); QUIET(3);
  XOP(PUSHSTATIC) pushStatic(ip[2].n); NEXT(3);
  XOP(POPSTATIC) popStatic(ip[2].n); NEXT(3);
  XOP(PUSHSTATICREF) pushStaticRef(ip[2].n); NEXT(3);

  // ---- stack ----
  XOP(POP) cv_stackPop(); QUIET(2);
  XOP(DUPLICATE) pushCopyOf(cv_stackFromTop(-1)); QUIET(2);
  XOP(DUPLTWO) {
    pushCopyOf(cv_stackFromTop(-2));
    pushCopyOf(cv_stackFromTop(-2));
    NEXT(2);
  }

  // ---- jumps ----
  XOP(JUMP) ip = ip[2].to; DISPATCH();

  // ---- calls and messages ----
  XOP(PUSHSYM) cv_stackPushSymbol(ip[2].symbol); QUIET(3);
  XOP(PUSHFUNC) {
    cv_stackRoomFor(2);
    putSymbol(*cv_stack.top, ip[2].symbol);
    ++cv_stack.top;
    (*cv_stack.top)->type = ITEM_NIL;
    ++cv_stack.top;
    QUIET(3);
  }
  // ---- built-in calls (CvXBuiltin): PUSHFUNC, PUSHLOCAL n, FUNCTION[_L] 1 ----
  xb_LEN_PUSH:
  xb_LEN_STORE: {
    // LEN( local ): a string's or an array's length, as CV_FUNC_LEN returns it (a long of
    // width 10). Any other argument, or a watched call, runs the call.
    const CvItem* arg = cv_stack.base[ip[5].n];
    if (CV_UNLIKELY(CV_IS_BYREF(arg))) arg = cv_itemUnRef(const_cast<CvItem*>(arg));
    uint32_t length;
    if (CV_IS_STRING(arg)) {
      length = arg->item.asString.length;
    } else if (arg->type == ITEM_ARRAY) {
      length = cv_arrayLen(arg);
    } else {
      goto* labels[XO_PUSHFUNC];
    }
    if (CV_UNLIKELY(length > INT32_MAX || (cv_vm.callWatch | cv_vm.argLevel) || cv_hooks.pollKeyboard != nullptr ||
                    cv_vmFunctionOf(ip[2].symbol) != cv_xbuiltinNative(XB_LEN_PUSH))) {
      goto* labels[XO_PUSHFUNC];
    }
    clearReturnItem();
    CvItem* const result = &cv_stack.returnItem;
    result->type = ITEM_LONG;
    result->item.asLong.length = 10;
    result->item.asLong.value = static_cast<int32_t>(length);
    if (ip[7].desc.op == XO_FUNCTION_L) {
      CvItem* dest = cv_stack.base[ip[11].n];
      if (CV_UNLIKELY(CV_IS_BYREF(dest))) dest = cv_itemUnRef(dest);
      if (CV_UNLIKELY(CV_IS_COMPLEX(dest))) cv_itemClearSlow(dest);
      *dest = *result;
    } else {
      cv_stackRoomFor(1);
      **cv_stack.top = *result;
      ++cv_stack.top;
    }
    QUIET(12);
  }
  XOP(MPUSHSYM) cv_stackPushSymbol(dynSymbol(ip[2].n)); NEXT(3);
  XOP(MMESSAGE) message(dynSymbol(ip[2].n)); NEXT(3);
  XOP(FUNCTION)
  XOP(FUNCTION_L)
  XOP(FUNCTION_N)
  XOP(DO) {
    // cv_vmDo's call: a compiled function runs in this loop, a native one in its frame;
    // the rare conditions it watches take its own road.
    const int argc = static_cast<int>(ip[2].n);
    if (ip[1].desc.op != XO_DO) clearReturnItem();
    if (CV_LIKELY(!(cv_vm.callWatch | cv_vm.argLevel))) {
      CvItem** const call = cv_stack.top - (argc + 2);
      if (CV_LIKELY(call >= cv_stack.items) && CV_LIKELY((*call)->type == ITEM_SYMBOL) &&
          CV_LIKELY(call[1]->type == ITEM_NIL)) {
        if (const CvFunc function = cv_vmFunctionOf((*call)->item.asSymbol.value)) {
          if (function == CV_FUNC_EVAL && argc >= 1) {
            const CvItem* block = call[2];
            if (CV_IS_BYREF(block)) block = cv_itemUnRef(const_cast<CvItem*>(block));
            if (block->type == ITEM_BLOCK) {
              if (CV_UNLIKELY(cv_hooks.pollKeyboard != nullptr)) cv_hooks.pollKeyboard();
              const Resume r = enterEval(ip, act);
              ip = r.ip;
              act = r.act;
              DISPATCH();
            }
          }
          if (CV_UNLIKELY(cv_hooks.pollKeyboard != nullptr)) cv_hooks.pollKeyboard();
          if (const CvXFunction* callee = calleeOf(ip, function)) ENTER(callee, 6);
          callNativeAt(call, function, static_cast<uint16_t>(argc));
          goto call_done;
        }
      }
    }
    cv_vmDo(static_cast<uint16_t>(argc));
    goto call_done;
  }
  XOP(SEND)
  XOP(SEND_L)
  XOP(SEND_N) {
    // cv_vmSend's common case: a message to an object. The site keeps what the message
    // meant for the class it went to last, under the class layer's table generation: a
    // data member read or written in place (as cv_hooks.sendInPlace answers it), or a
    // compiled method, run in this loop. Anything else asks the class layer, which
    // answers a data member in place or names the method.
    const int argc = static_cast<int>(ip[2].n);
    clearReturnItem();
    if (CV_LIKELY(!cv_vmSendIsRare()) && CV_LIKELY(cv_hooks.sendInPlace != nullptr)) {
      CvItem** const call = cv_stack.top - (argc + 2);
      const CvItem* const self = call[1];
      CvArrayBody* const body = self->type == ITEM_ARRAY ? self->item.asArray.value : nullptr;
      CvSymbol* const message = (*call)->item.asSymbol.value;
      if (body && message == ip[6].symbol && body->classHandle == ip[7].send.classHandle &&
          *cv_hooks.classGeneration == ip[7].send.generation && !body->castFrom) {
        const uint16_t slot = ip[7].send.slot;
        if (slot == 0) ENTER(ip[4].callee, 8);
        if (slot <= body->length) {
          sendData(call, body, slot, argc);
          goto send_done;
        }
      }
      CvFunc method = nullptr;
      remember(ip, call, argc);
      if (cv_hooks.sendInPlace(static_cast<uint16_t>(argc), &method)) goto send_done;
      if (method) {
        if (const CvXFunction* callee = calleeOf(ip, method)) {
          rememberMethod(ip, call);
          ENTER(callee, 8);
        }
        callNative(method, static_cast<uint16_t>(argc));
        goto send_done;
      }
    }
    cv_vmSend(static_cast<uint16_t>(argc));
    goto send_done;
  }
send_done: {
    const intptr_t after = ip[5].n;
    ip += 8;
    if (CV_UNLIKELY(afterCall(after) || cv_vm.service)) goto request;
    DISPATCH();
  }
call_done: {
    const intptr_t after = ip[5].n;
    ip += 6;
    if (CV_UNLIKELY(afterCall(after) || cv_vm.service)) goto request;
    DISPATCH();
  }
  XOP(FUNCPTR) funcPtr(); NEXT(2);

  // ---- blocks ----
  XOP(PUSHBLOCK) {
    const uint8_t* pc = ip[2].pcode;
    const uint16_t count = cv_pcU16(pc + 5);
    CvBlockBody* body = cv_blockNew(pc + 7 + 2 * count, count, pc + 7, act->code->symbols);
    if (act->code->forever) body->xcode = ip[3].code;
    cv_blockPush(body, cv_pcU16(pc + 3));
    NEXT(4);
  }
  XOP(PUSHBLOCKSHORT) {
    CvBlockBody* body = cv_blockNew(ip[2].pcode + 2, 0, nullptr, act->code->symbols);
    if (act->code->forever) body->xcode = ip[3].code;
    cv_blockPush(body, 0);
    NEXT(4);
  }
  XOP(MPUSHBLOCK) {
    const uint8_t* pc = ip[2].pcode;
    const uint16_t size = cv_pcU16(pc + 1);
    cv_blockPush(cv_blockNewMacro(pc + 5, size > 5 ? size - 5u : 0u), cv_pcU16(pc + 3));
    NEXT(3);
  }

  // ---- sequences ----
  XOP(SEQBEGIN) seqBegin(ip[2].n, &act->canRecover); NEXT(3);
  XOP(SEQEND) {
    seqClose(&act->canRecover);
    cv_stackPop();  // the break-value slot
    ip = ip[2].to;
    if (CV_UNLIKELY(cv_vmAttention())) goto request;
    DISPATCH();
  }
  XOP(SEQRECOVER) seqClose(&act->canRecover); NEXT(2);

  // ---- memory variables, fields, aliases ----
  // Values are read into a slot pushed first, so an error handler that runs during the
  // read finds the slot below its own frame.
  XOP(PUSHMEMVAR) cv_stackPushNil(); cv_memvarGetValue(cv_stackFromTop(-1), ip[2].symbol); NEXT(3);
  XOP(MPUSHMEMVAR) cv_stackPushNil(); cv_memvarGetValue(cv_stackFromTop(-1), dynSymbol(ip[2].n)); NEXT(3);
  XOP(PUSHMEMVARREF) cv_stackPushNil(); cv_memvarGetRefer(cv_stackFromTop(-1), ip[2].symbol); NEXT(3);
  XOP(MPUSHMEMVARREF) cv_stackPushNil(); cv_memvarGetRefer(cv_stackFromTop(-1), dynSymbol(ip[2].n)); NEXT(3);
  XOP(POPMEMVAR) cv_memvarSetValue(ip[2].symbol, cv_stackFromTop(-1)); cv_stackPop(); NEXT(3);
  XOP(MPOPMEMVAR) cv_memvarSetValue(dynSymbol(ip[2].n), cv_stackFromTop(-1)); cv_stackPop(); NEXT(3);
  XOP(PARAMETER) {
    const intptr_t n = ip[3].n;
    const CvItem* frameItem = *cv_stack.base;
    const CvItem* value = nullptr;
    if (n >= 1 && n <= frameItem->item.asSymbol.paramcnt) value = cv_stack.base[n + 1];
    cv_memvarNewParameter(ip[2].symbol, value);
    NEXT(4);
  }
  XOP(PUSHVARIABLE) cv_vmPushVariable(ip[2].symbol); NEXT(3);
  XOP(MPUSHVARIABLE) cv_vmPushVariable(dynSymbol(ip[2].n)); NEXT(3);
  XOP(POPVARIABLE) cv_vmPopVariable(ip[2].symbol); NEXT(3);
  XOP(PUSHFIELD) cv_vmPushField(ip[2].symbol); NEXT(3);
  XOP(MPUSHFIELD) cv_vmPushField(dynSymbol(ip[2].n)); NEXT(3);
  XOP(POPFIELD) cv_vmPopField(ip[2].symbol); NEXT(3);
  XOP(MPOPFIELD) cv_vmPopField(dynSymbol(ip[2].n)); NEXT(3);
  XOP(PUSHALIAS) cv_vmPushAlias(); NEXT(2);
  XOP(POPALIAS) cv_vmPopAlias(); NEXT(2);
  XOP(SWAPALIAS) cv_vmSwapAlias(); NEXT(2);
  XOP(PUSHALIASEDFIELD) cv_vmPushAliasedField(ip[2].symbol); NEXT(3);
  XOP(MPUSHALIASEDFIELD) cv_vmPushAliasedField(dynSymbol(ip[2].n)); NEXT(3);
  XOP(POPALIASEDFIELD) cv_vmPopAliasedField(ip[2].symbol); NEXT(3);
  XOP(MPOPALIASEDFIELD) cv_vmPopAliasedField(dynSymbol(ip[2].n)); NEXT(3);
  XOP(PUSHALIASEDVAR) cv_vmPushAliasedVar(ip[2].symbol); NEXT(3);
  XOP(MPUSHALIASEDVAR) cv_vmPushAliasedVar(dynSymbol(ip[2].n)); NEXT(3);
  XOP(POPALIASEDVAR) cv_vmPopAliasedVar(ip[2].symbol); NEXT(3);
  XOP(MPOPALIASEDVAR) cv_vmPopAliasedVar(dynSymbol(ip[2].n)); NEXT(3);

  // ---- macros ----
  XOP(MACROPOP) cv_vmMacroRun(OP_MACROPOP, static_cast<uint8_t>(ip[2].n)); NEXT(3);
  XOP(MACROPOPALIASED) cv_vmMacroRun(OP_MACROPOPALIASED, static_cast<uint8_t>(ip[2].n)); NEXT(3);
  XOP(MACROPUSH) cv_vmMacroRun(OP_MACROPUSH, static_cast<uint8_t>(ip[2].n)); NEXT(3);
  XOP(MACROPUSHPARE) cv_vmMacroRun(OP_MACROPUSHPARE, static_cast<uint8_t>(ip[2].n)); NEXT(3);
  XOP(MACROPUSHALIASED) cv_vmMacroRun(OP_MACROPUSHALIASED, static_cast<uint8_t>(ip[2].n)); NEXT(3);
  XOP(MACROSYMBOL) cv_vmMacroRun(OP_MACROSYMBOL, 0); NEXT(2);
  XOP(MACROTEXT) cv_vmMacroRun(OP_MACROTEXT, 0); NEXT(2);
  XOP(MACROPUSHARG) {
    const uint32_t values = cv_vmMacroRun(OP_MACROPUSHARG, static_cast<uint8_t>(ip[2].n));
    cv_vmMacroPushArg(values, ip[3].pcode, act->code->symbols);
    NEXT(4);
  }
  XOP(MACROPUSHLIST) cv_vmMacroPushList(cv_vmMacroRun(OP_MACROPUSHLIST, static_cast<uint8_t>(ip[2].n))); NEXT(3);
  XOP(MACROPUSHINDEX) {
    const bool skip = cv_vmMacroPushIndex(cv_vmMacroRun(OP_MACROPUSHINDEX, static_cast<uint8_t>(ip[2].n)));
    ip = skip ? ip[3].to : ip + 4;
    if (CV_UNLIKELY(cv_vmAttention())) goto request;
    DISPATCH();
  }
  XOP(MACROLIST) cv_vmMacroList(); NEXT(2);
  XOP(MACROLISTEND) cv_vmMacroListEnd(); NEXT(2);

  // ---- lines and the debugger ----
  XOP(LINE) {
    const uint16_t line = static_cast<uint16_t>(ip[2].n);
    (*cv_stack.base)->item.asSymbol.lineno = line;
    if (CV_UNLIKELY(cv_vm.debugging && cv_vm.showLines)) {
      cv_vmDebugLine(line);
      NEXT(3);
    }
    QUIET(3);
  }
  XOP(LOCALNAME) {
    const uint8_t* pc = ip[2].pcode;
    cv_vmDebugLocalName(cv_pcU16(pc + 1), reinterpret_cast<const char*>(pc + 3));
    NEXT(3);
  }
  XOP(STATICNAME) {
    const uint8_t* pc = ip[2].pcode;
    cv_vmDebugStaticName(pc[1], cv_pcU16(pc + 2), reinterpret_cast<const char*>(pc + 4));
    NEXT(3);
  }
  XOP(MODULENAME) cv_vmDebugModuleName(reinterpret_cast<const char*>(ip[2].pcode + 1)); NEXT(3);

request:
  switch (cv_vm.request) {
    case CV_REQ_BREAK:
      if (act->canRecover) {
        const int32_t base = cv_vm.sequenceBase;
        cv_stackTrimTo(base);
        ip = act->code->at(static_cast<uint32_t>(cv_stackAt(base - 3)->item.asLong.value));
        cv_vm.request = 0;
        DISPATCH();
      }
      goto leave;
    case CV_REQ_QUIT:
      goto leave;
    case CV_REQ_ENDPROC:
      cv_vm.request = 0;
      goto leave;
    default:
      // No request: a service asked for between two instructions.
      if (cv_vm.service & CV_SERVICE_COLLECT) cv_gcSafePoint();
      DISPATCH();
  }

leave:
  if (act->code->symbols) cv_memvarSetPrivatesBase(act->privatesBase);
  cv_vm.sequenceBase = act->entrySequenceBase;
  if (act->caller) {
    // A callee run in this loop ends: cv_vmDo's epilogue, then the caller goes on after
    // its call. The activation is given back first: clearing the callee's slots may run
    // code that calls in a loop and takes it again.
    const Resume r = leaveCall(act);
    ip = r.ip;
    act = r.act;
    if (CV_UNLIKELY(cv_vmAttention())) goto request;
    DISPATCH();
  }

#undef XOP
#undef DISPATCH
#undef NEXT
#undef QUIET
#undef ENTER
}

}  // namespace
