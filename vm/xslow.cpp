// The slow path of the translated families (vm/xops.def): for operands that the in-line
// work of vm/xfast.h does not handle, the pcode's own road. The operands the
// instruction reads in place are pushed first, as the pushes it stands for would have
// pushed them, then the operator's function runs on the stack, then the store into a
// local or the conditional jump that the instruction took over. Errors, operator
// messages and the values left are therefore the pcode's.

#include "vm/block.h"
#include "vm/operators.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmstate.h"
#include "vm/vmerror.h"
#include "vm/xcode.h"

namespace {

// Pushes the value an operand gives: a copy of a frame slot (through a reference) or of
// a constant (a string constant's text copied).
void pushOperand(CvXMode mode, const CvXWord& word) {
  if (mode == CvXMode::L) {
    CvItem* source = cv_stack.base[word.n];
    if (CV_IS_BYREF(source)) source = cv_itemUnRef(source);
    cv_stackPushItem(source);
  } else {
    cv_stackPushItem(word.item);  // a constant: a string's text shared
  }
}

int operandCount(CvXFamily family) {
  switch (family) {
    case CvXFamily::Binary:
    case CvXFamily::ArrayPush: return 2;
    case CvXFamily::ArrayPop:
    case CvXFamily::ForTest: return 3;
    default: return 1;
  }
}

void runOperator(uint8_t opcode) {
  switch (opcode) {
    case OP_PLUS: cv_opPlus(); break;
    case OP_MINUS: cv_opMinus(); break;
    case OP_MULT: cv_opMult(); break;
    case OP_DIVIDE: cv_opDivide(); break;
    case OP_MODULUS: cv_opModulus(); break;
    case OP_EQUAL: cv_opEqual(); break;
    case OP_EXACTLYEQUAL: cv_opExactlyEqual(); break;
    case OP_NOTEQUAL: cv_opNotEqual(); break;
    case OP_LESS: cv_opLess(); break;
    case OP_LESSEQUAL: cv_opLessEqual(); break;
    case OP_GREATER: cv_opGreater(); break;
    case OP_GREATEREQUAL: cv_opGreaterEqual(); break;
    case OP_INSTRING: cv_opInstring(); break;
    case OP_ARRAYPUSH: cv_vmArrayPush(); break;
    case OP_ARRAYPOP: cv_vmArrayPop(); break;
    case OP_FORTEST: cv_vmForTest(); break;
    case OP_NEGATE: cv_opNegate(); break;
    case OP_NOT: cv_opNot(); break;
    case OP_INC: cv_opInc(); break;
    case OP_DEC: cv_opDec(); break;
    default: break;  // a conditional jump: its operand is the condition
  }
}

}  // namespace

const CvXWord* cv_xSlow(const CvXWord* ip) {
  const CvXOpInfo& info = cv_xopInfo[ip[1].desc.op];
  // The line of a LINE the translation dropped: what errors and messages read from here.
  if (const uint16_t line = ip[1].desc.line) (*cv_stack.base)->item.asSymbol.lineno = line;
  const int count = operandCount(info.family);
  for (int k = 0; k < count; ++k)
    if (info.mode[k] != CvXMode::S) pushOperand(info.mode[k], ip[2 + k]);
  runOperator(info.opcode);
  const CvXWord* next = ip + info.words;
  // A request raised by the operator is taken before the instruction that followed it
  // in the pcode, as the loop takes it after every instruction that runs code.
  const uint16_t request = cv_vm.request;
  if (request == CV_REQ_BREAK || request == CV_REQ_QUIT || request == CV_REQ_ENDPROC) return next;
  switch (info.dest) {
    case CvXDest::L: {
      CvItem* dest = cv_stack.base[ip[info.words - 1].n];
      if (CV_IS_BYREF(dest)) dest = cv_itemUnRef(dest);
      CvItem* value = cv_stackFromTop(-1);
      if (CV_IS_COMPLEX(dest)) cv_itemClearSlow(dest);
      *dest = *value;
      value->type = ITEM_NIL;
      --cv_stack.top;
      break;
    }
    case CvXDest::F:
      if (!cv_vmPopLogical()) next = ip[info.words - 1].to;
      break;
    case CvXDest::T:
      if (cv_vmPopLogical()) next = ip[info.words - 1].to;
      break;
    default: break;
  }
  return next;
}

// OP_FORTEST: counter, end, step -> logical. A step of 0 counts as a positive step.
// An operand that is not a number raises 1/1073; a numeric substitute takes its place.
// Without one, or with a substitute that is no number either (asking again would never
// end when the handler always answers the same), the operands still on the stack are
// dropped and the test answers .F., so the loop ends and the stack stays balanced.
void cv_vmForTest() {
  double value[3];  // step, end, counter: the order in which they come off the stack
  for (int i = 0; i < 3; ++i) {
    CvItem* top = cv_stackFromTop(-1);
    if (!CV_IS_NUMERIC(top)) {
      const CvItem* args[] = {top};
      CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_ARG, 1073, nullptr, "<", 1, args);
      const bool usable = substitute && CV_IS_NUMERIC(substitute);
      if (usable) cv_itemMove(top, substitute);
      if (substitute) cv_itemRelease(substitute);
      if (!usable) {
        for (int left = i; left < 3; ++left) cv_stackPop();
        CvItem* result = cv_stackTop();
        result->type = ITEM_LOGICAL;
        result->item.asLogical.value = 0;
        cv_stackPush();
        return;
      }
    }
    value[i] = cv_vmPopNumber();
  }
  const double step = value[0], end = value[1], counter = value[2];
  CvItem* result = cv_stackTop();
  result->type = ITEM_LOGICAL;
  result->item.asLogical.value = (step >= 0 ? counter <= end : counter >= end) ? 1 : 0;
  cv_stackPush();
}
