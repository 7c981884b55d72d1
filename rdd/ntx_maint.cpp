// Keeping every open order in step with the records that change: the key a record had
// when it went hot is remembered; when it goes cold its new key replaces the old one in
// every order where it differs. An appended record's keys go in without a search for an
// old one. A new key that cannot be made (a value of another type) refuses the change.
#include <cstring>

#include "rdd/ntx.h"

namespace {

// The key and FOR result of the current record as each order holds it now: the record
// is in an order only when its key could be made and its FOR condition holds.
void rememberKeys(CvNtxArea* a) {
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    o->hotValid = false;
    if (o->broken) continue;
    bool pass = false;
    if (cv_ntxEvalKey(a, o, o->hotKey, true) != CvKeyResult::Ok) continue;
    if (!cv_ntxEvalFor(a, o, &pass, true)) continue;
    o->hotFor = pass;
    o->hotValid = true;
  }
}

// The new keys of the record, before it is written. False after the error.
bool newKeys(CvNtxArea* a) {
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    if (o->broken) continue;
    if (cv_ntxEvalKey(a, o, o->newKey) != CvKeyResult::Ok) return false;
    if (!cv_ntxEvalFor(a, o, &o->newFor)) return false;
  }
  return true;
}

// Whether the record's entry in the order changes: it was in the order with its old key
// (not for a new record) and is to be with its new one.
bool wasIn(const CvNtxOrder* o, bool appended) { return !appended && o->hotValid && o->hotFor; }
bool changes(const CvNtxOrder* o, bool appended) {
  if (o->broken) return false;
  const bool before = wasIn(o, appended);
  if (before != o->newFor) return true;
  return before && std::memcmp(o->hotKey, o->newKey, o->tree->keyLength()) != 0;
}

// Puts the record's new entry into one order in place of its old one.
CvErrCode update(CvNtxArea* a, CvNtxOrder* o, bool appended, uint32_t rec) {
  if (!changes(o, appended)) return CV_SUCCESS;
  // An old entry that is not there (a peer changed the record meanwhile) is no reason
  // to keep the new one out.
  if (wasIn(o, appended)) {
    if (const ntx::Status s = o->tree->remove(o->hotKey, rec); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      return CV_FAILURE;
    }
  }
  if (o->newFor) {
    if (const ntx::Status s = o->tree->insert(o->newKey, rec); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      return CV_FAILURE;
    }
  }
  return CV_SUCCESS;
}

}  // namespace

CvErrCode cv_ntxGoHot(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  const bool wasChanged = a->dbf.changed;
  if (cv_ntxSuper()->goHot(area) != CV_SUCCESS) return CV_FAILURE;
  if (!wasChanged && !a->dbf.appended && a->orders) rememberKeys(a);
  return CV_SUCCESS;
}

CvErrCode cv_ntxAppend(CvArea* area, bool unlockOthers) {
  CvNtxArea* a = cv_ntx(area);
  // (A shared table writes the new record at once, through goCold, which enters its
  // keys then; a later change replaces them like any other.)
  if (cv_ntxSuper()->append(area, unlockOthers) != CV_SUCCESS) return CV_FAILURE;
  cv_ntxForgetPositions(a);
  return CV_SUCCESS;
}

CvErrCode cv_ntxGoCold(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  CvDbfArea* d = &a->dbf;
  if (!d->changed || !a->orders) return cv_ntxSuper()->goCold(area);
  const bool appended = d->appended;
  const uint32_t rec = d->recNo;
  if (!newKeys(a)) {
    // The change is refused: the record keeps what it held. A new record stays, blank.
    if (!appended) {
      std::memcpy(d->record, d->before, d->recordLength);
      d->changed = false;
      return CV_FAILURE;
    }
    std::memset(d->record, ' ', d->recordLength);
    d->deleted = false;
    if (!newKeys(a)) {
      for (CvNtxOrder* o = a->orders; o; o = o->next) o->broken = true;
    }
  }
  bool any = false;
  for (CvNtxOrder* o = a->orders; o; o = o->next) any = any || changes(o, appended);
  if (!any) {
    for (CvNtxOrder* o = a->orders; o; o = o->next) o->hotValid = false;
    return cv_ntxSuper()->goCold(area);
  }
  // Every order that changes is marked as changing before the record reaches the file,
  // so that a stop before the orders are written leaves them marked.
  if (cv_ntxLockAll(a) != CV_SUCCESS) return CV_FAILURE;
  CvErrCode result = CV_SUCCESS;
  for (CvNtxOrder* o = a->orders; o && result == CV_SUCCESS; o = o->next) {
    if (!changes(o, appended)) continue;
    if (const ntx::Status s = o->tree->beginChange(); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      result = CV_FAILURE;
    }
  }
  if (result == CV_SUCCESS) result = cv_ntxSuper()->goCold(area);
  if (result == CV_SUCCESS) {
    for (CvNtxOrder* o = a->orders; o; o = o->next) {
      if (!o->broken && update(a, o, appended, rec) != CV_SUCCESS) result = CV_FAILURE;
      o->hotValid = false;
    }
  }
  if (cv_ntxUnlockAll(a) != CV_SUCCESS) result = CV_FAILURE;
  // Navigation goes on from where the record's new key stands.
  if (CvNtxOrder* f = a->focus; f && !f->broken) {
    std::memcpy(f->cursor->key, f->newKey, f->tree->keyLength());
    f->cursor->record = rec;
    f->cursor->positioned = f->newFor;
    f->cursor->generation = 0;
  }
  return result;
}
