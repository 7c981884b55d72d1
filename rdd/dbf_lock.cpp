// DBF locks on shared tables: record locks (kept in the area's list), the table lock,
// and the short-lived locks of the header update and the memo allocation.
#include <time.h>

#include <cerrno>

#include "rdd/dbf_methods.h"
#include "vm/memory.h"

namespace {

void forget(CvDbfArea* a, uint32_t index) {
  a->locks[index] = a->locks[a->lockCount - 1];
  --a->lockCount;
}

bool releaseRecord(CvDbfArea* a, uint32_t record) {
  for (uint32_t i = 0; i < a->lockCount; ++i) {
    if (a->locks[i] == record) {
      cv_dbLock(a->table, static_cast<uint64_t>(CV_DBF_LOCKBASE) + record, 1, false);
      forget(a, i);
      return true;
    }
  }
  return false;
}

// A lock just granted on the current record: what the buffer holds was read before
// it, and a peer may have changed the record since.
void reread(CvDbfArea* a) {
  cv_dbfForgetAhead(a);
  if (a->changed) return;
  if (a->positioned)
    a->valid = false;
  else
    SELF_GOTO(&a->area, a->recNo);
}

bool lockTable(CvDbfArea* a) {
  if (a->fileLocked) return true;
  // The table range covers every record lock: this area's own go first.
  if (SELF_GOCOLD(&a->area) != CV_SUCCESS) return false;
  cv_dbfUnlockAll(a);
  if (cv_dbLock(a->table, CV_DBF_TABLELOCK_START, CV_DBF_TABLELOCK_LENGTH, true) != 0) return false;
  a->fileLocked = true;
  reread(a);
  return true;
}

}  // namespace

bool cv_dbfLockHeld(CvDbfArea* a, uint32_t record) {
  for (uint32_t i = 0; i < a->lockCount; ++i)
    if (a->locks[i] == record) return true;
  return false;
}

CvErrCode cv_dbfLockRecord(CvDbfArea* a, uint32_t record, bool* granted) {
  *granted = true;
  if (!a->shared || a->fileLocked || cv_dbfLockHeld(a, record)) return CV_SUCCESS;
  if (cv_dbLock(a->table, static_cast<uint64_t>(CV_DBF_LOCKBASE) + record, 1, true) != 0) {
    *granted = false;
    return CV_SUCCESS;
  }
  if (a->lockCount == a->lockCapacity) {
    a->lockCapacity = a->lockCapacity ? a->lockCapacity * 2 : 8;
    a->locks = static_cast<uint32_t*>(a->locks ? cv_xrealloc(a->locks, a->lockCapacity * sizeof(uint32_t)) : cv_xgrab(a->lockCapacity * sizeof(uint32_t)));
  }
  a->locks[a->lockCount++] = record;
  return CV_SUCCESS;
}

void cv_dbfUnlockAll(CvDbfArea* a) {
  while (a->lockCount) releaseRecord(a, a->locks[a->lockCount - 1]);
}

int cv_dbfLockWait(CvDbFile* file, uint64_t start, uint64_t length) {
  long pause = 1000000;  // nanoseconds, growing to 50 ms
  long waited = 0;
  for (;;) {
    const int e = cv_dbLock(file, start, length, true);
    if (e != EACCES) return e;
    if (waited >= 5000000000l) return e;
    struct timespec ts {0, pause};
    ::nanosleep(&ts, nullptr);
    waited += pause;
    if (pause < 50000000) pause *= 2;
  }
}

CvErrCode cv_dbfLock(CvArea* area, CvLockInfo* info) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  info->result = false;
  if (!a->shared) {
    info->result = true;
    return CV_SUCCESS;
  }
  switch (info->method) {
    case 1: {
      const bool held = a->fileLocked || cv_dbfLockHeld(a, a->recNo);
      if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
      // The others go; the current one, when held already, stays as it is.
      for (uint32_t i = a->lockCount; i-- > 0;)
        if (a->locks[i] != a->recNo) releaseRecord(a, a->locks[i]);
      bool granted = false;
      cv_dbfLockRecord(a, a->recNo, &granted);
      if (granted && !held) reread(a);
      info->result = granted;
      return CV_SUCCESS;
    }
    case 2: {
      uint32_t record = a->recNo;
      if (info->recordId && CV_IS_NUMERIC(info->recordId)) {
        const long n = cv_itemGetNL(info->recordId);
        record = n > 0 ? static_cast<uint32_t>(n) : 0;
      }
      const bool held = a->fileLocked || cv_dbfLockHeld(a, record);
      bool granted = false;
      cv_dbfLockRecord(a, record, &granted);
      if (granted && !held && record == a->recNo) reread(a);
      info->result = granted;
      return CV_SUCCESS;
    }
    case 3:
      info->result = lockTable(a);
      return CV_SUCCESS;
    default:
      return CV_SUCCESS;
  }
}

CvErrCode cv_dbfUnlock(CvArea* area, uint32_t record) {
  CvDbfArea* a = cv_dbf(area);
  if (!a->shared) return CV_SUCCESS;
  if (a->lockCount) {
    if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
    if (record == 0)
      cv_dbfUnlockAll(a);
    else
      releaseRecord(a, record);
  }
  if (a->fileLocked && record == 0) {
    if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
    cv_dbLock(a->table, CV_DBF_TABLELOCK_START, CV_DBF_TABLELOCK_LENGTH, false);
    a->fileLocked = false;
  }
  cv_dbfForgetAhead(a);
  return CV_SUCCESS;
}
