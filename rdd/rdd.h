// Work areas and the driver registry: the method table every driver fills, the generic
// work area every driver's record begins with, the registry of drivers, the list of open
// areas with the current-area selection, and field access by symbol.
//
// A work area is a record whose first member is its driver's table of 95 methods
// (rdd/methods.def). Drivers inherit by copying a parent's table (cv_rddInherit) and
// overriding entries; they call what they inherited through the parent copy they keep.
// Nothing above this layer touches a table's files: it selects an area and calls its
// methods through the SELF_ helpers at the end of this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/item.h"
#include "vm/symbol.h"

using CvErrCode = uint16_t;
enum : CvErrCode { CV_SUCCESS = 0, CV_FAILURE = 1 };

struct CvArea;
struct CvRddNode;

// ---- method arguments ----

// A field as addField takes it. type is an item type code: ITEM_STRING (C), ITEM_MEMO
// (M), ITEM_DATE (D), ITEM_LOGICAL (L), ITEM_DOUBLE (N).
struct CvFieldInfo {
  const char* name;
  uint16_t type;
  uint16_t typeExtended;
  uint16_t length;
  uint16_t decimals;
};

// open and create.
struct CvOpenInfo {
  uint16_t area;
  const char* name;   // full file name
  const char* alias;
  bool shared;
  bool readOnly;
};

// dbEval (and the scope of sort and trans). Absent members are none or NIL items.
struct CvEvalInfo {
  const CvItem* block;
  const CvItem* forBlock;
  const CvItem* whileBlock;
  const CvItem* next;      // numeric: records to visit
  const CvItem* recordId;  // numeric: only that record
  const CvItem* rest;      // logical: from the current record
};

// setLocate: the seven items of a locate scope, copied by the area.
struct CvScopeInfo {
  const CvItem* forBlock;
  const CvItem* forText;
  const CvItem* whileBlock;
  const CvItem* whileText;
  const CvItem* next;
  const CvItem* recordId;
  const CvItem* rest;
};

struct CvFilterInfo {
  const CvItem* block;
  const CvItem* text;
};

// A relation: parent area -> child area, positioned by the key evaluated in the parent.
struct CvRelInfo {
  CvItem* keyBlock;  // owned by the parent's copy
  CvItem* keyText;
  CvArea* parent;
  CvArea* child;
  CvRelInfo* next;
};

// lock: method 1 the current record (others released), 2 the record id (others kept),
// 3 the whole table.
struct CvLockInfo {
  uint16_t method;
  const CvItem* recordId;
  bool result;
};

// Orders (the index driver). bag: file name item; order: name or number item (none or
// NIL: the controlling order); result: where the answer goes.
struct CvOrderInfo {
  const CvItem* bag;
  const CvItem* order;
  CvItem* result;
};

struct CvOrderCreateInfo {
  const CvItem* bag;
  const CvItem* tag;
  const CvItem* keyText;
  const CvItem* keyBlock;  // none: the text is compiled
  bool unique;
};

// The order condition of the next order created; owned by the area once given to
// orderCondition (cv_rddOrderCondFree frees one).
struct CvOrderCondInfo {
  CvItem* forText;
  CvItem* forBlock;
  bool descending;
};
void cv_rddOrderCondFree(CvOrderCondInfo* condition);

// sort: records of the scope copied to the target area in the order of the keys.
// Flag bit 0 descending, bit 1 ignoring case.
struct CvSortKey {
  uint16_t field;  // 1-based
  uint16_t flags;
};
struct CvSortInfo {
  CvArea* target;
  const CvSortKey* keys;
  uint16_t keyCount;
  CvEvalInfo scope;
};

// trans/transRec: records of the scope copied from the area to target. Each item maps
// a source field to a target field (1-based). wholeRecords: both tables have the same
// fields in the same order, so a record may be copied as it is.
struct CvTransItem {
  uint16_t source;
  uint16_t target;
};
struct CvTransInfo {
  CvArea* target;
  const CvTransItem* items;
  uint16_t itemCount;
  bool wholeRecords;
  CvEvalInfo scope;
};

