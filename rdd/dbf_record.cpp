// DBF records: reading the current record (from the pending run, the read-ahead
// window or the file), writing it, navigation, append, and the hot/cold state of the
// record buffer.
#include <cerrno>
#include <cstring>

#include "rdd/dbf_methods.h"
#include "rdd/workarea.h"
#include "runtime/textlib.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vmerror.h"

namespace {

constexpr uint32_t kPieceBytes = 64 * 1024;  // read-ahead and append runs

uint64_t offsetOf(const CvDbfArea* a, uint32_t n) {
  return a->headerLength + static_cast<uint64_t>(n - 1) * a->recordLength;
}

// Records that are in the file itself (the pending run follows them).
uint32_t onDisk(const CvDbfArea* a) { return a->runCount ? a->runFirst - 1 : a->recCount; }

bool inRun(const CvDbfArea* a, uint32_t n) { return a->runCount && n >= a->runFirst && n < a->runFirst + a->runCount; }

bool inAhead(const CvDbfArea* a, uint32_t n) {
  return a->aheadCount && n >= a->aheadFirst && n < a->aheadFirst + a->aheadCount;
}

uint32_t piece(const CvDbfArea* a) {
  const uint32_t n = kPieceBytes / a->recordLength;
  return n ? n : 1;
}

// Record n into the buffer; 0 or the errno (EIO: the file ends before it).
int fetch(CvDbfArea* a, uint32_t n) {
  const uint32_t length = a->recordLength;
  if (inRun(a, n)) {
    std::memcpy(a->record, a->run + static_cast<size_t>(n - a->runFirst) * length, length);
    return 0;
  }
  if (inAhead(a, n)) {
    std::memcpy(a->record, a->ahead + static_cast<size_t>(n - a->aheadFirst) * length, length);
    a->lastRead = n;
    return 0;
  }
  const uint32_t last = onDisk(a);
  if (n == a->lastRead + 1 && n < last && piece(a) > 1) {
    // Reading forward in physical order: read ahead in one large piece.
    if (!a->ahead) {
      a->aheadCapacity = piece(a);
      a->ahead = static_cast<uint8_t*>(cv_xgrab(static_cast<size_t>(a->aheadCapacity) * length));
    }
    uint32_t want = last - n + 1;
    if (want > a->aheadCapacity) want = a->aheadCapacity;
    size_t done = 0;
    a->aheadCount = 0;
    if (int e = cv_dbRead(a->table, a->ahead, static_cast<size_t>(want) * length, offsetOf(a, n), &done)) return e;
    const uint32_t got = static_cast<uint32_t>(done / length);
    if (got == 0) return EIO;
    a->aheadFirst = n;
    a->aheadCount = got;
    std::memcpy(a->record, a->ahead, length);
    a->lastRead = n;
    return 0;
  }
  a->lastRead = n;
  return cv_dbReadAll(a->table, a->record, length, offsetOf(a, n));
}

bool lockListed(const CvDbfArea* a, uint32_t n) {
  for (uint32_t i = 0; i < a->lockCount; ++i)
    if (a->locks[i] == n) return true;
  return false;
}

// Writes the record buffer as record recNo: into the run when it extends the run of an
// exclusive table, else to the file (an appended record of a shared table with the end
// mark after it). 0 or the errno.
int store(CvDbfArea* a) {
  const uint32_t n = a->recNo;
  const uint32_t length = a->recordLength;
  if (inRun(a, n)) {
    std::memcpy(a->run + static_cast<size_t>(n - a->runFirst) * length, a->record, length);
    return 0;
  }
  if (inAhead(a, n)) std::memcpy(a->ahead + static_cast<size_t>(n - a->aheadFirst) * length, a->record, length);
  if (a->appended && !a->shared) {
    // The appended record is the last one; it extends the run when it follows it (or
    // starts one after the records of the file).
    const bool extends = n == a->recCount && (a->runCount == 0 || n == a->runFirst + a->runCount);
    if (extends) {
      if (!a->run) {
        a->runCapacity = piece(a);
        a->run = static_cast<uint8_t*>(cv_xgrab(static_cast<size_t>(a->runCapacity) * length + 1));
      }
      if (a->runCount == a->runCapacity) return -1;  // the caller writes the run first
      if (a->runCount == 0) a->runFirst = n;
      std::memcpy(a->run + static_cast<size_t>(a->runCount) * length, a->record, length);
      ++a->runCount;
      return 0;
    }
  }
  if (a->appended) {
    // The end mark goes with the record, so the file stays whole at every moment.
    uint8_t* buffer = a->before;  // free while an appended record is written
    std::memcpy(buffer, a->record, length);
    buffer[length] = 0x1A;
    return cv_dbWriteAll(a->table, buffer, length + 1, offsetOf(a, n));
  }
  return cv_dbWriteAll(a->table, a->record, length, offsetOf(a, n));
}

// After a failed write of record recNo: an appended record is given up (the file is cut
// back to the records before it), a changed one is put back as it was read.
void undoStore(CvDbfArea* a) {
  if (a->appended) {
    // Nobody writes past a record whose number this area holds: what the failed write
    // left of it is cut off.
    if (a->recNo == a->recCount) {
      --a->recCount;
      cv_dbTruncate(a->table, offsetOf(a, a->recNo));
    }
    a->appended = false;
    a->recNo = a->recCount + 1;
    a->positioned = false;
    a->area.eof = a->area.bof = true;
    cv_dbfBlankRecord(a);
  } else {
    cv_dbWriteAll(a->table, a->before, a->recordLength, offsetOf(a, a->recNo));
    a->valid = false;
  }
  a->changed = false;
  cv_dbfForgetAhead(a);
}

}  // namespace

