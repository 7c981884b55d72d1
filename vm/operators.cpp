// Operator support shared by the arithmetic and comparison files: operator messages to
// objects, the argument error, and the logical operators (the number rule is
// vm/numrules.h).

#include "vm/operators.h"

#include "vm/array.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

// ---------------------------------------------------------------- messages

bool cv_opObjectAnswers(const CvItem* item, const char* mixedName) {
  // An object is an array whose body has a nonzero classHandle. A plain array, a null body or an
  // unset hook gives false, which sends the logical operators on to their argument error.
  if (!CV_IS_ARRAY(item) || !cv_hooks.hasMessage) return false;
  const CvArrayBody* body = item->item.asArray.value;
  return body && body->classHandle != 0 && cv_hooks.hasMessage(item, mixedName);
}

namespace {

// Calls the message with the operands pushed as copies above the originals, then puts
// the return value where the operands were.
void sendMessage(const char* upperName, int operands) {
  CvDynSymbol* dynsym = cv_dynsymGet(upperName);
  // Taken before the symbol is pushed, since that push moves the top. With two operands and top
  // index 10, first is 8: the symbol goes to 10, the copies to 11 (self) and 12 (the argument).
  const int32_t first = cv_stackTopIndex() - operands;
  cv_stackPushSymbol(dynsym->symbol);
  for (int i = 0; i < operands; ++i) cv_stackPushItem(cv_stackAt(first + i));
  // Emptied so that a value left by an earlier call cannot pass for this message's result.
  cv_itemClear(cv_stackReturn());
  cv_vmDo(static_cast<uint16_t>(operands - 1));
  // Relies on the call having brought the top back to just above the original operands. One pop
  // fewer than there are operands leaves the left one's slot for the result.
  for (int i = 1; i < operands; ++i) cv_stackPop();
  cv_itemMove(cv_stackFromTop(-1), cv_stackReturn());
}

}  // namespace

void cv_opSendBinary(const char* upperName) { sendMessage(upperName, 2); }
void cv_opSendUnary(const char* upperName) { sendMessage(upperName, 1); }

// ---------------------------------------------------------------- errors

void cv_opArgError(uint16_t subCode, const char* operation, int operands) {
  const CvItem* args[2] = {nullptr, nullptr};
  // Left operand first: offsets -2 and -1 for two operands, -1 for one. These point at the stack's
  // own items, so the operands must stay pushed during the error call.
  for (int i = 0; i < operands; ++i) args[i] = cv_stackFromTop(i - operands);
  CvItem* result = cv_vmErrorBaseSubst(CV_EG_ARG, subCode, nullptr, operation, static_cast<uint32_t>(operands), args);
  if (!result) return;
  for (int i = 0; i < operands; ++i) cv_stackPop();
  // The free slot is filled before the push, because a push only advances the top.
  cv_itemMove(cv_stackTop(), result);
  cv_stackPush();
  cv_itemRelease(result);
}

void cv_opPushLogical(int operands, bool value) {
  for (int i = 1; i < operands; ++i) cv_stackPop();
  CvItem* dest = cv_stackFromTop(-1);
  // Only the type and value are overwritten below, so whatever the old item owns has to be
  // released first.
  if (CV_IS_COMPLEX(dest)) cv_itemClear(dest);
  dest->type = ITEM_LOGICAL;
  dest->item.asLogical.value = value ? 1 : 0;
}

// ---------------------------------------------------------------- logical operators

void cv_opNot() {
  CvItem* item = cv_stackFromTop(-1);
  if (CV_IS_LOGICAL(item)) {
    item->type = ITEM_LOGICAL;
    item->item.asLogical.value = !item->item.asLogical.value;
  } else if (cv_opObjectAnswers(item, "__OpNot")) {
    // The class is asked with the mixed-case name, while the symbol lookup takes the upper-case
    // one; the two spellings must change together.
    cv_opSendUnary("__OPNOT");
  } else {
    cv_opArgError(1077, ".NOT.", 1);
  }
}

void cv_opAnd() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (CV_IS_LOGICAL(left) && CV_IS_LOGICAL(right)) {
    const bool value = left->item.asLogical.value && right->item.asLogical.value;
    // The result is computed first, as the drop turns the right slot NIL. A drop is enough because
    // a logical owns nothing.
    cv_stackDrop();
    left->type = ITEM_LOGICAL;
    left->item.asLogical.value = value;
  } else if (cv_opObjectAnswers(left, "__OpAnd")) {
    cv_opSendBinary("__OPAND");
  } else {
    // Also reached when only the right operand is an object, since just the left one is asked.
    cv_opArgError(1078, ".AND.", 2);
  }
}

void cv_opOr() {
  CvItem* left = cv_stackFromTop(-2);
  CvItem* right = cv_stackFromTop(-1);
  if (CV_IS_LOGICAL(left) && CV_IS_LOGICAL(right)) {
    const bool value = left->item.asLogical.value || right->item.asLogical.value;
    cv_stackDrop();
    left->type = ITEM_LOGICAL;
    left->item.asLogical.value = value;
  } else if (cv_opObjectAnswers(left, "__OpOr")) {
    cv_opSendBinary("__OPOR");
  } else {
    cv_opArgError(1079, ".OR.", 2);
  }
}

// ---------------------------------------------------------------- popping numbers

double cv_vmPopNumber() {
  CvItem* item = cv_stackFromTop(-1);
  if (!CV_IS_NUMERIC(item)) cv_errorFatal(CV_FATAL_POPTYPE, nullptr, "cv_vmPopNumber()", nullptr);
  int decimals;
  const double value = cv_numValue(item, &decimals);
  // The value is read before this sets the slot to NIL; a number owns nothing, so no clearing is
  // needed.
  cv_stackDrop();
  return value;
}

double cv_vmPopDouble(int* decimals) {
  CvItem* item = cv_stackFromTop(-1);
  if (!CV_IS_NUMERIC(item)) cv_errorFatal(CV_FATAL_POPTYPE, nullptr, "cv_vmPopDouble()", nullptr);
  int d;
  const double value = cv_numValue(item, &d);
  // The caller may pass null when it has no use for the decimals.
  if (decimals) *decimals = d;
  cv_stackDrop();
  return value;
}
