// Calls and messages: cv_vmDo and cv_vmSend, the errors for undefined functions and
// messages, super-cast objects, the profiler counters, block evaluation from native
// code, cv_itemDo, and the run-time functions EVAL and BREAK.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/cstack.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/trace.h"
#include "vm/vm.h"
#include "vm/vmerror.h"
#include "vm/vmstate.h"

#if defined(__GNUC__) || defined(__clang__)
#define CV_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define CV_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define CV_UNLIKELY(x) (x)
#define CV_LIKELY(x) (x)
#endif

namespace {

CvSymbol s_evalSymbol = {"__EVAL", CV_FS_PUBLIC, {cv_vmDoBlock}, nullptr};

bool isEvalSymbol(const CvSymbol* symbol) {
  return symbol == &s_evalSymbol || (symbol->dynsym && symbol->dynsym == s_evalSymbol.dynsym);
}

inline CvFunc functionOf(const CvSymbol* symbol) { return cv_vmFunctionOf(symbol); }

// Step 1 of both prologues: a pending macro argument expansion whose call this is.
uint16_t macroAdjust(uint16_t argCount) {
  const CvMacroArgLevel& level = cv_vm.args[cv_vm.argLevel - 1];
  const int64_t index = static_cast<int64_t>(cv_stackTopIndex()) - argCount - level.extra - 2;
  if (index < 0) return argCount;
  const CvItem* item = cv_stackAt(static_cast<int32_t>(index));
  if (CV_IS_SYMBOL(item) && item->item.asSymbol.value == level.awaited) {
    --cv_vm.argLevel;
    return static_cast<uint16_t>(argCount + level.extra);
  }
  return argCount;
}

uint32_t clockTicks() { return static_cast<uint32_t>(std::clock()); }

void invokeTraced(CvFunc function, CvSymbol* symbol, bool withCounters) {
  if (cv_vm.callWatch & CV_WATCH_TRACE) {
    cv_traceSetPosition("source\\vm\\hvm", 0, CV_TR_ALWAYS);
    cv_traceWrite("Calling: %s", symbol->name);
  }
  CvDynSymbol* dynsym = symbol->dynsym;
  if (!(cv_vm.callWatch & CV_WATCH_PROFILE) || !withCounters || !dynsym) {
    function();
    return;
  }
  const uint32_t start = clockTicks();
  ++dynsym->recursion;
  function();
  ++dynsym->calls;
  if (dynsym->recursion == 1) dynsym->time += clockTicks() - start;
  --dynsym->recursion;
}

// Calls a function (withCounters: a plain call, whose name keeps the profiler counters).
inline void invoke(CvFunc function, CvSymbol* symbol, bool withCounters) {
  if (CV_UNLIKELY(cv_vm.callWatch)) {
    invokeTraced(function, symbol, withCounters);
  } else {
    function();
  }
}

// A new array of the frame's arguments; references are replaced by the values they
// designate, so the array never points into stack slots.
CvItem* argumentArray(uint16_t argCount) {
  CvItem* array = cv_itemNew(nullptr);
  cv_arrayNew(array, argCount);
  CvItem* items = array->item.asArray.value->items;
  for (uint16_t i = 0; i < argCount; ++i) cv_itemCopy(&items[i], cv_itemUnRef(cv_stack.base[2 + i]));
  return array;
}

// Raises a substitutable error with the array of the call's arguments as its one
// argument; the handler's value becomes the call's return value.
void raiseForCall(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                  uint16_t argCount) {
  CvItem* array = argumentArray(argCount);
  const CvItem* args[] = {array};
  CvItem* value = cv_vmErrorBaseSubst(genCode, subCode, description, operation, 1, args);
  cv_itemRelease(array);
  if (value) {
    cv_itemMove(&cv_stack.returnItem, value);
    cv_itemRelease(value);
  }
}

// 16/1005 for an assignment message ("_NAME", operation NAME), else 13/1004. The
// descriptions are formatted with the type name when they carry a %s.
void raiseNoMethod(const CvSymbol* message, const char* assignDescription, const char* methodDescription,
                   const char* typeName, uint16_t argCount) {
  char text[128];
  const char* name = message->name;
  const bool assign = name[0] == '_';
  const char* description = assign ? assignDescription : methodDescription;
  if (description && typeName) {
    std::snprintf(text, sizeof text, description, typeName);
    description = text;
  }
  if (assign) {
    raiseForCall(CV_EG_NOVARMETHOD, 1005, description, name + 1, argCount);
  } else {
    raiseForCall(CV_EG_NOMETHOD, 1004, description, name, argCount);
  }
}

// The class stack of an object body: [0] the count, then the class handles.
void classStackPush(CvArrayBody* body, uint16_t handle) {
  const uint16_t count = body->classStack ? body->classStack[0] : 0;
  const size_t bytes = sizeof(uint16_t) * (static_cast<size_t>(count) + 2);
  body->classStack = static_cast<uint16_t*>(body->classStack ? cv_xrealloc(body->classStack, bytes) : cv_xgrab(bytes));
  body->classStack[0] = static_cast<uint16_t>(count + 1);
  body->classStack[count + 1] = handle;
}

void classStackPop(CvArrayBody* body) {
  if (!body->classStack) return;
  if (--body->classStack[0] == 0) {
    cv_xfree(body->classStack);
    body->classStack = nullptr;
  }
}

// A method of a super-cast object runs on the real object (element 1 of the cast
// object), with the cast's class handle on the real object's class stack for the
// duration of the call.
void invokeCast(CvFunc method, CvSymbol* message, CvItem* self) {
  CvArrayBody* cast = self->item.asArray.value;
  if (cast->length < 1 || !CV_IS_ARRAY(&cast->items[0])) {
    invoke(method, message, false);
    return;
  }
  const uint16_t handle = cast->classHandle;
  // The real object is held by a root of its own for the call, so the body whose class
  // stack is popped afterwards is still there whatever the method does with its self.
  CvItem* real = cv_itemNew(&cast->items[0]);
  cv_itemCopy(self, real);
  CvArrayBody* body = real->item.asArray.value;
  classStackPush(body, handle);
  invoke(method, message, false);
  classStackPop(body);
  cv_itemRelease(real);
}

// A message to an object: the class system's method, else 16/1005 or 13/1004.
inline void callMethod(CvItem* self, CvSymbol* message, uint16_t argCount) {
  CvFunc method = cv_hooks.findMethod ? cv_hooks.findMethod(self, message, true) : nullptr;
  if (!method) {
    raiseNoMethod(message, nullptr, nullptr, nullptr, argCount);
    return;
  }
  if (CV_IS_ARRAY(self) && self->item.asArray.value->castFrom) {
    invokeCast(method, message, self);
  } else {
    invoke(method, message, false);
  }
}

const char* typeName(const CvItem* item) {
  const uint16_t type = item->type;
  if (type & ITEM_ARRAY) return "ARRAY";
  if (type & ITEM_MEMVAR) return "MEMVAR";
  if (type & ITEM_BYREF) return "BYREF";
  if (type & ITEM_BLOCK) return "BLOCK";
  if ((type & ITEM_MEMO) == ITEM_MEMO) return "MEMO";
  if (type & ITEM_STRING) return "CHARACTER";
  if (type & ITEM_SYMBOL) return "SYMBOL";
  if (type & ITEM_LOGICAL) return "LOGICAL";
  if (type & ITEM_DATE) return "DATE";
  if (type & ITEM_NUMERIC) return "NUMERIC";
  if (type & ITEM_POINTER) return "POINTER";
  return "UNKNOWN";
}

// Whether name is a prefix of "CLASSNAME" at least minimum characters long.
bool classNamePrefix(const char* name, size_t minimum) {
  const size_t length = std::strlen(name);
  return length >= minimum && length <= 9 && std::strncmp(name, "CLASSNAME", length) == 0;
}

void returnText(const char* text) { cv_itemPutC(&cv_stack.returnItem, text); }

}  // namespace

