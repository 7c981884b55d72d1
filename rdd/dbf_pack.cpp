// Rearranging a DBF table: pack (live records moved down), zap, sort into another
// area, and record transfer as whole records.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "rdd/dbf_methods.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "vm/array.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace {

// Upper bound for one read in cv_dbfPack, which turns it into a number of whole records.
constexpr size_t kChunkBytes = 256 * 1024;

// Record numbers start at 1, so n must be at least 1. With a header of 98 bytes and records of 11,
// record 1 is at 98 and record 3 at 98 + 2 * 11 = 120. The product is taken in 64 bits because
// count times length can exceed 32.
uint64_t offsetOf(const CvDbfArea* a, uint32_t n) {
  return a->headerLength + static_cast<uint64_t>(n - 1) * a->recordLength;
}

// The new end of an exclusive table: header with the count, the end mark, the file cut.
CvErrCode writeEnd(CvDbfArea* a) {
  // recCount must already hold the new count: both the header and the position of the end mark
  // come from it. A zapped table ends up headerLength + 1 bytes long, with the mark right after
  // the header.
  a->headerChanged = true;
  if (SELF_WRITEDBHEADER(&a->area) != CV_SUCCESS) return CV_FAILURE;
  const uint8_t mark = 0x1A;
  const uint64_t end = offsetOf(a, a->recCount + 1);
  int e = cv_dbWriteAll(a->table, &mark, 1, end);
  if (!e) e = cv_dbTruncate(a->table, end + 1);
  if (e) {
    cv_dbfError(a, 24, 1011, e);
    return CV_FAILURE;
  }
  return CV_SUCCESS;
}

// Pack and zap need the table alone and writable (37/1023, 39/1025).
bool rearrangeable(CvDbfArea* a) {
  if (a->shared) {
    cv_dbfError(a, 37, 1023);
    return false;
  }
  if (a->readOnly) {
    cv_dbfError(a, 39, 1025);
    return false;
  }
  return true;
}

// Evaluates a code block after each group of "every" records, and once more for an incomplete last
// group. With every = 100 and 250 records, tick evaluates at 100 and 200, finish at 250; with 200
// records finish adds nothing. "every" is a divisor and must not be 0. finish also releases the
// block, so it is called once, after the last tick.
struct Progress {
  CvItem* block = nullptr;
  long every = 1;
  long seen = 0;
  void tick() {
    if (block && ++seen % every == 0) cv_vmEvalBlock(block);
  }
  void finish() {
    if (block && seen % every != 0) cv_vmEvalBlock(block);
    if (block) cv_itemRelease(block);
  }
};

}  // namespace

