// Arithmetic operators: + - * / % ^, unary minus, ++ and --, with the string and date
// forms of + and -.
//
// Each operator tries numbers first (cv_numArith, vm/numrules.h: the same code as the
// interpreter's in-line paths), then strings and dates, then the operator message, and
// finally raises its argument error. Results are written into the left operand's slot;
// numeric results never allocate.

#include <cmath>
#include <cstring>

#include "vm/memory.h"
#include "vm/numrules.h"
#include "vm/operators.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/pcode.h"
#include "vm/vmerror.h"

namespace {

inline void dateResult(CvItem* left, double day) {
  cv_stackPop();
  if (CV_IS_COMPLEX(left)) cv_itemClear(left);
  left->type = ITEM_DATE;
  left->item.asDate.value = cv_dblToInt32(day);
}

// String + and - share the length check: the joint length must stay below 2^32 - 1.
bool stringOverflow(const CvItem* left, const CvItem* right, uint16_t subCode, const char* operation) {
  const uint64_t joint = static_cast<uint64_t>(left->item.asString.length) + right->item.asString.length;
  if (joint < 4294967295ULL) return false;
  const CvItem* args[2] = {left, right};
  cv_vmErrorBase(CV_EG_STROVERFLOW, subCode, nullptr, operation, 0, 2, args);
  return true;
}

// Left text followed by right text, in the left item's own buffer; the right item is
// popped. A memo stays a memo.
void concatenate(CvItem* left, const CvItem* right) {
  const uint32_t ll = left->item.asString.length;
  const uint32_t rl = right->item.asString.length;
  if (rl) {
    char* text = cv_itemResizeC(left, ll + rl);
    cv_xcopy(text + ll, right->item.asString.value, rl);
  }
  cv_stackPop();
}

// Left text without its trailing blanks, then the right text, then those blanks.
void concatenateTrimmed(CvItem* left, const CvItem* right) {
  const uint32_t ll = left->item.asString.length;
  const uint32_t rl = right->item.asString.length;
  if (rl) {
    char* text = cv_itemResizeC(left, ll + rl);
    uint32_t kept = ll;
    while (kept > 0 && text[kept - 1] == ' ') --kept;
    std::memcpy(text + kept, right->item.asString.value, rl);
    std::memset(text + kept + rl, ' ', ll - kept);
  }
  cv_stackPop();
}

// Both operands are off the stack when a divisor is 0: the error has NIL arguments, and
// the substitute (or NIL when none is given, so the stack keeps its shape) is pushed.
void zeroDivide(uint16_t subCode, const char* operation) {
  CvItem nil;
  nil.type = ITEM_NIL;
  const CvItem* args[2] = {&nil, &nil};
  CvItem* result = cv_vmErrorBaseSubst(CV_EG_ZERODIV, subCode, nullptr, operation, 2, args);
  if (result) {
    cv_itemMove(cv_stackTop(), result);
    cv_itemRelease(result);
  }
  cv_stackPush();
}

double numberOf(const CvItem* p) { return cv_numValue(p); }

// The numbers' part of an arithmetic operator, in one place for the five: true when both
// operands are plain numbers and the result (or the zero divisor's error, subCode)
// replaced them.
template <uint8_t OP>
bool numbers(CvItem* left, const CvItem* right, uint16_t zeroSubCode, const char* operation) {
  CvItem result;
  result.type = ITEM_NIL;
  if (cv_numArith<OP>(left, left->type, right, right->type, &result)) {
    cv_stackDrop();  // the right operand is a number: nothing to release
    *left = result;  // so is the left one
    return true;
  }
  if (!cv_numBothPlain(left->type, right->type)) return false;
  cv_stackDrop();
  cv_stackDrop();
  zeroDivide(zeroSubCode, operation);
  return true;
}

}  // namespace

void cv_opPlus() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (numbers<OP_PLUS>(left, right, 0, "+")) {
  } else if (CV_IS_STRING(left) && CV_IS_STRING(right)) {
    if (!stringOverflow(left, right, 1209, "+")) concatenate(left, right);
  } else if (CV_IS_DATE(left) && CV_IS_DATE(right)) {
    dateResult(left, static_cast<double>(left->item.asDate.value) + right->item.asDate.value);
  } else if (CV_IS_DATE(left) && CV_IS_NUMERIC(right)) {
    dateResult(left, left->item.asDate.value + std::trunc(numberOf(right)));
  } else if (cv_opObjectAnswers(left, "__OpPlus")) {
    cv_opSendBinary("__OPPLUS");
  } else {
    cv_opArgError(1081, "+", 2);
  }
}

