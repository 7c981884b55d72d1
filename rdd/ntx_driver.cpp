// The DBFNTX driver's method table and the methods that wrap the DBF ones as a whole:
// closing, flushing, packing, zapping, the area's size, locking; the index lock; the
// errors of the order files.
#include <time.h>

#include <cerrno>
#include <cstring>

#include "rdd/ntx.h"
#include "vm/extend.h"
#include "vm/vmerror.h"

namespace {

// Keeps a table's index orders in step with the table by wrapping the DBF methods held in this
// table. The wrappers for flush, pack, zap, lock and unlock run the inherited method first and
// then commit, rebuild, clear or lock the area's orders; close treats the orders first. In a
// shared table an order is changed under a lock on its file: the tree is reread once the lock is
// gained, and committed and its pages dropped before the lock goes, because peers may write the
// file in between. lockDepth counts nested locks of one order, lockHeld marks a lock the order
// took itself, and indexesLocked marks those held through the table lock.
CvRddMethods s_super;

// Waits for a moment; a waiter sleeps longer each time, up to 50 ms.
void pause(long* microseconds) {
  // tv_nsec must stay below 1000000000; the cap of 50000 microseconds gives 50000000. Starting
  // from 1000, the waits are 1, 2, 4, 8, 16, 32 and then 50 ms.
  timespec ts{0, *microseconds * 1000};
  ::nanosleep(&ts, nullptr);
  *microseconds = *microseconds * 2 > 50000 ? 50000 : *microseconds * 2;
}

// Takes the order's index lock without waiting: 0, EACCES when a peer holds it, or the
// errno of a failure.
int tryLock(CvNtxOrder* o) {
  const int e = cv_dbLock(o->file, CV_NTX_LOCK_START, CV_NTX_LOCK_LENGTH, true);
  // POSIX lets a lock conflict show as either error, so both become EACCES and callers test for
  // one value.
  return e == EAGAIN ? EACCES : e;
}

void release(CvNtxOrder* o) {
  cv_dbLock(o->file, CV_NTX_LOCK_START, CV_NTX_LOCK_LENGTH, false);
  o->lockHeld = false;
}

// After the lock is taken: the file as the peers left it.
CvErrCode reread(CvNtxArea* a, CvNtxOrder* o) {
  if (const ntx::Status s = o->tree->refresh(); s != ntx::Status::Ok) {
    cv_ntxTreeError(a, o, s);
    return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode lockFailed(CvNtxArea* a, CvNtxOrder* o, int e) {
  cv_waError(&a->dbf.area, CV_EG_WRITE, 1011, o->fileName, static_cast<uint16_t>(e), 0);
  return CV_FAILURE;
}

// ---- methods ----

CvErrCode ntxStructSize(CvArea*, uint16_t* out) {
  *out = sizeof(CvNtxArea);
  return CV_SUCCESS;
}

// The table goes first, so that no order is committed when the table's own flush has failed.
CvErrCode ntxFlush(CvArea* area) {
  if (s_super.flush(area) != CV_SUCCESS) return CV_FAILURE;
  return cv_ntxCommitOrders(cv_ntx(area), true);
}

CvErrCode ntxClose(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  // A failure is remembered but does not stop the later steps, so the inherited close runs in any
  // case. The record is made cold while the orders still exist to take its keys.
  CvErrCode result = CV_SUCCESS;
  if (a->orders) {
    if (SELF_GOCOLD(area) != CV_SUCCESS) result = CV_FAILURE;
    if (cv_ntxOrderListClear(area) != CV_SUCCESS) result = CV_FAILURE;
  }
  if (s_super.close(area) != CV_SUCCESS) result = CV_FAILURE;
  return result;
}

CvErrCode ntxPack(CvArea* area) {
  if (s_super.pack(area) != CV_SUCCESS) return CV_FAILURE;
  if (!cv_ntx(area)->orders) return CV_SUCCESS;
  // Packing renumbers the records that follow a deleted one, so the record numbers stored in the
  // keys no longer hold and the orders are built anew.
  return cv_ntxOrderListRebuild(area);
}

CvErrCode ntxZap(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  if (s_super.zap(area) != CV_SUCCESS) return CV_FAILURE;
  if (!a->orders) return CV_SUCCESS;
  if (cv_dbfWritePending(&a->dbf) != CV_SUCCESS) return CV_FAILURE;
  CvErrCode result = CV_SUCCESS;
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    if (cv_ntxLockOrder(a, o) != CV_SUCCESS) {
      result = CV_FAILURE;
      continue;
    }
    if (const ntx::Status s = o->tree->clear(true); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      result = CV_FAILURE;
    } else {
      o->broken = false;
    }
    if (cv_ntxUnlockOrder(a, o) != CV_SUCCESS) result = CV_FAILURE;
  }
  cv_ntxForgetPositions(a);
  if (SELF_GOTOP(area) != CV_SUCCESS) result = CV_FAILURE;
  return result;
}

// The table lock also holds every order's index lock, for as long as it is held.
CvErrCode ntxLock(CvArea* area, CvLockInfo* info) {
  CvNtxArea* a = cv_ntx(area);
  // Read before the inherited call, which may set fileLocked: only a file lock newly gained here
  // goes on to take the index locks.
  const bool had = a->dbf.fileLocked;
  if (s_super.lock(area, info) != CV_SUCCESS) return CV_FAILURE;
  if (info->method != 3 || !info->result || had || !a->dbf.shared || !a->orders || a->indexesLocked)
    return CV_SUCCESS;
  // A peer's search holds an index lock only briefly: wait for it a while, then give up.
  long delay = 1000;
  // All or nothing: when order o is refused, the locks on the orders before it are given back
  // before sleeping, so peers can use them meanwhile. The wait ends after about five seconds of
  // sleep (5000000 microseconds), or at once on an error other than EACCES.
  for (long waited = 0;; waited += delay) {
    int e = 0;
    CvNtxOrder* o = a->orders;
    for (; o; o = o->next) {
      if ((e = tryLock(o)) != 0) break;
      o->lockHeld = true;
    }
    if (!o) break;
    for (CvNtxOrder* p = a->orders; p != o; p = p->next) release(p);
    if (e != EACCES || waited > 5000000) {
      // Without the index locks the table lock is given back too. The caller sees a lock not
      // obtained, not a failed call.
      s_super.unlock(area, 0);
      info->result = false;
      return CV_SUCCESS;
    }
    pause(&delay);
  }
  a->indexesLocked = true;
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    // The locks now belong to indexesLocked. With lockHeld clear, cv_ntxUnlockOrder still commits
    // at depth zero but leaves the lock in place until ntxUnlock.
    o->lockHeld = false;
    if (reread(a, o) != CV_SUCCESS) o->broken = true;
  }
  return CV_SUCCESS;
}

CvErrCode ntxUnlock(CvArea* area, uint32_t record) {
  CvNtxArea* a = cv_ntx(area);
  const CvErrCode result = s_super.unlock(area, record);
  // Tested after the inherited unlock, since freeing a single record may leave the file lock
  // standing. The commit and the dropping of pages come before release, while peers are still kept
  // out.
  if (a->indexesLocked && !a->dbf.fileLocked) {
    cv_ntxCommitOrders(a, false);
    for (CvNtxOrder* o = a->orders; o; o = o->next) {
      o->tree->dropPages();
      release(o);
    }
    a->indexesLocked = false;
  }
  return result;
}

CvRddMethods makeOwn();

}  // namespace

