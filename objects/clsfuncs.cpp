// The run-time-level class primitives (__CLSNEW, __CLSADDMSG ...) and the object
// functions that are native (__OBJGETCLSNAME, __OBJHASMSG, __OBJCLONE, __OBJSENDMSG,
// __GETMESSAGE, __CLSPARENT, __CLS_PARAM).

#include <cstdio>
#include <string>
#include <vector>

#include "objects/classes.h"
#include "objects/classtable.h"
#include "objects/natives.h"
#include "objects/error.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/memory.h"
#include "vm/stack.h"
#include "vm/vm.h"

namespace {

uint16_t handleParam(int n) {
  const long h = cv_parnl(n);
  return (h >= 1 && h <= cv_clsCount()) ? static_cast<uint16_t>(h) : 0;
}

// Raised through the machine's error request, so every error of this layer takes the
// same road as the machine's own.
void argError(uint16_t subCode, const char* description, const char* operation) {
  cv_vmErrorBase(CV_EG_ARG, subCode, description, operation, 0, 0, nullptr);
}

// "Limit exceeded" 31/3005 for a class whose messages its table cannot hold; the program
// may carry on (default) without the class or the message.
void tooManyMessages(const char* operation) {
  char text[96];
  std::snprintf(text, sizeof text, "Too many messages in a class (%u at most)", CV_CLS_MAXMESSAGES);
  cv_vmErrorBase(CV_EG_LIMIT, 3005, text, operation, CV_EF_CANDEFAULT, 0, nullptr);
}

}  // namespace

// __CLSNEW( cName, nOwnData, [ahSuper] ) -> new class handle
CV_FUNC(__CLSNEW) {
  std::vector<uint16_t, CvXAllocator<uint16_t>> supers;
  if (CvItem* list = cv_param(3, ITEM_ARRAY)) {
    const uint32_t length = cv_arrayLen(list);
    for (uint32_t i = 1; i <= length; ++i) {
      const long h = cv_arrayGetNL(list, i);
      if (h >= 1 && h <= cv_clsCount()) supers.push_back(static_cast<uint16_t>(h));
    }
  }
  const long own = cv_parnl(2);
  const uint16_t ownData = own < 0 ? 0 : (own > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(own));
  // Each data member takes two messages (its getter and its setter) besides what the
  // supers bring: a class whose table cannot hold them is not made (its members would
  // be lost, and missed only when one is used).
  uint64_t need = 2 * static_cast<uint64_t>(own < 0 ? 0 : own);
  for (uint16_t h : supers) need += cv_clsMessages(h);
  if (need > CV_CLS_MAXMESSAGES) {
    tooManyMessages("__CLSNEW");
    cv_retni(0);
    return;
  }
  cv_retni(cv_clsNew(cv_parc(1), ownData, supers.data(), static_cast<uint16_t>(supers.size())));
}

// __CLSADDMSG( hClass, cMessage, xFuncSlotBlock, nKind, xInit|hSuper, nScope, lPersistent )
CV_FUNC(__CLSADDMSG) {
  const uint16_t handle = handleParam(1);
  if (!handle || !cv_param(2, ITEM_STRING)) return;
  CvItem* scopeItem = cv_param(6, ITEM_NUMERIC);
  const uint16_t scope = scopeItem ? static_cast<uint16_t>(cv_itemGetNL(scopeItem)) : uint16_t{CV_SCOPE_EXPORTED};
  const long kind = cv_parnl(4);
  if (kind < 0 || kind > 6) cv_errorFatal(CV_FATAL_METHODTYPE, nullptr, "__clsAddMsg", nullptr);
  const CvItem* what = cv_paramError(3);
  if (kind == static_cast<long>(CvMsgKind::Inline) && !CV_IS_BLOCK(what)) {
    // Nothing is registered after the error: a message without code would answer
    // nothing useful and hide the fault.
    argError(3000, nullptr, "__CLSADDMSG");
    return;
  }
  // A message the full table cannot take would be lost, and missed only when it is sent:
  // the class's definition fails here instead, naming the limit.
  if (!cv_clsAddMsg(handle, cv_parc(2), static_cast<CvMsgKind>(kind), what, cv_paramError(5), scope, cv_parl(7)) &&
      cv_clsTableFull(handle)) {
    tooManyMessages("__CLSADDMSG");
  }
}