// The live records are copied into a new file beside the table, which then takes the
// table's place in one step (a stop at any moment leaves either the table as it was or
// the packed one, never a mixture); the memo file is left as it is.
CvErrCode cv_dbfPack(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (!rearrangeable(a)) return CV_FAILURE;
  // The copy loop reads records from the file, so the edited record and the run of appended ones
  // must be written first.
  if (SELF_GOCOLD(area) != CV_SUCCESS || cv_dbfFlushRun(a) != CV_SUCCESS) return CV_FAILURE;
  Progress progress;
  // The optional progress request arrives in area->result as a two-element array, block then
  // interval. Anything else packs without progress, and an interval below 1 becomes 1.
  if (CV_IS_ARRAY(area->result) && cv_arrayLen(area->result) == 2) {
    const CvItem* block = cv_arrayGetItemPtr(area->result, 1);
    const CvItem* every = cv_arrayGetItemPtr(area->result, 2);
    if (CV_IS_BLOCK(block) && CV_IS_NUMERIC(every)) {
      progress.block = cv_itemNew(block);
      progress.every = cv_itemGetNL(every) > 0 ? cv_itemGetNL(every) : 1;
    }
  }
  cv_dbfForgetAhead(a);
  const uint32_t length = a->recordLength;
  const uint32_t count = a->recCount;
  // The new file: the table's name with ".$pk" (a leftover of a stopped pack goes).
  CvFName* parts = cv_fsFNameSplit(a->tableName);
  parts->ext = ".$pk";
  char temp[CV_PATH_MAX + 1];
  cv_fsFNameMerge(temp, parts);
  cv_xfree(parts);
  cv_dbRemove(temp);
  CvDbFile* out = nullptr;
  int e = cv_dbOpen(temp, CV_DB_CREATE | CV_DB_WRITE, &out);
  // Whole records per read: at 100 bytes each, 262144 / 100 = 2621. The buffer is also made large
  // enough for the header, which passes through it first.
  uint32_t chunk = static_cast<uint32_t>(kChunkBytes / length);
  if (chunk == 0) chunk = 1;
  std::vector<uint8_t, CvXAllocator<uint8_t>> buffer(std::max<size_t>(static_cast<size_t>(chunk) * length, a->headerLength));
  if (!e) e = cv_dbReadAll(a->table, buffer.data(), a->headerLength, 0);
  if (!e) e = cv_dbWriteAll(out, buffer.data(), a->headerLength, 0);
  uint32_t live = 0;
  for (uint32_t s = 1; s <= count && !e; s += chunk) {
    const uint32_t k = std::min(chunk, count - s + 1);
    if ((e = cv_dbReadAll(a->table, buffer.data(), static_cast<size_t>(k) * length, offsetOf(a, s))) != 0) break;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < k; ++i) {
      const uint8_t* rec = buffer.data() + static_cast<size_t>(i) * length;
      // Live records close up towards the start of the buffer. For live, deleted, live, the third
      // record moves to the second place and kept ends at 2.
      if (rec[0] != '*') {
        if (kept != i) std::memmove(buffer.data() + static_cast<size_t>(kept) * length, rec, length);
        ++kept;
      }
      progress.tick();
    }
    // "live" counts what earlier chunks wrote, so this chunk continues right behind it. A chunk
    // with only deleted records writes nothing.
    if (kept) e = cv_dbWriteAll(out, buffer.data(), static_cast<size_t>(kept) * length, offsetOf(a, live + 1));
    live += kept;
  }
  progress.finish();
  const uint32_t before = a->recCount;
  if (!e) {
    const uint8_t mark = 0x1A;
    e = cv_dbWriteAll(out, &mark, 1, offsetOf(a, live + 1));
  }
  // The header of the new file, then the file in the table's place.
  CvDbFile* old = a->table;
  // The header method works on the area's own table and count, so the area points at the new file
  // just for this call. The old handle comes back even on failure, since the error path closes
  // "out" and must leave the area on its old table.
  if (!e) {
    a->table = out;
    a->recCount = live;
    a->headerChanged = true;
    // -1 marks an error that the header method has raised itself; the exit below raises one only
    // for a positive errno.
    if (SELF_WRITEDBHEADER(area) != CV_SUCCESS) e = -1;
    a->table = old;
  }
  // The contents are synced before the rename, so the table's name never refers to a file whose
  // data may still be unwritten.
  if (!e) e = cv_dbSync(out);
  if (!e) e = cv_dbReplace(temp, a->tableName);
  if (e) {
    a->recCount = before;
    cv_dbClose(out);
    cv_dbRemove(temp);
    if (e > 0) cv_dbfError(a, 24, 1011, e);
    return CV_FAILURE;
  }
  cv_dbClose(old);
  a->table = out;
  a->headerChanged = false;
  return SELF_GOTO(area, 1);
}

CvErrCode cv_dbfZap(CvArea* area) {
  CvDbfArea* a = cv_dbf(area);
  if (!rearrangeable(a)) return CV_FAILURE;
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  // Pending appended records are dropped, not written: they would otherwise land in the emptied
  // table.
  a->runCount = 0;
  cv_dbfForgetAhead(a);
  a->recCount = 0;  // before goTo, so the area stands on record 1 = count + 1
  if (SELF_GOTO(area, 0) != CV_SUCCESS) return CV_FAILURE;
  if (writeEnd(a) != CV_SUCCESS) return CV_FAILURE;
  if (a->memo) {
    // Forgets the cached free block, so the next memo write takes it from the file that cv_dbtInit
    // has just reset.
    a->memoNext = 0;
    if (cv_dbtInit(a->memo) != CV_SUCCESS) {
      cv_waError(area, 24, 1011, a->memoName, 0, 0);
      return CV_FAILURE;
    }
  }
  return CV_SUCCESS;
}

