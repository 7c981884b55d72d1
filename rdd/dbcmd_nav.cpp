// Database functions of the current area: moving, changing records, the flags, fields
// and the table's information.
#include <cstring>

#include "rdd/dbcmd.h"
#include "rdd/workarea.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"

namespace {

// The answer of a driver method that fills an item, as the function's result.
void returnItem(CvItem* item) {
  cv_itemReturn(item);
  // Gives up the caller's reference, so the item must not be used after this call.
  cv_itemRelease(item);
}

// Asks the driver one yes/no question through a pointer to its method. Having no area is not an
// error here, unlike in the functions that use cv_dbcmdArea.
bool flag(CvErrCode (*CvRddMethods::*method)(CvArea*, bool*), bool absent) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) return absent;
  // Also the answer when the driver's method leaves the value untouched.
  bool value = absent;
  (area->methods->*method)(area, &value);
  return value;
}

uint32_t recordCount() {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  uint32_t count = 0;
  if (area) SELF_RECCOUNT(area, &count);
  return count;
}

// Field number argument within 1 .. field count; 0 otherwise.
uint16_t fieldArg(CvArea* area, int n) {
  if (!area || !cv_param(n, ITEM_NUMERIC)) return 0;
  const long value = cv_parnl(n);
  // Compared as a long before narrowing: 65537 cast first would turn into field 1.
  return value >= 1 && value <= area->fieldCount ? static_cast<uint16_t>(value) : 0;
}

// The result keeps the type the driver gives it; callers that need a typed default without an area
// test for one first.
void infoResult(uint16_t code) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  CvItem* out = cv_itemNew(nullptr);
  if (area) SELF_INFO(area, code, out);
  returnItem(out);
}

}  // namespace

CV_FUNC(DBAPPEND) {
  CvArea* area = cv_dbcmdArea("DBAPPEND");
  if (!area) return;
  // Cleared first, so that afterwards NETERR() tells about this append. Without an area the
  // function has already returned and the flag keeps its old value.
  cv_rddSetNetErr(false);
  // Anything but a logical argument counts as true.
  const bool unlockOthers = cv_param(1, ITEM_LOGICAL) ? cv_parl(1) : true;
  if (SELF_APPEND(area, unlockOthers) != CV_SUCCESS) cv_rddSetNetErr(true);
}

CV_FUNC(DBCOMMIT) {
  if (CvArea* area = cv_dbcmdArea("DBCOMMIT")) SELF_FLUSH(area);
}

CV_FUNC(DBCOMMITALL) {
  // Reaches the areas through the list, so the selection does not change and no current area is
  // needed.
  cv_rddEachArea([](CvArea* area, void*) { SELF_FLUSH(area); }, nullptr);
}

CV_FUNC(DBDELETE) {
  if (CvArea* area = cv_dbcmdArea("DBDELETE")) SELF_DELETE(area);
}

CV_FUNC(DBRECALL) {
  if (CvArea* area = cv_dbcmdArea("DBRECALL")) SELF_RECALL(area);
}

CV_FUNC(DBGOTOP) {
  if (CvArea* area = cv_dbcmdArea("DBGOTOP")) SELF_GOTOP(area);
}

CV_FUNC(DBGOBOTTOM) {
  if (CvArea* area = cv_dbcmdArea("DBGOBOTTOM")) SELF_GOBOTTOM(area);
}

CV_FUNC(DBGOTO) {
  CvArea* area = cv_dbcmdArea("DBGOTO");
  if (!area) return;
  // Only a missing argument is refused here; a value of any type goes on to the driver.
  if (cv_pcount() < 1) {
    cv_dbcmdArgError(1003, "DBGOTO");
    return;
  }
  SELF_GOTOID(area, cv_param(1, ITEM_ANY));
}

CV_FUNC(DBSKIP) {
  CvArea* area = cv_dbcmdArea("DBSKIP");
  if (!area) return;
  // Without a numeric argument the move is one record forward; an explicit 0 is passed on as 0.
  const long count = cv_param(1, ITEM_NUMERIC) ? cv_parnl(1) : 1;
  SELF_SKIP(area, count);
}

CV_FUNC(__DBPACK) {
  CvArea* area = cv_dbcmdArea("__DBPACK");
  if (!area) return;
  CvItem* block = cv_param(1, ITEM_BLOCK);
  if (block) {
    // The pack method takes no arguments, so block and interval travel in the area's result item:
    // the block at 1, the interval at 2, which stays unset when not given.
    cv_arrayNew(area->result, 2);
    cv_arraySet(area->result, 1, block);
    if (CvItem* every = cv_param(2, ITEM_NUMERIC)) cv_arraySet(area->result, 2, every);
  }
  SELF_PACK(area);
  // Drops the array once the driver is done, so the area does not hold on to the block.
  if (block) cv_itemClear(area->result);
}