CvSymbol* cv_vmEvalSymbol() { return &s_evalSymbol; }

namespace {
void setWatch(uint8_t bit, bool on) {
  cv_vm.callWatch = static_cast<uint8_t>(on ? cv_vm.callWatch | bit : cv_vm.callWatch & ~bit);
}
}  // namespace

void cv_vmSetProfiling(bool on) { setWatch(CV_WATCH_PROFILE, on); }
bool cv_vmProfiling() { return cv_vm.callWatch & CV_WATCH_PROFILE; }
void cv_vmSetTraceCalls(bool on) { setWatch(CV_WATCH_TRACE, on); }

namespace {

// The full prologue and epilogue of cv_vmDo and cv_vmSend around their dispatch.
[[gnu::noinline]] void doFull(uint16_t argCount);
[[gnu::noinline]] void sendFull(uint16_t argCount);

// The dispatch of cv_vmDo once the frame is open.
void doDispatch(CvSymbol* symbol, CvItem* self, uint16_t argCount) {
  if (CV_IS_NIL(self)) {
    if (CvFunc function = functionOf(symbol)) {
      invoke(function, symbol, true);
    } else {
      raiseForCall(CV_EG_NOFUNC, 1001, nullptr, symbol->name, argCount);
    }
  } else if (CV_IS_BLOCK(self) && isEvalSymbol(symbol)) {
    invoke(cv_vmDoBlock, symbol, false);
  } else {
    callMethod(self, symbol, argCount);
  }
}

// The dispatch of cv_vmSend once the frame is open.
void sendDispatch(CvSymbol* symbol, CvItem* self, uint16_t argCount) {
  if (!CV_IS_NIL(self)) {
    if (CV_IS_BLOCK(self) && isEvalSymbol(symbol)) {
      // __EVAL sent to a block evaluates it, as a call through cv_vmDo does.
      invoke(cv_vmDoBlock, symbol, false);
    } else if (CV_IS_ARRAY(self) && self->item.asArray.value->classHandle) {
      callMethod(self, symbol, argCount);
    } else if (classNamePrefix(symbol->name, 4)) {
      returnText(typeName(self));
    } else {
      raiseNoMethod(symbol, "Class: %s has no property", "Class: %s has no exported method", typeName(self),
                    argCount);
    }
  } else if (CvFunc function = functionOf(symbol)) {
    // A message to NIL calls the function of that name.
    invoke(function, symbol, true);
  } else if (classNamePrefix(symbol->name, 1)) {
    returnText("NIL");
  } else {
    raiseNoMethod(symbol, "Class: NIL has no exported property", "Class: NIL has no exported method", nullptr,
                  argCount);
  }
}

void doFull(uint16_t argCount) {
  if (cv_vm.argLevel) argCount = macroAdjust(argCount);
  if (cv_hooks.pollKeyboard) cv_hooks.pollKeyboard();

  CvFrameSave save;
  CvItem* frameItem = cv_frameEnter(&save, argCount);
  const bool debugging = cv_vm.debugging;
  cv_vm.debugging = false;

  doDispatch(frameItem->item.asSymbol.value, cv_stackSelf(), argCount);

  cv_frameLeave(&save);
  if (CV_UNLIKELY(cv_vm.debugging)) cv_vmDebugEndHook();
  cv_vm.debugging = debugging;
}

void sendFull(uint16_t argCount) {
  if (cv_vm.argLevel) argCount = macroAdjust(argCount);

  CvFrameSave save;
  CvItem* frameItem = cv_frameEnter(&save, argCount);
  const bool debugging = cv_vm.debugging;
  cv_vm.debugging = false;

  sendDispatch(frameItem->item.asSymbol.value, cv_stackSelf(), argCount);

  cv_frameLeave(&save);
  if (CV_UNLIKELY(cv_vm.debugging)) cv_vmDebugEndHook();
  cv_vm.debugging = debugging;
}

}  // namespace