// ---------------------------------------------------------------- sort

namespace {

// The sort moves these small entries instead of whole records. An offset is kept rather than a
// pointer because the byte vector may move while it grows.
struct SortRecord {
  uint32_t recNo;
  uint32_t offset;  // into the copy of the records
};

// Negative, zero or positive for the order of x and y. Flag 1 reverses the result, flag 2 ignores
// case for a to z only. Memo fields compare equal, so such a key decides nothing. Dates take the
// byte comparison: YYYYMMDD text is already in date order, with blank dates first.
int compareField(const CvField* field, const uint8_t* x, const uint8_t* y, uint16_t flags, double (*number)(const uint8_t*, int)) {
  int c = 0;
  switch (field->type) {
    case ITEM_MEMO:
      return 0;
    case ITEM_LOGICAL: {
      auto truth = [](uint8_t v) { return v == 'T' || v == 't' || v == 'Y' || v == 'y'; };
      c = static_cast<int>(truth(*x)) - static_cast<int>(truth(*y));
      break;
    }
    case ITEM_DOUBLE: {
      // By value: the text of a negative number does not sort as its value.
      const double u = number(x, field->length), v = number(y, field->length);
      c = u < v ? -1 : (u > v ? 1 : 0);
      break;
    }
    default:
      for (uint16_t i = 0; i < field->length && c == 0; ++i) {
        uint8_t p = x[i], q = y[i];
        if (flags & 2) {
          if (p >= 'a' && p <= 'z') p = static_cast<uint8_t>(p - 32);
          if (q >= 'a' && q <= 'z') q = static_cast<uint8_t>(q - 32);
        }
        c = static_cast<int>(p) - static_cast<int>(q);
      }
  }
  return (flags & 1) ? -c : c;
}

// Field text has no terminating NUL, so it is copied before strtod. Numeric fields are at most 20
// wide and fit. A blank field, or one filled with "*", counts as 0.
double fieldNumber(const uint8_t* text, int length) {
  char copy[32];
  const int n = length < 31 ? length : 31;
  std::memcpy(copy, text, static_cast<size_t>(n));
  copy[n] = '\0';
  return std::strtod(copy, nullptr);
}

}  // namespace

