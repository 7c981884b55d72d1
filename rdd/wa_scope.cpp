// Scopes of the generic work area: walking the records of a scope (dbEval, transfer,
// sort), the filter, and the locate scope kept for CONTINUE.
#include "macro/macro.h"
#include "rdd/workarea.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace {

bool present(const CvItem* item) { return item && !CV_IS_NIL(item); }

// Copy of an item owned by the area (none for an absent one).
CvItem* keep(const CvItem* item) { return present(item) ? cv_itemNew(item) : nullptr; }

// Takes the pointer by reference and nulls it, so a second clear of the same slot finds nothing to
// release.
void drop(CvItem*& item) {
  if (item) cv_itemRelease(item);
  item = nullptr;
}

}  // namespace

// A record id takes precedence over next and rest: that one record is visited at most once.
// Otherwise the walk runs forward to EOF, to a failing while condition, to the end of the next
// count, to a pending request, or until visit answers false. A refused visit still gives success
// here, so a caller that needs its reason keeps it in cargo, as cv_waTrans does.
CvErrCode cv_waWalkScope(CvArea* area, const CvEvalInfo* scope, bool (*visit)(CvArea*, void*), void* cargo) {
  const CvItem* forBlock = present(scope->forBlock) ? scope->forBlock : nullptr;
  const CvItem* whileBlock = present(scope->whileBlock) ? scope->whileBlock : nullptr;
  if (present(scope->recordId)) {
    if (SELF_GOTOID(area, scope->recordId) != CV_SUCCESS) return CV_FAILURE;
    if (area->eof) return CV_SUCCESS;
    if (forBlock && !cv_waEvalTrue(area, forBlock)) return CV_SUCCESS;
    if (whileBlock && !cv_waEvalTrue(area, whileBlock)) return CV_SUCCESS;
    if (cv_vmRequestQuery() == 0) visit(area, cargo);
    return CV_SUCCESS;
  }
  const bool hasNext = scope->next && CV_IS_NUMERIC(scope->next);
  long next = hasNext ? cv_itemGetNL(scope->next) : 0;
  const bool rest = scope->rest && CV_IS_LOGICAL(scope->rest) && cv_itemGetL(scope->rest);
  // A while, next or rest scope starts at the current record; a for condition alone, or no
  // condition, covers the area from the top.
  if (!whileBlock && !rest && !hasNext) {
    if (SELF_GOTOP(area) != CV_SUCCESS) return CV_FAILURE;
  }
  while (!area->eof) {
    // Next counts records examined, not records that pass the for condition. From record 5 with
    // next 3, records 5, 6 and 7 are tested and the area is left on 8.
    if (hasNext && next-- <= 0) break;
    if (whileBlock && !cv_waEvalTrue(area, whileBlock)) break;
    if (cv_vmRequestQuery() != 0) break;
    if (!forBlock || cv_waEvalTrue(area, forBlock)) {
      // The for block may itself have raised a request, so it is tested again before the visit.
      if (cv_vmRequestQuery() != 0) break;
      if (!visit(area, cargo)) break;
      if (cv_vmRequestQuery() != 0) break;
    }
    if (SELF_SKIP(area, 1) != CV_SUCCESS) return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode cv_waDbEval(CvArea* area, const CvEvalInfo* info) {
  return cv_waWalkScope(
      area, info,
      [](CvArea* a, void* cargo) {
        // The block's value and failure are both ignored; a request raised by it ends the walk in
        // cv_waWalkScope.
        SELF_EVALBLOCK(a, static_cast<const CvItem*>(cargo));
        return true;
      },
      const_cast<CvItem*>(info->block));
}

CvErrCode cv_waClearFilter(CvArea* area) {
  drop(area->filterBlock);
  drop(area->filterText);
  return CV_SUCCESS;
}

CvErrCode cv_waFilterText(CvArea* area, CvItem* out) {
  if (area->filterText)
    cv_itemCopy(out, area->filterText);
  else
    cv_itemPutC(out, "");
  return CV_SUCCESS;
}

CvErrCode cv_waSetFilter(CvArea* area, const CvFilterInfo* info) {
  // Called through the method table, so a driver's own clearFilter runs before the new items are
  // stored.
  SELF_CLEARFILTER(area);
  area->filterBlock = keep(info->block);
  area->filterText = keep(info->text);
  return CV_SUCCESS;
}

CvErrCode cv_waClearLocate(CvArea* area) {
  for (CvItem*& item : area->locate) drop(item);
  return CV_SUCCESS;
}

CvErrCode cv_waSetLocate(CvArea* area, const CvScopeInfo* info) {
  SELF_CLEARLOCATE(area);
  area->locate[CV_LOCATE_FOR] = keep(info->forBlock);
  area->locate[CV_LOCATE_FORTEXT] = keep(info->forText);
  area->locate[CV_LOCATE_WHILE] = keep(info->whileBlock);
  area->locate[CV_LOCATE_WHILETEXT] = keep(info->whileText);
  area->locate[CV_LOCATE_NEXT] = keep(info->next);
  area->locate[CV_LOCATE_RECORD] = keep(info->recordId);
  area->locate[CV_LOCATE_REST] = keep(info->rest);
  return CV_SUCCESS;
}
