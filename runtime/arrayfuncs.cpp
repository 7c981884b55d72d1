// Array functions over the array layer: ARRAY, AADD, ASIZE, ATAIL, AINS, ADEL, ASCAN,
// AEVAL, and ASORT with its quicksort and ordering by kind.
#include <algorithm>
#include <cstring>

#include "runtime/textlib.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/lang.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

// A numeric argument as a 1-based position or count for the array layer; false when
// the argument is not numeric. Values below 0 or beyond 32 bits are clamped.
bool positionArg(int n, uint32_t* value) {
  if (!cv_param(n, ITEM_NUMERIC)) return false;
  int64_t v = cv_dblToInt64(cv_parnd(n));
  *value = v < 0 ? 0u : (v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(v));
  return true;
}

}  // namespace

CV_FUNC(ARRAY) {
  const int count = cv_pcount();
  if (count < 1) return;
  for (int n = 1; n <= count; ++n) {
    CvItem* p = cv_param(n, ITEM_NUMERIC);
    if (!p) return;
    if (cv_itemGetND(p) < 0) {
      const char* operation = cv_langItem(86);
      cv_rtError(CV_EG_BOUND, 1131, operation ? operation : "array dimension", 1);
      return;
    }
  }
  CvItem* result = cv_itemNew(nullptr);
  cv_arrayNewNested(result, 1);
  cv_itemReturn(result);
  cv_itemRelease(result);
}

CV_FUNC(AADD) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) {
    cv_rtArgError(CV_EG_ARG, 1123, "AADD", 2);
    return;
  }
  CvItem* value = cv_pcount() >= 2 ? cv_param(2, ITEM_ANY) : nullptr;
  if (!value || !cv_arrayAdd(array, value)) {
    cv_rtError(CV_EG_BOUND, 1187, "AADD", 2);
    return;
  }
  cv_itemReturn(value);
}

CV_FUNC(ASIZE) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  uint32_t length;
  if (!array || !positionArg(2, &length)) {
    cv_rtError(CV_EG_ARG, 2023, "ASIZE", 2);
    return;
  }
  cv_arraySize(array, length);
  cv_itemReturn(array);
}

CV_FUNC(ATAIL) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) return;
  CvItem last;
  last.type = ITEM_NIL;
  cv_arrayLast(array, &last);
  cv_itemReturn(&last);
  cv_itemClear(&last);
}

CV_FUNC(AINS) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) return;
  uint32_t position;
  if (positionArg(2, &position) && position > 0) cv_arrayIns(array, position);
  cv_itemReturn(array);
}

CV_FUNC(ADEL) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) return;
  uint32_t position;
  if (positionArg(2, &position) && position > 0) cv_arrayDel(array, position);
  cv_itemReturn(array);
}

CV_FUNC(ASCAN) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array || cv_pcount() < 2) {
    cv_retnl(0);
    return;
  }
  uint32_t start, count;
  bool hasStart = positionArg(3, &start);
  bool hasCount = positionArg(4, &count);
  cv_retnl(cv_arrayScan(array, cv_param(2, ITEM_ANY), hasStart ? &start : nullptr, hasCount ? &count : nullptr));
}

CV_FUNC(AEVAL) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  CvItem* block = cv_param(2, ITEM_BLOCK);
  if (!array || !block) {
    cv_rtError(CV_EG_ARG, 2017, "AEVAL", 4);
    return;
  }
  uint32_t start, count;
  bool hasStart = positionArg(3, &start);
  bool hasCount = positionArg(4, &count);
  cv_arrayEval(array, block, hasStart ? &start : nullptr, hasCount ? &count : nullptr);
  cv_itemReturn(array);
}

