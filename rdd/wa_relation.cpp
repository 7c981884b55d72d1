// Relations of the generic work area: a parent area keeps a list of relations to child
// areas; moving the parent makes each child follow by its key (lazily, see the DBF
// driver's childSync and forceRel).
#include "rdd/workarea.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace {

CvRelInfo* nth(CvArea* area, uint16_t n) {
  CvRelInfo* r = area->relations;
  for (uint16_t i = 1; r && i < n; ++i) r = r->next;
  return n >= 1 ? r : nullptr;
}

void freeRelation(CvRelInfo* r) {
  if (r->keyBlock) cv_itemRelease(r->keyBlock);
  if (r->keyText) cv_itemRelease(r->keyText);
  cv_xfree(r);
}

// Whether the child has a controlling order to seek in. A driver without orders keeps
// the generic orderInfo; one with orders answers code 6 with the controlling order's
// number (0 when none).
bool hasControllingOrder(CvArea* child) {
  if (child->methods->orderInfo == cv_waMethods()->orderInfo) return false;
  CvItem* result = cv_itemNew(nullptr);
  CvOrderInfo info{nullptr, nullptr, result};
  const bool ordered = SELF_ORDINFO(child, 6, &info) == CV_SUCCESS && CV_IS_NUMERIC(result) &&
                       cv_itemGetNL(result) > 0;
  cv_itemRelease(result);
  return ordered;
}

}  // namespace

CvErrCode cv_waSetRel(CvArea* area, const CvRelInfo* info) {
  auto* r = static_cast<CvRelInfo*>(cv_xgrabZero(sizeof(CvRelInfo)));
  r->keyBlock = info->keyBlock ? cv_itemNew(info->keyBlock) : nullptr;
  r->keyText = info->keyText ? cv_itemNew(info->keyText) : nullptr;
  r->parent = area;
  r->child = info->child;
  CvRelInfo** tail = &area->relations;
  while (*tail) tail = &(*tail)->next;
  *tail = r;
  return SELF_CHILDSTART(r->child, r);
}

CvErrCode cv_waClearRel(CvArea* area) {
  CvRelInfo* r = area->relations;
  area->relations = nullptr;
  while (r) {
    CvRelInfo* next = r->next;
    SELF_CHILDEND(r->child, r);
    freeRelation(r);
    r = next;
  }
  return CV_SUCCESS;
}

void cv_waDropRelationsInto(CvArea* child) {
  cv_rddEachArea(
      [](CvArea* parent, void* cargo) {
        CvArea* target = static_cast<CvArea*>(cargo);
        CvRelInfo** link = &parent->relations;
        while (*link) {
          CvRelInfo* r = *link;
          if (r->child == target) {
            *link = r->next;
            SELF_CHILDEND(target, r);
            freeRelation(r);
          } else {
            link = &r->next;
          }
        }
      },
      child);
  child->parentCount = 0;
}

CvErrCode cv_waRelArea(CvArea* area, uint16_t n, uint16_t* out) {
  CvRelInfo* r = nth(area, n);
  *out = r ? r->child->areaNumber : 0;
  return r ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode cv_waRelText(CvArea* area, uint16_t n, CvItem* out) {
  CvRelInfo* r = nth(area, n);
  if (r && r->keyText) {
    cv_itemCopy(out, r->keyText);
    return CV_SUCCESS;
  }
  cv_itemPutC(out, "");
  return r ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode cv_waRelEval(CvArea* area, CvRelInfo* relation) {
  CvArea* parent = relation->parent;
  const int current = cv_rddGetCurrentWorkAreaNumber();
  cv_rddSelectWorkAreaNumber(parent->areaNumber);
  CvItem* key = cv_itemNew(nullptr);
  CvErrCode rc = SELF_EVALBLOCK(parent, relation->keyBlock);
  if (rc == CV_SUCCESS) cv_itemCopy(key, parent->result);
  cv_rddSelectWorkAreaNumber(current);
  if (rc == CV_SUCCESS && cv_vmRequestQuery() == 0) {
    // A record number positions a child that has no order to seek in.
    if (CV_IS_NUMERIC(key) && !hasControllingOrder(area)) {
      const long n = cv_itemGetNL(key);
      rc = SELF_GOTO(area, n > 0 ? static_cast<uint32_t>(n) : 0);
    } else {
      rc = SELF_SEEK(area, false, key, false);
    }
  }
  cv_itemRelease(key);
  return rc;
}

CvErrCode cv_waSyncChildren(CvArea* area) {
  for (CvRelInfo* r = area->relations; r; r = r->next) {
    if (SELF_CHILDSYNC(r->child, r) != CV_SUCCESS) return CV_FAILURE;
  }
  return CV_SUCCESS;
}
