// SETKEY: the key-binding table, a list in insertion order with at most one binding per
// key code. The actions and conditions are collector roots (a root hook marks them).
#include "runtime/syslib.h"
#include "vm/extend.h"
#include "vm/gc.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace {

struct Binding {
  int16_t key;
  CvItem action;     // a codeblock
  CvItem condition;  // a codeblock, or NIL
  Binding* next;
};

Binding* s_bindings = nullptr;
bool s_rootHooked = false;

void markBindings() {
  for (Binding* b = s_bindings; b; b = b->next) {
    cv_gcItemMark(&b->action);
    cv_gcItemMark(&b->condition);
  }
}

void hookRoots() {
  if (!s_rootHooked) {
    cv_gcAddRootHook(markBindings);
    s_rootHooked = true;
  }
}

Binding** findLink(int16_t key) {
  Binding** link = &s_bindings;
  while (*link && (*link)->key != key) link = &(*link)->next;
  return link;
}

void freeBinding(Binding* b) {
  cv_itemClear(&b->action);
  cv_itemClear(&b->condition);
  cv_xfree(b);
}

// Whether the binding's condition lets its action run: no condition, or a condition
// whose answer is not a logical, or is true.
bool conditionHolds(Binding* b, int key) {
  if (CV_IS_NIL(&b->condition)) return true;
  CvItem code{};
  cv_itemPutNI(&code, key);
  const CvItem* answer = cv_vmEvalBlockV(&b->condition, 1, &code);
  return !answer || !CV_IS_LOGICAL(answer) || answer->item.asLogical.value != 0;
}

}  // namespace

void cv_setkeyRelease() {
  while (s_bindings) {
    Binding* next = s_bindings->next;
    freeBinding(s_bindings);
    s_bindings = next;
  }
  if (s_rootHooked) {
    cv_gcRemoveRootHook(markBindings);
    s_rootHooked = false;
  }
}

const CvItem* cv_setkeyGet(int key) {
  Binding* b = *findLink(static_cast<int16_t>(key));
  if (!b || !conditionHolds(b, key)) return nullptr;
  // The condition may have changed the bindings (SETKEY inside it): look again.
  b = *findLink(static_cast<int16_t>(key));
  return b ? &b->action : nullptr;
}

CV_FUNC(SETKEY) {
  const CvItem* keyItem = cv_param(1, ITEM_NUMERIC);
  if (!keyItem) return;
  const int16_t key = static_cast<int16_t>(cv_itemGetNL(keyItem));
  if (cv_pcount() == 1) {
    if (const CvItem* action = cv_setkeyGet(key)) {
      // The answer is a copy taken before the return item is set: the condition block
      // has run already.
      CvItem copy{};
      cv_itemCopy(&copy, action);
      cv_itemReturn(&copy);
      cv_itemClear(&copy);
    } else {
      cv_ret();  // the condition's answer must not stay in the return item
    }
    return;
  }
  const CvItem* action = cv_param(2, ITEM_BLOCK);
  const CvItem* condition = cv_param(3, ITEM_BLOCK);
  if (key == 0) return;
  Binding** link = findLink(key);
  if (Binding* b = *link) {
    CvItem old{};
    cv_itemMove(&old, &b->action);
    cv_itemClear(&b->condition);
    if (action) {
      cv_itemCopy(&b->action, action);
      if (condition) cv_itemCopy(&b->condition, condition);
    } else {
      *link = b->next;
      freeBinding(b);
    }
    cv_itemReturn(&old);
    cv_itemClear(&old);
    return;
  }
  if (!action) return;
  hookRoots();
  auto* b = static_cast<Binding*>(cv_xgrab(sizeof(Binding)));
  b->key = key;
  b->action.type = ITEM_NIL;
  b->condition.type = ITEM_NIL;
  b->next = nullptr;
  cv_itemCopy(&b->action, action);
  if (condition) cv_itemCopy(&b->condition, condition);
  *link = b;
}
