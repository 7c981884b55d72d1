// Navigation in key order while an order has the focus: top, bottom, raw skips and
// seeks. Without a controlling order the DBF methods are used as they are.
//
// The focus's cursor stands on the current record's entry while the two agree; when
// they do not (the area moved by record number, or a change moved the record), the
// record's key is computed and its entry found again. A record that has no entry (its
// FOR condition fails, or a unique order holds its key for another record) moves from
// where its entry would stand.
#include <cstring>

#include "rdd/ntx.h"
#include "vm/vmerror.h"

namespace {

// Puts the cursor on the current record's entry; *exact false when it has none and the
// cursor stands on the first entry after where it would be.
CvErrCode position(CvNtxArea* a, CvNtxOrder* o, bool* exact) {
  ntx::Cursor& c = *o->cursor;
  if (c.positioned && c.record == a->dbf.recNo) {
    *exact = true;
    return CV_SUCCESS;
  }
  if (cv_dbfReadCurrent(&a->dbf) != CV_SUCCESS) return CV_FAILURE;
  uint8_t key[ntx::kMaxKeyLength];
  if (cv_ntxEvalKey(a, o, key) != CvKeyResult::Ok) return CV_FAILURE;
  const uint16_t length = o->tree->keyLength();
  if (const ntx::Status s = o->tree->seek(c, key, length, a->dbf.recNo, true); s != ntx::Status::Ok) {
    cv_ntxTreeError(a, o, s);
    return CV_FAILURE;
  }
  *exact = c.positioned && c.record == a->dbf.recNo && std::memcmp(c.key, key, length) == 0;
  return CV_SUCCESS;
}

// A tree move under the order's index lock; CV_FAILURE after the error.
template <class Move>
CvErrCode locked(CvNtxArea* a, CvNtxOrder* o, Move move) {
  if (cv_ntxLockOrder(a, o) != CV_SUCCESS) return CV_FAILURE;
  CvErrCode result = move();
  if (cv_ntxUnlockOrder(a, o) != CV_SUCCESS) result = CV_FAILURE;
  return result;
}

CvErrCode step(CvNtxArea* a, CvNtxOrder* o, ntx::Status s) {
  if (s == ntx::Status::Ok) return CV_SUCCESS;
  cv_ntxTreeError(a, o, s);
  return CV_FAILURE;
}

// The record of the cursor's entry, or the empty record past the end.
CvErrCode goToEntry(CvArea* area, const ntx::Cursor& c) { return SELF_GOTO(area, c.positioned ? c.record : 0); }

}  // namespace

void cv_ntxForgetPositions(CvNtxArea* a) {
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    o->cursor->positioned = false;
    o->cursor->record = 0;
  }
}

CvErrCode cv_ntxGoTo(CvArea* area, uint32_t record) { return cv_ntxSuper()->goTo(area, record); }

