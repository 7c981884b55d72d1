// Calls of one-expression callees, evaluated at the fused call site.
//
// Three kinds of callee compute a value from their arguments and nothing else (no call,
// no line a program could read back, no private, no request):
//   - a compiled function whose translation is [FRAME][XRETURN expression]: RETURN of an
//     expression over its parameters and constants;
//   - a block evaluated by EVAL whose body is one fused assignment that ends it
//     ({| x | n := n + x });
//   - a method whose translation is [FRAME] `::m := expression` [LINE] RETURN Self, the
//     expression over its parameters, constants and Self's instance variables.
// A fused call or send of such a callee computes that value from the call's arguments
// where they lie (the caller's locals, constants, the computed argument) and leaves in
// the return item and the variables what the callee's statements would leave there,
// without opening the frames. Any value the fused expression does not handle (a NIL for
// a missing argument, a string, an overflow the operator would raise about) makes the
// site run the real call for that one time, so errors, messages and substitutions are
// the callee's own, raised in its frame; so do the debugger, the profiler, a call trace,
// a keyboard hook and macro argument levels, which the real call path serves.
#pragma once

#include <memory>
#include <vector>

#include "vm/fused.h"
#include "vm/vm.h"

// How a site runs the last function it reached.
enum class CvXLeafMode : uint8_t {
  Call,        // a real call
  Substituted, // a function body whose parameters are the site's locals and constants:
               // `substituted` is its expression over the caller's frame
  Function,    // a function body read through the site's arguments (a computed one)
  Eval,        // EVAL: the block's body is looked at on each call
  Method,      // a send to an object of one class whose method is `::m := expression`
               // then RETURN Self (`body` the method's XSETMEMBER record)
};

// A site's answer for the last function it reached (records live as long as the
// process: so do these, one per call site that ever ran).
struct CvXLeafSite {
  CvFunc function;
  CvXLeafMode mode;
  const CvXRec* body;   // Substituted, Function: the callee's XRETURN record
  CvXRec substituted;   // Substituted: body with its parameters replaced by the arguments
  // Method: the class and the class layer's generation the answer holds for, the
  // setter message in the method's module, and the slots the class layer answered
  uint16_t classHandle;
  uint32_t generation;
  const CvSymbol* setMessage;
  CvXSlotCache readSlot[3];
  CvXSlotCache setSlot;
};

// A new site's answer, owned here until the process ends (as the records are).
inline CvXLeafSite* cv_xLeafNewSite() {
  static std::vector<std::unique_ptr<CvXLeafSite>> sites;
  sites.push_back(std::make_unique<CvXLeafSite>());
  return sites.back().get();
}

// The record of the fused instruction `fused` that a function's translation starts with
// (after its FRAME), with the number of its parameters; none otherwise.
inline const CvXRec* cv_xLeadingRecord(const uint8_t* code, uint8_t fused, int& params) {
  params = 0;
  if (code[0] == OP_FRAME) {
    params = code[2];
    code += 3;
  }
  return code[0] == fused ? &cv_xrecs[xrecNumber(code)] : nullptr;
}

// The number of leaves of the record's expression.
inline int cv_xLeafCount(const CvXRec& r) { return r.shape == CvXShape::One ? 1 : r.shape == CvXShape::Two ? 2 : 3; }

// Whether every leaf of the record's expression is a parameter (1..params), a constant
// or (members) an instance variable of Self; a bare leaf must be a parameter.
inline bool cv_xLeavesOver(const CvXRec& body, int params, bool members) {
  for (int i = 0; i < cv_xLeafCount(body); ++i) {
    const CvXLeaf& leaf = body.leaf[i];
    const bool parameter = leaf.kind == CvXLeafKind::Local && leaf.n >= 1 && leaf.n <= params;
    const bool constant = leaf.kind == CvXLeafKind::Whole || leaf.kind == CvXLeafKind::Double;
    const bool member = members && leaf.kind == CvXLeafKind::Member && leaf.n == 0;
    if (!parameter && !((constant || member) && body.shape != CvXShape::One)) return false;
  }
  return true;
}

