// The order and index functions of the database layer (ORDCREATE, DBSEEK ...): each
// calls one order method of the current area's driver, after the checks and defaults
// of its arguments. Errors are "DBCMD" errors with the function's name as operation.
#include <cstdlib>
#include <cstring>

#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "rdd/ntx.h"
#include "vm/extend.h"
#include "vm/set.h"
#include "vm/symbol.h"
#include "vm/vmerror.h"

#define CV_NTX_NATIVES(X)                                                                               \
  X(DBFNTX_GETFUNCTABLE) X(ORDCREATE) X(DBCREATEINDEX) X(ORDLISTADD) X(DBSETINDEX) X(ORDLISTCLEAR)     \
  X(DBCLEARINDEX) X(ORDLISTCLE) X(ORDLISTREBUILD) X(DBREINDEX) X(ORDLISTREB) X(ORDSETFOCUS) X(ORDSETFOCU) \
  X(DBSETORDER) X(ORDBAGEXT) X(INDEXEXT) X(ORDBAGNAME) X(ORDFOR) X(ORDKEY) X(INDEXKEY) X(ORDNAME)       \
  X(ORDNUMBER) X(INDEXORD) X(ORDKEYCOUNT) X(ORDKEYNO) X(ORDKEYVAL) X(ORDSCOPE) X(DBORDERINFO) X(DBSEEK)  \
  X(ORDCONDSET) X(ORDDESTROY)

#define CV_DECLARE(name) CV_FUNC(name);
CV_NTX_NATIVES(CV_DECLARE)
#undef CV_DECLARE

