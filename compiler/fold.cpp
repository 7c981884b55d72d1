// Reduction of expression trees before code generation: constant folding of numbers,
// strings and logicals, single-element parentheses, inline IF with a constant condition,
// and constant indexes into array literals. A folded number is the exact item the
// operation makes at run time (see Item below), or the operation is left unfolded.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

// ---- numbers: the machine's items, modelled so that a fold gives exactly them ----
//
// A folded number is a constant instruction, and the item that instruction pushes must
// be the item the operation would have made at run time: the same value, the same kind
// (whole or double: integer and long differ nowhere a program sees), the same width and
// the same decimals. The rules below are the machine's (vm/operators.cpp, vm/arith.cpp,
// cv_itemPutNDConst); where the result depends on SET DECIMALS at run time, or no
// constant instruction pushes that item, nothing is folded.

constexpr int kSetDecimals = -1;  // decimals: SET DECIMALS as it is when the item is made

struct Item {
  bool isDouble = false;
  double value = 0;
  int width = 10;
  int decimals = 0;  // kSetDecimals: the setting's
};

int doubleWidth(double v) { return (v >= 10000000000.0 || v <= -1000000000.0) ? 20 : 10; }

// The item a number node's instruction pushes (FunctionGen::number).
Item itemOf(const Node* n) {
  Item it;
  if (n->isInt) {
    const int32_t v = n->ival;
    it.value = v;
    it.width = (v >= 0 && v <= 65535) ? 10 : v >= 1000000000 ? 11 : v <= -1000000000 ? 20 : 10;
    return it;
  }
  it.isDouble = true;
  it.value = n->dval;
  if (n->dval >= 1000000000.0) {
    if (n->width == 255) {
      char text[400];
      const int length = std::snprintf(text, sizeof text, "%.0f", n->dval);
      it.width = length + (n->decimals == 0 ? 1 : 0);
    } else {
      it.width = n->width;
    }
  } else {
    it.width = doubleWidth(n->dval);
  }
  it.decimals = n->decimals == 255 ? kSetDecimals : n->decimals;
  return it;
}

// The operators' number rule (cv_opPutNumber). False when the kind depends on the setting.
bool numberRule(double v, int decimals, bool anyDouble, Item& out) {
  if (decimals == kSetDecimals && !anyDouble) return false;  // whole when SET DECIMALS is 0
  out = Item{};
  out.value = v;
  if (decimals == 0 && !anyDouble) {
    if (v >= -2147483648.0 && v <= 2147483647.0) {
      out.value = std::trunc(v);
      return true;
    }
    decimals = kSetDecimals;
  }
  out.isDouble = true;
  out.width = doubleWidth(v);
  out.decimals = decimals;
  return true;
}

// Turns n into the constant that pushes exactly `it`; false (n untouched) when no
// constant instruction does.
bool makeConstant(Node* n, const Item& it) {
  if (!it.isDouble) {
    if (it.value < -2147483648.0 || it.value > 2147483647.0) return false;
    const auto v = static_cast<int32_t>(it.value);
    const int width = (v >= 0 && v <= 65535) ? 10 : v >= 1000000000 ? 11 : v <= -1000000000 ? 20 : 10;
    if (width != it.width) return false;
    n->kind = NK::Num;
    n->isInt = true;
    n->ival = v;
  } else {
    if (it.decimals != kSetDecimals && (it.decimals < 0 || it.decimals > 254)) return false;
    if (it.value >= 1000000000.0) {
      if (it.width < 1 || it.width > 254) return false;
    } else if (doubleWidth(it.value) != it.width) {
      return false;
    }
    n->kind = NK::Num;
    n->isInt = false;
    n->dval = it.value;
    n->width = static_cast<uint8_t>(it.value >= 1000000000.0 ? it.width : 255);  // ignored below 1e9
    n->decimals = static_cast<uint8_t>(it.decimals == kSetDecimals ? 255 : it.decimals);
  }
  n->a = n->b = nullptr;
  return true;
}

bool isWhole(const Item& it) { return !it.isDouble; }

