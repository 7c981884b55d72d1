// Reduction of the expression tree before code is generated: constant folding of
// numbers, strings and logicals, constant inline ifs, constant indexes into array
// literals, and single-element parenthesised lists. Integer folding is done in 64 bits
// so no operation on two 32-bit constants can overflow or trap.

#include <cstring>

#include "macro/codegen.h"
#include "macro/tree.h"
#include "vm/item.h"
#include "vm/memory.h"

namespace {

// Works bottom-up: cv_macroReduce first reduces the children it descends into, then replaces the
// node if the results are constant enough. The node it returns may be the same one rewritten in
// place, one of its descendants, or a new string node, so a caller must store the result where the
// old pointer was. reduceList does this for linked elements and keeps the chain and tail intact.
// Operators go through reduceBinary, which looks only at its direct operands and therefore needs
// them already reduced. Whatever cannot be decided here is returned unfolded, while some bad
// constants are reported through the macro.
constexpr int64_t kIntMin = -2147483648LL;
constexpr int64_t kIntMax = 2147483647LL;

bool isNum(const CvMacroNode* n) { return n->kind == CvMacroKind::Numeric; }
bool isInt(const CvMacroNode* n) { return isNum(n) && !n->isDouble; }
double numValue(const CvMacroNode* n) { return n->isDouble ? n->real : static_cast<double>(n->integer); }

// Turns node into a numeric constant holding v: an integer when it fits, else a double
// whose width is computed when it is pushed.
void setInt64(CvMacroNode* node, int64_t v, uint8_t decimalsIfDouble) {
  node->kind = CvMacroKind::Numeric;
  node->valueType = 'N';
  if (v >= kIntMin && v <= kIntMax) {
    node->isDouble = false;
    node->integer = static_cast<int32_t>(v);
  } else {
    // One past the range is enough to get here: 2147483647 + 1 gives 2147483648, which becomes a
    // double. An int64_t keeps the sum exact until this conversion.
    node->isDouble = true;
    node->real = static_cast<double>(v);
    node->width = CV_MACRO_COMPUTED;
    node->decimals = decimalsIfDouble;
  }
}

void setDouble(CvMacroNode* node, double v, uint8_t width, uint8_t decimals) {
  node->kind = CvMacroKind::Numeric;
  node->valueType = 'N';
  node->isDouble = true;
  node->real = v;
  node->width = width;
  node->decimals = decimals;
}

void setLogical(CvMacroNode* node, bool v) {
  node->kind = CvMacroKind::Logical;
  node->valueType = 'L';
  node->logical = v;
}

// The computed marker is contagious: if either operand's decimals are only known when pushed, so
// are those of the result.
uint8_t maxDecimals(uint8_t a, uint8_t b) {
  if (a == CV_MACRO_COMPUTED || b == CV_MACRO_COMPUTED) return CV_MACRO_COMPUTED;
  return a > b ? a : b;
}
uint8_t sumDecimals(uint8_t a, uint8_t b) {
  if (a == CV_MACRO_COMPUTED || b == CV_MACRO_COMPUTED) return CV_MACRO_COMPUTED;
  const unsigned s = a + b;
  // A large sum stops one below the marker, so a known number of decimals is never mistaken for a
  // computed one.
  return s >= CV_MACRO_COMPUTED ? CV_MACRO_COMPUTED - 1 : static_cast<uint8_t>(s);
}

// Decimals of a folded double from two operands: both doubles combine, a mixed pair
// takes the double operand's.
uint8_t foldDecimals(const CvMacroNode* a, const CvMacroNode* b, bool sum) {
  // With 1.5 and 2.25 a product gets 1 + 2 = 3 decimals, while a sum or difference gets the larger
  // count, 2. An integer's decimals field is not read, because setInt64 leaves it unset for
  // integers.
  if (a->isDouble && b->isDouble) return sum ? sumDecimals(a->decimals, b->decimals) : maxDecimals(a->decimals, b->decimals);
  return a->isDouble ? a->decimals : b->decimals;
}

// "$" of two constant strings: the left one is empty or occurs in the right one.
bool contains(const CvMacroNode* needle, const CvMacroNode* hay) {
  if (needle->length == 0) return true;
  if (needle->length > hay->length) return false;
  // The bound is written as a sum, so the last position tried is the one where needle ends exactly
  // at the end of hay.
  for (uint32_t i = 0; i + needle->length <= hay->length; ++i)
    if (std::memcmp(hay->text + i, needle->text, needle->length) == 0) return true;
  return false;
}

// Compares two constants of one kind: <0, 0, >0.
int compareNumbers(const CvMacroNode* a, const CvMacroNode* b) {
  if (isInt(a) && isInt(b)) return a->integer < b->integer ? -1 : (a->integer > b->integer ? 1 : 0);
  const double x = numValue(a), y = numValue(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Takes the sign of a three-way comparison. Both callers filter out InString first, since it has
// no meaning as an ordering and would fall into the default.
bool relationResult(CvMacroKind kind, int cmp) {
  switch (kind) {
    case CvMacroKind::Equal: case CvMacroKind::ExactEqual: return cmp == 0;
    case CvMacroKind::NotEqual: return cmp != 0;
    case CvMacroKind::Less: return cmp < 0;
    case CvMacroKind::Greater: return cmp > 0;
    case CvMacroKind::LessEqual: return cmp <= 0;
    case CvMacroKind::GreaterEqual: return cmp >= 0;
    default: return false;
  }
}

// Expects both operands reduced already. It does not regroup: (x + 1) + 2 stays as it is, because
// the left operand is not a constant.
CvMacroNode* reduceBinary(CvMacroNode* node, CvMacro* macro) {
  CvMacroNode* l = node->left;
  CvMacroNode* r = node->right;
  const CvMacroKind k = node->kind;

  if (k == CvMacroKind::Plus || k == CvMacroKind::Minus || k == CvMacroKind::Mult) {
    if (isNum(l) && isNum(r)) {
      if (isInt(l) && isInt(r)) {
        const int64_t a = l->integer, b = r->integer;
        const int64_t v = k == CvMacroKind::Plus ? a + b : (k == CvMacroKind::Minus ? a - b : a * b);
        setInt64(node, v, 0);
      } else {
        const double a = numValue(l), b = numValue(r);
        const double v = k == CvMacroKind::Plus ? a + b : (k == CvMacroKind::Minus ? a - b : a * b);
        setDouble(node, v, CV_MACRO_COMPUTED, foldDecimals(l, r, k == CvMacroKind::Mult));
      }
      return node;
    }
    if (k == CvMacroKind::Plus && l->kind == CvMacroKind::String && r->kind == CvMacroKind::String) {
      // An empty side needs no new text: the other operand's node itself becomes the result.
      if (r->length == 0) return l;
      if (l->length == 0) return r;
      // Lengths are carried separately and the extra byte is for the terminator, so strings
      // holding NUL bytes are joined whole.
      char* text = static_cast<char*>(cv_xgrab(static_cast<size_t>(l->length) + r->length + 1));
      std::memcpy(text, l->text, l->length);
      std::memcpy(text + l->length, r->text, r->length);
      text[l->length + r->length] = '\0';
      return cv_macroNodeText(macro, CvMacroKind::String, text, l->length + r->length);
    }
    return node;
  }
  if (k == CvMacroKind::Divide) {
    // A zero divisor is left unfolded, so the division stays in the tree. This test also keeps the
    // 64-bit remainder below from dividing by zero.
    if (isNum(l) && isNum(r) && numValue(r) != 0.0) {
      if (isInt(l) && isInt(r)) {
        const int64_t a = l->integer, b = r->integer;
        // Only an exact quotient stays an integer: 6 / 3 gives 2, while 7 / 2 falls through to the
        // double 3.5. -2147483648 / -1 is exact but out of range, so setInt64 makes it a double.
        if (a % b == 0) {
          setInt64(node, a / b, CV_MACRO_COMPUTED);
          if (node->isDouble) node->decimals = CV_MACRO_COMPUTED;
          return node;
        }
      }
      setDouble(node, numValue(l) / numValue(r), CV_MACRO_COMPUTED, CV_MACRO_COMPUTED);
    }
    return node;
  }
  if (k == CvMacroKind::Modulus) {
    // Only integer pairs with a non-zero divisor are folded. The sign follows the dividend, as in
    // C++: -7 % 3 gives -1.
    if (isInt(l) && isInt(r) && r->integer != 0) {
      const int64_t a = l->integer, b = r->integer;
      setInt64(node, a % b, 0);
    }
    return node;
  }
  if (cv_macroIsRelational(k)) {
    if (isNum(l) && isNum(r)) {
      if (k != CvMacroKind::InString) setLogical(node, relationResult(k, compareNumbers(l, r)));
      return node;
    }
    if (l->kind == CvMacroKind::Logical && r->kind == CvMacroKind::Logical) {
      // As integers .F. is 0 and .T. is 1, so .F. < .T. compares as -1 and holds.
      if (k != CvMacroKind::InString) setLogical(node, relationResult(k, static_cast<int>(l->logical) - static_cast<int>(r->logical)));
      return node;
    }
    if (l->kind == CvMacroKind::String && r->kind == CvMacroKind::String) {
      // For strings only three relations are decided here: exact equality by length and bytes,
      // inequality when both are empty, and "$". The others, such as Less or Equal, keep their
      // node.
      if (k == CvMacroKind::ExactEqual) {
        setLogical(node, l->length == r->length && std::memcmp(l->text, r->text, l->length) == 0);
      } else if (k == CvMacroKind::NotEqual) {
        if (l->length == 0 && r->length == 0) setLogical(node, false);
      } else if (k == CvMacroKind::InString) {
        setLogical(node, contains(l, r));
      }
    }
    return node;
  }
  if (k == CvMacroKind::And || k == CvMacroKind::Or) {
    const bool isAnd = k == CvMacroKind::And;
    const bool lc = l->kind == CvMacroKind::Logical, rc = r->kind == CvMacroKind::Logical;
    if (lc && rc) {
      setLogical(node, isAnd ? (l->logical && r->logical) : (l->logical || r->logical));
      return node;
    }
    if (macro->features & CV_MACRO_FEAT_SHORTCUT) {
      // .AND. with .F. is .F., with .T. the other operand; .OR. the other way round.
      if (lc || rc) {
        const CvMacroNode* c = lc ? l : r;
        CvMacroNode* other = lc ? r : l;
        // The test picks the constant that settles the result: .F. for And, .T. for Or. It may
        // stand on either side, and the other operand is then dropped from the tree.
        if (c->logical == !isAnd) {
          setLogical(node, !isAnd);
          return node;
        }
        return other;
      }
    }
    return node;
  }
  return node;
}

void reduceList(CvMacroNode* node, CvMacro* macro) {
  CvMacroNode** link = &node->list;
  while (*link) {
    // The successor is saved first because the reduction may return a different node whose own
    // next is null, as a folded Iif does. Each element is replaced by exactly one, so count stays
    // valid.
    CvMacroNode* next = (*link)->next;
    CvMacroNode* reduced = cv_macroReduce(*link, macro);
    reduced->next = next;
    *link = reduced;
    node->tail = reduced;
    link = &reduced->next;
  }
}

}  // namespace

// The node must already be a numeric constant; the kind is not checked. A double keeps its width
// and decimals, and negating -2147483648 is done in 64 bits and turns the node into a double.
void cv_macroNegateConstant(CvMacroNode* node) {
  if (node->isDouble) {
    node->real = -node->real;
  } else {
    setInt64(node, -static_cast<int64_t>(node->integer), 0);
  }
}

CvMacroNode* cv_macroCallNew(CvMacro* macro, CvMacroNode* name, CvMacroNode* args) {
  // The scanner delivers names in upper case, so a byte comparison is enough. The argument is
  // tested as it stands now, and the Call case of cv_macroReduce does not try this folding again.
  if (name->kind == CvMacroKind::FuncName && name->length == 3 && std::memcmp(name->text, "CHR", 3) == 0 &&
      args->count == 1 && args->list->kind == CvMacroKind::Numeric) {
    // CHR(n) with a constant: the one-character string of n modulo 256; a non-zero
    // multiple of 256 gives the empty string.
    const CvMacroNode* arg = args->list;
    const int64_t n = arg->isDouble ? cv_dblToInt64(arg->real) : arg->integer;
    // The second step brings negative remainders into 0 to 255: -1 becomes 255, and 321 becomes
    // 65, the letter A.
    const int64_t byte = ((n % 256) + 256) % 256;
    if (byte == 0 && n != 0) return cv_macroNodeText(macro, CvMacroKind::String, cv_xstrdup("", 0), 0);
    const char c = static_cast<char>(byte);
    // The explicit length 1 matters for CHR(0), whose single character is a NUL byte.
    return cv_macroNodeText(macro, CvMacroKind::String, cv_xstrdup(&c, 1), 1);
  }
  CvMacroNode* call = cv_macroNodeNew(macro, CvMacroKind::Call);
  call->left = name;
  call->right = args;
  return call;
}

CvMacroNode* cv_macroReduce(CvMacroNode* node, CvMacro* macro) {
  if (!node) return node;
  switch (node->kind) {
    case CvMacroKind::List: {
      reduceList(node, macro);
      // The test relies on the order of the CvMacroKind enumerators: only kinds up to Variable
      // lose their parentheses. Moving or inserting an enumerator there changes which lists
      // collapse.
      if (node->count == 1 && static_cast<int>(node->list->kind) <= static_cast<int>(CvMacroKind::Variable)) {
        CvMacroNode* only = node->list;
        only->next = nullptr;
        return only;
      }
      return node;
    }
    case CvMacroKind::ArgList: case CvMacroKind::Array: case CvMacroKind::Block:
      // Unlike a List, these keep their node even with one element, so a one-element array remains
      // an array.
      reduceList(node, macro);
      return node;
    case CvMacroKind::Iif: {
      // All parts are reduced before the choice, so a bad constant index in the branch that is
      // dropped is still reported. The list must hold three elements.
      reduceList(node, macro);
      CvMacroNode* cond = node->list;
      switch (cond->kind) {
        case CvMacroKind::Logical: {
          CvMacroNode* chosen = cond->logical ? cond->next : cond->next->next;
          // The true branch still links to the false one, so the link is cut before it leaves the
          // list.
          chosen->next = nullptr;
          return chosen;
        }
        case CvMacroKind::Nil: case CvMacroKind::Numeric: case CvMacroKind::String: case CvMacroKind::Block:
        case CvMacroKind::Self: case CvMacroKind::Array:
          cv_macroStop(macro);  // a constant condition that is not logical
          return node;
        default:
          return node;
      }
    }
    case CvMacroKind::Index: {
      node->left = cv_macroReduce(node->left, macro);
      node->right = cv_macroReduce(node->right, macro);
      CvMacroNode* index = node->right;
      if (isInt(index)) {
        // A constant index below 1 is reported whatever is being indexed; the upper bound can be
        // checked only against an array literal.
        if (index->integer <= 0) {
          cv_macroTooComplex(macro);
        } else if (node->left->kind == CvMacroKind::Array) {
          if (static_cast<uint32_t>(index->integer) > node->left->count) {
            cv_macroTooComplex(macro);
          } else {
            CvMacroNode* e = node->left->list;
            // Indexes are 1-based: index 1 takes the list head without a step, index 3 follows two
            // links.
            for (int32_t i = 1; i < index->integer; ++i) e = e->next;
            e->next = nullptr;
            return e;
          }
        }
      }
      return node;
    }
    case CvMacroKind::Macro:
      node->left = cv_macroReduce(node->left, macro);
      return node;
    case CvMacroKind::Call:
      node->right = cv_macroReduce(node->right, macro);
      if (node->left->kind == CvMacroKind::Macro) node->left = cv_macroReduce(node->left, macro);
      return node;
    case CvMacroKind::Send:
      node->left = cv_macroReduce(node->left, macro);
      if (node->right) node->right = cv_macroReduce(node->right, macro);
      return node;
    case CvMacroKind::AliasVar:
      node->left = cv_macroReduce(node->left, macro);
      node->right = cv_macroReduce(node->right, macro);
      return node;
    case CvMacroKind::AliasExpr:
      node->left = cv_macroReduce(node->left, macro);
      // Calling reduceList directly keeps the list node itself. Through cv_macroReduce a
      // one-element List could be replaced by its element.
      reduceList(node->right, macro);
      return node;
    case CvMacroKind::FuncRef:
      return node;
    case CvMacroKind::PostInc: case CvMacroKind::PostDec: case CvMacroKind::PreInc: case CvMacroKind::PreDec:
      node->left = cv_macroReduce(node->left, macro);
      return node;
    case CvMacroKind::Assign: case CvMacroKind::PlusEq: case CvMacroKind::MinusEq: case CvMacroKind::MultEq:
    case CvMacroKind::DivEq: case CvMacroKind::ModEq: case CvMacroKind::ExpEq:
      node->left = cv_macroReduce(node->left, macro);
      node->right = cv_macroReduce(node->right, macro);
      return node;
    case CvMacroKind::Not:
      node->left = cv_macroReduce(node->left, macro);
      if (node->left->kind == CvMacroKind::Logical) {
        setLogical(node, !node->left->logical);
      }
      return node;
    case CvMacroKind::Negate:
      node->left = cv_macroReduce(node->left, macro);
      if (isNum(node->left)) {
        cv_macroNegateConstant(node->left);
        // The negated operand takes the place of the Negate node, so nested signs over a constant
        // fold one level at a time.
        return node->left;
      }
      return node;
    default:
      if (cv_macroIsBinary(node->kind)) {
        node->left = cv_macroReduce(node->left, macro);
        node->right = cv_macroReduce(node->right, macro);
        return reduceBinary(node, macro);
      }
      return node;
  }
}