// The callee's XRETURN record when the function's translation is [FRAME][XRETURN] over
// its parameters and constants; none otherwise.
inline const CvXRec* cv_xLeafBody(const uint8_t* code) {
  int params;
  const CvXRec* body = cv_xLeadingRecord(code, OP_XRETURN, params);
  return body && !body->members && cv_xLeavesOver(*body, params, false) ? body : nullptr;
}

// The leaf of the caller's frame that argument i of the call r is, when it is one: a
// local (frame or detached) or a whole constant; false for a computed argument, a NIL,
// and a long constant under RETURN of the bare parameter (a copy keeps its width).
inline bool cv_xArgLeaf(const CvXRec& r, int i, bool bare, CvXLeaf& out) {
  if (i >= r.argc) return false;  // a missing argument: NIL
  const CvXArg& arg = r.args[i];
  out = CvXLeaf{};
  switch (arg.kind) {
    case CvXArgKind::Local:
      out.kind = arg.n > 0 ? CvXLeafKind::Local : CvXLeafKind::Block;
      out.n = arg.n;
      return true;
    case CvXArgKind::Long:
      if (bare) return false;
      [[fallthrough]];
    case CvXArgKind::Integer:
      out.kind = CvXLeafKind::Whole;
      out.k = arg.k;
      return true;
    default:
      return false;
  }
}

// What the site r does with `function`; none while the function's translation is not
// made yet (its first call makes it, and the site asks again).
inline CvXLeafSite* cv_xLeafSettle(const CvXRec& r, CvFunc function) {
  CvXLeafSite answer{};
  answer.function = function;
  answer.mode = CvXLeafMode::Call;
  if (function == CV_FUNC_EVAL) {
    answer.mode = CvXLeafMode::Eval;
  } else if (const CvXFunction* f = function ? cv_xlatFunctionOf(function) : nullptr) {
    if (!*f->translation) return nullptr;
    if (const CvXRec* body = cv_xLeafBody(*f->translation)) {
      answer.body = body;
      answer.mode = CvXLeafMode::Substituted;
      CvXRec& s = answer.substituted;
      s = *body;
      for (int i = 0; i < cv_xLeafCount(*body); ++i) {
        const CvXLeaf& leaf = body->leaf[i];
        if (leaf.kind != CvXLeafKind::Local) continue;
        const int arg = leaf.n - 1;
        // a parameter the site passes no value for is NIL on every call: the real call
        if (arg >= r.argc || r.args[arg].kind == CvXArgKind::Nil) {
          answer.mode = CvXLeafMode::Call;
          break;
        }
        if (!cv_xArgLeaf(r, arg, body->shape == CvXShape::One, s.leaf[i])) answer.mode = CvXLeafMode::Function;
      }
      // evaluated in the caller's frame, whose line is its own: the evaluator chosen for
      // the substituted leaves, with no line to store
      s.hasLine = false;
      if (answer.mode == CvXLeafMode::Substituted && body->shape != CvXShape::One)
        s.store = cv_xStoreFor<CvXInto::Given>(s);
    }
  }
  if (!r.leafSite) r.leafSite = cv_xLeafNewSite();
  *r.leafSite = answer;
  return r.leafSite;
}

// The fused opcode the site's answer gives it.
inline void cv_xLeafMark(const uint8_t* pc, const CvXLeafSite* site) {
  *const_cast<uint8_t*>(pc) = site->mode == CvXLeafMode::Call ? OP_XCALL : OP_XLEAFCALL;
}

// An XCALL site's first run (out of line): true when it is now an XLEAFCALL.
[[gnu::noinline]] inline bool cv_xLeafFirstRun(const CvXRec& r, CvFunc function, const uint8_t* pc) {
  const CvXLeafSite* site = cv_xLeafSettle(r, function);
  if (!site) return false;
  cv_xLeafMark(pc, site);
  return site->mode != CvXLeafMode::Call;
}

// The number argument i of the call r passes (its computed argument's value is `computed`).
CV_XHOT bool cv_xArgNum(const CvXRec& r, int i, const CvXNum& computed, CvXNum& out) {
  if (i >= r.argc) return false;
  const CvXArg& arg = r.args[i];
  switch (arg.kind) {
    case CvXArgKind::Local:
      return cv_xNumOf(cv_xLocal(arg.n), out);
    case CvXArgKind::Integer:
    case CvXArgKind::Long:
      out.kind = CvXNum::Whole;
      out.i = arg.k;
      return true;
    case CvXArgKind::Computed:
      out = computed;
      return true;
    default:
      return false;  // a NIL
  }
}

