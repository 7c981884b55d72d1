// Comparison operators (= == <> < <= > >=), the substring operator $, and the string
// comparison under the EXACT setting.

#include <cstring>

#include "vm/array.h"
#include "vm/operators.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/strat.h"

// Each operator here takes its left operand at -2 and its right at -1 on the stack, and either
// leaves one logical in their place, sends an operator message on the left operand's behalf, or
// raises an argument error. Pairs are tried in a fixed order: whole numbers first, then the other
// simple kinds, then the message, and the error last. Strings meet in one three-way comparison
// that answers -1, 0 or 1, so equality and ordering share its rules. Only == forces that
// comparison to ignore the EXACT setting.
int cv_itemStrCmp(const CvItem* left, const CvItem* right, bool forceExact) {
  const auto* l = reinterpret_cast<const unsigned char*>(left->item.asString.value);
  const auto* r = reinterpret_cast<const unsigned char*>(right->item.asString.value);
  uint32_t ll = left->item.asString.length;
  uint32_t rl = right->item.asString.length;
  const bool exact = cv_setExact();
  // Trailing blanks are dropped only when the setting asks for exactness: "AB  " then equals "AB"
  // under =, while a forced comparison still sees lengths 4 and 2 and answers 1. Only the local
  // lengths shrink, never the items.
  if (exact && !forceExact) {
    while (ll > 0 && l[ll - 1] == ' ') --ll;
    while (rl > 0 && r[rl - 1] == ' ') --rl;
  }
  const uint32_t shorter = ll < rl ? ll : rl;
  // With an empty side there are no bytes to compare, and the lengths alone decide.
  if (shorter) {
    const int diff = std::memcmp(l, r, shorter);
    if (diff) return diff < 0 ? -1 : 1;
  }
  // Without EXACT a comparison ends when the right text is exhausted: the right text
  // equals every text it begins.
  if (!exact && !forceExact && rl <= ll) return 0;
  if (ll == rl) return 0;
  // The common part is equal here, so the shorter text sorts first. Without EXACT, "AB" against
  // "ABC" gets here and gives -1, though "ABC" against "AB" has already given 0: operand order
  // matters.
  return ll < rl ? -1 : 1;
}

