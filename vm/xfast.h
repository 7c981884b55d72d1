// The in-line work of the translated families (vm/xops.def): each reads its operands
// where its modes say they lie, does the work for the values it was made for and
// leaves the stack and its destination exactly as the pcode would, or answers -1 having
// changed nothing; the slow path (cv_xSlow, vm/xslow.cpp) then does the rest. Only
// vm/execute.cpp includes this header: the functions are templates over the modes, one
// instantiation per translated opcode, in line in the loop.
#pragma once

#include <cmath>
#include <cstdint>

#include "vm/array.h"
#include "vm/block.h"
#include "vm/memory.h"
#include "vm/numrules.h"
#include "vm/operators.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/strat.h"
#include "vm/xcode.h"

#define CV_XHOT inline __attribute__((always_inline))

namespace cvx {

using M = CvXMode;
using D = CvXDest;

// ---------------------------------------------------------------- operands

// The item an operand designates: on the stack `depth` slots below the top (S), a frame
// slot (L), a constant of the translation (I, K).
template <M m>
CV_XHOT CvItem* operand(const CvXWord* ip, int word, int depth) {
  if constexpr (m == M::S) {
    return cv_stack.top[-depth];
  } else if constexpr (m == M::L) {
    return cv_stack.base[ip[word].n];
  } else {
    return ip[word].item;
  }
}

// How many of the modes are stack operands.
constexpr int stackCount(M a, M b = M::N, M c = M::N) { return (a == M::S) + (b == M::S) + (c == M::S); }

// Drops a stack slot that holds a number or a logical (nothing to release).
CV_XHOT void dropPlain(CvItem* item) {
  item->type = ITEM_NIL;
  --cv_stack.top;
}

// Clears and drops a stack slot.
CV_XHOT void dropAny(CvItem* item) {
  if (CV_IS_COMPLEX(item)) cv_itemClearSlow(item);
  item->type = ITEM_NIL;
  --cv_stack.top;
}

// A copy of an item into dest (NIL), as a push of it copies it: shared bodies and texts
// take one more holder.
CV_XHOT void copyInto(CvItem* dest, const CvItem* source) {
  const uint16_t type = source->type;
  if (__builtin_expect(!(type & (ITEM_STRING | ITEM_ARRAY | ITEM_BLOCK | ITEM_MEMVAR)), 1)) {
    cv_itemCopySimple(dest, source);
  } else if ((type | ITEM_MEMOFLAG) == ITEM_MEMO && cv_xshare(source->item.asString.value)) {
    *dest = *source;
  } else if (type == ITEM_ARRAY && source->item.asArray.value) {
    *dest = *source;
    ++source->item.asArray.value->holders;
  } else if (type == ITEM_BLOCK) {
    *dest = *source;
    ++source->item.asBlock.value->references;
  } else {
    cv_itemCopySlow(dest, source);
  }
}

// A constant of the translation into dest (NIL): its copy shares a string's text (held
// forever by a translation kept for the process, and then not counted).
CV_XHOT void constInto(CvItem* dest, const CvItem* k) {
  if (__builtin_expect(!(k->type & ITEM_STRING), 1) || cv_xshare(k->item.asString.value)) {
    *dest = *k;
  } else {
    cv_itemCopySlow(dest, k);  // a text with all the holders it can count: copied
  }
}

// The value an operand of mode m gives its instruction, as the push of it would have
// left it, into dest (NIL).
template <M m>
CV_XHOT void valueInto(CvItem* dest, CvItem* source) {
  if constexpr (m == M::L) {
    if (__builtin_expect(CV_IS_BYREF(source), 0)) source = cv_itemUnRef(source);
    copyInto(dest, source);
  } else if constexpr (m == M::S) {
    *dest = *source;
  } else {
    constInto(dest, source);
  }
}

// Replaces what dest holds by the cell value (which it takes over).
CV_XHOT void replace(CvItem* dest, const CvItem& value) {
  if (__builtin_expect(CV_IS_COMPLEX(dest), 0)) cv_itemClearSlow(dest);
  *dest = value;
}

// The destination slot of a result for a frame slot, through a reference.
CV_XHOT CvItem* localDest(const CvXWord* ip, int word) {
  CvItem* dest = cv_stack.base[ip[word].n];
  if (__builtin_expect(CV_IS_BYREF(dest), 0)) dest = cv_itemUnRef(dest);
  return dest;
}

// ---------------------------------------------------------------- arithmetic

// The type word of an operand: a whole constant (I) is whole, so its test folds away.
template <M m>
CV_XHOT uint16_t typeOf(const CvItem* item) {
  if constexpr (m == M::I) {
    return ITEM_LONG;
  } else {
    return item->type;
  }
}

// A plain number's value and decimals, its type word known.
CV_XHOT double numberOf(const CvItem* p, uint16_t type, int* decimals) {
  if (type & ITEM_DOUBLE) {
    *decimals = p->item.asDouble.decimal;
    return p->item.asDouble.value;
  }
  *decimals = 0;
  return static_cast<double>(p->item.asInteger.value);
}

// The arithmetic of two numbers into dest (which may be one of them; it owns nothing):
// false, nothing written, for any other operands and for a zero divisor.
template <uint8_t OP, M MA = M::S, M MB = M::S>
CV_XHOT bool arith(const CvItem* l, const CvItem* r, CvItem* dest) {
  return cv_numArith<OP>(l, typeOf<MA>(l), r, typeOf<MB>(r), dest);
}

// ---------------------------------------------------------------- comparisons

template <uint8_t OP, typename T>
CV_XHOT bool order(T l, T r) {
  if constexpr (OP == OP_EQUAL || OP == OP_EXACTLYEQUAL) return l == r;
  else if constexpr (OP == OP_NOTEQUAL) return l != r;
  else if constexpr (OP == OP_LESS) return l < r;
  else if constexpr (OP == OP_LESSEQUAL) return l <= r;
  else if constexpr (OP == OP_GREATER) return l > r;
  else return l >= r;
}

inline bool isText(uint16_t type) { return type == ITEM_STRING || type == ITEM_MEMO; }

// A comparison of numbers, texts, logicals and (for the equalities) NIL: 1 or 0, or -1
// for any other operands.
template <uint8_t OP, M MA = M::S, M MB = M::S>
CV_XHOT int compare(const CvItem* l, const CvItem* r) {
  const uint16_t lt = typeOf<MA>(l), rt = typeOf<MB>(r);
  if constexpr (OP != OP_INSTRING) {
    if (__builtin_expect(cv_numBothWhole(lt, rt), 1)) return order<OP>(l->item.asInteger.value, r->item.asInteger.value);
    if (cv_numBothPlain(lt, rt)) {
      int ld, rd;
      return order<OP>(numberOf(l, lt, &ld), numberOf(r, rt, &rd));
    }
    if constexpr (MB == M::I) return -1;
  }
  if (isText(lt) && isText(rt)) {
    if constexpr (OP == OP_INSTRING) {
      return cv_strAt(l->item.asString.value, l->item.asString.length, r->item.asString.value,
                      r->item.asString.length) != 0;
    } else {
      return order<OP>(cv_itemStrCmp(l, r, OP == OP_EXACTLYEQUAL), 0);
    }
  }
  if constexpr (OP == OP_EQUAL || OP == OP_EXACTLYEQUAL || OP == OP_NOTEQUAL) {
    if (lt == ITEM_NIL || rt == ITEM_NIL) return ((lt == rt) != (OP == OP_NOTEQUAL)) ? 1 : 0;
    if (lt == ITEM_LOGICAL && rt == ITEM_LOGICAL)
      return order<OP>(l->item.asLogical.value != 0, r->item.asLogical.value != 0);
  }
  return -1;
}

// ---------------------------------------------------------------- the families

// Where a result of dest S goes: the lowest stack operand's slot, or a new slot.
template <int nS>
CV_XHOT CvItem* resultSlot() {
  if constexpr (nS == 0) {
    cv_stackRoomFor(1);
    return *cv_stack.top;
  } else {
    return cv_stack.top[-nS];
  }
}
// The stack after a result of dest S written into resultSlot<nS>: nS operands gone, one
// value left.
template <int nS>
CV_XHOT void settle() {
  if constexpr (nS == 0) {
    ++cv_stack.top;
  } else if constexpr (nS == 2) {
    dropPlain(cv_stack.top[-1]);
  } else if constexpr (nS == 3) {
    cv_stack.top[-1]->type = ITEM_NIL;
    cv_stack.top[-2]->type = ITEM_NIL;
    cv_stack.top -= 2;
  }
}

// Binary operators: 1 done (S, L) or the condition (F, T); -1 for the slow path.
template <uint8_t OP, M A, M B, D DST>
CV_XHOT int binary(const CvXWord* ip) {
  constexpr int nS = stackCount(A, B);
  const CvItem* l = operand<A>(ip, 2, nS);
  const CvItem* r = operand<B>(ip, 3, 1);
  constexpr bool isArith = OP == OP_PLUS || OP == OP_MINUS || OP == OP_MULT || OP == OP_DIVIDE || OP == OP_MODULUS;
  if constexpr (isArith) {
    if constexpr (DST == D::L) {
      CvItem* dest = localDest(ip, 4);
      if (__builtin_expect(CV_IS_COMPLEX(dest), 0)) return -1;
      if (!arith<OP, A, B>(l, r, dest)) return -1;
      if constexpr (nS == 2) {
        dropPlain(cv_stack.top[-1]);
        dropPlain(cv_stack.top[-1]);
      } else if constexpr (nS == 1) {
        dropPlain(cv_stack.top[-1]);
      }
    } else {
      if (!arith<OP, A, B>(l, r, resultSlot<nS>())) return -1;
      settle<nS>();
    }
    return 1;
  } else {
    const int holds = compare<OP, A, B>(l, r);
    if (holds < 0) return -1;
    // Stack operands may be texts: they are released.
    if constexpr (DST == D::S) {
      if constexpr (nS == 2) dropAny(cv_stack.top[-1]);
      CvItem* dest = resultSlot<nS == 0 ? 0 : 1>();
      if constexpr (nS > 0) {
        if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
      }
      dest->type = ITEM_LOGICAL;
      dest->item.asLogical.value = holds;
      if constexpr (nS == 0) ++cv_stack.top;
    } else {
      if constexpr (nS >= 1) dropAny(cv_stack.top[-1]);
      if constexpr (nS == 2) dropAny(cv_stack.top[-1]);
    }
    return holds;
  }
}

// An index operand as an element number (whole, or a double truncated toward zero).
CV_XHOT bool elementNumber(const CvItem* index, int64_t* n) {
  const uint16_t type = index->type;
  if (__builtin_expect(cv_numIsWhole(type), 1)) {
    *n = index->item.asInteger.value;
    return true;
  }
  if (type == ITEM_DOUBLE) {
    const double d = index->item.asDouble.value;
    if (!(d > -2147483648.0 && d < 2147483648.0)) return false;
    *n = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

// The element an array operand and an index operand reach, or none.
template <M MI = M::S>
CV_XHOT CvItem* element(const CvItem* array, const CvItem* index) {
  int64_t n;
  if (__builtin_expect(array->type != ITEM_ARRAY, 0)) return nullptr;
  if constexpr (MI == M::I) {
    n = index->item.asInteger.value;
  } else if (!elementNumber(index, &n)) {
    return nullptr;
  }
  const CvArrayBody* body = array->item.asArray.value;
  if (!body || n < 1 || n > body->length) return nullptr;
  return &body->items[n - 1];
}

// Drops the hold of an array item on its body, as cv_itemClear does.
CV_XHOT void dropArrayHold(CvItem* item) {
  CvArrayBody* body = item->item.asArray.value;
  if (__builtin_expect(body && body->holders > 1, 1)) {
    --body->holders;
    item->type = ITEM_NIL;
  } else {
    cv_itemClear(item);
  }
}

// array, index -> element
template <M A, M B, D DST>
CV_XHOT int arrayPush(const CvXWord* ip) {
  constexpr int nS = stackCount(A, B);
  CvItem* array = operand<A>(ip, 2, nS);
  const CvItem* index = operand<B>(ip, 3, 1);
  const CvItem* e = element<B>(array, index);
  if (!e) return -1;
  if constexpr (DST == D::F || DST == D::T) {
    // the element is the condition of the jump after it
    if (e->type != ITEM_LOGICAL) return -1;
    const int holds = e->item.asLogical.value != 0;
    if constexpr (B == M::S) dropPlain(cv_stack.top[-1]);
    if constexpr (A == M::S) {
      dropArrayHold(array);
      --cv_stack.top;
    }
    return holds;
  }
  // The element is copied out before the array's slot lets go: it may be the last holder.
  CvItem value;
  value.type = ITEM_NIL;
  copyInto(&value, e);
  if constexpr (B == M::S) dropPlain(cv_stack.top[-1]);
  if constexpr (A == M::S) {
    dropArrayHold(array);
    if constexpr (DST == D::S) {
      *array = value;
    } else {
      --cv_stack.top;
    }
  }
  if constexpr (DST == D::L) {
    replace(localDest(ip, 4), value);
  } else if constexpr (A != M::S) {
    cv_stackRoomFor(1);
    **cv_stack.top = value;
    ++cv_stack.top;
  }
  return 1;
}

// value, array, index -> (element := value)
template <M A, M B, M C>
CV_XHOT int arrayPop(const CvXWord* ip) {
  constexpr int nS = stackCount(A, B, C);
  CvItem* value = operand<A>(ip, 2, nS);
  CvItem* array = operand<B>(ip, 3, (B == M::S) + (C == M::S));
  const CvItem* index = operand<C>(ip, 4, 1);
  CvItem* e = element<C>(array, index);
  if (!e) return -1;
  if constexpr (A == M::S) {
    if (__builtin_expect(CV_IS_BYREF(value), 0)) return -1;
  }
  if (__builtin_expect(!CV_IS_COMPLEX(e) && !CV_IS_COMPLEX(value) && (A != M::L || !CV_IS_BYREF(value)), 1)) {
    cv_itemCopySimple(e, value);
    if constexpr (A == M::S) value->type = ITEM_NIL;
  } else {
    CvItem copy;
    copy.type = ITEM_NIL;
    valueInto<A>(&copy, value);
    if constexpr (A == M::S) value->type = ITEM_NIL;
    replace(e, copy);
  }
  if constexpr (C == M::S) dropPlain(cv_stack.top[-1]);
  if constexpr (B == M::S) {
    dropArrayHold(array);
    --cv_stack.top;
  }
  if constexpr (A == M::S) --cv_stack.top;
  return 1;
}

// counter, end, step -> logical: the FOR test of numbers (a step of 0 counts as a
// positive step).
template <M A, M B, M C, D DST>
CV_XHOT int forTest(const CvXWord* ip) {
  constexpr int nS = stackCount(A, B, C);
  const CvItem* counter = operand<A>(ip, 2, nS);
  const CvItem* end = operand<B>(ip, 3, (B == M::S) + (C == M::S));
  const CvItem* step = operand<C>(ip, 4, 1);
  int holds;
  const uint16_t ct = typeOf<A>(counter), et = typeOf<B>(end), st = typeOf<C>(step);
  if (__builtin_expect(cv_numIsWhole(ct) && cv_numIsWhole(et) && cv_numIsWhole(st), 1)) {
    const int32_t c = counter->item.asInteger.value, e = end->item.asInteger.value;
    holds = step->item.asInteger.value >= 0 ? c <= e : c >= e;
  } else if (cv_numIsPlain(ct) && cv_numIsPlain(et) && cv_numIsPlain(st)) {
    int d;
    const double c = numberOf(counter, ct, &d), e = numberOf(end, et, &d);
    holds = numberOf(step, st, &d) >= 0 ? c <= e : c >= e;
  } else {
    return -1;
  }
  if constexpr (DST == D::S) {
    // The lowest stack operand's slot takes the result; those above it are dropped.
    for (int i = 1; i < nS; ++i) dropPlain(cv_stack.top[-1]);
    CvItem* dest = resultSlot<nS == 0 ? 0 : 1>();
    dest->type = ITEM_LOGICAL;
    dest->item.asLogical.value = holds;
    if constexpr (nS == 0) ++cv_stack.top;
  } else {
    for (int i = 0; i < nS; ++i) dropPlain(cv_stack.top[-1]);
  }
  return holds;
}

// value -> value: - .NOT. ++ -- into dest (which may be the operand; it owns nothing).
template <uint8_t OP>
CV_XHOT bool unaryInto(const CvItem* item, CvItem* dest) {
  const uint16_t type = item->type;
  if constexpr (OP == OP_NOT) {
    if (type != ITEM_LOGICAL) return false;
    const int32_t v = !item->item.asLogical.value;
    dest->type = ITEM_LOGICAL;
    dest->item.asLogical.value = v;
  } else if constexpr (OP == OP_INC || OP == OP_DEC) {
    constexpr int delta = OP == OP_INC ? 1 : -1;
    if (__builtin_expect(cv_numIsWhole(type), 1)) {
      cv_numPutWhole(dest, static_cast<int64_t>(item->item.asInteger.value) + delta);
    } else if (type == ITEM_DOUBLE) {
      cv_numPutDouble(dest, item->item.asDouble.value + delta, item->item.asDouble.decimal);
    } else {
      return false;
    }
  } else {
    static_assert(OP == OP_NEGATE);
    if (type == ITEM_INTEGER || type == ITEM_LONG) {
      const int32_t value = item->item.asInteger.value;
      if (value == INT32_MIN) return false;
      dest->type = type;
      dest->item.asInteger.length = (type == ITEM_LONG && -value <= -1000000000) ? 20 : 10;
      dest->item.asInteger.value = -value;
    } else if (type == ITEM_DOUBLE) {
      const double value = -item->item.asDouble.value;
      const uint16_t decimals = item->item.asDouble.decimal;
      dest->type = ITEM_DOUBLE;
      dest->item.asDouble.length = (value >= 10000000000.0 || value <= -999999999.0) ? 20 : 10;
      dest->item.asDouble.decimal = decimals;
      dest->item.asDouble.value = value;
    } else {
      return false;
    }
  }
  return true;
}

template <uint8_t OP, M A, D DST>
CV_XHOT int unary(const CvXWord* ip) {
  const CvItem* item = operand<A>(ip, 2, 1);
  if constexpr (DST == D::L) {
    CvItem* dest = localDest(ip, 3);
    if (__builtin_expect(CV_IS_COMPLEX(dest), 0)) return -1;
    if (!unaryInto<OP>(item, dest)) return -1;
    if constexpr (A == M::S) dropPlain(cv_stack.top[-1]);
  } else if constexpr (A == M::S) {
    if (!unaryInto<OP>(item, cv_stack.top[-1])) return -1;
  } else {
    cv_stackRoomFor(1);
    if (!unaryInto<OP>(item, *cv_stack.top)) return -1;
    ++cv_stack.top;
  }
  return 1;
}

// value -> (local := value)
template <M A>
CV_XHOT void popLocal(const CvXWord* ip) {
  CvItem* dest = localDest(ip, 3);
  if constexpr (A == M::S) {
    CvItem* value = cv_stack.top[-1];
    if (__builtin_expect(CV_IS_COMPLEX(dest), 0)) cv_itemClearSlow(dest);
    *dest = *value;
    value->type = ITEM_NIL;
    --cv_stack.top;
  } else {
    CvItem* source = operand<A>(ip, 2, 0);
    if (__builtin_expect(!CV_IS_COMPLEX(source) && !CV_IS_COMPLEX(dest) && !CV_IS_BYREF(source), 1)) {
      cv_itemCopySimple(dest, source);
    } else {
      CvItem copy;
      copy.type = ITEM_NIL;
      valueInto<A>(&copy, source);
      replace(dest, copy);
    }
  }
}

// value -> (return item := value)
template <M A>
CV_XHOT void retValue(const CvXWord* ip) {
  CvItem* dest = &cv_stack.returnItem;
  if constexpr (A == M::S) {
    CvItem* value = cv_stack.top[-1];
    if (__builtin_expect(CV_IS_COMPLEX(dest), 0)) cv_itemClearSlow(dest);
    *dest = *value;
    value->type = ITEM_NIL;
    --cv_stack.top;
  } else {
    CvItem copy;
    copy.type = ITEM_NIL;
    valueInto<A>(&copy, operand<A>(ip, 2, 0));
    replace(dest, copy);
  }
}

// A conditional jump's condition: 1 or 0, or -1 when it is not a logical.
template <M A>
CV_XHOT int condition(const CvXWord* ip) {
  CvItem* item = operand<A>(ip, 2, 1);
  if (__builtin_expect(item->type != ITEM_LOGICAL, 0)) return -1;
  const int holds = item->item.asLogical.value != 0;
  if constexpr (A == M::S) dropPlain(item);
  return holds;
}

}  // namespace cvx