// The value of a leaf of a callee's expression: parameter p is argument `first + p - 1`
// of the call; a detached local is one of `block`.
CV_XHOT bool cv_xLeafArg(const CvXRec& call, int first, const CvItem* block, const CvXLeaf& leaf,
                        const CvXNum& computed, CvXNum& out) {
  switch (leaf.kind) {
    case CvXLeafKind::Local:
      return cv_xArgNum(call, first + leaf.n - 1, computed, out);
    case CvXLeafKind::Block: {
      const CvItem* cell = block ? cv_blockLocalCell(block, -leaf.n) : nullptr;
      return cell && cv_xNumOf(cell, out);
    }
    case CvXLeafKind::Whole:
    case CvXLeafKind::Double:
      return cv_xLeaf(leaf, out);
    default:
      return false;
  }
}

// RETURN expression of a function body over the site's arguments, one of them computed.
CV_XHOT bool cv_xCallLeafFunction(const CvXRec& r, const CvXRec& body, CvXScratch& x) {
  CvXNum value;
  const CvXNum& computed = x.v;
  if (body.shape == CvXShape::One) {
    // RETURN of the bare parameter: a copy of a long constant would keep its width
    const int i = body.leaf[0].n - 1;
    if (i >= r.argc || r.args[i].kind == CvXArgKind::Long || !cv_xArgNum(r, i, computed, value)) return false;
  } else if (!cv_xEvalWith(body, value, x, [&](const CvXLeaf& l, CvXNum& out) CV_XLAMBDA {
               return cv_xLeafArg(r, 0, nullptr, l, computed, out);
             })) {
    return false;
  }
  cv_xPut(&cv_stack.returnItem, value);
  return true;
}

// EVAL( block, arguments ) of a block whose body is one fused assignment that ends it:
// the block's variable (or its dead parameter) and the return item get the value.
CV_XHOT bool cv_xCallLeafBlock(const CvXRec& r, CvXScratch& x) {
  if (r.argc < 1 || r.args[0].kind != CvXArgKind::Local) return false;
  const CvItem* block = cv_xLocal(r.args[0].n);
  if (block->type != ITEM_BLOCK || !block->item.asBlock.value) return false;
  const uint8_t* code = block->item.asBlock.value->code;
  if (code[0] != OP_XSTOREPUSH) return false;
  const CvXRec& body = cv_xrecs[xrecNumber(code)];
  if (!body.endsBlock || body.members || body.shape == CvXShape::One) return false;
  // The variable stored, found first (it is read too, as a rule: n := n + x). A store
  // into a parameter of the block is dead: the block's frame ends with it.
  CvItem* cell = nullptr;
  if (body.dest <= 0) {
    cell = cv_blockLocalCell(block, -body.dest);
    if (!cell || CV_IS_COMPLEX(cell)) return false;  // a release is left to the block's own store
  }
  CvXNum value;
  const CvXNum& computed = x.v;
  if (!cv_xEvalWith(body, value, x, [&](const CvXLeaf& l, CvXNum& out) CV_XLAMBDA {
        if (l.kind == CvXLeafKind::Block && l.n == body.dest) return cv_xNumOf(cell, out);
        return cv_xLeafArg(r, 1, block, l, computed, out);
      }))
    return false;
  if (cell) cv_xPut(cell, value);
  cv_xPut(&cv_stack.returnItem, value);
  return true;
}

// The old return value: a FUNCTION call or a send clears it before the call in any case
// (here only a string, or an array or block that another holder keeps: their release
// runs no code); one a RETURN would leave to RETVALUE, or that a DO keeps, takes the real
// call.
inline bool cv_xLeafReturnItemFree(const CvXRec& r) {
  CvItem* item = &cv_stack.returnItem;
  if (!CV_IS_COMPLEX(item)) return true;
  if (!r.isFunction) return false;
  if (CV_IS_STRING(item)) {
    cv_itemClear(item);
    return true;
  }
  if (!cv_slotDropSharedHold(item)) return false;
  item->type = ITEM_NIL;
  return true;
}

