// Reduction of expression trees before code generation: constant folding of numbers,
// strings and logicals, single-element parentheses, inline IF with a constant condition,
// and constant indexes into array literals. A width or decimals of 255 marks a double
// whose display attributes the machine computes when it pushes it.

#include <cmath>
#include <cstdint>

#include "compiler/codegen.h"

namespace cvc {

namespace {

bool isNum(const Node* n) { return n->kind == NK::Num; }
bool isStr(const Node* n) { return n->kind == NK::Str; }
bool isLog(const Node* n) { return n->kind == NK::Logical; }
// Precondition: n is a Num node. isInt decides which of ival and dval holds the value.
double val(const Node* n) { return n->isInt ? n->ival : n->dval; }

// Turns the operator node itself into the constant, so pointers to n stay valid. The operands are
// unlinked, not deleted; callers must work out v before the call.
void makeLogical(Node* n, bool v) {
  n->kind = NK::Logical;
  n->lval = v;
  n->a = n->b = nullptr;
}

void makeDouble(Node* n, double v, uint8_t width, uint8_t decimals) {
  n->kind = NK::Num;
  n->isInt = false;
  n->dval = v;
  n->width = width;
  n->decimals = decimals;
  n->a = n->b = nullptr;
}

// Leaves width and decimals untouched, so isInt has to be tested before they are used.
void makeInt(Node* n, int32_t v) {
  n->kind = NK::Num;
  n->isInt = true;
  n->ival = v;
  n->a = n->b = nullptr;
}

// Rewrites n in place when both operands are constants that can be combined; otherwise n stays as
// it is and the operation is left to the run time. Of the string operators only Plus folds here.
void foldArith(Node* n) {
  Node* l = n->a;
  Node* r = n->b;
  if (!isNum(l) || !isNum(r)) {
    if (n->kind == NK::Plus && isStr(l) && isStr(r)) {
      std::string s = l->str + r->str;
      n->kind = NK::Str;
      n->str = s;
      n->a = n->b = nullptr;
    }
    return;
  }
  switch (n->kind) {
    case NK::Plus: case NK::Minus: case NK::Mult: {
      if (l->isInt && r->isInt) {
        // 64-bit arithmetic holds the sum, difference or product of two 32-bit values without
        // overflow. 2147483647 + 1 gives 2147483648, which no longer fits an int32_t and so
        // becomes a double with 0 decimals.
        int64_t a = l->ival, b = r->ival;
        int64_t v = n->kind == NK::Plus ? a + b : n->kind == NK::Minus ? a - b : a * b;
        if (v >= INT32_MIN && v <= INT32_MAX) makeInt(n, static_cast<int32_t>(v));
        else makeDouble(n, static_cast<double>(v), 255, 0);
        return;
      }
      double a = val(l), b = val(r);
      double v = n->kind == NK::Plus ? a + b : n->kind == NK::Minus ? a - b : a * b;
      uint8_t dec;
      if (n->kind == NK::Mult) {
        // Decimals add up when two doubles are multiplied: 1.25 * 0.5 has 2 + 1 = 3. With one
        // integer operand, the double's count is taken.
        dec = (!l->isInt && !r->isInt) ? static_cast<uint8_t>(l->decimals + r->decimals) : (l->isInt ? r->decimals : l->decimals);
      } else if (!l->isInt && !r->isInt) {
        // A sum or difference keeps the larger count: 1.25 + 0.5 has 2 decimals.
        dec = l->decimals > r->decimals ? l->decimals : r->decimals;
      } else {
        dec = l->isInt ? r->decimals : l->decimals;
      }
      makeDouble(n, v, 255, dec);
      return;
    }
    case NK::Div: {
      if (val(r) == 0) return;  // a zero divisor is left to the run time
      if (l->isInt && r->isInt) {
        if (l->ival % r->ival == 0 && !(l->ival == INT32_MIN && r->ival == -1)) {
          makeInt(n, l->ival / r->ival);
          return;
        }
      }
      // Reached for 7 / 2, for example, which becomes 3.5 with both width and decimals left for
      // the machine to work out.
      makeDouble(n, val(l) / val(r), 255, 255);
      return;
    }
    case NK::Mod:
      // The guards come before the remainder because a zero divisor, or INT32_MIN with -1, is
      // undefined in C++. Doubles are not folded. The sign follows the left operand: -7 % 3 gives
      // -1.
      if (l->isInt && r->isInt && r->ival != 0 && !(l->ival == INT32_MIN && r->ival == -1)) makeInt(n, l->ival % r->ival);
      return;
    default: return;
  }
}

// Folds a comparison only when both operands are constants of the same type; mixed types stay for
// the run time.
void foldRelational(Node* n) {
  Node* l = n->a;
  Node* r = n->b;
  if (isNum(l) && isNum(r)) {
    // Every 32-bit integer converts to double exactly, so comparing integers this way loses
    // nothing.
    double a = val(l), b = val(r);
    bool v;
    switch (n->kind) {
      case NK::Eq: case NK::ExactEq: v = a == b; break;
      case NK::Ne: v = a != b; break;
      case NK::Lt: v = a < b; break;
      case NK::Gt: v = a > b; break;
      case NK::Le: v = a <= b; break;
      case NK::Ge: v = a >= b; break;
      default: return;
    }
    // "=" is decided at generation time; folding it here gives the same constant
    makeLogical(n, v);
    return;
  }
  if (isLog(l) && isLog(r)) {
    // Logicals compare as 0 and 1, so .F. < .T. folds to .T.
    int a = l->lval, b = r->lval;
    bool v;
    switch (n->kind) {
      case NK::Eq: case NK::ExactEq: v = a == b; break;
      case NK::Ne: v = a != b; break;
      case NK::Lt: v = a < b; break;
      case NK::Gt: v = a > b; break;
      case NK::Le: v = a <= b; break;
      case NK::Ge: v = a >= b; break;
      default: return;
    }
    makeLogical(n, v);
    return;
  }
  if (isStr(l) && isStr(r)) {
    // Only == and $ fold for arbitrary strings. = and <> fold just when both sides are empty,
    // since their result otherwise depends on the SET EXACT setting at run time.
    switch (n->kind) {
      case NK::ExactEq: makeLogical(n, l->str == r->str); return;
      case NK::Ne:
        if (l->str.empty() && r->str.empty()) makeLogical(n, false);
        return;
      case NK::In: makeLogical(n, l->str.empty() || r->str.find(l->str) != std::string::npos); return;
      case NK::Eq:
        if (l->str.empty() && r->str.empty()) makeLogical(n, true);
        return;
      default: return;
    }
  }
  if (n->kind == NK::Eq && l->kind == NK::Nil && r->kind == NK::Nil) makeLogical(n, true);
}

}  // namespace

// Children are reduced first, so constants travel upwards: 1 + 2 + 3 becomes 3 + 3, then 6. The
// result may be n, changed in place, or one of its descendants, so the caller must store the
// returned pointer in place of n.
Node* cv_reduce(Node* n, Module& mod, Diagnostics& diag) {
  if (!n) return n;
  // Blocks reduce their own body; everything else bottom-up.
  if (n->a) n->a = cv_reduce(n->a, mod, diag);
  if (n->b) n->b = cv_reduce(n->b, mod, diag);
  for (Node*& c : n->list) c = cv_reduce(c, mod, diag);
  switch (n->kind) {
    case NK::List:
      // Relies on the declaration order of NK: a single element whose kind comes no later than Var
      // loses its parentheses, while later kinds keep the List node around them.
      if (n->list.size() == 1 && static_cast<int>(n->list[0]->kind) <= static_cast<int>(NK::Var)) return n->list[0];
      return n;
    case NK::Neg:
      if (isNum(n->a)) {
        Node* c = n->a;
        // The operand node is negated and replaces the Neg node. INT32_MIN has no positive 32-bit
        // counterpart, so it becomes the double 2147483648.
        if (c->isInt && c->ival != INT32_MIN) c->ival = -c->ival;
        else if (c->isInt) makeDouble(c, 2147483648.0, 255, 0);
        else c->dval = -c->dval;
        return c;
      }
      return n;
    case NK::Not:
      if (isLog(n->a)) {
        n->a->lval = !n->a->lval;
        return n->a;
      }
      return n;
    case NK::Plus: case NK::Minus: case NK::Mult: case NK::Div: case NK::Mod:
      foldArith(n);
      return n;
    case NK::Eq: case NK::ExactEq: case NK::Ne: case NK::Lt: case NK::Gt: case NK::Le: case NK::Ge: case NK::In:
      foldRelational(n);
      return n;
    case NK::And: case NK::Or: {
      bool isAnd = n->kind == NK::And;
      if (isLog(n->a) && isLog(n->b)) {
        // Both lval values are read before makeLogical runs, which matters because it clears n->a
        // and n->b.
        makeLogical(n, isAnd ? (n->a->lval && n->b->lval) : (n->a->lval || n->b->lval));
        return n;
      }
      // short-circuit folding with one constant operand (feature 8)
      if (isLog(n->a)) {
        // .T. .AND. x becomes x and .F. .AND. x becomes .F.; for .OR. the two outcomes swap. The
        // block below mirrors this for a constant on the right.
        if (isAnd) return n->a->lval ? n->b : n->a;
        return n->a->lval ? n->a : n->b;
      }
      if (isLog(n->b)) {
        if (isAnd) return n->b->lval ? n->a : n->b;
        return n->b->lval ? n->b : n->a;
      }
      return n;
    }
    case NK::IIf: {
      // The list holds the condition, the true branch and the false branch. All three are already
      // reduced, so an error found in the branch that is dropped still counts.
      Node* c = n->list[0];
      if (isLog(c)) {
        Node* chosen = c->lval ? n->list[1] : n->list[2];
        // An omitted branch that gets chosen must still yield a value, so it becomes NIL.
        if (chosen->kind == NK::Empty) chosen->kind = NK::Nil;
        return chosen;
      }
      switch (c->kind) {
        case NK::Nil: case NK::Num: case NK::Str: case NK::Block: case NK::Self: case NK::Array:
          diag.error(n->file, n->line, "Invalid IIF condition: a constant that is not logical");
          return n;
        default: return n;
      }
    }
    case NK::Index:
      if (isNum(n->b) && n->b->isInt) {
        if (n->a->kind == NK::Array) {
          int32_t i = n->b->ival;
          // Indexes start at 1: {10, 20, 30}[2] takes list element 1, which is 20, while 0 and 4
          // are reported as errors.
          if (i <= 0 || i > static_cast<int32_t>(n->a->list.size())) {
            diag.error(n->file, n->line, "Array index out of bounds");
            return n;
          }
          return n->a->list[static_cast<size_t>(i - 1)];
        }
        // Without an array literal the length is unknown here, so only an index below 1 can be
        // rejected.
        if (n->b->ival <= 0) diag.error(n->file, n->line, "Array index out of bounds");
      }
      return n;
    case NK::Call: {
      // CHR( n ) with a numeric constant is a one-character string
      if (n->a->kind == NK::FuncName && n->a->str == "CHR" && n->b && n->b->list.size() == 1 && isNum(n->b->list[0])) {
        Node* arg = n->b->list[0];
        long v = arg->isInt ? arg->ival : static_cast<long>(arg->dval);
        n->kind = NK::Str;
        // The code is taken modulo 256 and made non-negative: 321 gives 65, "A", and -1 gives 255.
        // A nonzero multiple such as 256 gives an empty string, but 0 gives one zero byte.
        if (v % 256 == 0 && v != 0) n->str.clear();
        else n->str = std::string(1, static_cast<char>(static_cast<unsigned char>(((v % 256) + 256) % 256)));
        n->a = n->b = nullptr;
        n->list.clear();
      }
      return n;
    }
    default: return n;
  }
}

}  // namespace cvc