namespace {

#define CV_ENTRY(name) {#name, CV_FS_PUBLIC, {CV_FUNC_##name}, nullptr},
CvSymbol s_symbols[] = {CV_NTX_NATIVES(CV_ENTRY)};
#undef CV_ENTRY

// An owned scratch item for a method's answer.
class Result {
 public:
  Result() : item_(cv_itemNew(nullptr)) {}
  ~Result() { cv_itemRelease(item_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  CvItem* get() const { return item_; }
  void give() const { cv_itemReturn(item_); }

 private:
  CvItem* item_;
};

// The order check: an order argument is a number, NIL or a text.
bool orderChecked(int n, const char* operation) {
  const CvItem* which = cv_dbcmdParam(n);
  if (!which || CV_IS_NUMERIC(which) || CV_IS_STRING(which)) return true;
  cv_dbcmdArgError(1006, operation);
  return false;
}

// orderInfo(code) of the order named by parameter orderParam (and the file by bagParam).
void orderInfo(CvArea* area, uint16_t code, int orderParam, int bagParam, const Result& result) {
  CvOrderInfo info{};
  info.order = orderParam ? cv_dbcmdParam(orderParam) : nullptr;
  info.bag = bagParam ? cv_dbcmdParam(bagParam) : nullptr;
  info.result = result.get();
  SELF_ORDINFO(area, code, &info);
}

// ORDFOR, ORDKEY, ORDNAME, ORDBAGNAME: a text of the order (parameter 1).
void orderText(const char* operation, uint16_t code) {
  cv_retc("");
  CvArea* area = cv_dbcmdArea(operation);
  if (!area || !orderChecked(1, operation)) return;
  Result r;
  cv_itemPutC(r.get(), "");
  orderInfo(area, code, 1, 2, r);
  r.give();
}

void create(const char* operation, const CvItem* bag, const CvItem* tag, const CvItem* keyText, const CvItem* keyBlock,
            const CvItem* unique) {
  CvArea* area = cv_dbcmdArea(operation);
  if (!area) return;
  const bool named = (bag && CV_IS_STRING(bag) && cv_itemGetCLen(bag)) || (tag && CV_IS_STRING(tag) && cv_itemGetCLen(tag));
  if (!keyText || !CV_IS_STRING(keyText) || !named) {
    cv_dbcmdArgError(1006, operation);
    return;
  }
  CvOrderCreateInfo info{};
  info.bag = bag;
  info.tag = tag;
  info.keyText = keyText;
  info.keyBlock = keyBlock && CV_IS_BLOCK(keyBlock) ? keyBlock : nullptr;
  info.unique = unique && CV_IS_LOGICAL(unique) ? cv_itemGetL(unique) : cv_set.value[SETV_UNIQUEKEYS].logical != 0;
  SELF_ORDCREATE(area, &info);
}

void listAdd(const char* operation) {
  CvArea* area = cv_dbcmdArea(operation);
  if (!area) return;
  const CvItem* bag = cv_dbcmdParam(1);
  if (!bag || !CV_IS_STRING(bag)) {
    cv_dbcmdArgError(1006, operation);
    return;
  }
  // The focus stays where it was; the first order opened takes it.
  Result current;
  cv_itemPutNI(current.get(), 0);
  CvOrderInfo ask{};
  ask.result = current.get();
  SELF_ORDINFO(area, 9, &ask);
  const long before = CV_IS_NUMERIC(current.get()) ? cv_itemGetNL(current.get()) : 0;
  CvOrderInfo info{};
  info.bag = bag;
  info.order = cv_dbcmdParam(2);
  if (SELF_ORDLSTADD(area, &info) != CV_SUCCESS) return;
  if (before == 0) {
    Result one;
    cv_itemPutNI(one.get(), 1);
    CvOrderInfo focus{};
    focus.order = one.get();
    SELF_ORDLSTFOCUS(area, &focus);
    SELF_GOTOP(area);
  }
}

void setFocus(const char* operation, const CvItem* which) {
  cv_retc("");
  CvArea* area = cv_dbcmdArea(operation);
  if (!area) return;
  Result r;
  cv_itemPutC(r.get(), "");
  CvOrderInfo info{};
  info.order = which;
  info.bag = cv_dbcmdParam(2);
  info.result = r.get();
  SELF_ORDLSTFOCUS(area, &info);
  r.give();
}

}  // namespace

void cv_ntxRegister() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}

// ORDCREATE( cFile, cTag, cKey, bKey, lUnique )
CV_FUNC(ORDCREATE) {
  create("ORDCREATE", cv_dbcmdParam(1), cv_dbcmdParam(2), cv_dbcmdParam(3), cv_dbcmdParam(4), cv_dbcmdParam(5));
}

// DBCREATEINDEX( cFile, cKey, bKey, lUnique, cTag )
CV_FUNC(DBCREATEINDEX) {
  create("ORDCREATE", cv_dbcmdParam(1), cv_dbcmdParam(5), cv_dbcmdParam(2), cv_dbcmdParam(3), cv_dbcmdParam(4));
}

CV_FUNC(ORDLISTADD) { listAdd("ORDLISTADD"); }
CV_FUNC(DBSETINDEX) { listAdd("ORDLISTADD"); }

static void listClear(const char* operation) {
  if (CvArea* area = cv_dbcmdArea(operation)) SELF_ORDLSTCLEAR(area);
}
CV_FUNC(ORDLISTCLEAR) { listClear("ORDLISTCLEAR"); }
CV_FUNC(DBCLEARINDEX) { listClear("DBCLEARINDEX"); }
CV_FUNC(ORDLISTCLE) { listClear("ORDLISTCLEAR"); }

static void listRebuild(const char* operation) {
  if (CvArea* area = cv_dbcmdArea(operation)) SELF_ORDLSTREBUILD(area);
}
CV_FUNC(ORDLISTREBUILD) { listRebuild("ORDLISTREBUILD"); }
CV_FUNC(DBREINDEX) { listRebuild("DBREINDEX"); }
CV_FUNC(ORDLISTREB) { listRebuild("ORDLISTREBUILD"); }

CV_FUNC(ORDSETFOCUS) { setFocus("ORDSETFOCUS", cv_dbcmdParam(1)); }
CV_FUNC(ORDSETFOCU) { setFocus("ORDSETFOCUS", cv_dbcmdParam(1)); }

// DBSETORDER( nOrder ): a text holding a number other than 0 names that order.
CV_FUNC(DBSETORDER) {
  const CvItem* which = cv_dbcmdParam(1);
  Result number;
  if (which && CV_IS_STRING(which)) {
    const double n = std::strtod(cv_itemGetCPtr(which), nullptr);
    if (n != 0) {
      cv_itemPutND(number.get(), n);
      which = number.get();
    }
  }
  setFocus("DBSETORDER", which);
  cv_ret();
}

// ORDBAGEXT(): the index extension of the current area's driver, or of the default
// driver when no area is in use.
static void bagExt() {
  Result r;
  cv_itemPutC(r.get(), "");
  if (CvArea* area = cv_rddGetCurrentWorkAreaPointer()) {
    orderInfo(area, 8, 0, 0, r);
  } else {
    uint16_t id = 0;
    if (CvRddNode* driver = cv_rddFindNode(cv_rddDefaultDriver(), &id)) {
      CvAreaNode* node = cv_rddNewAreaNode(driver, id);
      orderInfo(node->area, 8, 0, 0, r);
      cv_rddFreeAreaNode(node);
    }
  }
  r.give();
}
CV_FUNC(ORDBAGEXT) { bagExt(); }
CV_FUNC(INDEXEXT) { bagExt(); }

CV_FUNC(ORDBAGNAME) { orderText("ORDBAGNAME", 7); }
CV_FUNC(ORDFOR) { orderText("ORDFOR", 1); }
CV_FUNC(ORDKEY) { orderText("ORDKEY", 2); }
CV_FUNC(ORDNAME) { orderText("ORDNAME", 5); }

// INDEXKEY( nOrder ): "" for a number while no area is in use (no error).
CV_FUNC(INDEXKEY) {
  const CvItem* which = cv_dbcmdParam(1);
  if (which && CV_IS_NUMERIC(which) && !cv_rddGetCurrentWorkAreaPointer()) {
    cv_retc("");
    return;
  }
  orderText("ORDKEY", 2);
}

CV_FUNC(ORDNUMBER) {
  cv_retni(0);
  CvArea* area = cv_dbcmdArea("ORDNUMBER");
  if (!area) return;
  const CvItem* which = cv_dbcmdParam(1);
  if (which && !CV_IS_STRING(which)) {
    cv_dbcmdArgError(1006, "ORDNUMBER");
    return;
  }
  Result r;
  cv_itemPutNI(r.get(), 0);
  orderInfo(area, 6, 1, 2, r);
  r.give();
}

CV_FUNC(INDEXORD) {
  cv_retni(0);
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) return;
  Result r;
  cv_itemPutNI(r.get(), 0);
  orderInfo(area, 6, 0, 0, r);
  r.give();
}