// __CLSDELMSG( hClass, cMessage )
CV_FUNC(__CLSDELMSG) {
  const uint16_t handle = handleParam(1);
  if (!handle || !cv_param(2, ITEM_STRING)) return;
  cv_clsDelMsg(handle, cv_parc(2));
}

// __CLSMODMSG( hClass, cMessage, xFuncOrBlock )
CV_FUNC(__CLSMODMSG) {
  const uint16_t handle = handleParam(1);
  if (!handle || !cv_param(2, ITEM_STRING)) return;
  switch (cv_clsModMsg(handle, cv_parc(2), cv_paramError(3))) {
    case 1: argError(3000, nullptr, "__CLSMODMSG"); break;
    case 2: argError(3004, "Cannot modify a DATA item", "__CLSMODMSG"); break;
    default: break;
  }
}

// __CLSINST( hClass ) -> new object or NIL
CV_FUNC(__CLSINST) {
  CvItem object{};
  cv_clsNewObject(&object, handleParam(1));
  cv_itemReturn(&object);
  cv_itemClear(&object);
}

// __CLSINSTSUPER( cName ) -> handle of the class of that name, after running its class
// function; 0 when there is none.
CV_FUNC(__CLSINSTSUPER) {
  if (cv_pcount() < 1) return cv_retni(0);
  const char* name = cv_parc(1);
  CvDynSymbol* dynsym = cv_dynsymFindExact(name);
  CvSymbol* symbol = dynsym ? dynsym->symbol : nullptr;
  const bool callable = symbol && (symbol->value.function || dynsym->function);
  if (!callable) {
    argError(3003, "Cannot find super class", "__CLSINSTSUPER");
    return cv_retni(0);
  }
  // The name is copied: the call may move the dynamic table.
  const std::string wanted(name);
  cv_stackPushSymbol(symbol);
  cv_stackPushNil();
  cv_vmDo(0);
  CvItem result{};
  cv_itemCopy(&result, cv_stackReturn());
  const bool object = cv_clsHandleOf(&result) != 0;
  cv_itemClear(&result);
  if (!object) {
    argError(3002, "Super class does not return an object", "__CLSINSTSUPER");
    return cv_retni(0);
  }
  for (uint16_t h = 1; h <= cv_clsCount(); ++h) {
    if (wanted == cv_clsName(h)) return cv_retni(h);
  }
  cv_retni(0);
}

// Data counters; handle 0 gives NIL (__CLS_CNTCLSDATA gives 0).
CV_FUNC(__CLS_CNTDATA) {
  if (CvClass* cls = cv_clsRecord(handleParam(1))) cv_retni(cls->dataCount);
}

CV_FUNC(__CLS_CNTCLSDATA) {
  CvClass* cls = cv_clsRecord(handleParam(1));
  cv_retni(cls ? static_cast<int>(cv_arrayLen(cls->classData)) : 0);
}

CV_FUNC(__CLS_INCDATA) {
  if (CvClass* cls = cv_clsRecord(handleParam(1))) {
    if (cls->dataCount < 0xFFFF) ++cls->dataCount;
    cv_retni(cls->dataCount);
  }
}

CV_FUNC(__CLS_DECDATA) {
  if (CvClass* cls = cv_clsRecord(handleParam(1))) {
    const uint16_t before = cls->dataCount;
    if (cls->dataCount > 0) --cls->dataCount;
    cv_retni(before);
  }
}

