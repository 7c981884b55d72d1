// The DBFNTX driver: the DBF driver with index orders, each order kept in its own NTX
// file (rdd/ntx_format.h holds the file's byte layout, rdd/ntx_tree.h the tree).
//
// While an order has the focus, navigation (goTop, goBottom, skipRaw, seek) follows its
// keys; goCold keeps every open order in step with the records that change. The area
// record is the DBF record followed by the order list and the controlling order.
//
// Shared tables: every search, move and change of an order holds the order's index
// lock (bytes 0 to 511 of its file), waiting with growing sleeps while a peer has it;
// the order's pages are read again after the lock is taken and written, then dropped,
// before it is released. An area holding the table lock holds the index locks of all
// its orders for as long, and takes none again.
#pragma once

#include <cstdint>

#include "rdd/dbf.h"
#include "rdd/ntx_tree.h"

constexpr uint64_t CV_NTX_LOCK_START = 0;
constexpr uint64_t CV_NTX_LOCK_LENGTH = 512;

// One open order: one NTX file.
struct CvNtxOrder {
  CvNtxOrder* next;
  uint16_t number;          // 1-based position in the area's list
  char* fileName;           // cv_xgrab'd, as opened
  char* tagName;            // cv_xgrab'd: the base name of the file, upper case
  CvDbFile* file;
  ntx::Tree* tree;          // cv_xgrab'd
  ntx::Cursor* cursor;      // where navigation stands in this order (cv_xgrab'd)
  CvItem* keyText;          // owned items (cv_itemNew)
  CvItem* forText;
  CvItem* keyBlock;         // a block
  CvItem* forBlock;         // a block, or none
  char keyType;             // the type letter of the key value: C, N, D or L
  bool broken;              // unusable until rebuilt
  bool lockHeld;            // this order's index lock is held for an operation
  uint16_t lockDepth;       // operations in progress that asked for the index lock
  // Maintenance: the key and FOR result of the current record when it went hot.
  bool hotValid;
  bool hotFor;
  uint8_t hotKey[ntx::kMaxKeyLength];
  bool newFor;
  uint8_t newKey[ntx::kMaxKeyLength];
};

struct CvNtxArea {
  CvDbfArea dbf;
  CvNtxOrder* orders;
  CvNtxOrder* focus;  // the controlling order, or none
  uint16_t orderCount;
  bool indexesLocked;  // the index locks are held for the table lock
};

inline CvNtxArea* cv_ntx(CvArea* area) { return reinterpret_cast<CvNtxArea*>(area); }

// Registers the driver's table provider and the order functions (ORDCREATE ...).
void cv_ntxRegister();

// ---- within the driver (rdd/ntx_*.cpp) ----

// The DBF methods the driver builds on.
const CvRddMethods* cv_ntxSuper();

// The order named by an item: a tag name (character), a number (none, NIL or 0: the
// controlling order). None when there is no such order.
CvNtxOrder* cv_ntxFindOrder(CvNtxArea* a, const CvItem* which);

// Takes the index lock of an order file, sleeping between tries (1 ms, doubling up to
// 50 ms) while a peer holds it: 0, or the errno of a failure.
int cv_ntxWaitIndexLock(CvDbFile* file);

// The index lock of an order for one operation (none needed on exclusive tables or
// while the table lock holds it); waits with sleeps until granted. Locking also reads
// the order's header again (unless reread is false): a peer may have changed the file.
// CV_FAILURE after the error when the file went bad.
CvErrCode cv_ntxLockOrder(CvNtxArea* a, CvNtxOrder* o, bool reread = true);
// Ends a locked operation: on a shared table the changed pages and the header are
// written, the pages dropped and the lock released. CV_FAILURE after the error.
CvErrCode cv_ntxUnlockOrder(CvNtxArea* a, CvNtxOrder* o);

// The index locks of every order at once, for a change of the record (taken all or
// none, so that two processes never wait for each other), and their release.
CvErrCode cv_ntxLockAll(CvNtxArea* a);
CvErrCode cv_ntxUnlockAll(CvNtxArea* a);

// Raises the error of a failed tree operation on the order's file (23/1010 read,
// 24/1011 write, 32/1012 corruption); a corrupt order is marked broken.
void cv_ntxTreeError(CvNtxArea* a, CvNtxOrder* o, ntx::Status status);
// 32/1012 for an order that needs a rebuild; CV_FAILURE.
CvErrCode cv_ntxBrokenError(CvNtxArea* a, CvNtxOrder* o);

// Evaluates a block with the area current (and the previous area current again
// afterwards); none when an error ended the evaluation.
const CvItem* cv_ntxEvalBlock(CvNtxArea* a, const CvItem* block);

enum class CvKeyResult : uint8_t { Ok, WrongType, Failed };
// Evaluates the order's key on the area's current record into out (key length bytes),
// with the area current while it runs. WrongType: the value is not of the order's key
// type (raised as 33/1020 unless quiet); Failed: the evaluation raised an error of its
// own that ended it.
CvKeyResult cv_ntxEvalKey(CvNtxArea* a, CvNtxOrder* o, uint8_t* out, bool quiet = false);
// The order's FOR condition on the current record into *pass (true without one); a
// value that is not logical raises 33/1020 (unless quiet) and answers false.
bool cv_ntxEvalFor(CvNtxArea* a, CvNtxOrder* o, bool* pass, bool quiet = false);
// Encodes a value as a key of the order (numbers with the key's length and decimals);
// false when the value has no key form (raises nothing).
bool cv_ntxEncode(const CvNtxOrder* o, const CvItem* value, uint8_t* out, uint32_t* length);

// Navigation (rdd/ntx_nav.cpp).
CvErrCode cv_ntxGoTo(CvArea* area, uint32_t record);
CvErrCode cv_ntxGoTop(CvArea* area);
CvErrCode cv_ntxGoBottom(CvArea* area);
CvErrCode cv_ntxSkipRaw(CvArea* area, long count);
CvErrCode cv_ntxSeek(CvArea* area, bool softSeek, const CvItem* key, bool findLast);
// Forgets where each order's navigation stood (the area moved by itself).
void cv_ntxForgetPositions(CvNtxArea* a);

// Orders (rdd/ntx_orders.cpp).
CvErrCode cv_ntxOrderListAdd(CvArea* area, CvOrderInfo* info);
CvErrCode cv_ntxOrderListClear(CvArea* area);
CvErrCode cv_ntxOrderListFocus(CvArea* area, CvOrderInfo* info);
CvErrCode cv_ntxOrderListRebuild(CvArea* area);
CvErrCode cv_ntxOrderCreate(CvArea* area, CvOrderCreateInfo* info);
CvErrCode cv_ntxOrderInfo(CvArea* area, uint16_t code, CvOrderInfo* info);
// Commits every order (sync: to the disk).
CvErrCode cv_ntxCommitOrders(CvNtxArea* a, bool sync);

// Maintenance (rdd/ntx_maint.cpp).
CvErrCode cv_ntxGoHot(CvArea* area);
CvErrCode cv_ntxAppend(CvArea* area, bool unlockOthers);
CvErrCode cv_ntxGoCold(CvArea* area);