// ---- the index lock ----

int cv_ntxWaitIndexLock(CvDbFile* file) {
  // Waits without a time limit while a peer holds the lock; the answer is 0 or the errno of a real
  // failure.
  for (long delay = 1000;;) {
    int e = cv_dbLock(file, CV_NTX_LOCK_START, CV_NTX_LOCK_LENGTH, true);
    if (e == EAGAIN) e = EACCES;
    if (e != EACCES) return e;
    pause(&delay);
  }
}

CvErrCode cv_ntxLockOrder(CvNtxArea* a, CvNtxOrder* o, bool readAgain) {
  if (o->broken) return cv_ntxBrokenError(a, o);
  if (!a->dbf.shared) return CV_SUCCESS;
  // The depth rises even when the table lock covers the order, so that each successful call pairs
  // with one cv_ntxUnlockOrder. Only the outermost call locks the file. Every failing path leaves
  // the depth as it was, so a failed call must not be paired with an unlock.
  if (o->lockDepth++ > 0 || a->indexesLocked) return CV_SUCCESS;
  if (const int e = cv_ntxWaitIndexLock(o->file)) {
    --o->lockDepth;
    return lockFailed(a, o, e);
  }
  o->lockHeld = true;
  if (readAgain && reread(a, o) != CV_SUCCESS) {
    release(o);
    --o->lockDepth;
    return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode cv_ntxUnlockOrder(CvNtxArea* a, CvNtxOrder* o) {
  // Depth zero is accepted because cv_ntxUnlockAll also passes the broken orders that
  // cv_ntxLockAll skipped.
  if (!a->dbf.shared || o->lockDepth == 0) return CV_SUCCESS;
  if (--o->lockDepth > 0) return CV_SUCCESS;
  CvErrCode result = CV_SUCCESS;
  if (!o->broken) {
    if (const ntx::Status s = o->tree->commit(false); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      result = CV_FAILURE;
    }
  }
  // Pages are dropped because a peer may change the file as soon as the lock is gone. An order
  // covered by the table lock keeps its pages.
  if (o->lockHeld) {
    o->tree->dropPages();
    release(o);
  }
  return result;
}

CvErrCode cv_ntxLockAll(CvNtxArea* a) {
  if (!a->dbf.shared || a->indexesLocked) {
    // Nothing to lock here, but in a shared table the depths still rise to balance the later
    // cv_ntxUnlockAll.
    for (CvNtxOrder* o = a->orders; o; o = o->next)
      if (!o->broken && a->dbf.shared) ++o->lockDepth;
    return CV_SUCCESS;
  }
  for (long delay = 1000;;) {
    int e = 0;
    CvNtxOrder* o = a->orders;
    for (; o; o = o->next) {
      if (o->broken || o->lockDepth > 0) continue;
      if ((e = tryLock(o)) != 0) break;
      o->lockHeld = true;
    }
    if (!o) break;
    // The test picks just the locks taken in this pass; an order already locked by an outer call
    // keeps its lock. If the third of three fresh orders is busy, the first two are freed before
    // the pause.
    for (CvNtxOrder* p = a->orders; p != o; p = p->next)
      if (!p->broken && p->lockDepth == 0) release(p);
    if (e != EACCES) return lockFailed(a, o, e);
    pause(&delay);
  }
  CvErrCode result = CV_SUCCESS;
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    if (o->broken) continue;
    // Only orders newly locked here are reread; one locked earlier may hold changes not yet
    // committed. The depth rises even when the reread fails, which lets cv_ntxUnlockAll below undo
    // every order alike.
    if (o->lockDepth++ == 0 && reread(a, o) != CV_SUCCESS) result = CV_FAILURE;
  }
  if (result != CV_SUCCESS) cv_ntxUnlockAll(a);
  return result;
}

CvErrCode cv_ntxUnlockAll(CvNtxArea* a) {
  CvErrCode result = CV_SUCCESS;
  for (CvNtxOrder* o = a->orders; o; o = o->next)
    if (cv_ntxUnlockOrder(a, o) != CV_SUCCESS) result = CV_FAILURE;
  return result;
}

// ---- errors ----

void cv_ntxTreeError(CvNtxArea* a, CvNtxOrder* o, ntx::Status status) {
  CvArea* area = &a->dbf.area;
  const uint16_t os = static_cast<uint16_t>(o->tree->lastErrno());
  // Read and write failures leave the order in use; only Corrupt takes it out.
  switch (status) {
    case ntx::Status::Ok: return;
    case ntx::Status::Read: cv_waError(area, CV_EG_READ, 1010, o->fileName, os, 0); return;
    case ntx::Status::Write: cv_waError(area, CV_EG_WRITE, 1011, o->fileName, os, 0); return;
    case ntx::Status::Corrupt:
      // The order is left out of everything until REINDEX rebuilds it; the program may
      // go on without it (default).
      o->broken = true;
      cv_waError(area, CV_EG_CORRUPTION, 1012, o->fileName, 0, CV_EF_CANDEFAULT);
      return;
  }
}

CvErrCode cv_ntxBrokenError(CvNtxArea* a, CvNtxOrder* o) {
  cv_waError(&a->dbf.area, CV_EG_CORRUPTION, 1012, o->fileName, 0, CV_EF_CANDEFAULT);
  return CV_FAILURE;
}

CvErrCode cv_ntxCommitOrders(CvNtxArea* a, bool sync) {
  if (!a->orders) return CV_SUCCESS;
  // The records an order may name are in the table file before the order says so.
  bool changing = false;
  for (CvNtxOrder* o = a->orders; o; o = o->next) changing = changing || (!o->broken && o->tree->changing());
  if (changing && cv_dbfWritePending(&a->dbf) != CV_SUCCESS) return CV_FAILURE;
  CvErrCode result = CV_SUCCESS;
  // One order's failure does not keep the others from being committed.
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    if (o->broken) continue;
    if (const ntx::Status s = o->tree->commit(sync); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      result = CV_FAILURE;
    }
  }
  return result;
}