bool cv_dbfDatedToday(const CvDbfArea* a) {
  int year = 0, month = 0, day = 0;
  cv_dateLocalToday(&year, &month, &day);
  return a->date[0] == static_cast<uint8_t>((year - 1900) & 0xFF) && a->date[1] == month && a->date[2] == day;
}

void cv_dbfBlankRecord(CvDbfArea* a) {
  std::memset(a->record, ' ', a->recordLength);
  a->valid = true;
  a->deleted = false;
}

void cv_dbfForgetAhead(CvDbfArea* a) {
  a->aheadCount = 0;
  a->lastRead = 0;
}

uint32_t cv_dbfRecCount(CvDbfArea* a) {
  if (a->shared && a->table) {
    uint64_t size = 0;
    if (cv_dbSize(a->table, &size) == 0) {
      const uint64_t count = size > a->headerLength ? (size - a->headerLength) / a->recordLength : 0;
      a->recCount = count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
    }
  }
  return a->recCount;
}

CvErrCode cv_dbfReadCurrent(CvDbfArea* a) {
  if (a->valid) return CV_SUCCESS;
  if (a->area.eof) {
    cv_dbfBlankRecord(a);
    return CV_SUCCESS;
  }
  if (a->recNo > a->recCount && (!a->shared || a->recNo > cv_dbfRecCount(a))) {
    cv_dbfBlankRecord(a);
    a->area.eof = true;
    return CV_SUCCESS;
  }
  if (int e = fetch(a, a->recNo)) {
    cv_dbfError(a, 23, 1010, e == EIO ? 0 : e);
    return CV_FAILURE;
  }
  a->positioned = true;
  a->valid = true;
  a->deleted = a->record[0] == '*';
  return CV_SUCCESS;
}

CvErrCode cv_dbfFlushRun(CvDbfArea* a) {
  if (a->runCount == 0) return CV_SUCCESS;
  const uint32_t length = a->recordLength;
  a->run[static_cast<size_t>(a->runCount) * length] = 0x1A;
  const int e = cv_dbWriteAll(a->table, a->run, static_cast<size_t>(a->runCount) * length + 1, offsetOf(a, a->runFirst));
  if (e) {
    // The run is lost: the table ends where it did before it.
    const uint32_t first = a->runFirst;
    a->runCount = 0;
    cv_dbTruncate(a->table, offsetOf(a, first));
    a->recCount = first - 1;
    if (a->recNo >= first) {
      a->recNo = a->recCount + 1;
      a->positioned = false;
      a->appended = a->changed = false;
      a->area.eof = a->area.bof = true;
      cv_dbfBlankRecord(a);
    }
    cv_dbfError(a, 24, 1011, e == EIO ? 0 : e);
    return CV_FAILURE;
  }
  a->runCount = 0;
  return CV_SUCCESS;
}

CvErrCode cv_dbfWritePending(CvDbfArea* a) {
  if (SELF_GOCOLD(&a->area) != CV_SUCCESS) return CV_FAILURE;
  if (cv_dbfFlushRun(a) != CV_SUCCESS) return CV_FAILURE;
  if (a->headerChanged) return SELF_WRITEDBHEADER(&a->area);
  return CV_SUCCESS;
}

int cv_dbfReadRecords(CvDbfArea* a, uint32_t first, uint32_t count, uint8_t* buffer) {
  if (cv_dbfFlushRun(a) != CV_SUCCESS) return EIO;
  return cv_dbReadAll(a->table, buffer, static_cast<size_t>(count) * a->recordLength, offsetOf(a, first));
}

void cv_dbfSetCurrent(CvDbfArea* a, uint32_t recNo, const uint8_t* bytes) {
  std::memcpy(a->record, bytes, a->recordLength);
  a->recNo = recNo;
  a->valid = a->positioned = true;
  a->deleted = a->record[0] == '*';
  a->area.bof = a->area.eof = false;
}