CvErrCode cv_ntxGoTop(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  CvNtxOrder* o = a->focus;
  if (!o) return cv_ntxSuper()->goTop(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  area->top = true;
  area->bottom = false;
  if (locked(a, o, [&] { return step(a, o, o->tree->first(*o->cursor)); }) != CV_SUCCESS) return CV_FAILURE;
  if (goToEntry(area, *o->cursor) != CV_SUCCESS) return CV_FAILURE;
  return SELF_SKIPFILTER(area, 1);
}

CvErrCode cv_ntxGoBottom(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  CvNtxOrder* o = a->focus;
  if (!o) return cv_ntxSuper()->goBottom(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  area->top = false;
  area->bottom = true;
  if (locked(a, o, [&] { return step(a, o, o->tree->last(*o->cursor)); }) != CV_SUCCESS) return CV_FAILURE;
  if (goToEntry(area, *o->cursor) != CV_SUCCESS) return CV_FAILURE;
  return SELF_SKIPFILTER(area, -1);
}

CvErrCode cv_ntxSkipRaw(CvArea* area, long count) {
  CvNtxArea* a = cv_ntx(area);
  CvNtxOrder* o = a->focus;
  if (!o || count == 0) return cv_ntxSuper()->skipRaw(area, count);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  ntx::Cursor& c = *o->cursor;
  ntx::Tree& tree = *o->tree;
  const bool atEof = area->eof;
  bool pastTop = false;
  const CvErrCode moved = locked(a, o, [&]() -> CvErrCode {
    bool exact = true;
    if (count > 0) {
      if (atEof) {
        c.positioned = false;
        return CV_SUCCESS;
      }
      if (position(a, o, &exact) != CV_SUCCESS) return CV_FAILURE;
      // Without an entry of its own the record already stands before the next one.
      for (long n = exact ? count : count - 1; n > 0 && c.positioned; --n)
        if (step(a, o, tree.next(c)) != CV_SUCCESS) return CV_FAILURE;
      return CV_SUCCESS;
    }
    long n = -count;
    if (atEof) {
      if (step(a, o, tree.last(c)) != CV_SUCCESS) return CV_FAILURE;
      --n;
    } else if (position(a, o, &exact) != CV_SUCCESS) {
      return CV_FAILURE;
    } else if (!c.positioned) {
      // Past every entry: the step back lands on the last one.
      if (step(a, o, tree.last(c)) != CV_SUCCESS) return CV_FAILURE;
      --n;
    }
    for (; n > 0 && c.positioned; --n)
      if (step(a, o, tree.prev(c)) != CV_SUCCESS) return CV_FAILURE;
    if (!c.positioned) {
      pastTop = true;
      return step(a, o, tree.first(c));
    }
    return CV_SUCCESS;
  });
  if (moved != CV_SUCCESS) return CV_FAILURE;
  if (goToEntry(area, c) != CV_SUCCESS) return CV_FAILURE;
  if (pastTop) area->bof = true;
  return CV_SUCCESS;
}

CvErrCode cv_ntxSeek(CvArea* area, bool softSeek, const CvItem* value, bool findLast) {
  CvNtxArea* a = cv_ntx(area);
  CvNtxOrder* o = a->focus;
  if (!o) {
    cv_waError(area, CV_EG_NOORDER, 1020, nullptr, 0, CV_EF_CANDEFAULT);
    return CV_FAILURE;
  }
  if (o->broken) return cv_ntxBrokenError(a, o);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  uint8_t encoded[ntx::kMaxKeyLength];
  const uint8_t* key = encoded;
  uint32_t length = 0;
  if (value && CV_IS_STRING(value)) {
    // A text is searched as it is: shorter, it finds the first key it begins.
    key = reinterpret_cast<const uint8_t*>(cv_itemGetCPtr(value));
    length = cv_itemGetCLen(value);
    if (length == 0) {
      if (SELF_GOTOP(area) != CV_SUCCESS) return CV_FAILURE;
      area->found = !area->eof;
      return CV_SUCCESS;
    }
  } else if (!value || !cv_ntxEncode(o, value, encoded, &length)) {
    cv_waError(area, CV_EG_DATATYPE, 1020, nullptr, 0, 0);
    return CV_FAILURE;
  }
  ntx::Cursor& c = *o->cursor;
  ntx::Tree& tree = *o->tree;
  bool found = false;
  const CvErrCode searched = locked(a, o, [&]() -> CvErrCode {
    if (step(a, o, tree.seek(c, key, length, findLast ? ntx::kAfterEqual : ntx::kBeforeEqual, false)) != CV_SUCCESS)
      return CV_FAILURE;
    if (!findLast) {
      found = c.positioned && tree.compare(c, key, length, false) == 0;
      return CV_SUCCESS;
    }
    // The cursor stands after the equal keys: the last of them is the entry before.
    ntx::Cursor before = c;
    if (step(a, o, before.positioned ? tree.prev(before) : tree.last(before)) != CV_SUCCESS) return CV_FAILURE;
    if (before.positioned && tree.compare(before, key, length, false) == 0) {
      c = before;
      found = true;
    }
    return CV_SUCCESS;
  });
  if (searched != CV_SUCCESS) return CV_FAILURE;
  if (found || (softSeek && c.positioned)) {
    if (goToEntry(area, c) != CV_SUCCESS) return CV_FAILURE;
    // A record the filter or the hidden deleted records leave out is passed over; the
    // seek found its key only if the record reached still has it.
    const bool wanted = found;
    if (SELF_SKIPFILTER(area, found && findLast ? -1 : 1) != CV_SUCCESS) return CV_FAILURE;
    if (found) found = !area->eof && c.positioned && c.record == a->dbf.recNo && tree.compare(c, key, length, false) == 0;
    // A hard seek whose key the filter hid ends past the end, as one that found nothing.
    if (wanted && !found && !softSeek && !area->eof) {
      if (SELF_GOTO(area, 0) != CV_SUCCESS) return CV_FAILURE;
      area->bof = false;
    }
  } else {
    if (SELF_GOTO(area, 0) != CV_SUCCESS) return CV_FAILURE;
    area->bof = false;
  }
  area->found = found;
  return CV_SUCCESS;
}