void cv_opMinus() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (numbers<OP_MINUS>(left, right, 0, "-")) {
  } else if (CV_IS_DATE(left) && CV_IS_DATE(right)) {
    // A long of width 10 even for a difference beyond 32 bits (saturated).
    const int64_t days = static_cast<int64_t>(left->item.asDate.value) - right->item.asDate.value;
    cv_stackPop();
    left->type = ITEM_LONG;
    left->item.asLong.length = 10;
    left->item.asLong.value = cv_dblToInt32(static_cast<double>(days));
  } else if (CV_IS_DATE(left) && CV_IS_NUMERIC(right)) {
    dateResult(left, left->item.asDate.value - std::trunc(numberOf(right)));
  } else if (CV_IS_STRING(left) && CV_IS_STRING(right)) {
    if (!stringOverflow(left, right, 1210, "-")) concatenateTrimmed(left, right);
  } else if (cv_opObjectAnswers(left, "__OpMinus")) {
    cv_opSendBinary("__OPMINUS");
  } else {
    cv_opArgError(1082, "-", 2);
  }
}

void cv_opMult() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (numbers<OP_MULT>(left, right, 0, "*")) {
  } else if (cv_opObjectAnswers(left, "__OpMult")) {
    cv_opSendBinary("__OPMULT");
  } else {
    cv_opArgError(1083, "*", 2);
  }
}

void cv_opDivide() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (numbers<OP_DIVIDE>(left, right, 1340, "/")) {
  } else if (cv_opObjectAnswers(left, "__OpDivide")) {
    cv_opSendBinary("__OPDIVIDE");
  } else {
    cv_opArgError(1084, "/", 2);
  }
}

void cv_opModulus() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (numbers<OP_MODULUS>(left, right, 1341, "%")) {
  } else if (cv_opObjectAnswers(left, "__OpMod")) {
    cv_opSendBinary("__OPMOD");
  } else {
    cv_opArgError(1085, "%", 2);
  }
}

void cv_opPower() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (CV_IS_NUMERIC(left) && CV_IS_NUMERIC(right)) {
    const double value = std::pow(numberOf(left), numberOf(right));
    cv_stackDrop();
    left->type = ITEM_DOUBLE;
    left->item.asDouble.length = cv_doubleWidth(value);
    left->item.asDouble.decimal = static_cast<uint16_t>(cv_setDecimals());
    left->item.asDouble.value = value;
  } else if (cv_opObjectAnswers(left, "__OpPower")) {
    cv_opSendBinary("__OPPOWER");
  } else {
    cv_opArgError(1088, "^", 2);
  }
}

void cv_opNegate() {
  CvItem* item = cv_stackFromTop(-1);
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) {
    const int32_t value = item->item.asInteger.value;
    if (value == INT32_MIN) {
      // -(-2147483648) has no 32-bit form: it becomes a whole double.
      item->type = ITEM_DOUBLE;
      item->item.asDouble.length = 10;
      item->item.asDouble.decimal = 0;
      item->item.asDouble.value = 2147483648.0;
    } else if (CV_IS_INTEGER(item)) {
      item->type = ITEM_INTEGER;
      item->item.asInteger.length = 10;
      item->item.asInteger.value = -value;
    } else {
      item->type = ITEM_LONG;
      item->item.asLong.length = -value <= -1000000000 ? 20 : 10;
      item->item.asLong.value = -value;
    }
  } else if (CV_IS_DOUBLE(item)) {
    const double value = -item->item.asDouble.value;
    item->type = ITEM_DOUBLE;
    item->item.asDouble.length = (value >= 10000000000.0 || value <= -999999999.0) ? 20 : 10;
    item->item.asDouble.value = value;
  } else {
    cv_opArgError(1080, "-", 1);
  }
}

namespace {

void step(int delta, const char* mixedName, const char* upperName, uint16_t subCode, const char* operation) {
  CvItem* item = cv_stackFromTop(-1);
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) {
    cv_numPutWhole(item, static_cast<int64_t>(item->item.asInteger.value) + delta);
  } else if (CV_IS_DOUBLE(item)) {
    cv_opPutNumber(item, item->item.asDouble.value + delta, item->item.asDouble.decimal, true);
  } else if (CV_IS_DATE(item)) {
    item->type = ITEM_DATE;
    item->item.asDate.value = cv_dblToInt32(static_cast<double>(item->item.asDate.value) + delta);
  } else if (cv_opObjectAnswers(item, mixedName)) {
    cv_opSendUnary(upperName);
  } else {
    cv_opArgError(subCode, operation, 1);
  }
}

}  // namespace

void cv_opInc() { step(1, "__OpInc", "__OPINC", 1086, "++"); }
void cv_opDec() { step(-1, "__OpDec", "__OPDEC", 1087, "--"); }