namespace {

// Rank of a kind in the default ordering of mixed kinds.
int kindRank(const CvItem* p) {
  switch (p->type & ITEM_MASK_KIND) {
    case ITEM_ARRAY: return 0;
    case ITEM_BLOCK: return 1;
    case ITEM_STRING:
    case ITEM_MEMO: return 2;
    case ITEM_LOGICAL: return 3;
    case ITEM_DATE: return 4;
    case ITEM_INTEGER:
    case ITEM_LONG:
    case ITEM_DOUBLE: return 5;
    default: return 6;
  }
}

bool defaultBefore(const CvItem* a, const CvItem* b) {
  if (CV_IS_STRING(a) && CV_IS_STRING(b)) return cv_itemStrCmp(a, b, false) < 0;
  if (CV_IS_NUMERIC(a) && CV_IS_NUMERIC(b)) return cv_itemGetND(a) < cv_itemGetND(b);
  if (CV_IS_DATE(a) && CV_IS_DATE(b)) return a->item.asDate.value < b->item.asDate.value;
  if (CV_IS_LOGICAL(a) && CV_IS_LOGICAL(b)) return !a->item.asLogical.value && b->item.asLogical.value;
  return kindRank(a) < kindRank(b);
}

// The quicksort of ASORT over the cells of one array body. Cells are moved whole. The
// pivot lives in a collector root while it is out of the array, and the sort stops as
// soon as a comparison block changes the array's storage or raises a request (quit,
// break), so that it never touches cells that are no longer the array's.
class Sorter {
 public:
  Sorter(CvItem* array, const CvItem* block) : block_(block) {
    body_ = array->item.asArray.value;
    items_ = body_->items;
    length_ = body_->length;
    pivot_ = cv_itemNew(nullptr);
  }
  ~Sorter() { cv_itemRelease(pivot_); }
  Sorter(const Sorter&) = delete;
  Sorter& operator=(const Sorter&) = delete;

  void sort(uint32_t lo, uint32_t hi) {
    while (lo < hi && !stopped_) {
      uint32_t p = partition(lo, hi);
      if (stopped_) return;
      if (hi - p < p - lo) {
        sort(p + 1, hi);
        if (p == 0) return;
        hi = p - 1;
      } else {
        if (p > lo) sort(lo, p - 1);
        lo = p + 1;
      }
    }
  }

 private:
  CvItem* cell(uint32_t i) { return &items_[i]; }

  // Writes into the hole left by the pivot. A comparison block may have stored a value
  // there meanwhile; it is released rather than overwritten.
  void fillHole(uint32_t to, CvItem* from) {
    cv_itemClear(cell(to));
    *cell(to) = *from;
    from->type = ITEM_NIL;
  }

  void moveCell(uint32_t to, uint32_t from) { fillHole(to, cell(from)); }

  bool intact() {
    if (body_->items != items_ || body_->length != length_ || cv_vmRequestQuery() != 0) stopped_ = true;
    return !stopped_;
  }

  bool before(const CvItem* a, const CvItem* b) {
    if (block_) {
      cv_stackPushSymbol(cv_vmEvalSymbol());
      cv_stackPushItem(block_);
      cv_stackPushItem(a);
      cv_stackPushItem(b);
      cv_vmDo(2);
      if (!intact()) return false;
      const CvItem* answer = cv_stackReturn();
      if (CV_IS_LOGICAL(answer)) return answer->item.asLogical.value != 0;
    }
    return defaultBefore(a, b);
  }

  uint32_t partition(uint32_t lo, uint32_t hi) {
    uint32_t m = lo + (hi - lo) / 2;
    cv_itemMove(pivot_, cell(m));
    if (m != lo) moveCell(m, lo);
    // The hole is now at lo until the pivot goes back.
    uint32_t i = lo + 1, j = hi;
    for (;;) {
      while (i < j && before(cell(i), pivot_) && !stopped_) ++i;
      if (stopped_) break;
      while (j >= i && before(pivot_, cell(j)) && !stopped_) --j;
      if (stopped_ || i >= j) break;
      CvItem t = *cell(i);
      *cell(i) = *cell(j);
      *cell(j) = t;
      --j;
      ++i;
    }
    if (stopped_) {
      restorePivot(lo);
      return lo;
    }
    if (j != lo) moveCell(lo, j);
    fillHole(j, pivot_);
    return j;
  }

  // After a stop: the pivot goes back into the hole if the array still has it empty;
  // otherwise it is released with the root.
  void restorePivot(uint32_t hole) {
    CvItem* slot = hole < body_->length ? &body_->items[hole] : nullptr;
    if (slot && CV_IS_NIL(slot)) {
      *slot = *pivot_;
      pivot_->type = ITEM_NIL;
    } else {
      cv_itemClear(pivot_);
    }
  }

  const CvItem* block_;
  CvArrayBody* body_;
  CvItem* items_;
  uint32_t length_;
  CvItem* pivot_;
  bool stopped_ = false;
};

}  // namespace

