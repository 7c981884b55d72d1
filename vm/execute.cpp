// The interpreter loop (cv_vmExecute), the statics array, the action requests and the
// sequence instructions.
//
// Dispatch: with GCC and Clang every handler ends by jumping through a dense 256-entry
// table of label addresses (computed goto), indexed by the next opcode byte; opcodes
// above 124 land on the fatal 9014 handler. Other compilers get a switch in a loop from
// the same handler text. Constants, jumps, local access, symbol pushes and calls are
// handled in line, and so are the common cases of the operators (whole numbers, plain
// numbers with a double) and of element access (a plain array, a whole index, an
// element that owns nothing); the rest calls out to the operator functions
// (vm/operators.h) and the slow paths of vm/vmstate.h.
//
// After every instruction that can run program code (a call, an error handler, a
// block) the action request is tested; an instruction that runs none cannot have set
// one and dispatches at once (QUIET). A break request is taken here when this call
// opened the innermost active sequence (its can-recover flag); otherwise the call
// leaves and its caller's loop sees the request.
//
// Sequence envelope, four stack items pushed by OP_SEQBEGIN, lowest first:
//   base - 4  the break value (NIL until BREAK supplies one)
//   base - 3  long: recover address, offset from the start of this call's pcode
//   base - 2  long: the previous sequence base
//   base - 1  logical: this call's previous can-recover flag
// where base is the sequence base (cv_vm.sequenceBase) while the sequence is active.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vm/block.h"
#include "vm/cstack.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/memvar.h"
#include "vm/operators.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"
#include "vm/vmstate.h"
#include "vm/array.h"
#include "vm/fused.h"
#include "vm/fused_leaf.h"
#include "vm/hooks.h"
#include "vm/lang.h"
#include "vm/xlat.h"

#if defined(__GNUC__) || defined(__clang__)
#define CV_COMPUTED_GOTO 1
#define CV_LIKELY(x) __builtin_expect(!!(x), 1)
#define CV_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define CV_HOT inline __attribute__((always_inline))
#else
#define CV_LIKELY(x) (x)
#define CV_UNLIKELY(x) (x)
#define CV_HOT inline
#endif

CvVmState cv_vm{};