// The common call: none of the rare conditions, so no argument adjustment, no poll, no
// counters, and the caller's debugging flag is off (and stays off unless the callee's
// debug information turned it on). A plain function call with a function runs in line;
// everything else takes the shared dispatch.
void cv_vmDo(uint16_t argCount) {
  cv_cstackCheck();  // native code calling native code calling back
  if (CV_UNLIKELY(cv_vmDoIsRare())) {
    doFull(argCount);
    return;
  }
  CvFrameSave save;
  CvSymbol* symbol = cv_frameEnter(&save, argCount)->item.asSymbol.value;
  CvItem* self = cv_stackSelf();
  CvFunc function;
  if (CV_IS_NIL(self) && (function = functionOf(symbol)) != nullptr) {
    function();
  } else {
    doDispatch(symbol, self, argCount);
  }
  cv_frameLeave(&save);
  cv_vmLeaveUndebugged();
}

// The common send: a message to an object, straight to the class system's lookup.
void cv_vmSend(uint16_t argCount) {
  cv_cstackCheck();
  if (CV_UNLIKELY(cv_vmSendIsRare())) {
    sendFull(argCount);
    return;
  }
  CvFrameSave save;
  CvSymbol* symbol = cv_frameEnter(&save, argCount)->item.asSymbol.value;
  CvItem* self = cv_stackSelf();
  if (CV_IS_ARRAY(self) && self->item.asArray.value->classHandle) {
    callMethod(self, symbol, argCount);
  } else {
    sendDispatch(symbol, self, argCount);
  }
  cv_frameLeave(&save);
  cv_vmLeaveUndebugged();
}