// ---- the method table ----

#define CV_RDD_METHOD(slot, name, ...) CvErrCode (*name)(CvArea* __VA_OPT__(, ) __VA_ARGS__);
#define CV_RDD_DRIVER_METHOD(slot, name, ...) CvErrCode (*name)(CvRddNode* __VA_OPT__(, ) __VA_ARGS__);
struct CvRddMethods {
#include "rdd/methods.def"
};
#undef CV_RDD_METHOD
#undef CV_RDD_DRIVER_METHOD

constexpr uint16_t CV_RDD_METHODS = 95;
using CvRddEntry = void (*)();
static_assert(sizeof(CvRddMethods) == CV_RDD_METHODS * sizeof(CvRddEntry), "one pointer per slot");

// Slot numbers (CV_RDDSLOT_goTop == 6 ...).
#define CV_RDD_METHOD(slot, name, ...) CV_RDDSLOT_##name = slot,
#define CV_RDD_DRIVER_METHOD(slot, name, ...) CV_RDDSLOT_##name = slot,
enum : uint16_t {
#include "rdd/methods.def"
};
#undef CV_RDD_METHOD
#undef CV_RDD_DRIVER_METHOD

// The entry of a slot, as an untyped pointer (none when absent).
CvRddEntry cv_rddSlot(const CvRddMethods* table, uint16_t slot);
void cv_rddSetSlot(CvRddMethods* table, uint16_t slot, CvRddEntry entry);

// ---- the generic work area ----

struct CvField {
  uint16_t type;  // item type code, as in CvFieldInfo
  uint16_t typeExtended;
  uint16_t length;
  uint16_t decimals;
  uint16_t area;
  CvDynSymbol* name;
  CvField* next;
};

// Locate scope items (setLocate's order).
enum : int {
  CV_LOCATE_FOR,
  CV_LOCATE_FORTEXT,
  CV_LOCATE_WHILE,
  CV_LOCATE_WHILETEXT,
  CV_LOCATE_NEXT,
  CV_LOCATE_RECORD,
  CV_LOCATE_REST,
  CV_LOCATE_ITEMS
};

// Every driver's record begins with these members. Records are allocated zeroed by
// cv_rddNewAreaNode (CV_AREA_BYTES at least, so drivers keep plain members: no
// constructors run). Owned items are made with cv_itemNew (collector roots).
struct CvArea {
  const CvRddMethods* methods;
  uint16_t areaNumber;
  CvDynSymbol* alias;
  uint16_t fieldExtent;
  uint16_t fieldCount;
  CvField* fields;
  CvItem* result;
  bool top, bottom;
  bool bof, eof, found;
  CvItem* locate[CV_LOCATE_ITEMS];  // each owned or none
  CvItem* filterBlock;
  CvItem* filterText;
  CvOrderCondInfo* orderCondition;
  CvRelInfo* relations;
  uint16_t parentCount;
  uint16_t driverId;
};

// Bytes every area record is allocated with at least: the largest record of the
// drivers of this system fits (each driver checks its own with a static_assert).
constexpr size_t CV_AREA_BYTES = 1024;

// The generic work area's method table, and its entries drivers may call by name.
const CvRddMethods* cv_waMethods();
CvErrCode cv_waUnsupported(CvArea* area);  // generic 30 through the area's error
// The file name of a name item, with ext (".dbf") when its base name has none; out has
// CV_PATH_MAX + 1 bytes ("" for a name that is not text or too long).
void cv_rddFileName(const CvItem* name, const char* ext, char* out);
// Raises an error through the area's error method: subsystem from sysName, severity 2.
// Answers the handler's choice (CV_ERR_RETRY, CV_ERR_DEFAULT ...).
uint16_t cv_waError(CvArea* area, uint16_t genCode, uint16_t subCode, const char* fileName,
                    uint16_t osCode, uint16_t flags, const char* operation = nullptr);