// ---------------------------------------------------------------- flags

CvErrCode cv_dbfBof(CvArea* area, bool* out) {
  cv_dbfHonour(cv_dbf(area));
  *out = area->bof;
  return CV_SUCCESS;
}

CvErrCode cv_dbfEof(CvArea* area, bool* out) {
  cv_dbfHonour(cv_dbf(area));
  *out = area->eof;
  return CV_SUCCESS;
}

CvErrCode cv_dbfFound(CvArea* area, bool* out) {
  cv_dbfHonour(cv_dbf(area));
  *out = area->found;
  return CV_SUCCESS;
}

// ---------------------------------------------------------------- navigation

CvErrCode cv_dbfGoTo(CvArea* area, uint32_t n) {
  CvDbfArea* a = cv_dbf(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  a->pendingRel = nullptr;
  if (a->shared && n > a->recCount) cv_dbfRecCount(a);
  if (n >= 1 && n <= a->recCount) {
    a->recNo = n;
    area->bof = area->eof = false;
    a->valid = false;
    a->positioned = true;
  } else {
    a->recNo = a->recCount + 1;
    area->bof = area->eof = true;
    cv_dbfBlankRecord(a);
    a->positioned = false;
  }
  area->found = false;
  if (area->relations) return SELF_SYNCCHILDREN(area);
  return CV_SUCCESS;
}

CvErrCode cv_dbfGoToId(CvArea* area, const CvItem* id) {
  if (id && CV_IS_NUMERIC(id)) {
    const long n = cv_itemGetNL(id);
    return SELF_GOTO(area, n > 0 ? static_cast<uint32_t>(n) : 0);
  }
  cv_dbfError(cv_dbf(area), 33, 1020);
  return CV_FAILURE;
}

CvErrCode cv_dbfGoTop(CvArea* area) {
  area->top = true;
  area->bottom = false;
  if (SELF_GOTO(area, 1) != CV_SUCCESS) return CV_FAILURE;
  return SELF_SKIPFILTER(area, 1);
}

CvErrCode cv_dbfGoBottom(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  cv_dbfRecCount(a);
  area->top = false;
  area->bottom = true;
  if (SELF_GOTO(area, a->recCount) != CV_SUCCESS) return CV_FAILURE;
  return SELF_SKIPFILTER(area, -1);
}

CvErrCode cv_dbfSkipRaw(CvArea* area, long count) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  if (count == 0) {
    const bool bof = area->bof, eof = area->eof;
    if (a->shared) cv_dbfForgetAhead(a);  // a re-read sees the file as it is now
    const CvErrCode rc = SELF_GOTO(area, a->recNo);
    area->bof = bof;
    area->eof = eof;
    return rc;
  }
  const int64_t target = static_cast<int64_t>(a->recNo) + count;
  return SELF_GOTO(area, target < 1 ? 0 : (target > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(target)));
}

CvErrCode cv_dbfSkip(CvArea* area, long count) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  area->top = area->bottom = false;
  if (count == 0 || area->filterBlock || cv_set.value[SETV_HIDEDELETED].logical)
    return cv_dbfSuper()->skip(area, count);
  CvErrCode rc = SELF_SKIPRAW(area, count);
  if (rc == CV_SUCCESS && count < 0 && area->bof) {
    rc = SELF_GOTOP(area);
    area->bof = true;
  }
  if (count < 0) {
    // Only a skip that ends on a record clears EOF (none to stand on: it stays).
    if (a->positioned) area->eof = false;
  } else {
    area->bof = false;
  }
  return rc;
}

// ---------------------------------------------------------------- changes