// ORDKEYCOUNT, ORDKEYNO, ORDKEYVAL: orderInfo 26, 3 and 38, which the NTX driver leaves
// unanswered (0, 0, NIL).
static void keyInfo(const char* operation, uint16_t code, bool number) {
  if (number) cv_retni(0);
  CvArea* area = cv_dbcmdArea(operation);
  if (!area) return;
  Result r;
  if (number) cv_itemPutNI(r.get(), 0);
  orderInfo(area, code, 1, 2, r);
  r.give();
}
CV_FUNC(ORDKEYCOUNT) { keyInfo("ORDKEYCOUNT", 26, true); }
CV_FUNC(ORDKEYNO) { keyInfo("ORDKEYNO", 3, true); }
CV_FUNC(ORDKEYVAL) { keyInfo("ORDKEYVAL", 38, false); }

// ORDSCOPE( nScope, xValue )
CV_FUNC(ORDSCOPE) {
  CvArea* area = cv_dbcmdArea("ORDSCOPE");
  if (!area) return;
  const CvItem* scope = cv_dbcmdParam(1);
  const CvItem* value = cv_dbcmdParam(2);
  if (!scope || !CV_IS_NUMERIC(scope) ||
      (value && !CV_IS_STRING(value) && !CV_IS_NUMERIC(value) && !CV_IS_DATE(value) && !CV_IS_LOGICAL(value))) {
    cv_dbcmdArgError(1006, "ORDSCOPE");
    return;
  }
  Result r;
  if (SELF_METHOD(area, scopeInfo)(area, static_cast<uint16_t>(cv_itemGetNL(scope)), r.get()) != CV_SUCCESS) return;
  if (value) SELF_METHOD(area, setScope)(area, static_cast<uint16_t>(cv_itemGetNL(scope)), value);
  r.give();
}

