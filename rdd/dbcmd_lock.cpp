// Database functions for locks and the network-error flag.
#include "rdd/dbcmd.h"
#include "vm/array.h"
#include "vm/extend.h"

namespace {

// The lock functions hand a method number to one helper, which asks the current area's driver and
// returns the result left in the info record; the unlock functions call the driver directly.
bool lock(const char* operation, uint16_t method, const CvItem* record) {
  CvArea* area = cv_dbcmdArea(operation);
  if (!area) return false;
  CvLockInfo info{method, record, false};
  SELF_LOCK(area, &info);
  return info.result;
}

}  // namespace

CV_FUNC(DBRLOCK) {
  CvItem* record = cv_param(1, ITEM_NUMERIC);
  // A numeric argument locks that record with method 2; otherwise method 1 runs without a record,
  // as in RLOCK.
  cv_retl(lock("DBRLOCK", record ? 2 : 1, record));
}

CV_FUNC(RLOCK) { cv_retl(lock("RLOCK", 1, nullptr)); }
CV_FUNC(FLOCK) { cv_retl(lock("FLOCK", 3, nullptr)); }
CV_FUNC(LOCK) { cv_retl(lock("LOCK", 3, nullptr)); }

CV_FUNC(DBRLOCKLIST) {
  CvArea* area = cv_dbcmdArea("DBRLOCKLIST");
  CvItem* out = cv_itemNew(nullptr);
  if (area) SELF_INFO(area, 8, out);
  // Callers get an empty array when there is no area or the driver supplied no array.
  if (!CV_IS_ARRAY(out)) cv_arrayNew(out, 0);
  cv_itemReturn(out);
  cv_itemRelease(out);
}

CV_FUNC(DBRUNLOCK) {
  CvArea* area = cv_dbcmdArea("DBRUNLOCK");
  if (!area) return;
  const long n = cv_param(1, ITEM_NUMERIC) ? cv_parnl(1) : 0;
  // A missing, zero or negative number becomes 0, the same request as DBUNLOCK.
  SELF_UNLOCK(area, n > 0 ? static_cast<uint32_t>(n) : 0);
}

CV_FUNC(DBUNLOCK) {
  if (CvArea* area = cv_dbcmdArea("DBUNLOCK")) SELF_UNLOCK(area, 0);
}

CV_FUNC(DBUNLOCKALL) {
  cv_rddEachArea([](CvArea* area, void*) { SELF_UNLOCK(area, 0); }, nullptr);
}

CV_FUNC(NETERR) {
  // Set before it is read, so a call with an argument answers the new value.
  if (cv_param(1, ITEM_LOGICAL)) cv_rddSetNetErr(cv_parl(1));
  cv_retl(cv_rddNetErr());
}