// __OBJGETCLSNAME( oObject | hClass ) -> class name, "" for no class
CV_FUNC(__OBJGETCLSNAME) {
  CvItem* object = cv_param(1, ITEM_ARRAY);
  if (object && cv_clsHandleOf(object)) return cv_retc(cv_objClassName(object));
  const char* name = cv_clsName(handleParam(1));
  cv_retc(name ? name : "");
}

CV_FUNC(__CLASSNAME) { CV_FUNC___OBJGETCLSNAME(); }

// __OBJHASMSG( oObject, cMessage ) -> logical
CV_FUNC(__OBJHASMSG) {
  CvItem* object = cv_param(1, ITEM_ARRAY);
  CvItem* name = cv_param(2, ITEM_STRING);
  if (!object || !name) {
    argError(3000, nullptr, "__OBJHASMSG");
    return cv_retl(0);
  }
  cv_retl(cv_objHasMessage(object, cv_itemGetCPtr(name)));
}

// __OBJCLONE( oObject ) -> deep copy keeping the class, without class stack
CV_FUNC(__OBJCLONE) {
  CvItem* object = cv_param(1, ITEM_ARRAY);
  if (!object) {
    argError(3001, nullptr, "__OBJCLONE");
    return;
  }
  CvItem* clone = cv_arrayClone(object);
  if (CV_IS_ARRAY(clone)) {
    CvArrayBody* body = clone->item.asArray.value;
    body->classHandle = object->item.asArray.value->classHandle;
    if (body->classStack) {
      cv_xfree(body->classStack);
      body->classStack = nullptr;
    }
  }
  cv_itemReturn(clone);
  cv_itemRelease(clone);
}

// __OBJSENDMSG( oObject, cMessage, xArgs... ) -> the message's result
CV_FUNC(__OBJSENDMSG) {
  const int count = cv_pcount();
  CvItem* object = cv_param(1, ITEM_ARRAY);
  if (count < 2 || !object) {
    argError(3000, nullptr, "__OBJSENDMSG");
    return;
  }
  CvDynSymbol* message = cv_dynsymGet(cv_parc(2));
  if (!message) return;
  cv_stackPushSymbol(message->symbol);
  cv_stackPushItem(object);
  for (int i = 3; i <= count; ++i) {
    CvItem* arg = cv_param(i, ITEM_ANY);
    if (arg) cv_stackPushItem(arg); else cv_stackPushNil();
  }
  cv_vmSend(static_cast<uint16_t>(count - 2));
}

// __GETMESSAGE() -> the message through which the calling method was invoked
CV_FUNC(__GETMESSAGE) {
  const CvItem* own = cv_stackFrameItem();
  const int32_t callerBase = own->item.asSymbol.stackbase;
  if (callerBase <= 0 && cv_stackBaseIndex() == 0) return cv_retc("");
  const CvItem* caller = cv_stackAt(callerBase);
  if (CV_IS_SYMBOL(caller) && caller->item.asSymbol.value) return cv_retc(caller->item.asSymbol.value->name);
  cv_retc("");
}

// __CLSPARENT( hClass, cName ) -> the class is, or derives from, that name
CV_FUNC(__CLSPARENT) { cv_retl(cv_clsIsSubclass(handleParam(1), cv_parc(2))); }

// __CLS_PARAM( ... ) -> array of the values; { "CVObject" } without any
CV_FUNC(__CLS_PARAM) {
  const int count = cv_pcount();
  CvItem list{};
  if (count == 0) {
    cv_arrayNew(&list, 1);
    CvItem name{};
    cv_itemPutC(&name, "CVObject");
    cv_arraySet(&list, 1, &name);
    cv_itemClear(&name);
  } else {
    cv_arrayNew(&list, static_cast<uint32_t>(count));
    for (int i = 1; i <= count; ++i) {
      if (CvItem* value = cv_param(i, ITEM_ANY)) cv_arraySet(&list, static_cast<uint32_t>(i), value);
    }
  }
  cv_itemReturn(&list);
  cv_itemClear(&list);
}