// ---- the registry ----

struct CvRddNode {
  char name[33];  // upper case
  uint16_t kind;  // 1 table driver, 2 transfer-only
  CvRddMethods methods;
  uint16_t areaSize;
  CvRddNode* next;
};

// 0 registered, 1 already registered, 2 no table provider, 3 the provider failed.
int cv_rddRegister(const char* name, uint16_t kind);
// Table := parent's table (none or "": the generic area), then the present entries of
// own; parentCopy (may be none) receives the parent's table. 0, or 1 when the parent
// is not registered.
CvErrCode cv_rddInherit(CvRddMethods* table, const CvRddMethods* own, CvRddMethods* parentCopy,
                        const char* parentName);
// The body of a table provider NAME_GETFUNCTABLE (a native function called with the
// method count's and the table's addresses): stores the count, inherits the parent's
// table (none: the generic area's) with own's present entries over it, answers the
// result.
void cv_rddProvide(const CvRddMethods* own, CvRddMethods* parentCopy, const char* parentName);
// Exact, case-sensitive lookup; *id (may be none) receives the position from 0.
CvRddNode* cv_rddFindNode(const char* name, uint16_t* id = nullptr);
CvRddNode* cv_rddNodeById(uint16_t id);
const char* cv_rddDefaultDriver();       // "" until set
void cv_rddSetDefaultDriver(const char* name);  // first 32 characters, upper-cased

// The layer's start: natives, hooks, the file layer's fault settings (once).
void cv_rddRegisterModule();

// ---- work areas and the area list ----

struct CvAreaNode {
  CvArea* area;
  CvAreaNode* prev;
  CvAreaNode* next;
};

// A new area of the driver, not linked anywhere (newArea has run).
CvAreaNode* cv_rddNewAreaNode(CvRddNode* driver, uint16_t driverId);
// Links the node into the open-area list under the current area number and makes it
// the current node.
void cv_rddInsertAreaNode(CvAreaNode* node);
// close + release of an area that is not in the list (transfer areas); frees the node.
void cv_rddFreeAreaNode(CvAreaNode* node);

// Makes an area that is not in the list current (transfer areas), the current number
// unchanged; selecting a number ends it.
void cv_rddSetCurrentTemp(CvAreaNode* node);
// The current node (none when the current number has no open area), so that code which
// makes another area current for a moment can restore exactly what was current.
CvAreaNode* cv_rddCurrentNode();

void cv_rddSelectFirstAvailable();
CvErrCode cv_rddSelectWorkAreaNumber(int number);
CvErrCode cv_rddSelectWorkAreaSymbol(CvSymbol* alias);
CvErrCode cv_rddSelectWorkAreaAlias(const char* alias);
int cv_rddGetCurrentWorkAreaNumber();
CvArea* cv_rddGetCurrentWorkAreaPointer();
CvArea* cv_rddAreaByNumber(int number);  // none when not open

CvErrCode cv_rddFieldGet(CvItem* result, CvSymbol* field);
CvErrCode cv_rddFieldPut(const CvItem* value, CvSymbol* field);
CvErrCode cv_rddGetFieldValue(CvItem* result, CvSymbol* field);
CvErrCode cv_rddPutFieldValue(const CvItem* value, CvSymbol* field);
uint16_t cv_rddFieldIndex(CvArea* area, const char* name);  // 1-based, 0 when absent

bool cv_rddFieldExists(CvSymbol* field);  // in the current area

void cv_rddCloseArea();
void cv_rddCloseAll();
// cv_rddCloseAll, then the registry and the default driver name are freed.
void cv_rddShutDown();
void cv_rddRegistryRelease();
void cv_rddAreaListRelease();
// Calls fn for every open area, in area-number order.
void cv_rddEachArea(void (*fn)(CvArea* area, void* cargo), void* cargo);