// DBORDERINFO( nCode, cFile, xOrder, xNewValue )
CV_FUNC(DBORDERINFO) {
  CvArea* area = cv_dbcmdArea("DBORDERINFO");
  if (!area) return;
  const CvItem* code = cv_dbcmdParam(1);
  if (!code || !CV_IS_NUMERIC(code)) {
    cv_dbcmdArgError(1014, "DBORDERINFO");
    return;
  }
  Result r;
  if (const CvItem* value = cv_dbcmdParam(4)) cv_itemCopy(r.get(), value);
  orderInfo(area, static_cast<uint16_t>(cv_itemGetNL(code)), 3, 2, r);
  r.give();
}

// DBSEEK( xKey, lSoftSeek, lLast ): FOUND() after the seek.
CV_FUNC(DBSEEK) {
  cv_retl(false);
  CvArea* area = cv_dbcmdArea("DBSEEK");
  if (!area) return;
  const CvItem* key = cv_dbcmdParam(1);
  if (!key) {
    cv_dbcmdArgError(1001, "DBSEEK");
    cv_retl(false);
    return;
  }
  const CvItem* soft = cv_dbcmdParam(2);
  const CvItem* last = cv_dbcmdParam(3);
  const bool softSeek = soft && CV_IS_LOGICAL(soft) ? cv_itemGetL(soft) : cv_set.value[SETV_SEEKNEAREST].logical != 0;
  const bool findLast = last && CV_IS_LOGICAL(last) && cv_itemGetL(last);
  if (SELF_SEEK(area, softSeek, key, findLast) != CV_SUCCESS) {
    cv_retl(false);
    return;
  }
  cv_retl(area->found);
}

// ORDCONDSET( cFor, bFor, lAll, bWhile, bEval, nEvery, nRecNo, nNext, nRecord, lRest,
// lDescend ): the condition of the next order created. Of the scope, only the FOR
// condition and the descending order are kept by the orders of this system; the others
// are refused as unsupported rather than ignored.
CV_FUNC(ORDCONDSET) {
  cv_retl(false);
  CvArea* area = cv_dbcmdArea("ORDCONDSET");
  if (!area) return;
  for (int n = 4; n <= 10; ++n) {
    if (cv_dbcmdParam(n)) {
      cv_errorDbcmd(CV_EG_UNSUPPORTED, 0, nullptr, "ORDCONDSET");
      return;
    }
  }
  const CvItem* forText = cv_dbcmdParam(1);
  const CvItem* forBlock = cv_dbcmdParam(2);
  const CvItem* descend = cv_dbcmdParam(11);
  auto* cond = static_cast<CvOrderCondInfo*>(cv_xgrabZero(sizeof(CvOrderCondInfo)));
  if (forText && CV_IS_STRING(forText)) cond->forText = cv_itemNew(forText);
  if (forBlock && CV_IS_BLOCK(forBlock)) cond->forBlock = cv_itemNew(forBlock);
  cond->descending = descend && CV_IS_LOGICAL(descend) && cv_itemGetL(descend);
  cv_retl(SELF_ORDSETCOND(area, cond) == CV_SUCCESS);
}

// ORDDESTROY( xOrder, cFile )
CV_FUNC(ORDDESTROY) {
  CvArea* area = cv_dbcmdArea("ORDDESTROY");
  if (!area) return;
  CvOrderInfo info{};
  info.order = cv_dbcmdParam(1);
  info.bag = cv_dbcmdParam(2);
  SELF_ORDDESTROY(area, &info);
}
