// Record transfer of the generic work area: records of a scope appended to another
// area, field by field (getValue / putValue, so memo texts travel as texts).
#include "rdd/workarea.h"

CvErrCode cv_waTransRec(CvArea* area, CvTransInfo* info) {
  CvArea* target = info->target;
  bool deleted = false;
  if (SELF_DELETED(area, &deleted) != CV_SUCCESS) return CV_FAILURE;
  if (SELF_APPEND(target, true) != CV_SUCCESS) return CV_FAILURE;
  CvItem* value = cv_itemNew(nullptr);
  CvErrCode rc = CV_SUCCESS;
  for (uint16_t i = 0; i < info->itemCount && rc == CV_SUCCESS; ++i) {
    cv_itemClear(value);
    rc = SELF_GETVALUE(area, info->items[i].source, value);
    if (rc == CV_SUCCESS) rc = SELF_PUTVALUE(target, info->items[i].target, value);
  }
  cv_itemRelease(value);
  // The deletion mark travels to targets that keep one (tables, not text files).
  if (rc == CV_SUCCESS && deleted && target->methods->deleteRec != cv_waMethods()->deleteRec)
    rc = SELF_DELETE(target);
  return rc;
}

CvErrCode cv_waTrans(CvArea* area, CvTransInfo* info) {
  struct Cargo {
    CvTransInfo* info;
    CvErrCode rc;
  } cargo{info, CV_SUCCESS};
  const CvErrCode rc = cv_waWalkScope(
      area, &info->scope,
      [](CvArea* a, void* p) {
        auto* c = static_cast<Cargo*>(p);
        c->rc = SELF_TRANSREC(a, c->info);
        return c->rc == CV_SUCCESS;
      },
      &cargo);
  return rc != CV_SUCCESS ? rc : cargo.rc;
}