// The process-wide network-error flag (NETERR).
bool cv_rddNetErr();
void cv_rddSetNetErr(bool value);

// ---- calling methods ----

#define SELF_METHOD(area, name) ((area)->methods->name)
#define SELF_BOF(a, p) SELF_METHOD(a, bof)(a, p)
#define SELF_EOF(a, p) SELF_METHOD(a, eof)(a, p)
#define SELF_FOUND(a, p) SELF_METHOD(a, found)(a, p)
#define SELF_GOBOTTOM(a) SELF_METHOD(a, goBottom)(a)
#define SELF_GOTO(a, n) SELF_METHOD(a, goTo)(a, n)
#define SELF_GOTOID(a, i) SELF_METHOD(a, goToId)(a, i)
#define SELF_GOTOP(a) SELF_METHOD(a, goTop)(a)
#define SELF_SEEK(a, s, k, l) SELF_METHOD(a, seek)(a, s, k, l)
#define SELF_SKIP(a, n) SELF_METHOD(a, skip)(a, n)
#define SELF_SKIPFILTER(a, n) SELF_METHOD(a, skipFilter)(a, n)
#define SELF_SKIPRAW(a, n) SELF_METHOD(a, skipRaw)(a, n)
#define SELF_ADDFIELD(a, f) SELF_METHOD(a, addField)(a, f)
#define SELF_APPEND(a, u) SELF_METHOD(a, append)(a, u)
#define SELF_CREATEFIELDS(a, s) SELF_METHOD(a, createFields)(a, s)
#define SELF_DELETE(a) SELF_METHOD(a, deleteRec)(a)
#define SELF_DELETED(a, p) SELF_METHOD(a, deleted)(a, p)
#define SELF_FIELDCOUNT(a, p) SELF_METHOD(a, fieldCount)(a, p)
#define SELF_FIELDINFO(a, n, c, p) SELF_METHOD(a, fieldInfo)(a, n, c, p)
#define SELF_FIELDNAME(a, n, p) SELF_METHOD(a, fieldName)(a, n, p)
#define SELF_FLUSH(a) SELF_METHOD(a, flush)(a)
#define SELF_GETVALUE(a, n, p) SELF_METHOD(a, getValue)(a, n, p)
#define SELF_GETVARLEN(a, n, p) SELF_METHOD(a, getVarLen)(a, n, p)
#define SELF_GOCOLD(a) SELF_METHOD(a, goCold)(a)
#define SELF_GOHOT(a) SELF_METHOD(a, goHot)(a)
#define SELF_PUTREC(a, b) SELF_METHOD(a, putRec)(a, b)
#define SELF_PUTVALUE(a, n, v) SELF_METHOD(a, putValue)(a, n, v)
#define SELF_RECALL(a) SELF_METHOD(a, recall)(a)
#define SELF_RECCOUNT(a, p) SELF_METHOD(a, recCount)(a, p)
#define SELF_RECNO(a, p) SELF_METHOD(a, recNo)(a, p)
#define SELF_SETFIELDEXTENT(a, n) SELF_METHOD(a, setFieldExtent)(a, n)
#define SELF_ALIAS(a, p) SELF_METHOD(a, alias)(a, p)
#define SELF_CLOSE(a) SELF_METHOD(a, close)(a)
#define SELF_CREATE(a, i) SELF_METHOD(a, create)(a, i)
#define SELF_INFO(a, c, p) SELF_METHOD(a, info)(a, c, p)
#define SELF_NEW(a) SELF_METHOD(a, newArea)(a)
#define SELF_OPEN(a, i) SELF_METHOD(a, open)(a, i)
#define SELF_RELEASE(a) SELF_METHOD(a, release)(a)
#define SELF_STRUCTSIZE(a, p) SELF_METHOD(a, structSize)(a, p)
#define SELF_SYSNAME(a, p) SELF_METHOD(a, sysName)(a, p)
#define SELF_DBEVAL(a, i) SELF_METHOD(a, dbEval)(a, i)
#define SELF_PACK(a) SELF_METHOD(a, pack)(a)
#define SELF_SORT(a, i) SELF_METHOD(a, sort)(a, i)
#define SELF_TRANS(a, i) SELF_METHOD(a, trans)(a, i)
#define SELF_TRANSREC(a, i) SELF_METHOD(a, transRec)(a, i)
#define SELF_ZAP(a) SELF_METHOD(a, zap)(a)
#define SELF_CHILDEND(a, r) SELF_METHOD(a, childEnd)(a, r)
#define SELF_CHILDSTART(a, r) SELF_METHOD(a, childStart)(a, r)
#define SELF_CHILDSYNC(a, r) SELF_METHOD(a, childSync)(a, r)
#define SELF_SYNCCHILDREN(a) SELF_METHOD(a, syncChildren)(a)
#define SELF_CLEARREL(a) SELF_METHOD(a, clearRel)(a)
#define SELF_FORCEREL(a) SELF_METHOD(a, forceRel)(a)
#define SELF_RELAREA(a, n, p) SELF_METHOD(a, relArea)(a, n, p)
#define SELF_RELEVAL(a, r) SELF_METHOD(a, relEval)(a, r)
#define SELF_RELTEXT(a, n, p) SELF_METHOD(a, relText)(a, n, p)
#define SELF_SETREL(a, r) SELF_METHOD(a, setRel)(a, r)
#define SELF_ORDLSTADD(a, i) SELF_METHOD(a, orderListAdd)(a, i)
#define SELF_ORDLSTCLEAR(a) SELF_METHOD(a, orderListClear)(a)
#define SELF_ORDLSTFOCUS(a, i) SELF_METHOD(a, orderListFocus)(a, i)
#define SELF_ORDLSTREBUILD(a) SELF_METHOD(a, orderListRebuild)(a)
#define SELF_ORDSETCOND(a, c) SELF_METHOD(a, orderCondition)(a, c)
#define SELF_ORDCREATE(a, i) SELF_METHOD(a, orderCreate)(a, i)
#define SELF_ORDDESTROY(a, i) SELF_METHOD(a, orderDestroy)(a, i)
#define SELF_ORDINFO(a, c, i) SELF_METHOD(a, orderInfo)(a, c, i)
#define SELF_CLEARFILTER(a) SELF_METHOD(a, clearFilter)(a)
#define SELF_CLEARLOCATE(a) SELF_METHOD(a, clearLocate)(a)
#define SELF_FILTERTEXT(a, p) SELF_METHOD(a, filterText)(a, p)
#define SELF_SETFILTER(a, i) SELF_METHOD(a, setFilter)(a, i)
#define SELF_SETLOCATE(a, i) SELF_METHOD(a, setLocate)(a, i)
#define SELF_COMPILE(a, t) SELF_METHOD(a, compile)(a, t)
#define SELF_ERROR(a, e) SELF_METHOD(a, error)(a, e)
#define SELF_EVALBLOCK(a, b) SELF_METHOD(a, evalBlock)(a, b)
#define SELF_LOCK(a, i) SELF_METHOD(a, lock)(a, i)
#define SELF_UNLOCK(a, n) SELF_METHOD(a, unlock)(a, n)
#define SELF_CREATEMEMFILE(a, i) SELF_METHOD(a, createMemFile)(a, i)
#define SELF_OPENMEMFILE(a, i) SELF_METHOD(a, openMemFile)(a, i)
#define SELF_READDBHEADER(a) SELF_METHOD(a, readDBHeader)(a)
#define SELF_WRITEDBHEADER(a) SELF_METHOD(a, writeDBHeader)(a)