namespace {

// Calls __EVAL for the block that lies below argCount arguments, with the __EVAL symbol
// below it: cv_vmDo's road for a block (self a block, the symbol __EVAL), without the
// dispatch tests the caller has already answered.
[[gnu::always_inline]] inline void doBlockInline(uint16_t argCount) {
  if (CV_UNLIKELY(cv_vmDoIsRare())) {
    doFull(argCount);
    return;
  }
  CvFrameSave save;
  CvItem* frame = cv_frameEnterPushed(&save, argCount);  // pushed by pushEvalCall
  // cv_vmDoBlock's steps for a self known to be a block, in a frame just opened (its
  // line is 0).
  const CvItem* self = cv_stackSelf();
  for (uint32_t passed = argCount; passed < self->item.asBlock.paramcnt; ++passed) cv_stackPushNil();
  frame->item.asSymbol.lineno = self->item.asBlock.lineno;
  CvBlockBody* body = self->item.asBlock.value;
  cv_stack.statics = self->item.asBlock.statics;
  cv_vmRunBlock(body);
  // Leaving the frame puts the caller's statics back and clears the symbol slot (its
  // line with it); nothing runs in between that could look at either.
  cv_frameLeave(&save);
  cv_vmLeaveUndebugged();
}

// EVAL's copy is in line; the evaluations from native code share this one.
void doBlock(uint16_t argCount) { doBlockInline(argCount); }

// Pushes the __EVAL symbol and a copy of a block item, in two slots there is room for.
[[gnu::always_inline]] inline void pushEvalCallRoomed(const CvItem* block) {
  CvItem* symbol = *cv_stack.top;
  symbol->type = ITEM_SYMBOL;
  symbol->item.asSymbol.value = &s_evalSymbol;
  symbol->item.asSymbol.stackbase = cv_stackTopIndex();
  symbol->item.asSymbol.lineno = 0;
  symbol->item.asSymbol.paramcnt = 0;
  cv_stackPushRoomed();
  CvItem* top = *cv_stack.top;
  if (CV_LIKELY(block->type == ITEM_BLOCK && top != block)) {
    *top = *block;
    ++block->item.asBlock.value->references;
    cv_stackPushRoomed();
  } else {
    cv_stackPushItemRoomed(block);
  }
}
// The same, making the room itself.
[[gnu::always_inline]] inline void pushEvalCall(const CvItem* block) {
  cv_stackRoomFor(2);
  pushEvalCallRoomed(block);
}

// cv_vmDo for a call pushed by this file (its symbol through cv_stackPushSymbol, then
// self, then argCount arguments): __EVAL with a block as self takes doBlock's road; the
// other calls pushed here have NIL as self.
void evalCall(uint16_t argCount) {
  if (CV_IS_BLOCK(cv_stack.top[-(static_cast<int>(argCount) + 1)])) {
    doBlock(argCount);
  } else {
    cv_vmDo(argCount);
  }
}

}  // namespace