// The fused call r of `function` at an XLEAFCALL site (pc) as a one-expression callee:
// true when done (the value in the return item), false when the real call must run. A
// site that reaches another function settles again, and turns back into an XCALL when
// that one is not computed here.
[[gnu::noinline]] inline bool cv_xCallLeaf(const CvXRec& r, CvFunc function, const uint8_t* pc,
                                           const CvItem* computed, CvXScratch& x) {
  const CvXLeafSite* site = r.leafSite;
  if (CV_XUNLIKELY(site->function != function)) {
    site = cv_xLeafSettle(r, function);
    if (!site) return false;
    cv_xLeafMark(pc, site);
  }
  if (site->mode == CvXLeafMode::Call || cv_vmDoIsRare() || !cv_xLeafReturnItemFree(r)) return false;
  if (CV_XLIKELY(site->mode == CvXLeafMode::Substituted)) {
    const CvXRec& s = site->substituted;
    if (s.shape == CvXShape::One) {
      if (s.leaf[0].kind == CvXLeafKind::Whole) {
        CvXNum& v = x.t;
        v.kind = CvXNum::Whole;
        v.i = s.leaf[0].k;
        cv_xPut(&cv_stack.returnItem, v);
        return true;
      }
      const CvItem* item = cv_xLocal(s.leaf[0].n);
      if (CV_IS_COMPLEX(item)) return false;
      cv_itemCopySimple(&cv_stack.returnItem, item);
      return true;
    }
    return s.store(s, &cv_stack.returnItem);
  }
  // the computed argument's value, where the callee reads its arguments (x.v)
  if (r.shape != CvXShape::One && !cv_xNumOf(computed, x.v)) return false;
  if (site->mode == CvXLeafMode::Eval) return cv_xCallLeafBlock(r, x);
  return cv_xCallLeafFunction(r, *site->body, x);
}

// ---- sends

// The method's XSETMEMBER record when its translation is [FRAME] `::m := expression`
// [LINE] RETURN Self, the expression over its parameters, constants and Self's instance
// variables; none otherwise.
inline const CvXRec* cv_xLeafMethodBody(const uint8_t* code) {
  int params;
  const CvXRec* body = cv_xLeadingRecord(code, OP_XSETMEMBER, params);
  if (!body || !body->selfObject) return nullptr;
  const uint8_t* after = code + (code[0] == OP_FRAME ? 3 : 0) + body->next;  // after the group
  if (after[0] == OP_LINE) after += 3;
  if (after[0] != OP_PUSHSELF || after[1] != OP_RETVALUE || after[2] != OP_ENDPROC) return nullptr;
  return cv_xLeavesOver(*body, params, true) ? body : nullptr;
}

// The receiver of the send r: Self or a local, through a reference.
CV_XHOT const CvItem* cv_xSendObject(const CvXRec& r) {
  if (!r.selfObject) return cv_xLocal(r.object);
  const CvItem* self = cv_stackSelf();
  return CV_IS_BYREF(self) ? cv_itemUnRef(const_cast<CvItem*>(self)) : self;
}

// The object's body when it is an object item of a class, as the in-place send takes it.
CV_XHOT const CvArrayBody* cv_xClassBody(const CvItem* object) {
  if (object->type != ITEM_ARRAY) return nullptr;
  const CvArrayBody* body = object->item.asArray.value;
  return body && !body->castFrom && body->classHandle ? body : nullptr;
}

// What the send site r does with the class of `object`; none while the answer cannot be
// settled yet (a method not translated yet, the profiler or a trace on: its lookups
// count).
inline CvXLeafSite* cv_xLeafSettleSend(const CvXRec& r, const CvItem* object, CvSymbol* message) {
  if (cv_vmSendIsRare()) return nullptr;
  CvXLeafSite answer{};
  answer.mode = CvXLeafMode::Call;
  answer.function = nullptr;
  const CvArrayBody* body = cv_xClassBody(object);
  if (body && cv_hooks.findMethod && cv_hooks.dataSlot && cv_hooks.classGeneration) {
    answer.classHandle = body->classHandle;
    answer.generation = *cv_hooks.classGeneration;
    const CvFunc method = cv_hooks.findMethod(object, message, false);
    if (const CvXFunction* f = method ? cv_xlatFunctionOf(method) : nullptr) {
      if (!*f->translation) return nullptr;
      if (const CvXRec* set = cv_xLeafMethodBody(*f->translation)) {
        answer.mode = CvXLeafMode::Method;
        answer.function = method;
        answer.body = set;
        answer.setMessage = &f->symbols[set->symbol];
      }
    }
  }
  if (!r.leafSite) r.leafSite = cv_xLeafNewSite();
  *r.leafSite = answer;
  return r.leafSite;
}

