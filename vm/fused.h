// What the fused instructions compute: leaves read from locals, constants and array
// elements, the operators on whole numbers and doubles, and the stores, each with the
// result rule of the operator it stands for (vm/arith.cpp, vm/compare.cpp). Every
// function answers false, and changes nothing, for a value it does not handle; the
// fused instruction then lets the original pcode run (vm/xlat.h).
#pragma once

// Only the fields of a CvXNum's kind are ever written or read; GCC cannot see that
// through the kind tests and would warn about the others.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/block.h"
#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/memvar.h"
#include "vm/operators.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/vmstate.h"
#include "vm/xlat.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer every in-lined copy keeps its own guarded stack slots,
// which would make the interpreter's frame so large that deep recursion (nested macro
// evaluation) runs out of stack long before its own limit: calls instead.
#define CV_XHOT inline __attribute__((noinline))
#define CV_XLAMBDA
#define CV_XLIKELY(x) __builtin_expect(!!(x), 1)
#define CV_XUNLIKELY(x) __builtin_expect(!!(x), 0)
#elif defined(__GNUC__) || defined(__clang__)
#define CV_XHOT inline __attribute__((always_inline))
#define CV_XLAMBDA __attribute__((always_inline))
#define CV_XLIKELY(x) __builtin_expect(!!(x), 1)
#define CV_XUNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define CV_XHOT inline
#define CV_XLAMBDA
#define CV_XLIKELY(x) (x)
#define CV_XUNLIKELY(x) (x)
#endif

// The record number of the fused instruction at pc: the three bytes after the opcode,
// read as one little-endian 32-bit load.
CV_XHOT uint32_t xrecNumber(const uint8_t* pc) {
  uint32_t word;
  std::memcpy(&word, pc, sizeof word);
  return word >> 8;
}

// The debugger follows lines (cv_vm.debugging && cv_vm.showLines): both flags read as
// one 16-bit word.
CV_XHOT bool cv_xLinesWatched() {
  static_assert(offsetof(CvVmState, showLines) == offsetof(CvVmState, debugging) + 1, "adjacent flags");
  static_assert(sizeof(bool) == 1, "one-byte flags");
  uint16_t both;
  std::memcpy(&both, &cv_vm.debugging, sizeof both);
  return both == 0x0101;
}

// The offset of a record's exit k (see CvXRec::go) for its fused opcode.
inline int32_t cv_xExit(const CvXRec& r, uint8_t opcode, int k) {
  if (opcode == OP_XNEXT || opcode == OP_XLOOP) return k ? r.forExit : r.forBody;
  return k ? r.target : r.next;
}

// The label index of an exit at this offset.
constexpr uint8_t cv_xGoIndex(int64_t offset, int k) {
  return offset >= -128 && offset <= 127 && offset != 1 && offset != 2 ? static_cast<uint8_t>(offset + 128)
                                                                       : (k ? CV_XGO_FAR1 : CV_XGO_FAR0);
}

// Puts back the original first bytes of the group whose fused instruction is at pc (in
// a copy, which is writable), so the group runs as its original instructions from now on.
inline void cv_xUnfuse(const uint8_t* pc, const CvXRec& r) {
  std::memcpy(const_cast<uint8_t*>(pc), r.orig, 4);
}

// A value in flight: a whole number (int32 range), a double with its decimals, or a
// logical (i = 0 or 1).
struct CvXNum {
  enum Kind : uint8_t { Whole, Double, Logical };
  Kind kind;
  uint16_t decimals;  // Double only
  int64_t i;          // Whole and Logical only
  double d;           // Double only
};

// The item a local's push reads and a POPLOCAL writes: frame local n, or detached local
// -n of the running block; a reference is followed to what it designates.
CV_XHOT CvItem* cv_xLocal(int16_t n) {
  CvItem* item;
  if (n > 0) {
    item = cv_stack.base[n + 1];
  } else if (!(item = cv_blockLocalCell(cv_stackSelf(), -n))) {
    item = cv_blockLocal(cv_stackSelf(), -n);
  }
  if (CV_IS_BYREF(item)) item = cv_itemUnRef(item);
  return item;
}

CV_XHOT bool cv_xNumOf(const CvItem* item, CvXNum& out) {
  const uint16_t type = item->type;
  if (CV_XLIKELY(type == ITEM_INTEGER || type == ITEM_LONG)) {
    out.kind = CvXNum::Whole;
    out.i = item->item.asInteger.value;
    return true;
  }
  if (type == ITEM_DOUBLE) {
    out.kind = CvXNum::Double;
    out.d = item->item.asDouble.value;
    out.decimals = item->item.asDouble.decimal;
    return true;
  }
  return false;
}