CV_FUNC(__DBZAP) {
  if (CvArea* area = cv_dbcmdArea("__DBZAP")) SELF_ZAP(area);
}

// Without an area both BOF and EOF answer true, while FOUND and DELETED answer false.
CV_FUNC(BOF) { cv_retl(flag(&CvRddMethods::bof, true)); }
CV_FUNC(EOF) { cv_retl(flag(&CvRddMethods::eof, true)); }
CV_FUNC(FOUND) { cv_retl(flag(&CvRddMethods::found, false)); }
CV_FUNC(DELETED) { cv_retl(flag(&CvRddMethods::deleted, false)); }

CV_FUNC(RECNO) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  // The driver supplies the record number as an item; without an area the answer is a plain 0.
  if (!area) {
    cv_retni(0);
    return;
  }
  CvItem* out = cv_itemNew(nullptr);
  SELF_RECNO(area, out);
  returnItem(out);
}

CV_FUNC(RECCOUNT) { cv_retnl(static_cast<long>(recordCount())); }
CV_FUNC(LASTREC) { cv_retnl(static_cast<long>(recordCount())); }

CV_FUNC(FCOUNT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  uint16_t count = 0;
  if (area) SELF_FIELDCOUNT(area, &count);
  cv_retni(count);
}

CV_FUNC(FIELDNAME) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) {
    cv_retc("");
    return;
  }
  const uint16_t n = fieldArg(area, 1);
  // A bad field number raises an error and still answers an empty string, while a missing area
  // above gives the empty string silently.
  if (!n) {
    cv_dbcmdArgError(1009, "FIELDNAME");
    cv_retc("");
    return;
  }
  char name[33];
  SELF_FIELDNAME(area, n, name);
  cv_retc(name);
}

// FIELDPOS(name): the field's position in the current area, 0 when it has none.
CV_FUNC(FIELDPOS) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  const char* name = cv_param(1, ITEM_STRING) ? cv_parc(1) : nullptr;
  // The name is matched by cv_rddFieldIndex, which ignores blanks around it.
  cv_retni(area && name ? cv_rddFieldIndex(area, name) : 0);
}

// FIELDGET(n): the value of field n (NIL for no such field or no area).
CV_FUNC(FIELDGET) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  const uint16_t n = fieldArg(area, 1);
  if (!n) return;
  CvItem* out = cv_itemNew(nullptr);
  SELF_GETVALUE(area, n, out);
  returnItem(out);
}

// FIELDPUT(n, value): stores the value and answers it (NIL when nothing was stored).
CV_FUNC(FIELDPUT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  const uint16_t n = fieldArg(area, 1);
  CvItem* value = cv_param(2, ITEM_ANY);
  if (!n || !value || cv_pcount() < 2) return;
  // Returned directly rather than through returnItem: the value is the caller's parameter, and
  // this function holds no reference to release.
  if (SELF_PUTVALUE(area, n, value) == CV_SUCCESS) cv_itemReturn(value);
}

// DBSTRUCT(): {{name, type, length, decimals}, ...} of the current area ({} without).
CV_FUNC(DBSTRUCT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  CvItem* result = cv_itemNew(nullptr);
  uint16_t count = 0;
  // Without an area the count stays 0, so the loop is skipped and the driver is not called with a
  // null area.
  if (area) SELF_FIELDCOUNT(area, &count);
  cv_arrayNew(result, count);
  CvItem* element = cv_itemNew(nullptr);
  CvItem* value = cv_itemNew(nullptr);
  for (uint16_t i = 1; i <= count; ++i) {
    cv_arrayNew(element, 4);
    // The codes double as positions in the row, so they must stay consecutive and within its four
    // elements.
    for (uint16_t code = CV_DBS_NAME; code <= CV_DBS_DEC; ++code) {
      // Keeps the previous answer from showing up in this column if the driver leaves the item
      // alone.
      cv_itemClear(value);
      SELF_FIELDINFO(area, i, code, value);
      cv_arraySet(element, code, value);
    }
    cv_arraySet(result, i, element);
  }
  cv_itemRelease(element);
  cv_itemRelease(value);
  returnItem(result);
}