namespace {

enum class Order { Less, LessEqual, Greater, GreaterEqual };

template <typename T>
bool ordered(T l, T r, Order order) {
  switch (order) {
    case Order::Less: return l < r;
    case Order::LessEqual: return l <= r;
    case Order::Greater: return l > r;
    case Order::GreaterEqual: return l >= r;
  }
  return false;
}

double numberOf(const CvItem* p) { return cv_numValue(p); }

// Masks off the other type bits, so that they cannot make two items of one kind look different.
uint16_t kindOf(const CvItem* p) { return p->type & ITEM_MASK_KIND; }

// = and ==. Equality of a pair of the simple kinds; false in `handled` for the kinds
// that take the message or the error.
bool simpleEqual(const CvItem* left, const CvItem* right, bool exact, bool* handled) {
  *handled = true;
  // NIL equals only NIL, and a pair with one NIL counts as handled: it never reaches the operator
  // message or the error.
  if (CV_IS_NIL(left) || CV_IS_NIL(right)) return CV_IS_NIL(left) && CV_IS_NIL(right);
  if (CV_IS_STRING(left) && CV_IS_STRING(right)) return cv_itemStrCmp(left, right, exact) == 0;
  if (CV_IS_NUMERIC(left) && CV_IS_NUMERIC(right)) return numberOf(left) == numberOf(right);
  if (CV_IS_DATE(left) && CV_IS_DATE(right)) return left->item.asDate.value == right->item.asDate.value;
  if (CV_IS_LOGICAL(left) && CV_IS_LOGICAL(right))
    return (left->item.asLogical.value != 0) == (right->item.asLogical.value != 0);
  *handled = false;
  // This value means nothing while `handled` is false; callers must test the flag before they use
  // or negate the result.
  return false;
}

void equality(bool exact) {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (cv_numBothWhole(left->type, right->type)) {
    const bool value = left->item.asInteger.value == right->item.asInteger.value;
    cv_stackDrop();
    left->type = ITEM_LOGICAL;
    left->item.asLogical.value = value;
    return;
  }
  bool handled;
  const bool value = simpleEqual(left, right, exact, &handled);
  if (handled) {
    cv_opPushLogical(2, value);
    return;
  }
  // This has to precede the array test below, since objects are array items too and would
  // otherwise be compared by storage.
  if (cv_opObjectAnswers(left, "__OpEqual")) {
    cv_opSendBinary("__OPEQUAL");
    return;
  }
  if (exact && CV_IS_ARRAY(left) && CV_IS_ARRAY(right)) {
    // Identity of the element storage: two empty arrays are never the same.
    const CvItem* a = left->item.asArray.value->items;
    cv_opPushLogical(2, a != nullptr && a == right->item.asArray.value->items);
    return;
  }
  const uint16_t kind = kindOf(left);
  if (kind != kindOf(right) || kind == ITEM_BLOCK || (!exact && kind == ITEM_ARRAY)) {
    cv_opArgError(exact ? 1070 : 1071, exact ? "==" : "=", 2);
    return;
  }
  // What remains is a pair of one kind with no comparison of its own; it is unequal without a look
  // at its content.
  cv_opPushLogical(2, false);
}

void ordering(Order order, const char* mixedName, const char* upperName, uint16_t subCode, const char* operation) {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (cv_numBothWhole(left->type, right->type)) {
    const bool value = ordered(left->item.asInteger.value, right->item.asInteger.value, order);
    cv_stackDrop();
    left->type = ITEM_LOGICAL;
    left->item.asLogical.value = value;
  } else if (CV_IS_NUMERIC(left) && CV_IS_NUMERIC(right)) {
    cv_opPushLogical(2, ordered(numberOf(left), numberOf(right), order));
  } else if (CV_IS_STRING(left) && CV_IS_STRING(right)) {
    // The three-way result is ordered against 0. Without EXACT, "ABC" <= "AB" is true and "ABC" <
    // "AB" false, because that comparison gives 0.
    cv_opPushLogical(2, ordered(cv_itemStrCmp(left, right, false), 0, order));
  } else if (CV_IS_DATE(left) && CV_IS_DATE(right)) {
    cv_opPushLogical(2, ordered(left->item.asDate.value, right->item.asDate.value, order));
  } else if (CV_IS_LOGICAL(left) && CV_IS_LOGICAL(right)) {
    cv_opPushLogical(2, ordered(left->item.asLogical.value != 0, right->item.asLogical.value != 0, order));
  } else if (cv_opObjectAnswers(left, mixedName)) {
    cv_opSendBinary(upperName);
  } else {
    cv_opArgError(subCode, operation, 2);
  }
}

}  // namespace

void cv_opEqual() { equality(false); }
void cv_opExactlyEqual() { equality(true); }

void cv_opNotEqual() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (cv_numBothWhole(left->type, right->type)) {
    const bool value = left->item.asInteger.value != right->item.asInteger.value;
    cv_stackDrop();
    left->type = ITEM_LOGICAL;
    left->item.asLogical.value = value;
    return;
  }
  bool handled;
  const bool value = simpleEqual(left, right, false, &handled);
  if (handled) {
    cv_opPushLogical(2, !value);
    return;
  }
  if (cv_opObjectAnswers(left, "__OpNotEqual")) {
    cv_opSendBinary("__OPNOTEQUAL");
    return;
  }
  const uint16_t kind = kindOf(left);
  if (kind != kindOf(right) || kind == ITEM_BLOCK || kind == ITEM_ARRAY) {
    cv_opArgError(1072, "<>", 2);
    return;
  }
  // Mirrors the false that `equality` gives for the same leftover pairs.
  cv_opPushLogical(2, true);
}

void cv_opLess() { ordering(Order::Less, "__OpLess", "__OPLESS", 1073, "<"); }
void cv_opLessEqual() { ordering(Order::LessEqual, "__OpLessEqual", "__OPLESSEQUAL", 1074, "<="); }
void cv_opGreater() { ordering(Order::Greater, "__OpGreater", "__OPGREATER", 1075, ">"); }
void cv_opGreaterEqual() { ordering(Order::GreaterEqual, "__OpGreaterEqual", "__OPGREATEREQUAL", 1076, ">="); }

void cv_opInstring() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (CV_IS_STRING(left) && CV_IS_STRING(right)) {
    // Any nonzero answer counts as found. A string paired with another kind is not converted; it
    // goes on to the message or the error.
    cv_opPushLogical(2, cv_strAt(left->item.asString.value, left->item.asString.length, right->item.asString.value,
                                 right->item.asString.length) != 0);
  } else if (cv_opObjectAnswers(left, "__OpInstring")) {
    cv_opSendBinary("__OPINSTRING");
  } else {
    cv_opArgError(1109, "$", 2);
  }
}