// A frame local (n > 0), through a reference it holds.
CV_XHOT CvItem* cv_xFrameLocal(int16_t n) {
  CvItem* item = cv_stack.base[n + 1];
  if (CV_IS_BYREF(item)) item = cv_itemUnRef(item);
  return item;
}

// The element an element read reaches when the array item is a plain array, the index
// a whole number in range and the element owns nothing (the in-line case of ARRAYPUSH).
CV_XHOT const CvItem* cv_xElement(const CvXLeaf& leaf) {
  const CvItem* array = cv_xFrameLocal(leaf.n);  // the translator takes frame locals only
  if (array->type != ITEM_ARRAY) return nullptr;
  int64_t n;
  if (leaf.indexIsLocal) {
    const CvItem* index = cv_xFrameLocal(leaf.m);
    if (index->type != ITEM_INTEGER && index->type != ITEM_LONG) return nullptr;
    n = index->item.asInteger.value;
  } else {
    n = leaf.k;
  }
  CvArrayBody* body = array->item.asArray.value;
  if (!body || n < 1 || n > body->length) return nullptr;
  const CvItem* element = &body->items[n - 1];
  return CV_IS_COMPLEX(element) ? nullptr : element;
}

// A member read: the number in the instance variable a send with no argument would read
// in place, which is also left in the return item as that send's answer leaves it (so a
// later group that gives up and runs the send again only leaves it there again).
// cv_hooks.dataSlot through a cache of the site's last answer: the answer for a class and
// a message stays while the class layer's generation is unchanged; what depends on the
// object (its kind, a super cast, its length) and the profiler switch are tested each time.
inline uint16_t cv_xDataSlot(CvXSlotCache& cache, const CvItem* object, const CvSymbol* message, bool assign) {
  if (object->type == ITEM_ARRAY && cv_vm.callWatch == 0 && cache.slot) {
    const CvArrayBody* body = object->item.asArray.value;
    if (body && !body->castFrom && body->classHandle == cache.handle && cv_hooks.classGeneration &&
        *cv_hooks.classGeneration == cache.generation && cache.slot <= body->length)
      return cache.slot;
  }
  const uint16_t slot = cv_hooks.dataSlot(object, message, assign);
  if (slot && cv_hooks.classGeneration)
    cache = CvXSlotCache{*cv_hooks.classGeneration, object->item.asArray.value->classHandle, slot};
  return slot;
}

inline bool cv_xMember(const CvXLeaf& leaf, CvXSlotCache& cache, CvXNum& out) {
  if (cv_vmSendIsRare() || !cv_hooks.dataSlot || CV_IS_COMPLEX(&cv_stack.returnItem)) return false;
  CvItem* object = leaf.n == 0 ? cv_stackSelf() : cv_stack.base[leaf.n + 1];
  if (CV_IS_BYREF(object)) object = cv_itemUnRef(object);
  const uint16_t slot = cv_xDataSlot(cache, object, leaf.message, false);
  if (!slot) return false;
  const CvItem* element = &object->item.asArray.value->items[slot - 1];
  if (!cv_xNumOf(element, out)) return false;
  cv_itemCopySimple(&cv_stack.returnItem, element);
  return true;
}

// A leaf that is not a member read (records with member reads: cv_xEvalMembers).
CV_XHOT bool cv_xLeaf(const CvXLeaf& leaf, CvXNum& out) {
  if (CV_XLIKELY(leaf.kind == CvXLeafKind::Local)) {
    CvItem* item = cv_stack.base[leaf.n + 1];
    if (CV_XLIKELY(cv_xNumOf(item, out))) return true;
    return CV_IS_BYREF(item) && cv_xNumOf(cv_itemUnRef(item), out);
  }
  if (leaf.kind == CvXLeafKind::Whole) {
    out.kind = CvXNum::Whole;
    out.i = leaf.k;
    return true;
  }
  if (leaf.kind == CvXLeafKind::Elem) {
    const CvItem* element = cv_xElement(leaf);
    return element && cv_xNumOf(element, out);
  }
  if (leaf.kind == CvXLeafKind::Double) {
    out.kind = CvXNum::Double;
    out.d = leaf.d;
    out.decimals = leaf.decimals;
    return true;
  }
  return cv_xNumOf(cv_xLocal(leaf.n), out);  // a detached local
}