// Decimals of + and - (the larger) and * (the sum); false when the setting's are involved
// in a way no constant keeps.
bool sumDecimals(const Item& l, const Item& r, bool product, int& out) {
  if (l.decimals == kSetDecimals || r.decimals == kSetDecimals) {
    if (product) {
      const int other = l.decimals == kSetDecimals ? r.decimals : l.decimals;
      if (other != 0) return false;
    } else if (l.decimals != r.decimals) {
      return false;
    }
    out = kSetDecimals;
    return true;
  }
  out = product ? l.decimals + r.decimals : std::max(l.decimals, r.decimals);
  return true;
}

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
  const Item a = itemOf(l), b = itemOf(r);
  const bool anyDouble = a.isDouble || b.isDouble;
  Item result;
  switch (n->kind) {
    case NK::Plus: case NK::Minus: case NK::Mult: {
      const bool product = n->kind == NK::Mult;
      double v;
      if (isWhole(a) && isWhole(b)) {
        // whole operands are computed exactly in 64 bits
        const auto x = static_cast<int64_t>(a.value), y = static_cast<int64_t>(b.value);
        v = static_cast<double>(n->kind == NK::Plus ? x + y : n->kind == NK::Minus ? x - y : x * y);
      } else {
        v = n->kind == NK::Plus ? a.value + b.value : n->kind == NK::Minus ? a.value - b.value : a.value * b.value;
      }
      int decimals;
      if (!sumDecimals(a, b, product, decimals) || !numberRule(v, decimals, anyDouble, result)) return;
      break;
    }
    case NK::Div:
      if (b.value == 0) return;  // a zero divisor is left to the run time
      result.isDouble = true;
      result.value = a.value / b.value;
      result.width = doubleWidth(result.value);
      result.decimals = kSetDecimals;
      break;
    case NK::Mod:
      // Whole operands give a whole result only when SET DECIMALS is 0: not folded.
      if (b.value == 0 || !anyDouble) return;
      if (!numberRule(std::fmod(a.value, b.value), kSetDecimals, true, result)) return;
      break;
    default: return;
  }
  makeConstant(n, result);
}

// Unary minus (cv_opNegate).
bool foldNegate(Node* c) {
  const Item it = itemOf(c);
  Item result = it;
  result.value = -it.value;
  if (!it.isDouble) {
    if (it.value == -2147483648.0) {
      result.isDouble = true;
      result.width = 10;
      result.decimals = 0;
    } else {
      result.width = result.value <= -1000000000.0 ? 20 : 10;
    }
  } else {
    result.width = (result.value >= 10000000000.0 || result.value <= -999999999.0) ? 20 : 10;
  }
  return makeConstant(c, result);
}

// CHR's byte: the low eight bits of the number's integer value, truncated toward zero
// and saturated at the 64-bit range (cv_dblToInt64), as the run-time function takes it.
char chrByte(const Node* arg) {
  const double v = val(arg);
  int64_t whole;
  if (std::isnan(v)) whole = 0;
  else if (v >= 9223372036854775807.0) whole = INT64_MAX;
  else if (v <= -9223372036854775808.0) whole = INT64_MIN;
  else whole = static_cast<int64_t>(v);
  return static_cast<char>(static_cast<uint64_t>(whole) & 0xFF);
}

void foldRelational(Node* n) {
  Node* l = n->a;
  Node* r = n->b;
  if (isNum(l) && isNum(r)) {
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
    switch (n->kind) {
      case NK::ExactEq: makeLogical(n, l->str == r->str); return;
      case NK::Ne:
        if (l->str.empty() && r->str.empty()) makeLogical(n, false);
        return;
      // The search of AT (cv_strAt): an empty text is found nowhere.
      case NK::In: makeLogical(n, !l->str.empty() && r->str.find(l->str) != std::string::npos); return;
      case NK::Eq:
        if (l->str.empty() && r->str.empty()) makeLogical(n, true);
        return;
      default: return;
    }
  }
  if (n->kind == NK::Eq && l->kind == NK::Nil && r->kind == NK::Nil) makeLogical(n, true);
}

}  // namespace

Node* cv_reduce(Node* n, Module& mod, Diagnostics& diag) {
  if (!n) return n;
  // Blocks reduce their own body; everything else bottom-up.
  if (n->a) n->a = cv_reduce(n->a, mod, diag);
  if (n->b) n->b = cv_reduce(n->b, mod, diag);
  for (Node*& c : n->list) c = cv_reduce(c, mod, diag);
  switch (n->kind) {
    case NK::List:
      if (n->list.size() == 1 && static_cast<int>(n->list[0]->kind) <= static_cast<int>(NK::Var)) return n->list[0];
      return n;
    case NK::Neg:
      if (isNum(n->a) && foldNegate(n->a)) return n->a;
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
        makeLogical(n, isAnd ? (n->a->lval && n->b->lval) : (n->a->lval || n->b->lval));
        return n;
      }
      // short-circuit folding with one constant operand (feature 8)
      if (isLog(n->a)) {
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
      Node* c = n->list[0];
      if (isLog(c)) {
        Node* chosen = c->lval ? n->list[1] : n->list[2];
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
          if (i <= 0 || i > static_cast<int32_t>(n->a->list.size())) {
            diag.error(n->file, n->line, "Array index out of bounds");
            return n;
          }
          return n->a->list[static_cast<size_t>(i - 1)];
        }
        if (n->b->ival <= 0) diag.error(n->file, n->line, "Array index out of bounds");
      }
      return n;
    case NK::Call: {
      // CHR( n ) with a numeric constant is the one-character string CHR gives at run time
      if (n->a->kind == NK::FuncName && n->a->str == "CHR" && n->b && n->b->list.size() == 1 && isNum(n->b->list[0])) {
        n->kind = NK::Str;
        n->str = std::string(1, chrByte(n->b->list[0]));
        n->a = n->b = nullptr;
        n->list.clear();
      }
      return n;
    }
    default: return n;
  }
}

}  // namespace cvc