inline void cv_xLeafMarkSend(const uint8_t* pc, const CvXLeafSite* site) {
  *const_cast<uint8_t*>(pc) = site->mode == CvXLeafMode::Method ? OP_XLEAFSEND : OP_XSEND;
}

// An XSEND site's first run (out of line): true when it is now an XLEAFSEND.
[[gnu::noinline]] inline bool cv_xLeafSendFirstRun(const CvXRec& r, CvSymbol* symbols, const uint8_t* pc) {
  const CvXLeafSite* site = cv_xLeafSettleSend(r, cv_xSendObject(r), &symbols[r.symbol]);
  if (!site) return false;
  cv_xLeafMarkSend(pc, site);
  return site->mode == CvXLeafMode::Method;
}

// The send r at an XLEAFSEND site (pc) run as its method's member assignment: Self's
// instance variable and the return item (Self, as RETURN Self leaves it) are set; false
// when the real send must run. An object of another class, or a changed class table,
// settles the site again (back to XSEND when that method is not of this form).
[[gnu::noinline]] inline bool cv_xCallLeafSend(const CvXRec& r, CvSymbol* symbols, const uint8_t* pc,
                                               const CvItem* computed, CvXScratch& x) {
  const CvItem* object = cv_xSendObject(r);
  const CvArrayBody* body = cv_xClassBody(object);
  if (!body) return false;
  CvXLeafSite* site = r.leafSite;
  if (body->classHandle != site->classHandle || *cv_hooks.classGeneration != site->generation) {
    site = cv_xLeafSettleSend(r, object, &symbols[r.symbol]);
    if (!site) return false;
    cv_xLeafMarkSend(pc, site);
  }
  if (site->mode != CvXLeafMode::Method || cv_vmSendIsRare()) return false;
  if (r.shape != CvXShape::One && !cv_xNumOf(computed, x.v)) return false;  // read as x.v
  const CvXRec& set = *site->body;
  CvXNum value;
  const CvItem* simple = nullptr;  // shape One: the argument item copied as it is
  if (set.shape == CvXShape::One) {
    const int i = set.leaf[0].n - 1;
    if (i >= r.argc) return false;
    const CvXArg& arg = r.args[i];
    if (arg.kind == CvXArgKind::Local) {
      simple = cv_xLocal(arg.n);
      if (CV_IS_COMPLEX(simple)) return false;
    } else if (arg.kind == CvXArgKind::Long || !cv_xArgNum(r, i, x.v, value)) {
      return false;
    }
  } else {
    const CvXNum& computed = x.v;
    if (!cv_xEvalWith(set, value, x, [&](const CvXLeaf& l, CvXNum& out) CV_XLAMBDA {
          if (l.kind != CvXLeafKind::Member) return cv_xLeafArg(r, 0, nullptr, l, computed, out);
          const uint16_t slot = cv_xDataSlot(site->readSlot[&l - set.leaf], object, l.message, false);
          return slot && cv_xNumOf(&body->items[slot - 1], out);
        }))
      return false;
  }
  const uint16_t slot = cv_xDataSlot(site->setSlot, object, site->setMessage, true);
  if (!slot) return false;
  CvItem* element = &body->items[slot - 1];
  if (CV_IS_COMPLEX(element) || !cv_xLeafReturnItemFree(r)) return false;
  if (simple) {
    cv_itemCopySimple(element, simple);
  } else {
    cv_xPut(element, value);
  }
  // RETURN Self: one more holder of the object's body
  cv_stack.returnItem = *object;
  ++const_cast<CvArrayBody*>(body)->holders;
  return true;
}
