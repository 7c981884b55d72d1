// Operators: each works on the top one or two items of the evaluation stack and
// replaces them by the result (left operand below the top, right operand on top).
// Errors go through the error layer; operator messages reach objects.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/numrules.h"

void cv_opAnd();
void cv_opOr();
void cv_opNot();
void cv_opEqual();
void cv_opExactlyEqual();
void cv_opNotEqual();
void cv_opLess();
void cv_opLessEqual();
void cv_opGreater();
void cv_opGreaterEqual();
void cv_opInstring();
void cv_opPlus();
void cv_opMinus();
void cv_opMult();
void cv_opDivide();
void cv_opModulus();
void cv_opPower();
void cv_opNegate();
void cv_opInc();
void cv_opDec();

// ---- shared by the operator files (vm/arith.cpp, vm/compare.cpp, vm/operators.cpp) ----

// Writes a number into dest (cleared first) by the number rule of the operators
// (vm/numrules.h): with 0 decimals and no double operand an integer for -32768..32767,
// else a long for the 32-bit range; otherwise a double of the default width (10 or 20)
// with the given decimals, or with the DECIMALS setting for a whole value beyond the long
// range.
inline void cv_opPutNumber(CvItem* dest, double value, int decimals, bool anyDouble) {
  if (CV_IS_COMPLEX(dest)) cv_itemClear(dest);
  cv_numPut(dest, value, decimals, anyDouble);
}

// True when item is an object whose class answers the message (mixed-case name).
bool cv_opObjectAnswers(const CvItem* item, const char* mixedName);
// Sends the operator message (upper-case name) to the left operand with the right one
// as its argument; the result replaces both operands.
void cv_opSendBinary(const char* upperName);
// Sends a unary operator message to the top item; the result replaces it.
void cv_opSendUnary(const char* upperName);
// Raises the substitutable argument error 1/subcode with the top `operands` items (1 or
// 2) as arguments; a substitute replaces them, otherwise they stay.
void cv_opArgError(uint16_t subCode, const char* operation, int operands);
// Pops the top `operands` items and pushes a logical.
void cv_opPushLogical(int operands, bool value);