CvErrCode cv_dbfAppend(CvArea* area, bool unlockOthers) {
  CvDbfArea* a = cv_dbf(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  if (a->readOnly) {
    cv_dbfError(a, 39, 1025);
    return CV_FAILURE;
  }
  a->pendingRel = nullptr;
  if (a->shared) {
    // The new record's number is locked before it is written; a peer that appended in
    // the meantime moves the number on, so the count is read again once it is held.
    for (int attempt = 0;; ++attempt) {
      const uint32_t next = cv_dbfRecCount(a) + 1;
      if (a->fileLocked || lockListed(a, next)) break;
      if (unlockOthers) cv_dbfUnlockAll(a);
      bool granted = false;
      cv_dbfLockRecord(a, next, &granted);
      if (granted && cv_dbfRecCount(a) + 1 == next) break;
      if (granted) SELF_UNLOCK(area, next);
      if (!granted || attempt >= 100) {
        cv_dbfError(a, 40, 1024, 0, CV_EF_CANDEFAULT);  // programs go on and ask NETERR()
        return CV_FAILURE;
      }
    }
  }
  const uint32_t before = a->recCount;
  cv_dbfBlankRecord(a);
  a->positioned = a->appended = a->changed = a->headerChanged = true;
  a->recNo = ++a->recCount;
  area->found = area->eof = area->bof = false;
  if (a->shared) {
    if (SELF_GOCOLD(area) != CV_SUCCESS) {
      a->recCount = before;
      return CV_FAILURE;
    }
  }
  return CV_SUCCESS;
}

CvErrCode cv_dbfGoHot(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (a->readOnly) {
    cv_dbfError(a, 39, 1025);
    return CV_FAILURE;
  }
  if (!a->shared || a->fileLocked || lockListed(a, a->recNo)) {
    if (!a->changed) std::memcpy(a->before, a->record, a->recordLength);
    a->changed = true;
    return CV_SUCCESS;
  }
  cv_dbfError(a, 38, 1022);
  return CV_FAILURE;
}

CvErrCode cv_dbfGoCold(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (!a->changed) return CV_SUCCESS;
  int e = store(a);
  if (e == -1) {
    // The run is full: it goes to the file (then the header), and a new one starts.
    if (cv_dbfFlushRun(a) != CV_SUCCESS || SELF_WRITEDBHEADER(area) != CV_SUCCESS) {
      a->changed = false;
      return CV_FAILURE;
    }
    e = store(a);
  }
  if (e) {
    cv_dbfError(a, 24, 1011, e == EIO ? 0 : e);
    undoStore(a);
    return CV_FAILURE;
  }
  a->changed = false;
  const bool appended = a->appended;
  if (appended)
    a->appended = false;
  else
    a->headerChanged = true;
  // A shared table's header goes out at once for a new record (its count); for a
  // change it only carries the date, which is already today's when this area wrote or
  // read it today (it is written at close in any case).
  if (a->shared && (appended || !cv_dbfDatedToday(a))) return SELF_WRITEDBHEADER(area);
  return CV_SUCCESS;
}

CvErrCode cv_dbfPutRec(CvArea* area, const uint8_t* buffer) {
  CvDbfArea* a = cv_dbf(area);
  if (!a->changed && SELF_GOHOT(area) != CV_SUCCESS) return CV_FAILURE;
  std::memcpy(a->record, buffer, a->recordLength);
  a->deleted = a->record[0] == '*';
  return CV_SUCCESS;
}

namespace {

CvErrCode mark(CvArea* area, bool deleted) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  if (cv_dbfReadCurrent(a) != CV_SUCCESS) return CV_FAILURE;
  if (!a->positioned) return CV_SUCCESS;
  if (!a->changed && SELF_GOHOT(area) != CV_SUCCESS) return CV_FAILURE;
  a->record[0] = deleted ? '*' : ' ';
  a->deleted = deleted;
  return CV_SUCCESS;
}

}  // namespace

CvErrCode cv_dbfDeleteRec(CvArea* area) { return mark(area, true); }
CvErrCode cv_dbfRecall(CvArea* area) { return mark(area, false); }

CvErrCode cv_dbfDeleted(CvArea* area, bool* out) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  if (cv_dbfReadCurrent(a) != CV_SUCCESS) {
    *out = false;
    return CV_FAILURE;
  }
  *out = a->deleted;
  return CV_SUCCESS;
}

CvErrCode cv_dbfRecCountM(CvArea* area, uint32_t* out) {
  *out = cv_dbfRecCount(cv_dbf(area));
  return CV_SUCCESS;
}

CvErrCode cv_dbfRecNo(CvArea* area, CvItem* out) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  cv_itemPutNL(out, static_cast<long>(a->recNo));
  return CV_SUCCESS;
}

// ---------------------------------------------------------------- relations

CvErrCode cv_dbfChildSync(CvArea* area, CvRelInfo* relation) {
  CvDbfArea* a = cv_dbf(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  a->pendingRel = relation;
  return SELF_SYNCCHILDREN(area);
}

CvErrCode cv_dbfForceRel(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  CvRelInfo* relation = a->pendingRel;
  if (!relation) return CV_SUCCESS;
  a->pendingRel = nullptr;
  return SELF_RELEVAL(area, relation);
}

CvErrCode cv_dbfChildStart(CvArea* area, CvRelInfo* relation) {
  if (SELF_CHILDSYNC(area, relation) != CV_SUCCESS) return CV_FAILURE;
  return cv_dbfSuper()->childStart(area, relation);
}

CvErrCode cv_dbfChildEnd(CvArea* area, CvRelInfo* relation) {
  CvDbfArea* a = cv_dbf(area);
  if (a->pendingRel == relation) SELF_FORCEREL(area);
  return cv_dbfSuper()->childEnd(area, relation);
}

CvErrCode cv_dbfSetFilter(CvArea* area, const CvFilterInfo* info) {
  cv_dbfHonour(cv_dbf(area));
  return cv_dbfSuper()->setFilter(area, info);
}