CV_FUNC(DBFIELDINFO) {
  CvArea* area = cv_dbcmdArea("DBFIELDINFO");
  if (!area) return;
  // The field number is the second argument; the first is the code of the information wanted.
  const uint16_t n = fieldArg(area, 2);
  if (!cv_param(1, ITEM_NUMERIC) || !n) {
    cv_dbcmdArgError(1014, "DBFIELDINFO");
    return;
  }
  CvItem* out = cv_itemNew(nullptr);
  SELF_FIELDINFO(area, n, static_cast<uint16_t>(cv_parni(1)), out);
  returnItem(out);
}

CV_FUNC(DBINFO) {
  CvArea* area = cv_dbcmdArea("DBINFO");
  if (!area) return;
  if (!cv_param(1, ITEM_NUMERIC)) {
    cv_dbcmdArgError(1034, "DBINFO");
    return;
  }
  CvItem* out = cv_itemNew(nullptr);
  SELF_INFO(area, static_cast<uint16_t>(cv_parni(1)), out);
  returnItem(out);
}

CV_FUNC(DBRECORDINFO) {
  CvArea* area = cv_dbcmdArea("DBRECORDINFO");
  if (!area) return;
  if (!cv_param(1, ITEM_NUMERIC)) {
    cv_dbcmdArgError(1032, "DBRECORDINFO");
    return;
  }
  CvItem* out = cv_itemNew(nullptr);
  // cv_dbcmdParam treats an explicit NIL like an omitted record, so the driver gets no record in
  // both cases.
  SELF_METHOD(area, recInfo)(area, cv_dbcmdParam(2), static_cast<uint16_t>(cv_parni(1)), out);
  returnItem(out);
}

CV_FUNC(DBFILEGET) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) {
    // Called just to raise the usual error for a missing area; the false result is set after it.
    cv_dbcmdArea("DBFILEGET");
    cv_retl(false);
    return;
  }
  const uint16_t n = fieldArg(area, 1);
  // The name pointer is tested as well as the type, before the driver receives it.
  if (!n || !cv_param(2, ITEM_STRING) || !cv_itemGetCName(cv_param(2, ITEM_STRING)) || !cv_param(3, ITEM_NUMERIC)) {
    cv_dbcmdArgError(1042, "DBFILEGET");
    cv_retl(false);
    return;
  }
  cv_retl(SELF_METHOD(area, getValueFile)(area, n, cv_parc(2), static_cast<uint16_t>(cv_parni(3))) == CV_SUCCESS);
}

CV_FUNC(DBFILEPUT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) {
    cv_dbcmdArea("DBFILEPUT");
    cv_retl(false);
    return;
  }
  const uint16_t n = fieldArg(area, 1);
  // Same checks as DBFILEGET, without the mode argument.
  if (!n || !cv_param(2, ITEM_STRING) || !cv_itemGetCName(cv_param(2, ITEM_STRING))) {
    cv_dbcmdArgError(1042, "DBFILEPUT");
    cv_retl(false);
    return;
  }
  cv_retl(SELF_METHOD(area, putValueFile)(area, n, cv_parc(2)) == CV_SUCCESS);
}

// HEADER(), LUPDATE(), RECSIZE(): the header length, the date of the last update and
// the record length of the current area (0, the empty date, 0 without one).
CV_FUNC(HEADER) {
  // The test picks the typed default: infoResult alone would return an unfilled item when there is
  // no area.
  if (cv_rddGetCurrentWorkAreaPointer()) infoResult(3);
  else cv_retni(0);
}

CV_FUNC(LUPDATE) {
  if (cv_rddGetCurrentWorkAreaPointer()) infoResult(4);
  else cv_retdl(0);
}

CV_FUNC(RECSIZE) {
  if (cv_rddGetCurrentWorkAreaPointer()) infoResult(7);
  else cv_retni(0);
}

// DBTABLEEXT(): the table extension of the current area's driver, or of the default
// driver (asked of an area that is made for the question and not opened).
CV_FUNC(DBTABLEEXT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (area) {
    infoResult(9);
    return;
  }
  uint16_t id = 0;
  CvRddNode* driver = cv_rddFindNode(cv_rddDefaultDriver(), &id);
  if (!driver) {
    cv_retc("");
    return;
  }
  // This node is not inserted, so the list, the number table and the selection stay as they were.
  CvAreaNode* node = cv_rddNewAreaNode(driver, id);
  CvItem* out = cv_itemNew(nullptr);
  SELF_INFO(node->area, 9, out);
  // No SELF_CLOSE, because the area was not opened; releasing it and freeing the node undoes
  // cv_rddNewAreaNode.
  SELF_RELEASE(node->area);
  cv_xfree(node);
  returnItem(out);
}