void cv_vmFunction(uint16_t argCount) {
  cv_itemClear(&cv_stack.returnItem);
  cv_vmDo(argCount);
  cv_stackPushItem(&cv_stack.returnItem);
}

CvItem* cv_vmEvalBlock(const CvItem* block) {
  pushEvalCall(block);
  cv_itemClear(&cv_stack.returnItem);
  evalCall(0);
  return &cv_stack.returnItem;
}

// Pushes argCount item pointers from a variadic list (a null pointer pushes NIL).
static void pushArguments(uint16_t argCount, va_list args) {
  for (uint16_t i = 0; i < argCount; ++i) {
    const CvItem* arg = va_arg(args, const CvItem*);
    if (arg) {
      cv_stackPushItem(arg);
    } else {
      cv_stackPushNil();
    }
  }
}

CvItem* cv_vmEvalBlockV(const CvItem* block, uint16_t argCount, ...) {
  pushEvalCall(block);
  va_list args;
  va_start(args, argCount);
  pushArguments(argCount, args);
  va_end(args);
  cv_itemClear(&cv_stack.returnItem);
  evalCall(argCount);
  return &cv_stack.returnItem;
}

CvItem* cv_itemDo(const CvItem* callee, uint16_t argCount, ...) {
  if (!callee) return nullptr;
  const CvItem* target = cv_itemUnRef(const_cast<CvItem*>(callee));
  if (CV_IS_STRING(target)) {
    CvDynSymbol* dynsym = cv_dynsymFind(target->item.asString.value);
    if (!dynsym || !dynsym->symbol) return nullptr;
    cv_stackPushSymbol(dynsym->symbol);
    cv_stackPushNil();
  } else if (CV_IS_BLOCK(target)) {
    pushEvalCall(target);
  } else if (CV_IS_SYMBOL(target)) {
    cv_stackPushSymbol(target->item.asSymbol.value);
    cv_stackPushNil();
  } else {
    return nullptr;
  }
  va_list args;
  va_start(args, argCount);
  pushArguments(argCount, args);
  va_end(args);
  cv_itemClear(&cv_stack.returnItem);
  evalCall(argCount);
  return cv_itemNew(&cv_stack.returnItem);
}

// EVAL(block, arguments...): evaluates the block with the remaining arguments (a
// reference passed to EVAL reaches the block as a reference).
CV_FUNC(EVAL) {
  // The frame's own arguments read as cv_pcount and cv_param (1, ITEM_BLOCK) read them.
  const CvItem* frame = cv_stackFrameItem();
  const int count = CV_IS_SYMBOL(frame) ? frame->item.asSymbol.paramcnt : 0;
  CvItem* block = count >= 1 ? cv_stack.base[2] : nullptr;
  if (block && CV_IS_BYREF(block)) block = cv_itemUnRef(block);
  if (block && (block->type & ITEM_BLOCK)) {
    const bool plainBlock = CV_IS_BLOCK(block);
    cv_stackRoomFor(count + 1);  // the symbol, the block and the other arguments
    pushEvalCallRoomed(block);
    for (int i = 2; i <= count; ++i) cv_stackPushItemRoomed(cv_stack.base[i + 1]);
    const uint16_t argCount = static_cast<uint16_t>(count - 1);
    if (plainBlock) {
      doBlockInline(argCount);
    } else {
      cv_vmDo(argCount);
    }
    return;
  }
  const CvItem* args[] = {cv_paramError(1)};
  CvItem* value = cv_vmErrorBaseSubst(CV_EG_NOMETHOD, 1004, nullptr, "EVAL", 1, args);
  if (value) {
    cv_itemMove(&cv_stack.returnItem, value);
    cv_itemRelease(value);
  }
}

// BREAK([value]): unwinds to the innermost active sequence with the value as its break
// value; with no sequence active, ends the program through the normal shutdown.
CV_FUNC(BREAK) { cv_vmRequestBreak(cv_param(1, ITEM_ANY)); }
