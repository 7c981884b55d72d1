// The array instructions of the loop: element access and assignment, nested creation
// (OP_ARRAYDIM) and array literals (OP_ARRAYGEN).

#include "vm/array.h"
#include "vm/lang.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vmerror.h"
#include "vm/vmstate.h"

namespace {

const char* operationText(int entry, const char* fallback) {
  const char* text = cv_langErrorDesc(static_cast<unsigned>(entry));
  return text && *text ? text : fallback;
}

// An index operand as an element number: integer, long, or double truncated toward zero.
bool indexOf(const CvItem* item, int64_t* index) {
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) {
    *index = item->item.asInteger.value;
    return true;
  }
  if (CV_IS_DOUBLE(item)) {
    *index = cv_dblToInt64(item->item.asDouble.value);
    return true;
  }
  return false;
}

// Replaces the top `operands` items by the substitute value when there is one.
void substitute(CvItem* value, int operands) {
  if (!value) return;
  for (int i = 0; i < operands; ++i) cv_stackPop();
  cv_itemMove(cv_stackTop(), value);
  cv_stackPush();
  cv_itemRelease(value);
}

uint32_t sizeOf(const CvItem* item) {
  if (CV_IS_INTEGER(item) || CV_IS_LONG(item)) {
    return item->item.asInteger.value > 0 ? static_cast<uint32_t>(item->item.asInteger.value) : 0;
  }
  if (CV_IS_DOUBLE(item)) {
    const int64_t n = cv_dblToInt64(item->item.asDouble.value);
    return n > 0 ? (n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n)) : 0;
  }
  return 0;
}

// Fills an array of the first size whose elements are, recursively, arrays of the next.
void dimension(CvItem* into, const uint32_t* sizes, uint16_t count) {
  cv_arrayNew(into, sizes[0]);
  if (count == 1) return;
  CvArrayBody* body = into->item.asArray.value;
  for (uint32_t i = 0; i < body->length; ++i) dimension(&body->items[i], sizes + 1, count - 1);
}

}  // namespace

// array, index -> element
void cv_vmArrayPush() {
  CvItem* indexItem = cv_stackFromTop(-1);
  CvItem* array = cv_stackFromTop(-2);
  if (CV_IS_BYREF(array)) array = cv_itemUnRef(array);
  int64_t index;
  const char* operation = operationText(46, "array access");
  if (!indexOf(indexItem, &index)) {
    const CvItem* args[] = {array, indexItem};
    substitute(cv_vmErrorBaseSubst(CV_EG_ARG, 1068, nullptr, operation, 2, args), 2);
    return;
  }
  if (!CV_IS_ARRAY(array)) {
    const CvItem* args[] = {array, indexItem};
    cv_vmErrorBase(CV_EG_ARG, 1068, nullptr, operation, 0, 2, args);
    return;
  }
  CvArrayBody* body = array->item.asArray.value;
  if (index < 1 || index > body->length) {
    const CvItem* args[] = {array, indexItem};
    cv_vmErrorBase(CV_EG_BOUND, 1132, nullptr, operation, 0, 2, args);
    return;
  }
  // The element is copied out before the array item is cleared: the slot may be the
  // array's last holder.
  CvItem* arraySlot = cv_stackFromTop(-2);
  CvItem element;
  element.type = ITEM_NIL;
  cv_itemCopy(&element, &body->items[index - 1]);
  cv_stackPop();  // the index
  cv_itemMove(arraySlot, &element);
}

// value, array, index -> (element := value)
void cv_vmArrayPop() {
  CvItem* indexItem = cv_stackFromTop(-1);
  CvItem* array = cv_stackFromTop(-2);
  CvItem* value = cv_stackFromTop(-3);
  if (CV_IS_BYREF(array)) array = cv_itemUnRef(array);
  const char* operation = operationText(47, "array assign");
  int64_t index;
  if (!indexOf(indexItem, &index) || !CV_IS_ARRAY(array)) {
    const CvItem* args[] = {indexItem};
    cv_vmErrorBase(CV_EG_ARG, 1069, nullptr, operation, 0, 1, args);
    return;
  }
  CvArrayBody* body = array->item.asArray.value;
  if (index < 1 || index > body->length) {
    const CvItem* args[] = {indexItem};
    cv_vmErrorBase(CV_EG_BOUND, 1133, nullptr, operation, 0, 1, args);
    return;
  }
  CvItem* element = &body->items[index - 1];
  if (CV_IS_BYREF(value)) {
    cv_itemCopy(element, cv_itemUnRef(value));
  } else {
    cv_itemMove(element, value);
  }
  cv_stackPop();
  cv_stackPop();
  cv_stackPop();
}

// n sizes -> nested array
void cv_vmArrayDim(uint16_t count) {
  if (count == 0) {
    cv_arrayNew(cv_stackTop(), 0);
    cv_stackPush();
    return;
  }
  uint32_t fixed[8];
  uint32_t* sizes = count <= 8 ? fixed : static_cast<uint32_t*>(cv_xgrab(sizeof(uint32_t) * count));
  for (uint16_t i = 0; i < count; ++i) sizes[i] = sizeOf(cv_stackFromTop(i - count));
  CvItem result;
  result.type = ITEM_NIL;
  dimension(&result, sizes, count);
  if (sizes != fixed) cv_xfree(sizes);
  for (uint16_t i = 0; i < count; ++i) cv_stackPop();
  cv_itemMove(cv_stackTop(), &result);
  cv_stackPush();
}

// n values (plus the pending list count) -> array of them in order
void cv_vmArrayGen(uint16_t count) {
  const uint32_t total = count + cv_vm.pendingList;
  cv_vm.pendingList = 0;
  CvItem result;
  result.type = ITEM_NIL;
  cv_arrayNew(&result, total);
  CvItem* items = result.item.asArray.value->items;
  for (uint32_t i = 0; i < total; ++i) {
    CvItem* source = cv_stackFromTop(static_cast<int>(i) - static_cast<int>(total));
    if (CV_IS_BYREF(source)) {
      cv_itemCopy(&items[i], cv_itemUnRef(source));
    } else {
      cv_itemMove(&items[i], source);
    }
  }
  for (uint32_t i = 0; i < total; ++i) cv_stackPop();
  cv_itemMove(cv_stackTop(), &result);
  cv_stackPush();
}
