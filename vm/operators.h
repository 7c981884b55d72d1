// Operators: each works on the top one or two items of the evaluation stack and
// replaces them by the result (left operand below the top, right operand on top).
// Errors go through the error layer; operator messages reach objects.
#pragma once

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