namespace {

CvItem s_statics{};  // the program's statics array; NIL until the first OP_STATICS

// The table of label addresses relies on opcodes.def listing the codes 0..124 in order.
constexpr int kDefOrder[] = {
#define CV_OPCODE(code, name, layout) code,
#include "vm/opcodes.def"
#undef CV_OPCODE
};
constexpr bool denseInOrder() {
  if (sizeof kDefOrder / sizeof kDefOrder[0] != CV_OPCODE_COUNT) return false;
  for (int i = 0; i < CV_OPCODE_COUNT; ++i)
    if (kDefOrder[i] != i) return false;
  return true;
}
static_assert(denseInOrder(), "vm/opcodes.def must list the opcodes 0..124 in order");

// ---------------------------------------------------------------- in-line helpers

CV_HOT void pushInteger(int32_t value) {
  CvItem* top = *cv_stack.top;
  top->type = ITEM_INTEGER;
  top->item.asInteger.length = 10;
  top->item.asInteger.value = value;
  cv_stackPush();
}

CV_HOT void pushLogical(bool value) {
  CvItem* top = *cv_stack.top;
  top->type = ITEM_LOGICAL;
  top->item.asLogical.value = value ? 1 : 0;
  cv_stackPush();
}

// Pushes a copy of the item, following a reference to the item it designates.
CV_HOT void pushCopyOf(CvItem* source) {
  if (CV_IS_BYREF(source)) source = cv_itemUnRef(source);
  CvItem* top = *cv_stack.top;
  if (CV_IS_COMPLEX(source)) {
    if (source->type == ITEM_ARRAY && source->item.asArray.value) {
      *top = *source;  // objects and arrays: one more holder of the shared body
      ++source->item.asArray.value->holders;
    } else if (source->type == ITEM_BLOCK) {
      *top = *source;  // a block: one more reference to its body
      ++source->item.asBlock.value->references;
    } else {
      cv_itemCopy(top, source);
    }
  } else {
    cv_itemCopySimple(top, source);
  }
  cv_stackPush();
}

// Local n of the running frame: n >= 0 a frame slot, n < 0 detached local -n of the
// block being evaluated (the frame's self item).
CV_HOT CvItem* localItem(int n) {
  if (n >= 0) return cv_stack.base[n + 1];
  return cv_blockLocal(cv_stackSelf(), -n);
}

// Moves the top value into dest (whose old content is released) and drops the slot.
CV_HOT void popInto(CvItem* dest) {
  CvItem* value = cv_stackFromTop(-1);
  if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
  cv_itemCopySimple(dest, value);
  value->type = ITEM_NIL;
  --cv_stack.top;
}

CV_HOT void popLocal(int n) {
  CvItem* dest = localItem(n);
  if (CV_IS_BYREF(dest)) dest = cv_itemUnRef(dest);
  popInto(dest);
}

// The condition of a conditional jump when it is a logical; other values take
// cv_vmPopLogical's error path.
CV_HOT bool logicalOnTop() {
  return cv_stack.top > cv_stack.items && cv_stack.top[-1]->type == ITEM_LOGICAL;
}
CV_HOT bool popLogicalOnTop() {
  CvItem* top = cv_stack.top[-1];
  top->type = ITEM_NIL;
  --cv_stack.top;
  return top->item.asLogical.value != 0;
}

CV_HOT void pushLocalRef(int n) {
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
inline CvItem* staticItem(uint16_t n) {
  if (!CV_IS_ARRAY(&s_statics)) return nullptr;
  const int64_t index = static_cast<int64_t>(cv_stack.statics) + n - 1;
  CvArrayBody* body = s_statics.item.asArray.value;
  if (index < 0 || index >= body->length) return nullptr;
  return &body->items[index];
}

void pushStatic(uint16_t n) {
  CvItem* item = staticItem(n);
  if (item) {
    pushCopyOf(item);
  } else {
    cv_stackPushNil();
  }
}

void popStatic(uint16_t n) {
  CvItem* item = staticItem(n);
  CvItem* value = cv_stackFromTop(-1);
  if (item) {
    if (CV_IS_BYREF(item)) item = cv_itemUnRef(item);
    cv_itemMove(item, value);
  }
  cv_stackPop();
}

void pushStaticRef(uint16_t n) {
  const int32_t index = cv_stack.statics + n - 1;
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
void statics(CvSymbol* symbol, uint16_t count) {
  intptr_t base = 0;
  if (!CV_IS_ARRAY(&s_statics)) {
    cv_arrayNew(&s_statics, count);
  } else {
    base = s_statics.item.asArray.value->length;
    cv_arraySize(&s_statics, static_cast<uint32_t>(base) + count);
  }
  symbol->value.staticsBase = base;
  cv_vm.lastStaticsCount = count;
}

// OP_FRAME: extra arguments become the first locals (cleared); missing slots are NIL.
void frame(uint8_t locals, uint8_t params) {
  const CvItem* symbol = *cv_stack.base;
  const int args = symbol->item.asSymbol.paramcnt;
  for (int i = params; i < args; ++i) cv_itemClear(cv_stack.base[2 + i]);
  int have = static_cast<int>(cv_stack.top - cv_stack.base) - 2;
  const int want = locals + params;
  while (have < want) {
    (*cv_stack.top)->type = ITEM_NIL;
    cv_stackPush();
    ++have;
  }
}

// OP_MESSAGE: the object on top moves up one slot and the message symbol takes its
// place below it (slots are pointers, so the two are swapped without copying).
CV_HOT void message(CvSymbol* symbol) {
  CvItem** top = cv_stack.top;
  if (top == cv_stack.items) cv_stackUnderflow();
  CvItem* object = top[-1];
  top[-1] = top[0];
  top[0] = object;
  CvItem* item = top[-1];
  item->type = ITEM_SYMBOL;
  item->item.asSymbol.value = symbol;
  item->item.asSymbol.stackbase = cv_stackTopIndex() - 1;
  item->item.asSymbol.lineno = 0;
  item->item.asSymbol.paramcnt = 0;
  // cv_stackPush sets the new free slot to NIL; the object now sits in the old one.
  if (static_cast<uint32_t>(cv_stack.top - cv_stack.items) >= cv_stack.allocated - 1) cv_stackGrow();
  ++cv_stack.top;
  (*cv_stack.top)->type = ITEM_NIL;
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

// OP_FORTEST: counter, end, step -> logical. A step of 0 counts as a positive step.
// An operand that is not a number raises 1/1073; a numeric substitute takes its place.
// Without one, or with a substitute that is no number either (asking again would never
// end when the handler always answers the same), the operands still on the stack are
// dropped and the test answers .F., so the loop ends and the stack stays balanced.
void forTestSlow() {
  double value[3];  // step, end, counter: the order in which they come off the stack
  for (int i = 0; i < 3; ++i) {
    CvItem* top = cv_stackFromTop(-1);
    if (!CV_IS_NUMERIC(top)) {
      const CvItem* args[] = {top};
      CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_ARG, 1073, nullptr, "<", 1, args);
      const bool usable = substitute && CV_IS_NUMERIC(substitute);
      if (usable) cv_itemMove(top, substitute);
      if (substitute) cv_itemRelease(substitute);
      if (!usable) {
        for (int left = i; left < 3; ++left) cv_stackPop();
        pushLogical(false);
        return;
      }
    }
    value[i] = cv_vmPopNumber();
  }
  const double step = value[0], end = value[1], counter = value[2];
  pushLogical(step >= 0 ? counter <= end : counter >= end);
}

inline bool isWhole(const CvItem* p) { return p->type == ITEM_INTEGER || p->type == ITEM_LONG; }

// The common case, three whole numbers, compared without going through doubles.
CV_HOT bool forTestWhole() {
  if (cv_stack.top - cv_stack.items >= 3) {
    CvItem* step = cv_stack.top[-1];
    CvItem* end = cv_stack.top[-2];
    CvItem* counter = cv_stack.top[-3];
    if (isWhole(step) && isWhole(end) && isWhole(counter)) {
      const int32_t c = counter->item.asInteger.value, e = end->item.asInteger.value;
      const bool result = step->item.asInteger.value >= 0 ? c <= e : c >= e;
      step->type = end->type = ITEM_NIL;
      cv_stack.top -= 2;
      counter->type = ITEM_LOGICAL;
      counter->item.asLogical.value = result ? 1 : 0;
      return true;
    }
  }
  return false;
}

// ---- whole-number fast paths of the operators ----
// The two top items when both are integer or long (each operator's first case), else
// none: the operator function then does everything, its stack checks included.
CV_HOT bool topTwoWhole(CvItem*& left, CvItem*& right) {
  CvItem** top = cv_stack.top;
  if (CV_UNLIKELY(top - cv_stack.items < 2)) return false;
  left = top[-2];
  right = top[-1];
  return cv_opBothWhole(left, right);
}

// The right operand (a number) leaves; the left slot takes the result.
CV_HOT void dropRight(CvItem* right) {
  right->type = ITEM_NIL;
  --cv_stack.top;
}

// cv_opPutWhole for a destination that holds a number.
CV_HOT void putWhole(CvItem* dest, int64_t value) {
  if (value >= -32768 && value <= 32767) {
    dest->type = ITEM_INTEGER;
    dest->item.asInteger.length = 10;
    dest->item.asInteger.value = static_cast<int32_t>(value);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    dest->type = ITEM_LONG;
    dest->item.asLong.length = 10;
    dest->item.asLong.value = static_cast<int32_t>(value);
  } else {
    cv_opPutNumber(dest, static_cast<double>(value), 0, false);
  }
}

// putWhole for a value inside the 32-bit range, with no branch on its width.
CV_HOT void putWhole32(CvItem* dest, int64_t value) {
  const bool narrow = static_cast<uint64_t>(value + 32768) <= 65535;
  dest->type = narrow ? ITEM_INTEGER : ITEM_LONG;
  dest->item.asInteger.length = 10;
  dest->item.asInteger.value = static_cast<int32_t>(value);
}

// Integer, long or double, nothing else (no reference bit).
CV_HOT bool isPlainNumber(uint16_t type) {
  return type != ITEM_NIL && (type & ~ITEM_NUMERIC) == 0;
}

// The two top items when both are plain numbers and one at least is a double (each
// arithmetic operator's second case, where the result is a double).
CV_HOT bool topTwoWithDouble(CvItem*& left, CvItem*& right) {
  CvItem** top = cv_stack.top;
  if (CV_UNLIKELY(top - cv_stack.items < 2)) return false;
  left = top[-2];
  right = top[-1];
  return isPlainNumber(left->type) && isPlainNumber(right->type) && ((left->type | right->type) & ITEM_DOUBLE);
}

// cv_opPutNumber with a double operand, for a destination that holds a number.
CV_HOT void putDouble(CvItem* dest, double value, int decimals) {
  dest->type = ITEM_DOUBLE;
  dest->item.asDouble.length = cv_doubleWidth(value);
  dest->item.asDouble.decimal = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
  dest->item.asDouble.value = value;
}

CV_HOT void putLogical(CvItem* dest, bool value) {
  dest->type = ITEM_LOGICAL;
  dest->item.asLogical.value = value ? 1 : 0;
}

// ---- array elements of the common kinds ----
// Drops the hold of an array item on its body, as cv_itemClear does.
CV_HOT void releaseArrayHold(CvItem* item) {
  CvArrayBody* body = item->item.asArray.value;
  if (CV_LIKELY(body && body->holders > 1)) {
    --body->holders;
    item->type = ITEM_NIL;
  } else {
    cv_itemClear(item);
  }
}

// The element an ARRAYPUSH or ARRAYPOP reaches when the array is a plain array item
// (no reference), the index a whole number in range and the element owns nothing;
// every other case goes to the instruction's own function.
CV_HOT CvItem* simpleElement(const CvItem* array, const CvItem* index) {
  if (array->type != ITEM_ARRAY || (index->type != ITEM_INTEGER && index->type != ITEM_LONG)) return nullptr;
  CvArrayBody* body = array->item.asArray.value;
  const int64_t n = index->item.asInteger.value;
  if (!body || n < 1 || n > body->length) return nullptr;
  CvItem* element = &body->items[n - 1];
  return CV_IS_COMPLEX(element) ? nullptr : element;
}

// array, index -> element
CV_HOT bool arrayPushSimple() {
  CvItem** top = cv_stack.top;
  if (CV_UNLIKELY(top - cv_stack.items < 2)) return false;
  CvItem* index = top[-1];
  CvItem* array = top[-2];
  const CvItem* element = simpleElement(array, index);
  if (!element) return false;
  CvItem value;
  cv_itemCopySimple(&value, element);  // read before the hold goes: it may be the last
  dropRight(index);
  releaseArrayHold(array);
  cv_itemCopySimple(array, &value);
  return true;
}

// value, array, index -> (element := value)
CV_HOT bool arrayPopSimple() {
  CvItem** top = cv_stack.top;
  if (CV_UNLIKELY(top - cv_stack.items < 3)) return false;
  CvItem* index = top[-1];
  CvItem* array = top[-2];
  CvItem* value = top[-3];
  if (CV_IS_COMPLEX(value) || CV_IS_BYREF(value)) return false;
  CvItem* element = simpleElement(array, index);
  if (!element) return false;
  cv_itemCopySimple(element, value);
  index->type = ITEM_NIL;
  releaseArrayHold(array);
  value->type = ITEM_NIL;
  cv_stack.top = top - 3;
  return true;
}

const char* langText(int code, const char* fallback) {
  const char* text = cv_langErrorDesc(static_cast<unsigned>(code));
  return text && *text ? text : fallback;
}

CvSymbol* dynSymbol(const uint8_t* operand) {
  CvDynSymbol* dynsym = cv_dynsymByHandle(cv_pcU32(operand));
  if (!dynsym || !dynsym->symbol) cv_errorFatal(CV_FATAL_SYMBOLEXPECTED, nullptr, "cv_vmExecute()", nullptr);
  return dynsym->symbol;
}

// ---------------------------------------------------------------- sequences

void seqBegin(const uint8_t* pcode, const uint8_t* pc, bool* canRecover) {
  cv_stackPushNil();
  cv_itemPutNL(cv_stackTop(), static_cast<long>((pc - pcode) + cv_pcS24(pc + 1)));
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

// ---------------------------------------------------------------- calls in line
// A fused call of a compiled function runs the callee's pcode in the caller's loop (no
// C recursion). What the loop keeps of each function it runs, besides pc and the frame
// on the stack, is its activation: the function the loop was started for has one on the
// C stack, a callee run in line takes one from the store below, last in, first out
// across every run of the loop. An activation stays where it is while it is in use, so
// the loop holds a pointer to the running one and an in-line callee's points to its
// caller's.
struct Activation {
  const uint8_t* pcode;       // the code it runs (sequence recover addresses are offsets into it)
  const uint8_t* pc;          // while a callee runs in line: its fused call
  CvSymbol* symbols;
  Activation* caller;         // run in line: the caller's activation; else none
  uint32_t privatesBase;      // the privates base its end restores
  int32_t entrySequenceBase;  // the sequence base its end restores
  bool canRecover;            // it opened the innermost active sequence
  CvFrameSave save;           // run in line: what leaving its frame restores
};

// The store of in-line activations: reserved whole on first use (pages that are never
// reached cost nothing), never moved. When it is full a fused call takes cv_vmDo's road,
// which recurses in C as every call did before.
constexpr size_t kInlineActivations = size_t{1} << 20;
Activation* s_inlineStart = nullptr;
Activation* s_inlineNext = nullptr;  // the first free one
Activation* s_inlineEnd = nullptr;

// Whether the store has a free activation (reserving it on first use).
[[gnu::noinline]] bool reserveInline() {
  if (!s_inlineStart) {
    s_inlineStart = static_cast<Activation*>(std::malloc(kInlineActivations * sizeof(Activation)));
    if (!s_inlineStart) return false;
    s_inlineNext = s_inlineStart;
    s_inlineEnd = s_inlineStart + kInlineActivations;
  }
  return s_inlineNext != s_inlineEnd;
}

// Whether an in-line activation can be taken (pushInline) now.
CV_HOT bool inlineRoom() { return CV_LIKELY(s_inlineNext != s_inlineEnd) || reserveInline(); }
// The next free in-line activation; inlineRoom() said there is one.
CV_HOT Activation* pushInline() { return s_inlineNext++; }

// cv_vmSend's call of a method it found for an object, in the frame of the send prepared
// on the stack.
inline void callMethodInFrame(uint16_t argCount, CvFunc method) {
  CvFrameSave save;
  cv_frameEnter(&save, argCount);
  method();
  cv_frameLeave(&save);
  cv_vmLeaveUndebugged();
}

// cv_vmSend's common case: the class layer answers a data member in place, or names the
// method, which is called in a frame as cv_vmSend would call it. False when the send
// needs cv_vmSend itself (nothing has been done then).
inline bool sendDirect(uint16_t argCount) {
  if (cv_vmSendIsRare() || !cv_hooks.sendInPlace) return false;
  CvFunc method = nullptr;
  if (cv_hooks.sendInPlace(argCount, &method)) return true;
  if (!method) return false;
  callMethodInFrame(argCount, method);
  return true;
}

// Grows the stack until `count` more slots can be pushed.
[[gnu::noinline]] void growFor(int count) {
  while (cv_stack.top + count > cv_stack.limit) cv_stackGrow();
}
// Makes room for `count` pushes with one test (cv_stackPush's, once for all of them).
CV_HOT void roomFor(int count) {
  if (CV_UNLIKELY(cv_stack.top + count > cv_stack.limit)) growFor(count);
}

// The NIL slots of a frame from the `have` it holds up to the `want` its FRAME asks for.
// The slots above the top are NIL already (stack.h): the top only moves up.
CV_HOT void pushMissingSlots(int have, int want) {
  const int count = want - have;
  if (count <= 0) return;
  roomFor(count);
#ifndef NDEBUG
  for (int i = 1; i <= count; ++i)
    if (cv_stack.top[i]->type != ITEM_NIL) cv_stackDirtyTop();
#endif
  cv_stack.top += count;
}

// A local argument that is a reference or a string, pushed at `top` as PUSHLOCAL pushes
// it (out of line: the common kinds stay short). Returns the new top.
[[gnu::noinline]] CvItem** pushLocalArgAt(CvItem** top, CvItem* source) {
  cv_stack.top = top;  // exact while the copy allocates
  if (CV_IS_BYREF(source)) {
    pushCopyOf(source);  // the item it designates, with that copy's own push
    return cv_stack.top;
  }
  cv_itemCopySlow(*top, source);  // the slot is NIL: only the source decides
  return top + 1;
}

// One argument of a fused call (computed: the computed one's value, an item that owns
// nothing) pushed at `top`, as its own instruction pushes it; the room is there already.
// Returns the new top.
CV_HOT CvItem** pushArgAt(CvItem** top, const CvXArg& arg, const CvItem* computed) {
  CvItem* dest = *top;
  switch (arg.kind) {
    case CvXArgKind::Local: {
      CvItem* source = localItem(arg.n);
      const uint16_t type = source->type;
      if (CV_LIKELY(!(type & (ITEM_BYREF | ITEM_STRING | ITEM_ARRAY | ITEM_BLOCK | ITEM_MEMVAR)))) {
        cv_itemCopySimple(dest, source);
      } else if (type == ITEM_BLOCK) {
        *dest = *source;  // a block: one more reference to its body
        ++source->item.asBlock.value->references;
      } else if (type == ITEM_ARRAY && source->item.asArray.value) {
        *dest = *source;  // objects and arrays: one more holder of the shared body
        ++source->item.asArray.value->holders;
      } else {
        return pushLocalArgAt(top, source);
      }
      break;
    }
    case CvXArgKind::Integer:
      dest->type = ITEM_INTEGER;
      dest->item.asInteger.length = 10;
      dest->item.asInteger.value = arg.k;
      break;
    case CvXArgKind::Computed:
      cv_itemCopySimple(dest, computed);
      break;
    case CvXArgKind::Long:
      cv_itemPutNLConst(dest, arg.k);
      break;
    case CvXArgKind::Nil:
      break;
  }
  return top + 1;
}

// A fused call's arguments pushed from `top` up (the first two without a loop).
CV_HOT void pushArgsAt(CvItem** top, const CvXRec& r, const CvItem* computed) {
  const int argc = r.argc;
  if (argc >= 1) {
    top = pushArgAt(top, r.args[0], computed);
    if (argc >= 2) {
      top = pushArgAt(top, r.args[1], computed);
      for (int a = 2; a < argc; ++a) top = pushArgAt(top, r.args[a], computed);
    }
  }
  cv_stack.top = top;
}

// The symbol item of a call at slot `top`, as PUSHSYM and MESSAGE leave it: it records its
// own stack index, line 0, no arguments yet.
CV_HOT void putSymbolAt(CvItem** top, CvSymbol* symbol) {
  CvItem* item = *top;
  item->type = ITEM_SYMBOL;
  item->item.asSymbol.value = symbol;
  item->item.asSymbol.stackbase = static_cast<int32_t>(top - cv_stack.items);
  item->item.asSymbol.lineno = 0;
  item->item.asSymbol.paramcnt = 0;
}

// A fused send's object (a copy of self or of a local), the message symbol below it and
// the arguments, as PUSHSELF or PUSHLOCAL, MESSAGE and the arguments' instructions
// leave them, with one room test for all of them.
CV_HOT void pushSend(CvItem* object, CvSymbol* message, const CvXRec& r, const CvItem* computed) {
  roomFor(r.argc + 2);
  CvItem** top = cv_stack.top;
  putSymbolAt(top, message);
  cv_stack.top = top + 1;
  pushCopyOf(object);
  pushArgsAt(cv_stack.top, r, computed);
}

// cv_itemClear of the return item, a shared body's hold dropped in line.
CV_HOT void clearReturnItem() {
  CvItem* item = &cv_stack.returnItem;
  if (CV_UNLIKELY(CV_IS_COMPLEX(item)) && !cv_slotDropSharedHold(item)) cv_itemClearSlow(item);
  item->type = ITEM_NIL;
}

// A fused call's symbol, its NIL self and its arguments, pushed as PUSHSYM, PUSHNIL and
// the arguments' instructions push them, with one room test for all of them.
CV_HOT void pushCall(CvSymbol* symbol, const CvXRec& r, const CvItem* computed) {
  roomFor(r.argc + 2);
  CvItem** top = cv_stack.top;
  putSymbolAt(top, symbol);
  pushArgsAt(top + 2, r, computed);  // above the self slot, NIL already
}

// cv_frameEnter for a call that a fused call or send has just pushed: its symbol item
// (pushed with line 0) lies below self and argCount arguments.
CV_HOT void enterInline(CvFrameSave& save, int argCount) {
  CvItem** frame = cv_stack.top - (argCount + 2);
  CvItem* symbol = *frame;
  const int32_t callerBase = cv_stackBaseIndex();
  save.base = callerBase;
  save.statics = cv_stack.statics;
  symbol->item.asSymbol.paramcnt = static_cast<uint16_t>(argCount);
  symbol->item.asSymbol.stackbase = callerBase;
  cv_stack.base = frame;
}

// cv_vmDo's plain call of a function (its symbol's own, self NIL) in the frame a fused
// call has just pushed.
inline void callInFrame(uint16_t argCount, CvFunc function) {
  CvFrameSave save;
  enterInline(save, argCount);
  function();
  cv_frameLeave(&save);
  cv_vmLeaveUndebugged();
}

// XSETMEMBER: o:_m( value ) as a statement, when the class layer would write the
// instance variable in place: the variable and the return item get the value, as the
// send's answer leaves them. False, with nothing changed, for every other case (the
// original instructions run it). Out of line: the loop's registers stay for the rest.
[[gnu::noinline]] bool setMemberInPlace(const CvXRec& r, CvSymbol* symbols) {
  if (cv_vmSendIsRare() || !cv_hooks.dataSlot || CV_IS_COMPLEX(&cv_stack.returnItem)) return false;
  CvItem* object = r.selfObject ? cv_stackSelf() : cv_stack.base[r.object + 1];
  if (CV_IS_BYREF(object)) object = cv_itemUnRef(object);
  const uint16_t slot = cv_xDataSlot(r.setSlot, object, &symbols[r.symbol], true);
  if (!slot) return false;
  CvItem* element = &object->item.asArray.value->items[slot - 1];
  if (CV_IS_COMPLEX(element)) return false;
  const bool line = r.hasLine;
  if (line && cv_vm.debugging && cv_vm.showLines) return false;
  if (r.shape == CvXShape::One) {
    const CvItem* value = cv_xSimpleLocal(r);
    if (!value) return false;
    if (line) (*cv_stack.base)->item.asSymbol.lineno = r.line;
    cv_itemCopySimple(element, value);
    cv_itemCopySimple(&cv_stack.returnItem, value);
    return true;
  }
  CvXNum v;
  if (!(r.members ? cv_xEvalMembersInLine(r, v) : cv_xEvalLocal(r, v))) return false;
  if (line) (*cv_stack.base)->item.asSymbol.lineno = r.line;
  cv_xPut(element, v);
  cv_xPut(&cv_stack.returnItem, v);
  return true;
}

// The pcode of the function a fused call reaches, or none; the record keeps the last.
CV_HOT const CvXFunction* pcodeCallee(const CvXRec& r, CvFunc function) {
  if (!function) return nullptr;
  if (CV_LIKELY(function == r.calledFunction)) return r.calledPcode;
  r.calledFunction = function;
  r.calledPcode = cv_xlatFunctionOf(function);
  r.calledEntry = nullptr;
  return r.calledPcode;
}

// What a fused call site keeps of the compiled function it has just entered in line
// (its translation starts at code): where the next call starts running it and how many
// NIL slots it pushes for the callee's FRAME (XENTER's common case). Only sites whose
// computed argument, if any, is the first take the road that uses it.
CV_HOT void keepEntry(const CvXRec& r, const uint8_t* code) {
  if (!r.computedFirst) return;
  if (code[0] == OP_FRAME && r.argc <= code[2]) {
    const int want = code[1] + code[2];
    r.calledSlots = static_cast<uint16_t>(want > r.argc ? want - r.argc : 0);
    r.calledSkip = 3;
  } else {
    r.calledSlots = 0;  // FRAME runs itself (extra arguments to clear), or there is none
    r.calledSkip = 0;
  }
  r.calledEntry = code + r.calledSkip;
}

// The arguments of a fused call from argument `first` on, pushed from `top` up (as
// pushArgsAt does).
CV_HOT void pushArgsFrom(CvItem** top, const CvXRec& r, int first) {
  for (int a = first; a < r.argc; ++a) top = pushArgAt(top, r.args[a], nullptr);
  cv_stack.top = top;
}

}  // namespace

// ---------------------------------------------------------------- statics and state

CvItem* cv_vmStatics() { return &s_statics; }

void cv_vmResetState() {
  s_inlineNext = s_inlineStart;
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

// ---------------------------------------------------------------- the loop

void cv_vmExecuteFunction(const uint8_t* pcode, uint32_t length, CvSymbol* symbols, const uint8_t** translation) {
  const uint8_t* code = *translation;
  if (CV_UNLIKELY(!code)) code = *translation = cv_xlatTranslate(pcode, length, symbols);
  cv_vmExecute(code, symbols);
}

void cv_vmExecute(const uint8_t* code, CvSymbol* symbols) {
  cv_cstackCheckCall();  // every nesting of the machine in itself comes through here
  Activation self;  // the function this loop was started for
  self.pcode = code;
  self.symbols = symbols;
  self.caller = nullptr;
  self.privatesBase = symbols ? cv_memvarPrivatesBase() : 0;
  // Sequences opened by this call end with it, also when it leaves through a RETURN
  // inside BEGIN SEQUENCE: the base is put back as it was on entry.
  self.entrySequenceBase = cv_vm.sequenceBase;
  self.canRecover = false;
  Activation* act = &self;  // the running function's (symbols is its symbols)
  const uint8_t* pc = code;
  CvXScratch xs;  // the fused instructions' values in flight
  xs.arg.type = ITEM_NIL;
  const CvXRec* callRec = nullptr;  // the record of a fused call going on to its real call

#ifdef CV_COMPUTED_GOTO
#define B1 &&op_bad
#define B2 B1, B1
#define B4 B2, B2
#define B8 B4, B4
#define B16 B8, B8
#define B32 B16, B16
#define B64 B32, B32
#define B128 B64, B64
  static const void* const table[256] = {
#define CV_OPCODE(code, name, layout) &&op_##name,
#include "vm/opcodes.def"
#undef CV_OPCODE
      &&op_XFOR, &&op_XNEXT, &&op_XSTORE, &&op_XSTOREPUSH, &&op_XJUMPFALSE, &&op_XJUMPTRUE,
      &&op_XRETURN, &&op_XPUSH, &&op_XASTORE, &&op_XCALL, &&op_XSEND, &&op_XSETMEMBER, &&op_XPLUSRET,
      &&op_XMINUSRET, &&op_XLEAFCALL, &&op_XLEAFSEND, &&op_XLOOP,  // 125..141: fused (vm/xlat.h)
      B2, B16, B32, B64,  // 142..255
  };
  static_assert(CV_FUSED_COUNT == 17, "the table lists every fused opcode");
#undef B1
#undef B2
#undef B4
#undef B8
#undef B16
#undef B32
#undef B64
#undef B128
#define OPCODE(name) op_##name:
#define DISPATCH() goto* table[*pc]
#define NEXT(n)                                  \
  do {                                           \
    pc += (n);                                   \
    if (CV_UNLIKELY(cv_vmAttention())) goto request; \
    DISPATCH();                                  \
  } while (0)
// For an instruction that runs no program code (no error, no call, no block): nothing can
// have set a request since the last test, so there is none to look at.
#define QUIET(n)    \
  do {              \
    pc += (n);      \
    DISPATCH();     \
  } while (0)
  DISPATCH();
  {
#else
#define OPCODE(name) case OP_##name:
#define DISPATCH() goto dispatch
#define NEXT(n)                                  \
  do {                                           \
    pc += (n);                                   \
    if (CV_UNLIKELY(cv_vmAttention())) goto request; \
    DISPATCH();                                  \
  } while (0)
#define QUIET(n)    \
  do {              \
    pc += (n);      \
    DISPATCH();     \
  } while (0)
dispatch:
  switch (*pc) {
#endif

    // ---- operators ----
    OPCODE(AND) cv_opAnd(); NEXT(1);
    OPCODE(OR) cv_opOr(); NEXT(1);
    OPCODE(NOT) cv_opNot(); NEXT(1);
    OPCODE(EQUAL) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) == cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opEqual();
      }
      NEXT(1);
    }
    OPCODE(EXACTLYEQUAL) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) == cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opExactlyEqual();
      }
      NEXT(1);
    }
    OPCODE(NOTEQUAL) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) != cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opNotEqual();
      }
      NEXT(1);
    }
    OPCODE(LESS) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) < cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opLess();
      }
      NEXT(1);
    }
    OPCODE(LESSEQUAL) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) <= cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opLessEqual();
      }
      NEXT(1);
    }
    OPCODE(GREATER) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) > cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opGreater();
      }
      NEXT(1);
    }
    OPCODE(GREATEREQUAL) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const bool v = (cv_opWholeValue(l) >= cv_opWholeValue(r));
        dropRight(r);
        putLogical(l, v);
        QUIET(1);
      } else {
        cv_opGreaterEqual();
      }
      NEXT(1);
    }
    OPCODE(INSTRING) cv_opInstring(); NEXT(1);
    OPCODE(PLUS) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const int64_t v = (static_cast<int64_t>(cv_opWholeValue(l)) + cv_opWholeValue(r));
        dropRight(r);
        putWhole(l, v);
        QUIET(1);
      } else if (topTwoWithDouble(l, r)) {
        int ld, rd;
        const double lv = cv_opNumber(l, &ld);
        const double rv = cv_opNumber(r, &rd);
        dropRight(r);
        putDouble(l, lv + rv, ld > rd ? ld : rd);
        QUIET(1);
      } else {
        cv_opPlus();
      }
      NEXT(1);
    }
    OPCODE(MINUS) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const int64_t v = (static_cast<int64_t>(cv_opWholeValue(l)) - cv_opWholeValue(r));
        dropRight(r);
        putWhole(l, v);
        QUIET(1);
      } else if (topTwoWithDouble(l, r)) {
        int ld, rd;
        const double lv = cv_opNumber(l, &ld);
        const double rv = cv_opNumber(r, &rd);
        dropRight(r);
        putDouble(l, lv - rv, ld > rd ? ld : rd);
        QUIET(1);
      } else {
        cv_opMinus();
      }
      NEXT(1);
    }
    OPCODE(MULT) {
      CvItem *l, *r;
      if (CV_LIKELY(topTwoWhole(l, r))) {
        const int64_t v = (static_cast<int64_t>(cv_opWholeValue(l)) * cv_opWholeValue(r));
        dropRight(r);
        putWhole(l, v);
        QUIET(1);
      } else if (topTwoWithDouble(l, r)) {
        int ld, rd;
        const double lv = cv_opNumber(l, &ld);
        const double rv = cv_opNumber(r, &rd);
        dropRight(r);
        putDouble(l, lv * rv, ld + rd);
        QUIET(1);
      } else {
        cv_opMult();
      }
      NEXT(1);
    }
    OPCODE(DIVIDE) cv_opDivide(); NEXT(1);
    OPCODE(MODULUS) cv_opModulus(); NEXT(1);
    OPCODE(POWER) cv_opPower(); NEXT(1);
    OPCODE(NEGATE) cv_opNegate(); NEXT(1);
    OPCODE(INC) cv_opInc(); NEXT(1);
    OPCODE(DEC) cv_opDec(); NEXT(1);

    // ---- arrays ----
    OPCODE(ARRAYPUSH) {
      if (CV_LIKELY(arrayPushSimple())) QUIET(1);
      cv_vmArrayPush();
      NEXT(1);
    }
    OPCODE(ARRAYPOP) {
      if (CV_LIKELY(arrayPopSimple())) QUIET(1);
      cv_vmArrayPop();
      NEXT(1);
    }
    OPCODE(ARRAYDIM) cv_vmArrayDim(cv_pcU16(pc + 1)); NEXT(3);
    OPCODE(ARRAYGEN) cv_vmArrayGen(cv_pcU16(pc + 1)); NEXT(3);

    // ---- ends ----
    OPCODE(ENDBLOCK) {
      CvItem* top = cv_stackFromTop(-1);
      if (CV_LIKELY(!CV_IS_COMPLEX(top) && !CV_IS_COMPLEX(&cv_stack.returnItem))) {
        cv_itemCopySimple(&cv_stack.returnItem, top);  // cv_itemMove of a value that owns nothing
        top->type = ITEM_NIL;
      } else {
        cv_itemMove(&cv_stack.returnItem, top);
      }
      --cv_stack.top;
      goto endblock;
    }
  endblock: {
      // The privates base goes back to what it was when the block started, so the
      // function that evaluated the block releases its own privates when it ends.
      // Privates the block made stay: they belong to that function, as before.
      if (symbols) {
        cv_memvarPrivatesBase();                       // nothing lies above the base now...
        cv_memvarSetPrivatesBase(act->privatesBase);  // ...so this only restores it
      }
      cv_vm.sequenceBase = act->entrySequenceBase;
      return;
    }
    OPCODE(ENDPROC) goto leave;

    // ---- constants ----
    OPCODE(FALSE) pushLogical(false); QUIET(1);
    OPCODE(TRUE) pushLogical(true); QUIET(1);
    OPCODE(ZERO) pushInteger(0); QUIET(1);
    OPCODE(ONE) pushInteger(1); QUIET(1);
    OPCODE(PUSHNIL) (*cv_stack.top)->type = ITEM_NIL; cv_stackPush(); QUIET(1);
    OPCODE(PUSHBYTE) pushInteger(pc[1]); QUIET(2);
    OPCODE(PUSHINT) pushInteger(cv_pcU16(pc + 1)); QUIET(3);
    OPCODE(PUSHLONG) cv_itemPutNLConst(*cv_stack.top, cv_pcS32(pc + 1)); cv_stackPush(); QUIET(5);
    OPCODE(PUSHDOUBLE)
      cv_itemPutNDConst(*cv_stack.top, cv_pcDouble(pc + 1), pc[9], pc[10]);
      cv_stackPush();
      NEXT(11);
    OPCODE(PUSHSTR) {
      const uint16_t length = cv_pcU16(pc + 1);
      cv_itemPutCL(*cv_stack.top, reinterpret_cast<const char*>(pc + 3), length);
      cv_stackPush();
      NEXT(3 + length);
    }
    OPCODE(PUSHSTRSHORT) {
      const uint8_t length = pc[1];
      cv_itemPutCL(*cv_stack.top, reinterpret_cast<const char*>(pc + 2), length);
      cv_stackPush();
      NEXT(2 + length);
    }

    // ---- frames, locals, statics ----
    OPCODE(FRAME) {
      // The common case: no extra arguments to clear; missing slots are pushed as NIL.
      const uint8_t locals = pc[1], params = pc[2];
      if (CV_LIKELY((*cv_stack.base)->item.asSymbol.paramcnt <= params)) {
        pushMissingSlots(static_cast<int>(cv_stack.top - cv_stack.base) - 2, locals + params);
        QUIET(3);
      }
      frame(locals, params);
      NEXT(3);
    }
    OPCODE(SFRAME) cv_stack.statics = static_cast<int32_t>(symbols[cv_pcU16(pc + 1)].value.staticsBase); NEXT(3);
    OPCODE(STATICS) statics(&symbols[cv_pcU16(pc + 1)], cv_pcU16(pc + 3)); NEXT(5);
    OPCODE(PUSHLOCAL) pushCopyOf(localItem(cv_pcS16(pc + 1))); QUIET(3);
    OPCODE(PUSHLOCALNEAR) pushCopyOf(localItem(static_cast<int8_t>(pc[1]))); QUIET(2);
    OPCODE(POPLOCAL) popLocal(cv_pcS16(pc + 1)); QUIET(3);
    OPCODE(POPLOCALNEAR) popLocal(static_cast<int8_t>(pc[1])); QUIET(2);
    OPCODE(PUSHLOCALREF) pushLocalRef(cv_pcS16(pc + 1)); QUIET(3);
    OPCODE(PUSHSTATIC) pushStatic(cv_pcU16(pc + 1)); NEXT(3);
    OPCODE(POPSTATIC) popStatic(cv_pcU16(pc + 1)); NEXT(3);
    OPCODE(PUSHSTATICREF) pushStaticRef(cv_pcU16(pc + 1)); NEXT(3);
    OPCODE(PUSHSELF) pushCopyOf(cv_stackSelf()); QUIET(1);

    // ---- stack ----
    OPCODE(POP) cv_stackPop(); QUIET(1);
    OPCODE(DUPLICATE) pushCopyOf(cv_stackFromTop(-1)); QUIET(1);
    OPCODE(DUPLTWO) {
      pushCopyOf(cv_stackFromTop(-2));
      pushCopyOf(cv_stackFromTop(-2));
      NEXT(1);
    }
    OPCODE(RETVALUE) {
      popInto(&cv_stack.returnItem);
      NEXT(1);
    }

    // ---- jumps ----
    OPCODE(JUMPNEAR) QUIET(static_cast<int8_t>(pc[1]));
    OPCODE(JUMP) QUIET(cv_pcS16(pc + 1));
    OPCODE(JUMPFAR) QUIET(cv_pcS24(pc + 1));
    OPCODE(JUMPFALSENEAR) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? 2 : static_cast<int8_t>(pc[1]));
      NEXT(cv_vmPopLogical() ? 2 : static_cast<int8_t>(pc[1]));
    }
    OPCODE(JUMPFALSE) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? 3 : cv_pcS16(pc + 1));
      NEXT(cv_vmPopLogical() ? 3 : cv_pcS16(pc + 1));
    }
    OPCODE(JUMPFALSEFAR) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? 4 : cv_pcS24(pc + 1));
      NEXT(cv_vmPopLogical() ? 4 : cv_pcS24(pc + 1));
    }
    OPCODE(JUMPTRUENEAR) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? static_cast<int8_t>(pc[1]) : 2);
      NEXT(cv_vmPopLogical() ? static_cast<int8_t>(pc[1]) : 2);
    }
    OPCODE(JUMPTRUE) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? cv_pcS16(pc + 1) : 3);
      NEXT(cv_vmPopLogical() ? cv_pcS16(pc + 1) : 3);
    }
    OPCODE(JUMPTRUEFAR) {
      if (CV_LIKELY(logicalOnTop())) QUIET(popLogicalOnTop() ? cv_pcS24(pc + 1) : 4);
      NEXT(cv_vmPopLogical() ? cv_pcS24(pc + 1) : 4);
    }
    OPCODE(FORTEST) {
      if (CV_LIKELY(forTestWhole())) QUIET(1);
      forTestSlow();
      NEXT(1);
    }

    // ---- calls and messages ----
    OPCODE(PUSHSYM) cv_stackPushSymbol(&symbols[cv_pcU16(pc + 1)]); QUIET(3);
    OPCODE(PUSHSYMNEAR) cv_stackPushSymbol(&symbols[pc[1]]); QUIET(2);
    OPCODE(MPUSHSYM) cv_stackPushSymbol(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(MESSAGE) message(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MMESSAGE) message(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(DO) cv_vmDo(cv_pcU16(pc + 1)); NEXT(3);
    OPCODE(DOSHORT) cv_vmDo(pc[1]); NEXT(2);
    OPCODE(FUNCTION)
      cv_itemClear(&cv_stack.returnItem);
      cv_vmDo(cv_pcU16(pc + 1));
      cv_stackPushItem(&cv_stack.returnItem);
      NEXT(3);
    OPCODE(FUNCTIONSHORT)
      cv_itemClear(&cv_stack.returnItem);
      cv_vmDo(pc[1]);
      cv_stackPushItem(&cv_stack.returnItem);
      NEXT(2);
    OPCODE(SEND)
      cv_itemClear(&cv_stack.returnItem);
      if (!sendDirect(cv_pcU16(pc + 1))) cv_vmSend(cv_pcU16(pc + 1));
      cv_stackPushItem(&cv_stack.returnItem);
      NEXT(3);
    OPCODE(SENDSHORT)
      cv_itemClear(&cv_stack.returnItem);
      if (!sendDirect(pc[1])) cv_vmSend(pc[1]);
      cv_stackPushItem(&cv_stack.returnItem);
      NEXT(2);
    OPCODE(FUNCPTR) funcPtr(); NEXT(1);

    // ---- blocks ----
    OPCODE(PUSHBLOCK) {
      const uint16_t size = cv_pcU16(pc + 1);
      const uint16_t params = cv_pcU16(pc + 3);
      const uint16_t count = cv_pcU16(pc + 5);
      cv_blockPush(cv_blockNew(pc + 7 + 2 * count, count, pc + 7, symbols), params);
      NEXT(size);
    }
    OPCODE(PUSHBLOCKSHORT) {
      const uint8_t size = pc[1];
      cv_blockPush(cv_blockNew(pc + 2, 0, nullptr, symbols), 0);
      NEXT(size);
    }
    OPCODE(MPUSHBLOCK) {
      const uint16_t size = cv_pcU16(pc + 1);
      const uint16_t params = cv_pcU16(pc + 3);
      cv_blockPush(cv_blockNewMacro(pc + 5, size > 5 ? size - 5u : 0u), params);
      NEXT(size);
    }

    // ---- sequences ----
    OPCODE(SEQBEGIN) seqBegin(act->pcode, pc, &act->canRecover); NEXT(4);
    OPCODE(SEQEND) {
      seqClose(&act->canRecover);
      cv_stackPop();  // the break-value slot
      NEXT(cv_pcS24(pc + 1));
    }
    OPCODE(SEQRECOVER) seqClose(&act->canRecover); NEXT(1);

    // ---- memory variables, fields, aliases ----
    // Values are read into a slot pushed first, so an error handler that runs during the
    // read finds the slot below its own frame.
    OPCODE(PUSHMEMVAR) cv_stackPushNil(); cv_memvarGetValue(cv_stackFromTop(-1), &symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPUSHMEMVAR) cv_stackPushNil(); cv_memvarGetValue(cv_stackFromTop(-1), dynSymbol(pc + 1)); NEXT(5);
    OPCODE(PUSHMEMVARREF) cv_stackPushNil(); cv_memvarGetRefer(cv_stackFromTop(-1), &symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPUSHMEMVARREF) cv_stackPushNil(); cv_memvarGetRefer(cv_stackFromTop(-1), dynSymbol(pc + 1)); NEXT(5);
    OPCODE(POPMEMVAR) cv_memvarSetValue(&symbols[cv_pcU16(pc + 1)], cv_stackFromTop(-1)); cv_stackPop(); NEXT(3);
    OPCODE(MPOPMEMVAR) cv_memvarSetValue(dynSymbol(pc + 1), cv_stackFromTop(-1)); cv_stackPop(); NEXT(5);
    OPCODE(PARAMETER) {
      const uint8_t n = pc[3];
      const CvItem* frameItem = *cv_stack.base;
      const CvItem* value = nullptr;
      if (n >= 1 && n <= frameItem->item.asSymbol.paramcnt) value = cv_stack.base[n + 1];
      cv_memvarNewParameter(&symbols[cv_pcU16(pc + 1)], value);
      NEXT(4);
    }
    OPCODE(PUSHVARIABLE) cv_vmPushVariable(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPUSHVARIABLE) cv_vmPushVariable(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(POPVARIABLE) cv_vmPopVariable(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(PUSHFIELD) cv_vmPushField(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPUSHFIELD) cv_vmPushField(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(POPFIELD) cv_vmPopField(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPOPFIELD) cv_vmPopField(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(PUSHALIAS) cv_vmPushAlias(); NEXT(1);
    OPCODE(POPALIAS) cv_vmPopAlias(); NEXT(1);
    OPCODE(SWAPALIAS) cv_vmSwapAlias(); NEXT(1);
    OPCODE(PUSHALIASEDFIELD) cv_vmPushAliasedField(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(PUSHALIASEDFIELDNEAR) cv_vmPushAliasedField(&symbols[pc[1]]); NEXT(2);
    OPCODE(MPUSHALIASEDFIELD) cv_vmPushAliasedField(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(POPALIASEDFIELD) cv_vmPopAliasedField(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(POPALIASEDFIELDNEAR) cv_vmPopAliasedField(&symbols[pc[1]]); NEXT(2);
    OPCODE(MPOPALIASEDFIELD) cv_vmPopAliasedField(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(PUSHALIASEDVAR) cv_vmPushAliasedVar(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPUSHALIASEDVAR) cv_vmPushAliasedVar(dynSymbol(pc + 1)); NEXT(5);
    OPCODE(POPALIASEDVAR) cv_vmPopAliasedVar(&symbols[cv_pcU16(pc + 1)]); NEXT(3);
    OPCODE(MPOPALIASEDVAR) cv_vmPopAliasedVar(dynSymbol(pc + 1)); NEXT(5);

    // ---- macros ----
    OPCODE(MACROPOP) cv_vmMacroRun(OP_MACROPOP, pc[1]); NEXT(2);
    OPCODE(MACROPOPALIASED) cv_vmMacroRun(OP_MACROPOPALIASED, pc[1]); NEXT(2);
    OPCODE(MACROPUSH) cv_vmMacroRun(OP_MACROPUSH, pc[1]); NEXT(2);
    OPCODE(MACROPUSHPARE) cv_vmMacroRun(OP_MACROPUSHPARE, pc[1]); NEXT(2);
    OPCODE(MACROPUSHALIASED) cv_vmMacroRun(OP_MACROPUSHALIASED, pc[1]); NEXT(2);
    OPCODE(MACROSYMBOL) cv_vmMacroRun(OP_MACROSYMBOL, 0); NEXT(1);
    OPCODE(MACROTEXT) cv_vmMacroRun(OP_MACROTEXT, 0); NEXT(1);
    OPCODE(MACROPUSHARG) {
      const uint32_t values = cv_vmMacroRun(OP_MACROPUSHARG, pc[1]);
      cv_vmMacroPushArg(values, pc + 2, symbols);
      NEXT(cv_pcodeLength(pc));
    }
    OPCODE(MACROPUSHLIST) cv_vmMacroPushList(cv_vmMacroRun(OP_MACROPUSHLIST, pc[1])); NEXT(2);
    OPCODE(MACROPUSHINDEX) {
      const bool skip = cv_vmMacroPushIndex(cv_vmMacroRun(OP_MACROPUSHINDEX, pc[1]));
      NEXT(skip && pc[2] == OP_ARRAYPUSH ? 3 : 2);
    }
    OPCODE(MACROLIST) cv_vmMacroList(); NEXT(1);
    OPCODE(MACROLISTEND) cv_vmMacroListEnd(); NEXT(1);

    // ---- lines and the debugger ----
    OPCODE(LINE) {
      const uint16_t line = cv_pcU16(pc + 1);
      (*cv_stack.base)->item.asSymbol.lineno = line;
      if (CV_UNLIKELY(cv_vm.debugging && cv_vm.showLines)) {
        cv_vmDebugLine(line);
        NEXT(3);
      }
      QUIET(3);
    }
    OPCODE(LOCALNAME) {
      const uint32_t length = cv_pcodeLength(pc);
      cv_vmDebugLocalName(cv_pcU16(pc + 1), reinterpret_cast<const char*>(pc + 3));
      NEXT(length);
    }
    OPCODE(STATICNAME) {
      const uint32_t length = cv_pcodeLength(pc);
      cv_vmDebugStaticName(pc[1], cv_pcU16(pc + 2), reinterpret_cast<const char*>(pc + 4));
      NEXT(length);
    }
    OPCODE(MODULENAME) {
      const uint32_t length = cv_pcodeLength(pc);
      cv_vmDebugModuleName(reinterpret_cast<const char*>(pc + 1));
      NEXT(length);
    }
    OPCODE(NOOP) QUIET(1);

#include "vm/execute_fused.inc"

#ifdef CV_COMPUTED_GOTO
  op_bad:
    badOpcode();
  }
#else
    default: badOpcode();
  }
#endif

request:
  switch (cv_vm.request) {
    case CV_REQ_BREAK:
      if (act->canRecover) {
        const int32_t base = cv_vm.sequenceBase;
        cv_stackTrimTo(base);
        pc = act->pcode + cv_stackAt(base - 3)->item.asLong.value;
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
  if (symbols) cv_memvarSetPrivatesBase(act->privatesBase);
  cv_vm.sequenceBase = act->entrySequenceBase;
  if (act->caller) {
    // A callee run in line ends: cv_vmDo's epilogue, then the caller goes on after its
    // call. The activation is given back first: clearing the callee's slots may run
    // code that calls in line and takes it again.
    const Activation* const done = act;
    s_inlineNext = act;
    act = act->caller;
    pc = act->pc;
    symbols = act->symbols;
    cv_frameLeave(&done->save);  // the activation is read before anything can reuse it
    cv_vmLeaveUndebugged();
    goto xcall_return;
  }

#undef OPCODE
#undef DISPATCH
#undef NEXT
#undef QUIET
}