// Copies the records in scope into memory, sorts the entries, then appends to the target in that
// order. Memory use therefore grows with the size of the scope.
CvErrCode cv_dbfSort(CvArea* area, const CvSortInfo* info) {
  CvDbfArea* a = cv_dbf(area);
  const uint32_t length = a->recordLength;
  struct Cargo {
    CvDbfArea* a;
    std::vector<uint8_t, CvXAllocator<uint8_t>> bytes;
    std::vector<SortRecord, CvXAllocator<SortRecord>> records;
  } cargo{a, {}, {}};
  const CvErrCode walked = cv_waWalkScope(
      area, &info->scope,
      [](CvArea* ar, void* p) {
        auto* c = static_cast<Cargo*>(p);
        if (cv_dbfReadCurrent(c->a) != CV_SUCCESS) return false;
        const uint32_t at = static_cast<uint32_t>(c->bytes.size());
        c->bytes.insert(c->bytes.end(), c->a->record, c->a->record + c->a->recordLength);
        c->records.push_back({c->a->recNo, at});
        (void)ar;
        return true;
      },
      &cargo);
  if (walked != CV_SUCCESS) return CV_FAILURE;
  const uint8_t* base = cargo.bytes.data();
  // The first key that differs decides; keys naming no existing field are skipped. The stable sort
  // leaves records with equal keys in the order they were walked.
  std::stable_sort(cargo.records.begin(), cargo.records.end(), [&](const SortRecord& x, const SortRecord& y) {
    for (uint16_t k = 0; k < info->keyCount; ++k) {
      const uint16_t n = info->keys[k].field;
      if (n < 1 || n > area->fieldCount) continue;
      const uint32_t off = a->fieldOffsets[n - 1];
      const int c = compareField(area->fields + (n - 1), base + x.offset + off, base + y.offset + off,
                                 info->keys[k].flags, fieldNumber);
      if (c) return c < 0;
    }
    return false;
  });
  // Whole records go over only without memo fields: block numbers belong to this
  // table's memo file. Otherwise field by field.
  CvArea* target = info->target;
  CvItem* accepts = cv_itemNew(nullptr);
  const bool whole = !a->hasMemo && SELF_INFO(target, 2, accepts) == CV_SUCCESS && CV_IS_LOGICAL(accepts) &&
                     cv_itemGetL(accepts);
  cv_itemRelease(accepts);
  std::vector<uint8_t, CvXAllocator<uint8_t>> record(length);
  CvItem* value = cv_itemNew(nullptr);
  CvErrCode rc = CV_SUCCESS;
  for (const SortRecord& r : cargo.records) {
    if (SELF_APPEND(target, true) != CV_SUCCESS) {
      rc = CV_FAILURE;
      break;
    }
    std::memcpy(record.data(), base + r.offset, length);
    // The copy gets a blank status byte, so a deleted source record arrives live.
    record[0] = ' ';
    if (whole) {
      rc = SELF_PUTREC(target, record.data());
    } else {
      // Field values are read from the area's current record, so the saved bytes are put there
      // without reading the file again. A memo goes over as its text, looked up through this
      // table's block number.
      cv_dbfSetCurrent(a, r.recNo, record.data());
      for (uint16_t f = 1; f <= area->fieldCount && rc == CV_SUCCESS; ++f) {
        cv_itemClear(value);
        rc = SELF_GETVALUE(area, f, value);
        if (rc == CV_SUCCESS) rc = SELF_PUTVALUE(target, f, value);
      }
    }
    // A pending VM request also stops the copy, leaving rc as it was and the records already
    // appended in the target.
    if (rc != CV_SUCCESS || cv_vmRequestQuery() != 0) break;
  }
  cv_itemRelease(value);
  SELF_GOCOLD(target);
  return rc;
}

// ---------------------------------------------------------------- transfer

namespace {

// The target is asked only when the caller allows whole records and this table has no memo fields.
// A failed or non-logical answer counts as no.
bool acceptsWhole(CvDbfArea* a, const CvTransInfo* info) {
  if (!info->wholeRecords || a->hasMemo) return false;
  CvItem* answer = cv_itemNew(nullptr);
  const bool yes = SELF_INFO(info->target, 2, answer) == CV_SUCCESS && CV_IS_LOGICAL(answer) && cv_itemGetL(answer);
  cv_itemRelease(answer);
  return yes;
}

}  // namespace

// Appends the current record to the target as raw bytes, status byte included, or leaves it to the
// inherited method when whole records are not possible.
CvErrCode cv_dbfTransRec(CvArea* area, CvTransInfo* info) {
  CvDbfArea* a = cv_dbf(area);
  if (!acceptsWhole(a, info)) return cv_dbfSuper()->transRec(area, info);
  // The buffer may not be loaded yet after a move, and it is handed to the target directly below.
  if (cv_dbfReadCurrent(a) != CV_SUCCESS) return CV_FAILURE;
  CvArea* target = info->target;
  if (SELF_APPEND(target, true) != CV_SUCCESS) return CV_FAILURE;
  if (SELF_PUTREC(target, a->record) != CV_SUCCESS) return CV_FAILURE;
  return CV_SUCCESS;
}

CvErrCode cv_dbfTrans(CvArea* area, CvTransInfo* info) { return cv_dbfSuper()->trans(area, info); }
