// Codeblocks: creation with detached locals, evaluation, release.
//
// A detached local is a value cell of the memory-variable table (vm/memvar.h). When a
// block captures a local of its creating frame, the local's value moves into a new cell
// and the frame's slot becomes a reference to it; the block's detached-locals array
// holds further references to the same cell, so the function and all its blocks share
// one variable that lives as long as any holder.
//
// Detached-locals array: count + 1 items; item 0 is a long whose value is the number of
// bodies sharing the array (blocks created inside a block without references of their
// own share the outer block's array); items 1..count are value-cell references.

#include "vm/block.h"
#include "vm/xcode.h"

#include <cstring>

#include "vm/array.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/vm.h"

#if defined(__GNUC__) || defined(__clang__)
#define CV_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define CV_LIKELY(x) (x)
#endif

namespace {

CvItem s_scratch{};  // answer of cv_blockLocal for an out-of-range number

CvBlockBody* bodyNew(const uint8_t* code, CvSymbol* symbols) {
  auto* body = static_cast<CvBlockBody*>(cv_gcAlloc(sizeof(CvBlockBody), cv_blockGcRelease));
  body->code = code;
  body->locals = nullptr;
  body->count = 0;
  body->symbols = symbols;
  body->references = 1;
  body->ownsCode = false;
  body->ownsXcode = false;
  body->xcode = nullptr;
  return body;
}

// The item a reference designates, one step only (value-cell references excluded: the
// caller stops at them).
CvItem* derefOnce(CvItem* ref) {
  if (ref->item.asRefer.index < 0) {
    auto* body = static_cast<CvBlockBody*>(ref->item.asRefer.base);
    return &body->locals[-ref->item.asRefer.index];
  }
  if (ref->item.asRefer.base == static_cast<void*>(&cv_stack.items)) {
    return cv_stack.items[ref->item.asRefer.offset + ref->item.asRefer.index];
  }
  auto* statics = static_cast<CvItem*>(ref->item.asRefer.base);
  return &statics->item.asArray.value->items[ref->item.asRefer.index];
}

// The cell of the variable that slot holds or designates, with one more count for the
// new holder. A slot that references another variable (a parameter passed by
// reference, a static, a detached local) is followed to that variable, which becomes a
// cell itself; keeping the slot's stack index instead would leave the block pointing at
// a slot that the returning frame gives back to the next call.
// A cell may itself hold a reference (a PARAMETERS private that received @x); that
// reference is followed too, for the same reason.
uint32_t captureVariable(CvItem* slot) {
  CvItem* p = slot;
  for (int guard = 0; CV_IS_BYREF(p) && guard < 1024; ++guard) {
    if (CV_IS_MEMVAR(p)) {
      CvItem* value = &cv_memvarCell(static_cast<uint32_t>(p->item.asRefer.index))->item;
      if (!CV_IS_BYREF(value)) break;
      p = value;
    } else {
      p = derefOnce(p);
    }
  }
  uint32_t handle;
  if (CV_IS_MEMVAR(p)) {
    handle = static_cast<uint32_t>(p->item.asRefer.index);
  } else {
    handle = cv_memvarValueNew(p, false);  // moves the value; count 1 for the variable
    cv_memvarPutRef(p, handle);
  }
  cv_memvarValueIncRef(handle);
  return handle;
}

// A fresh detached cell holding NIL, for a reference number that names nothing.
uint32_t nilCell() { return cv_memvarValueNew(nullptr, false); }

// Detached local n of the block the creating frame evaluates, or 0 when there is none.
uint32_t enclosingCell(int n) {
  const CvItem* self = cv_stackSelf();
  if (!CV_IS_BLOCK(self)) return 0;
  const CvBlockBody* outer = self->item.asBlock.value;
  if (!outer || n < 1 || n > outer->count) return 0;
  const CvItem* ref = &outer->locals[n];
  if (!CV_IS_MEMVAR(ref)) return 0;
  const uint32_t handle = static_cast<uint32_t>(ref->item.asRefer.index);
  cv_memvarValueIncRef(handle);
  return handle;
}

CvItem* localsNew(uint16_t count) {
  auto* locals = static_cast<CvItem*>(cv_xgrab(sizeof(CvItem) * (static_cast<size_t>(count) + 1)));
  for (uint32_t i = 0; i <= count; ++i) locals[i].type = ITEM_NIL;
  cv_itemPutNL(&locals[0], 1);
  return locals;
}

using CellRelease = void (*)(uint32_t);

// Drops the body's hold on its detached locals, last to first, and the array when no
// other body shares it. Leaves the body without locals, so a repeated call is harmless.
void releaseLocals(CvBlockBody* body, CellRelease releaseCell) {
  CvItem* locals = body->locals;
  const uint16_t count = body->count;
  body->locals = nullptr;
  body->count = 0;
  if (!locals) return;
  for (uint32_t i = count; i >= 1; --i) {
    if (CV_IS_MEMVAR(&locals[i])) releaseCell(static_cast<uint32_t>(locals[i].item.asRefer.index));
  }
  if (--locals[0].item.asLong.value <= 0) cv_xfree(locals);
}

void releaseCode(CvBlockBody* body) {
  if (body->ownsCode && body->code) cv_xfree(const_cast<uint8_t*>(body->code));
  body->code = nullptr;
  body->ownsCode = false;
  if (body->ownsXcode) cv_xlatRelease(body->xcode);
  body->xcode = nullptr;
  body->ownsXcode = false;
}

}  // namespace