CV_XHOT double cv_xDouble(const CvXNum& n) { return n.kind == CvXNum::Double ? n.d : static_cast<double>(n.i); }
CV_XHOT int cv_xDecimals(const CvXNum& n) { return n.kind == CvXNum::Double ? n.decimals : 0; }

CV_XHOT bool cv_xFitsWhole(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The ordering of two numbers (both whole: as whole numbers).
CV_XHOT bool cv_xCompare(CvXOp op, const CvXNum& a, const CvXNum& b) {
  if (a.kind == CvXNum::Whole && b.kind == CvXNum::Whole) {
    switch (op) {
      case CvXOp::Equal: case CvXOp::ExactlyEqual: return a.i == b.i;
      case CvXOp::NotEqual: return a.i != b.i;
      case CvXOp::Less: return a.i < b.i;
      case CvXOp::LessEqual: return a.i <= b.i;
      case CvXOp::Greater: return a.i > b.i;
      default: return a.i >= b.i;
    }
  }
  const double l = cv_xDouble(a), r = cv_xDouble(b);
  switch (op) {
    case CvXOp::Equal: case CvXOp::ExactlyEqual: return l == r;
    case CvXOp::NotEqual: return l != r;
    case CvXOp::Less: return l < r;
    case CvXOp::LessEqual: return l <= r;
    case CvXOp::Greater: return l > r;
    default: return l >= r;
  }
}

// a op b. Whole operands of + - * give a whole result (past the 32-bit range, a double
// with SET DECIMALS, as cv_opPutWhole makes it); with a double the result is a double with the larger (for *,
// the summed) decimals. % follows cv_opModulus: the remainder takes the sign of the
// dividend and the decimals of SET DECIMALS; a zero divisor is left to the operator.
// Operands are never logicals: the translator nests no comparison inside an expression.
CV_XHOT bool cv_xBinary(CvXOp op, const CvXNum& a, const CvXNum& b, CvXNum& out) {
  const bool whole = a.kind == CvXNum::Whole && b.kind == CvXNum::Whole;
  switch (op) {
    case CvXOp::Plus:
    case CvXOp::Minus:
    case CvXOp::Mult: {
      if (whole) {
        const int64_t v = op == CvXOp::Plus ? a.i + b.i : op == CvXOp::Minus ? a.i - b.i : a.i * b.i;
        if (cv_xFitsWhole(v)) {
          out.kind = CvXNum::Whole;
          out.i = v;
        } else {
          // cv_opPutWhole past the 32-bit range: a double with SET DECIMALS
          const int decimals = cv_setDecimals();
          out.kind = CvXNum::Double;
          out.d = static_cast<double>(v);
          out.decimals = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
        }
        return true;
      }
      const double l = cv_xDouble(a), r = cv_xDouble(b);
      const int ld = cv_xDecimals(a), rd = cv_xDecimals(b);
      out.kind = CvXNum::Double;
      if (op == CvXOp::Mult) {
        out.d = l * r;
        out.decimals = static_cast<uint16_t>(ld + rd);
      } else {
        out.d = op == CvXOp::Plus ? l + r : l - r;
        out.decimals = static_cast<uint16_t>(ld > rd ? ld : rd);
      }
      return true;
    }
    case CvXOp::Mod: {
      if (whole) {
        if (b.i == 0) return false;
        // C's remainder has the dividend's sign already (64 bits: no INT32_MIN % -1
        // overflow); only a zero remainder of a negative dividend differs, as -0.0.
        const int64_t v = a.i % b.i;
        const int decimals = cv_setDecimals();
        if (decimals == 0) {
          out.kind = CvXNum::Whole;  // |v| < |b|: inside the 32-bit range
          out.i = v;
          return true;
        }
        out.kind = CvXNum::Double;
        out.d = CV_XUNLIKELY(v == 0 && a.i < 0) ? -0.0 : static_cast<double>(v);
        out.decimals = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
        return true;
      }
      const double r = cv_xDouble(b);
      if (r == 0.0) return false;
      const int decimals = cv_setDecimals();
      out.kind = CvXNum::Double;
      out.d = std::fmod(cv_xDouble(a), r);
      out.decimals = static_cast<uint16_t>(decimals < 0 ? 0 : decimals);
      return true;
    }
    case CvXOp::None:
      return false;
    default:
      out.kind = CvXNum::Logical;
      out.i = cv_xCompare(op, a, b) ? 1 : 0;
      return true;
  }
}

// The values in flight of one fused instruction. The interpreter keeps one set for all
// its fused instructions, so its frame (one per pcode call: deep recursion) stays small.
struct CvXScratch {
  CvXNum a, b, c, t, v;
  CvItem arg;  // a fused call's computed argument (a number: owns nothing)
};

// The value of a group's expression of two or three leaves, read by `leaf` left to
// right (as the instructions push them) into a, b, c, with t the inner result.
template <class Leaf>
CV_XHOT bool cv_xEvalWith(const CvXRec& r, CvXNum& out, CvXScratch& x, Leaf leaf) {
  CvXNum &a = x.a, &b = x.b, &c = x.c, &t = x.t;
  if (!leaf(r.leaf[0], a) || !leaf(r.leaf[1], b)) return false;
  switch (r.shape) {
    case CvXShape::Two:
      return cv_xBinary(r.op1, a, b, out);
    case CvXShape::RightNest:
      return leaf(r.leaf[2], c) && cv_xBinary(r.op2, b, c, t) && cv_xBinary(r.op1, a, t, out);
    case CvXShape::LeftNest:
      return leaf(r.leaf[2], c) && cv_xBinary(r.op1, a, b, t) && cv_xBinary(r.op2, t, c, out);
    default:
      return false;
  }
}

// An expression with member reads among its leaves: in line where it is the
// instruction's whole work, a call elsewhere (below).
CV_XHOT bool cv_xEvalMembersInLine(const CvXRec& r, CvXNum& out) {
  CvXScratch x;
  return cv_xEvalWith(r, out, x, [&r](const CvXLeaf& l, CvXNum& v) CV_XLAMBDA {
    return l.kind == CvXLeafKind::Member ? cv_xMember(l, r.memberSlot[&l - r.leaf], v) : cv_xLeaf(l, v);
  });
}
[[gnu::noinline]] inline bool cv_xEvalMembers(const CvXRec& r, CvXNum& out) { return cv_xEvalMembersInLine(r, out); }

// The value of a group's expression, computed in x. Records with member reads take
// their own road, so the common leaves stay compact here.
CV_XHOT bool cv_xEval(const CvXRec& r, CvXNum& out, CvXScratch& x) {
  if (CV_XUNLIKELY(r.members)) return cv_xEvalMembers(r, out);
  return cv_xEvalWith(r, out, x, [](const CvXLeaf& l, CvXNum& v) CV_XLAMBDA { return cv_xLeaf(l, v); });
}

// A conditional jump's condition: a comparison of two leaves tested straight, a nested
// expression (or one with member reads) evaluated; false for values left to the
// original instructions.
CV_XHOT bool cv_xCondition(const CvXRec& r, CvXScratch& x, bool& holds) {
  if (CV_XLIKELY(r.shape == CvXShape::Two && !r.members)) {
    if (!cv_xLeaf(r.leaf[0], x.a) || !cv_xLeaf(r.leaf[1], x.b)) return false;
    holds = cv_xCompare(r.op1, x.a, x.b);
    return true;
  }
  if (!cv_xEval(r, x.v, x)) return false;
  holds = x.v.i != 0;
  return true;
}

// The same with the values in the caller's frame (registers), for the hottest
// instructions only: every in-lined copy of this takes stack slots of its own.
CV_XHOT bool cv_xEvalLocal(const CvXRec& r, CvXNum& out) {
  CvXScratch x;
  return cv_xEval(r, out, x);
}

// Writes a value into an item that owns nothing (a number's or a logical's slot).
CV_XHOT void cv_xPut(CvItem* dest, const CvXNum& v) {
  switch (v.kind) {
    case CvXNum::Whole:
      if (v.i >= -32768 && v.i <= 32767) {
        dest->type = ITEM_INTEGER;
        dest->item.asInteger.length = 10;
        dest->item.asInteger.value = static_cast<int32_t>(v.i);
      } else {
        dest->type = ITEM_LONG;
        dest->item.asLong.length = 10;
        dest->item.asLong.value = static_cast<int32_t>(v.i);
      }
      return;
    case CvXNum::Double:
      dest->type = ITEM_DOUBLE;
      dest->item.asDouble.length = cv_doubleWidth(v.d);
      dest->item.asDouble.decimal = v.decimals;
      dest->item.asDouble.value = v.d;
      return;
    case CvXNum::Logical:
      dest->type = ITEM_LOGICAL;
      dest->item.asLogical.value = static_cast<int>(v.i);
      return;
  }
}

// The item of a group of shape One: a local that owns nothing, else none.
CV_XHOT const CvItem* cv_xSimpleLocal(const CvXRec& r) {
  const CvItem* item = cv_xLocal(r.leaf[0].n);
  return CV_IS_COMPLEX(item) ? nullptr : item;
}

// XASTORE's work: the element, the line, the value; false (nothing changed but perhaps the
// line, which the group's LINE writes again) for what the group's instructions must do.
CV_XHOT bool cv_xAStore(const CvXRec& r) {
  CvItem* element = const_cast<CvItem*>(cv_xElement(r.element));
  if (CV_XUNLIKELY(!element)) return false;
  const CvItem* value = nullptr;
  if (r.shape == CvXShape::One) {
    value = cv_xSimpleLocal(r);
    if (CV_XUNLIKELY(!value)) return false;
  }
  if (r.hasLine) {
    if (CV_XUNLIKELY(cv_xLinesWatched())) return false;
    (*cv_stack.base)->item.asSymbol.lineno = r.line;
  }
  if (!value) return r.store(r, element);
  cv_itemCopySimple(element, value);
  return true;
}

// Writes a value into an item, releasing what the item held.
CV_XHOT void cv_xPutInto(CvItem* dest, const CvXNum& v) {
  if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
  cv_xPut(dest, v);
}

// Every other record with an expression (member reads, comparisons), and every value the
// forms leave: the general evaluator.
[[gnu::noinline]] inline bool cv_xStoreGeneral(const CvXRec& r, CvItem* dest) {
  CvXNum v;
  if (!(r.members ? cv_xEvalMembers(r, v) : cv_xEvalLocal(r, v))) return false;
  cv_xPutInto(dest, v);
  return true;
}

// The evaluator of a record whose shape and operators are known when it is compiled.
// Its own path reads only what needs no call (frame locals and array elements that are
// not references, constants) and computes + - * on whole numbers and doubles and % on
// whole numbers, into a dest that owns nothing: the switches over shape and operators
// fold away, each operator's branch writes its result kind straight into dest, and the
// path needs no saved registers. Anything else goes to the general evaluator, which
// answers the same for every value (see CvXStoreFn).
CV_XHOT bool cv_xQuickNum(const CvItem* item, CvXNum& out) {
  return cv_xNumOf(item, out);  // false for references too
}

CV_XHOT bool cv_xQuickElem(CvItem* const* base, const CvXLeaf& leaf, CvXNum& out) {
  const CvItem* array = base[leaf.n + 1];
  if (array->type != ITEM_ARRAY) return false;
  int64_t n = leaf.k;
  if (leaf.indexIsLocal) {
    const CvItem* index = base[leaf.m + 1];
    if (index->type != ITEM_INTEGER && index->type != ITEM_LONG) return false;
    n = index->item.asInteger.value;
  }
  const CvArrayBody* body = array->item.asArray.value;
  if (!body || n < 1 || n > body->length) return false;
  return cv_xQuickNum(&body->items[n - 1], out);
}

CV_XHOT bool cv_xQuickLeaf(CvItem* const* base, const CvXLeaf& leaf, CvXNum& out) {
  if (CV_XLIKELY(leaf.kind == CvXLeafKind::Local)) return cv_xQuickNum(base[leaf.n + 1], out);
  if (leaf.kind == CvXLeafKind::Whole) {
    out.kind = CvXNum::Whole;
    out.i = leaf.k;
    return true;
  }
  if (leaf.kind == CvXLeafKind::Elem) return cv_xQuickElem(base, leaf, out);
  if (leaf.kind == CvXLeafKind::Block) {
    // a detached local in its value cell, holding no reference
    const CvItem* cell = cv_blockLocalCell(base[1], -leaf.n);
    return cell && cv_xQuickNum(cell, out);
  }
  if (leaf.kind == CvXLeafKind::Double) {
    out.kind = CvXNum::Double;
    out.d = leaf.d;
    out.decimals = leaf.decimals;
    return true;
  }
  return false;
}

// A leaf whose kind the translator chose the form for (K, a CvXLeafKind), or any leaf
// (K = cv_xAnyLeaf).
constexpr int cv_xAnyLeaf = -1;
template <int K>
CV_XHOT bool cv_xQuickLeafOf(CvItem* const* base, const CvXLeaf& leaf, CvXNum& out) {
  if constexpr (K == static_cast<int>(CvXLeafKind::Local)) {
    return cv_xQuickNum(base[leaf.n + 1], out);
  } else if constexpr (K == static_cast<int>(CvXLeafKind::Whole)) {
    out.kind = CvXNum::Whole;
    out.i = leaf.k;
    return true;
  } else if constexpr (K == static_cast<int>(CvXLeafKind::Elem)) {
    return cv_xQuickElem(base, leaf, out);
  } else {
    return cv_xQuickLeaf(base, leaf, out);
  }
}

template <CvXOp Op>
CV_XHOT bool cv_xQuickBinary(const CvXNum& a, const CvXNum& b, CvXNum& out) {
  if constexpr (Op == CvXOp::Mod) {
    if (a.kind != CvXNum::Whole || b.kind != CvXNum::Whole) return false;
  }
  return cv_xBinary(Op, a, b, out);
}

// XSTORE's general road: the line, then the value into the local (frame or detached,
// through a reference it holds); dest is not used.
[[gnu::noinline]] inline bool cv_xStoreLocalGeneral(const CvXRec& r, CvItem*) {
  if (r.hasLine) {
    if (CV_XUNLIKELY(cv_xLinesWatched())) return false;
    (*cv_stack.base)->item.asSymbol.lineno = r.line;
  }
  CvItem* dest = cv_xLocal(r.dest);
  if (r.shape == CvXShape::One) {
    const CvItem* value = cv_xSimpleLocal(r);
    if (!value) return false;
    if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
    cv_itemCopySimple(dest, value);
    return true;
  }
  return cv_xStoreGeneral(r, dest);
}

// Where a form writes: the item it is given, or (XSTORE) the frame local r.dest after
// the group's line.
enum class CvXInto : uint8_t { Given, Local };

template <CvXInto Into, CvXShape S, CvXOp O1, CvXOp O2, int KA = cv_xAnyLeaf, int KB = cv_xAnyLeaf,
          int KC = cv_xAnyLeaf>
bool cv_xStoreForm(const CvXRec& r, CvItem* dest) {
  constexpr CvXStoreFn general = Into == CvXInto::Local ? &cv_xStoreLocalGeneral : &cv_xStoreGeneral;
  CvItem* const* base = cv_stack.base;
  if constexpr (Into == CvXInto::Local) {
    // The line first: a group that gives up runs its LINE again, which stores the same.
    if (r.hasLine) {
      if (CV_XUNLIKELY(cv_xLinesWatched())) return false;
      (*base)->item.asSymbol.lineno = r.line;
    }
    dest = base[r.dest + 1];  // the translator gives this form frame locals only
    if (CV_XUNLIKELY(dest->type & (ITEM_BYREF | ITEM_STRING | ITEM_ARRAY | ITEM_BLOCK | ITEM_MEMVAR)))
      return general(r, dest);
    if constexpr (S == CvXShape::One) {
      const CvItem* value = base[r.leaf[0].n + 1];  // a frame local (Local leaf)
      if (CV_XUNLIKELY(value->type & (ITEM_BYREF | ITEM_STRING | ITEM_ARRAY | ITEM_BLOCK | ITEM_MEMVAR)))
        return general(r, dest);
      cv_itemCopySimple(dest, value);
      return true;
    }
  } else {
    if (CV_XUNLIKELY(CV_IS_COMPLEX(dest))) return general(r, dest);
  }
  if constexpr (S != CvXShape::One) {
    CvXNum a, b, c, t, v;
    if (CV_XUNLIKELY(!cv_xQuickLeafOf<KA>(base, r.leaf[0], a) || !cv_xQuickLeafOf<KB>(base, r.leaf[1], b)))
      return general(r, dest);
    if constexpr (S == CvXShape::Two) {
      if (CV_XUNLIKELY(!cv_xQuickBinary<O1>(a, b, v))) return general(r, dest);
    } else if constexpr (S == CvXShape::RightNest) {
      if (CV_XUNLIKELY(!cv_xQuickLeafOf<KC>(base, r.leaf[2], c) || !cv_xQuickBinary<O2>(b, c, t) ||
                       !cv_xQuickBinary<O1>(a, t, v)))
        return general(r, dest);
    } else {
      if (CV_XUNLIKELY(!cv_xQuickLeafOf<KC>(base, r.leaf[2], c) || !cv_xQuickBinary<O1>(a, b, t) ||
                       !cv_xQuickBinary<O2>(t, c, v)))
        return general(r, dest);
    }
    cv_xPut(dest, v);
  }
  return true;
}

// The arithmetic operators (+ - * %), numbered from 0, or -1.
constexpr int cv_xArith(CvXOp op) {
  return op >= CvXOp::Plus && op <= CvXOp::Mod ? static_cast<int>(op) - static_cast<int>(CvXOp::Plus) : -1;
}
constexpr CvXOp cv_xArithOp(int n) { return static_cast<CvXOp>(static_cast<int>(CvXOp::Plus) + n); }

// The form tables. Two: by operator, then by the kinds of its leaves, the first a frame
// local or any, the second a frame local, a whole constant, an element or any. Nests: by the two operators, for any leaves or (XSTORE's) for local, local,
// whole constant.
constexpr int cv_xLocalLeaf = static_cast<int>(CvXLeafKind::Local);
constexpr int cv_xWholeLeaf = static_cast<int>(CvXLeafKind::Whole);
constexpr int cv_xElemLeaf = static_cast<int>(CvXLeafKind::Elem);
constexpr int cv_xTwoKindsA[] = {cv_xLocalLeaf, cv_xAnyLeaf};
constexpr int cv_xTwoKindsB[] = {cv_xLocalLeaf, cv_xWholeLeaf, cv_xElemLeaf, cv_xAnyLeaf};

template <CvXInto Into, int... I>  // I = operator * 8 + first kind * 4 + second kind
constexpr CvXStoreFn cv_xTwoForms[] = {
    &cv_xStoreForm<Into, CvXShape::Two, cv_xArithOp(I / 8), CvXOp::None, cv_xTwoKindsA[I / 4 % 2], cv_xTwoKindsB[I % 4]>...};

template <CvXInto Into, CvXShape S, int KA, int KB, int KC, int... I>  // I = op1 * 4 + op2
constexpr CvXStoreFn cv_xNestForms[] = {&cv_xStoreForm<Into, S, cv_xArithOp(I / 4), cv_xArithOp(I % 4), KA, KB, KC>...};

// The index of a leaf kind in a table of kinds ending with cv_xAnyLeaf.
template <size_t N>
constexpr int cv_xKindIndex(const int (&kinds)[N], CvXLeafKind kind) {
  for (size_t i = 0; i + 1 < N; ++i)
    if (kinds[i] == static_cast<int>(kind)) return static_cast<int>(i);
  return static_cast<int>(N) - 1;
}

#define CV_X16 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
#define CV_X32 CV_X16, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31

// The translator's choice of evaluator for a record: into a given item (none for shape
// One, which the handlers copy), or XSTORE's into its local.
template <CvXInto Into>
CvXStoreFn cv_xStoreFor(const CvXRec& r) {
  constexpr CvXStoreFn general = Into == CvXInto::Local ? &cv_xStoreLocalGeneral : &cv_xStoreGeneral;
  constexpr bool local = Into == CvXInto::Local;
  if (local && r.dest <= 0) return general;  // a detached local
  if (r.shape == CvXShape::One) {
    if (!local) return nullptr;
    return r.leaf[0].kind == CvXLeafKind::Local ? &cv_xStoreForm<Into, CvXShape::One, CvXOp::None, CvXOp::None>
                                                : general;
  }
  const int op1 = cv_xArith(r.op1), op2 = cv_xArith(r.op2);
  if (r.members || op1 < 0 || (r.shape != CvXShape::Two && op2 < 0)) return general;
  constexpr int L = cv_xLocalLeaf, W = cv_xWholeLeaf, A = cv_xAnyLeaf;
  if constexpr (local) {
    const bool localLocalWhole = r.leaf[0].kind == CvXLeafKind::Local && r.leaf[1].kind == CvXLeafKind::Local &&
                                 r.leaf[2].kind == CvXLeafKind::Whole;
    switch (r.shape) {
      case CvXShape::Two: {
        const int a = cv_xKindIndex(cv_xTwoKindsA, r.leaf[0].kind), b = cv_xKindIndex(cv_xTwoKindsB, r.leaf[1].kind);
        return cv_xTwoForms<Into, CV_X32>[op1 * 8 + a * 4 + b];
      }
      case CvXShape::RightNest:
        return localLocalWhole ? cv_xNestForms<Into, CvXShape::RightNest, L, L, W, CV_X16>[op1 * 4 + op2]
                               : cv_xNestForms<Into, CvXShape::RightNest, A, A, A, CV_X16>[op1 * 4 + op2];
      default:
        return localLocalWhole ? cv_xNestForms<Into, CvXShape::LeftNest, L, L, W, CV_X16>[op1 * 4 + op2]
                               : cv_xNestForms<Into, CvXShape::LeftNest, A, A, A, CV_X16>[op1 * 4 + op2];
    }
  } else {
    switch (r.shape) {
      case CvXShape::Two: {
        // by the leaves' kinds too: a call's computed argument (n - 1), a RETURN a + b
        const int a = cv_xKindIndex(cv_xTwoKindsA, r.leaf[0].kind), b = cv_xKindIndex(cv_xTwoKindsB, r.leaf[1].kind);
        return cv_xTwoForms<Into, CV_X32>[op1 * 8 + a * 4 + b];
      }
      case CvXShape::RightNest:
        return cv_xNestForms<Into, CvXShape::RightNest, A, A, A, CV_X16>[op1 * 4 + op2];
      default:
        return cv_xNestForms<Into, CvXShape::LeftNest, A, A, A, CV_X16>[op1 * 4 + op2];
    }
  }
}

#undef CV_X32
#undef CV_X16

// The general condition: the line, then cv_xCondition.
[[gnu::noinline]] inline int cv_xTestGeneral(const CvXRec& r) {
  if (r.hasLine) {
    if (CV_XUNLIKELY(cv_xLinesWatched())) return -1;
    (*cv_stack.base)->item.asSymbol.lineno = r.line;
  }
  CvXScratch x;
  bool holds;
  if (!cv_xCondition(r, x, holds)) return -1;
  return holds ? 1 : 0;
}

// A comparison of two leaves read without calls (see cv_xStoreForm), for leaves of any
// kind or (KB) a second leaf that is a frame local or a whole constant. Line: the
// group's line is stored (not when it is dead: CvXRec::lineDead).
template <CvXOp Op, int KB = cv_xAnyLeaf, bool Line = true, int KA = cv_xAnyLeaf>
int cv_xTestForm(const CvXRec& r) {
  CvItem* const* base = cv_stack.base;
  if (r.hasLine) {
    if (CV_XUNLIKELY(cv_xLinesWatched())) return -1;
    if constexpr (Line) (*base)->item.asSymbol.lineno = r.line;
  }
  CvXNum a, b;
  if (CV_XUNLIKELY(!cv_xQuickLeafOf<KA>(base, r.leaf[0], a) || !cv_xQuickLeafOf<KB>(base, r.leaf[1], b)))
    return cv_xTestGeneral(r);
  return cv_xCompare(Op, a, b) ? 1 : 0;
}

// By the kinds of the leaves: the first a frame local or any, the second a frame
// local, a whole constant or any.
template <CvXOp Op, bool Line, int KA>
CvXTestFn cv_xTestOfKinds(const CvXRec& r) {
  switch (r.leaf[1].kind) {
    case CvXLeafKind::Local: return &cv_xTestForm<Op, cv_xLocalLeaf, Line, KA>;
    case CvXLeafKind::Whole: return &cv_xTestForm<Op, cv_xWholeLeaf, Line, KA>;
    default: return &cv_xTestForm<Op, cv_xAnyLeaf, Line, KA>;
  }
}

template <CvXOp Op, bool Line>
CvXTestFn cv_xTestOfLine(const CvXRec& r) {
  return r.leaf[0].kind == CvXLeafKind::Local ? cv_xTestOfKinds<Op, Line, cv_xLocalLeaf>(r)
                                              : cv_xTestOfKinds<Op, Line, cv_xAnyLeaf>(r);
}

template <CvXOp Op>
CvXTestFn cv_xTestOf(const CvXRec& r) {
  return r.lineDead ? cv_xTestOfLine<Op, false>(r) : cv_xTestOfLine<Op, true>(r);
}

inline CvXTestFn cv_xTestFor(const CvXRec& r) {
  if (r.shape != CvXShape::Two || r.members) return &cv_xTestGeneral;
  switch (r.op1) {
    case CvXOp::Equal: case CvXOp::ExactlyEqual: return cv_xTestOf<CvXOp::Equal>(r);
    case CvXOp::NotEqual: return cv_xTestOf<CvXOp::NotEqual>(r);
    case CvXOp::Less: return cv_xTestOf<CvXOp::Less>(r);
    case CvXOp::LessEqual: return cv_xTestOf<CvXOp::LessEqual>(r);
    case CvXOp::Greater: return cv_xTestOf<CvXOp::Greater>(r);
    case CvXOp::GreaterEqual: return cv_xTestOf<CvXOp::GreaterEqual>(r);
    default: return &cv_xTestGeneral;
  }
}