const CvRddMethods* cv_ntxSuper() { return &s_super; }

CvNtxOrder* cv_ntxFindOrder(CvNtxArea* a, const CvItem* which) {
  if (!which || CV_IS_NIL(which)) return a->focus;
  if (CV_IS_NUMERIC(which)) {
    const long n = cv_itemGetNL(which);
    if (n == 0) return a->focus;
    for (CvNtxOrder* o = a->orders; o; o = o->next)
      if (o->number == n) return o;
    return nullptr;
  }
  if (CV_IS_STRING(which)) {
    const char* text = cv_itemGetCPtr(which);
    size_t length = cv_itemGetCLen(which);
    while (length && *text == ' ') ++text, --length;
    while (length && text[length - 1] == ' ') --length;
    // Only the searched text is folded to upper case, so tagName has to be stored that way: " name
    // " is trimmed to four characters and finds NAME.
    for (CvNtxOrder* o = a->orders; o; o = o->next) {
      if (std::strlen(o->tagName) != length) continue;
      size_t i = 0;
      while (i < length && o->tagName[i] == (text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i])) ++i;
      if (i == length) return o;
    }
  }
  return nullptr;
}

namespace {

CvRddMethods makeOwn() {
  CvRddMethods t{};
  t.goBottom = cv_ntxGoBottom;
  t.goTo = cv_ntxGoTo;
  t.goTop = cv_ntxGoTop;
  t.seek = cv_ntxSeek;
  t.skipRaw = cv_ntxSkipRaw;
  t.append = cv_ntxAppend;
  t.flush = ntxFlush;
  t.goCold = cv_ntxGoCold;
  t.goHot = cv_ntxGoHot;
  t.close = ntxClose;
  t.structSize = ntxStructSize;
  t.pack = ntxPack;
  t.zap = ntxZap;
  t.orderListAdd = cv_ntxOrderListAdd;
  t.orderListClear = cv_ntxOrderListClear;
  t.orderListFocus = cv_ntxOrderListFocus;
  t.orderListRebuild = cv_ntxOrderListRebuild;
  t.orderCreate = cv_ntxOrderCreate;
  t.orderInfo = cv_ntxOrderInfo;
  t.lock = ntxLock;
  t.unlock = ntxUnlock;
  return t;
}

}  // namespace

static_assert(sizeof(CvNtxArea) <= CV_AREA_BYTES, "the area record fits the size every area gets");

CV_FUNC(DBFNTX_GETFUNCTABLE) {
  // Static, because the table's address is handed over and must outlive this call.
  static const CvRddMethods own = makeOwn();
  cv_rddProvide(&own, &s_super, "DBF");
}