CvBlockBody* cv_blockNew(const uint8_t* code, uint16_t count, const uint8_t* localNumbers, CvSymbol* symbols) {
  CvBlockBody* body = bodyNew(code, symbols);
  if (count > 0) {
    CvItem* locals = localsNew(count);
    for (uint32_t i = 1; i <= count; ++i) {
      const int16_t number = cv_pcS16(localNumbers + 2 * (i - 1));
      uint32_t handle;
      if (number < 0) {
        handle = enclosingCell(-number);
      } else if (number > 0 && cv_stackBaseIndex() + 1 + number < cv_stackTopIndex()) {
        handle = captureVariable(cv_stackLocal(number));
      } else {
        handle = 0;
      }
      if (!handle) handle = nilCell();
      cv_memvarPutRef(&locals[i], handle);
    }
    body->locals = locals;
    body->count = count;
  } else {
    // A block created while another block runs reaches that block's variables by their
    // numbers: it shares the outer block's array.
    const CvItem* self = cv_stackSelf();
    if (CV_IS_BLOCK(self)) {
      CvBlockBody* outer = self->item.asBlock.value;
      if (outer && outer->locals) {
        for (uint32_t i = 1; i <= outer->count; ++i) {
          if (CV_IS_MEMVAR(&outer->locals[i]))
            cv_memvarValueIncRef(static_cast<uint32_t>(outer->locals[i].item.asRefer.index));
        }
        ++outer->locals[0].item.asLong.value;
        body->locals = outer->locals;
        body->count = outer->count;
      }
    }
  }
  return body;
}

CvBlockBody* cv_blockNewMacro(const uint8_t* code, uint32_t length) {
  auto* copy = static_cast<uint8_t*>(cv_xgrab(length ? length : 1));
  if (length) std::memcpy(copy, code, length);
  CvBlockBody* body = bodyNew(copy, nullptr);
  body->ownsCode = true;
  return body;
}

void cv_blockPush(CvBlockBody* body, uint16_t params) {
  CvItem* top = cv_stackTop();
  top->type = ITEM_BLOCK;
  top->item.asBlock.value = body;
  top->item.asBlock.statics = cv_stack.statics;
  const CvItem* frame = cv_stackFrameItem();
  top->item.asBlock.lineno = CV_IS_SYMBOL(frame) ? frame->item.asSymbol.lineno : 0;
  top->item.asBlock.paramcnt = params;
  cv_stackPush();
}

void cv_blockRelease(CvItem* block) {
  CvBlockBody* body = block->item.asBlock.value;
  block->type = ITEM_NIL;
  if (!body) return;
  if (body->references > 1) {
    --body->references;
    return;
  }
  body->references = 0;
  // A body the running collection releases gets its release from the sweep.
  if (cv_gcIsReleasing(body)) return;
  releaseLocals(body, cv_memvarValueDecRef);
  releaseCode(body);
  cv_gcFree(body);
}

void cv_blockGcRelease(void* p) {
  auto* body = static_cast<CvBlockBody*>(p);
  releaseLocals(body, cv_memvarValueDecRefGc);
  releaseCode(body);
}

void cv_blockMark(CvBlockBody* body) {
  if (!body || !body->locals) return;
  for (uint32_t i = 1; i <= body->count; ++i) cv_gcItemMark(&body->locals[i]);
}

void cv_blockRun(const CvItem* block) {
  CvBlockBody* body = block->item.asBlock.value;
  const int32_t statics = cv_stack.statics;
  cv_stack.statics = block->item.asBlock.statics;
  cv_vmRunBlock(body);
  cv_stack.statics = statics;
}

// A detached local is nearly always a value-cell reference to a cell that holds a value:
// that one step is taken here, any longer chain by cv_itemUnRef.
CvItem* cv_blockLocal(const CvItem* block, int n) {
  if (CvItem* value = cv_blockLocalCell(block, n)) return value;
  const CvBlockBody* body = CV_IS_BLOCK(block) ? block->item.asBlock.value : nullptr;
  if (!body || !body->locals || n < 1 || n > body->count) {
    cv_itemClear(&s_scratch);
    return &s_scratch;
  }
  return cv_itemUnRef(&body->locals[n]);
}


void cv_vmDoBlock() {
  CvItem* self = cv_stackSelf();
  if (!CV_IS_BLOCK(self)) cv_errorFatal(CV_FATAL_BLOCKEXPECTED, nullptr, "cv_vmDoBlock()", nullptr);
  CvItem* frame = cv_stackFrameItem();
  // Missing parameters are NIL locals; extra arguments stay and are ignored.
  for (uint32_t passed = frame->item.asSymbol.paramcnt; passed < self->item.asBlock.paramcnt; ++passed)
    cv_stackPushNil();
  const uint16_t line = frame->item.asSymbol.lineno;
  frame->item.asSymbol.lineno = self->item.asBlock.lineno;
  cv_blockRun(self);
  frame->item.asSymbol.lineno = line;
}