CV_FUNC(ASORT) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array || cv_arrayIsObject(array)) return;
  // The array is held by a root of its own for the whole sort: a comparison block may
  // drop every other reference to it.
  CvItem* held = cv_itemNew(array);
  const int64_t n = cv_arrayLen(held);
  int64_t s = 1;
  if (cv_param(2, ITEM_NUMERIC)) {
    s = cv_dblToInt64(cv_parnd(2));
    if (s < 1) s = 1;  // a start of 0 or below counts from the first element
  }
  if (n >= s) {
    const int64_t c = n - s + 1;
    int64_t k = c;
    if (cv_param(3, ITEM_NUMERIC)) {
      int64_t count = cv_dblToInt64(cv_parnd(3));
      if (count != 0 && count <= n - s) k = count;
    }
    if (n < s + k) k = c;
    if (k > 1) {
      CvItem* block = cv_param(4, ITEM_BLOCK);
      CvItem* heldBlock = block ? cv_itemNew(block) : nullptr;
      {
        Sorter sorter(held, heldBlock);
        sorter.sort(static_cast<uint32_t>(s - 1), static_cast<uint32_t>(s + k - 2));
      }
      if (heldBlock) cv_itemRelease(heldBlock);
    }
  }
  cv_itemReturn(held);
  cv_itemRelease(held);
}

// ACLONE( aSource ): a deep copy; sub-arrays met more than once (or the array inside
// itself) are copied once, so the copy has the source's shape. NIL for a non-array.
CV_FUNC(ACLONE) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) return;
  CvItem* copy = cv_arrayClone(array);
  cv_itemReturn(copy);
  cv_itemRelease(copy);
}

namespace {

// A 1-based start argument: absent gives 1, below 1 counts as 1.
uint32_t startArg(int n) {
  uint32_t v = 1;
  if (!positionArg(n, &v) || v < 1) v = 1;
  return v;
}

// A count argument: absent gives `all`, negative (clamped to 0 by positionArg) nothing.
uint32_t countArg(int n, uint32_t all) {
  uint32_t v;
  return positionArg(n, &v) ? v : all;
}

}  // namespace

// AFILL( aTarget, xValue, [nStart], [nCount] ) -> aTarget, with elements nStart.. (all
// that remain, or nCount of them, never beyond the end) set to xValue.
CV_FUNC(AFILL) {
  CvItem* array = cv_param(1, ITEM_ARRAY);
  if (!array) return;
  CvItem nil{};
  const CvItem* value = cv_pcount() >= 2 ? cv_param(2, ITEM_ANY) : &nil;
  const uint32_t length = cv_arrayLen(array);
  const uint32_t start = startArg(3);
  if (start <= length) {
    const uint32_t count = std::min(countArg(4, length), length - start + 1);
    for (uint32_t i = 0; i < count; ++i) cv_arraySet(array, start + i, value);
  }
  cv_itemReturn(array);
}

// ACOPY( aSource, aTarget, [nStart], [nCount], [nTargetPos] ) -> aTarget, with the
// source's elements nStart.. (nCount of them, all that remain by default) copied over
// aTarget's from nTargetPos on, stopping at the end of either array (neither grows).
// Sub-arrays are shared, not copied. The source and the target may be one array.
CV_FUNC(ACOPY) {
  CvItem* from = cv_param(1, ITEM_ARRAY);
  CvItem* to = cv_param(2, ITEM_ARRAY);
  if (!from || !to) return;
  const uint32_t fromLen = cv_arrayLen(from), toLen = cv_arrayLen(to);
  const uint32_t start = startArg(3), target = startArg(5);
  if (start <= fromLen && target <= toLen) {
    uint32_t count = std::min(countArg(4, fromLen), fromLen - start + 1);
    count = std::min(count, toLen - target + 1);
    // Within one array the copy runs from the far end when it moves elements up, so no
    // element is overwritten before it is copied.
    const bool backwards = from->item.asArray.value == to->item.asArray.value && target > start;
    CvItem element{};
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t i = backwards ? count - 1 - k : k;
      cv_arrayGet(from, start + i, &element);
      cv_arraySet(to, target + i, &element);
    }
    cv_itemClear(&element);
  }
  cv_itemReturn(to);
}
