// Database functions over scopes of records: DBEVAL, LOCATE and CONTINUE, filters and
// relations.
#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "rdd/workarea.h"
#include "vm/extend.h"
#include "vm/vm.h"

namespace {

// A present argument must be of its kind.
bool kindOk(int n, uint16_t mask) {
  // An argument left out or NIL passes, so the caller must test separately for those it requires.
  // Numbers also get the CV_IS_NUMERIC test, which lets a numeric item pass even if its type bits
  // miss the mask.
  CvItem* p = cv_dbcmdParam(n);
  return !p || (p->type & mask) != 0 || (mask == ITEM_NUMERIC && CV_IS_NUMERIC(p));
}

// The locate condition for the current record: a block is evaluated, anything else is
// taken as a logical value.
bool holds(CvArea* area, const CvItem* condition) {
  // No condition at all counts as true; an item that is neither block nor logical counts as false.
  if (!condition) return true;
  if (CV_IS_BLOCK(condition)) return cv_waEvalTrue(area, condition);
  return CV_IS_LOGICAL(condition) && cv_itemGetL(condition);
}

// Steps forward from the current record until the for condition holds (true), the
// while condition fails, the count is used or the end comes (false).
bool search(CvArea* area, const CvItem* forCond, const CvItem* whileBlock, bool counted, long count) {
  // A pending request of the virtual machine, such as one raised inside a condition block, ends
  // the search as well as the end of the table.
  while (!area->eof && cv_vmRequestQuery() == 0) {
    // The count is used up by records tested, not by matches. With 2, two records are tested, and
    // the third pass sees 0 and stops, standing on the record after them. Zero or less tests
    // nothing.
    if (counted && count-- <= 0) return false;
    if (whileBlock && !holds(area, whileBlock)) return false;
    if (holds(area, forCond)) return true;
    // The skip comes only after a failed test, so a match stays the current record; that is why
    // DBCONTINUE has to skip before it searches on.
    if (SELF_SKIP(area, 1) != CV_SUCCESS) return false;
  }
  return false;
}

}  // namespace

CV_FUNC(DBEVAL) {
  CvArea* area = cv_dbcmdArea("DBEVAL");
  if (!area) return;
  CvItem* block = cv_param(1, ITEM_BLOCK);
  // The block is required; the other five may be left out or NIL but must otherwise have the right
  // type.
  if (!block || !kindOk(2, ITEM_BLOCK) || !kindOk(3, ITEM_BLOCK) || !kindOk(4, ITEM_NUMERIC) ||
      !kindOk(5, ITEM_NUMERIC) || !kindOk(6, ITEM_LOGICAL)) {
    cv_dbcmdArgError(2019, "DBEVAL");
    return;
  }
  // Arguments not given travel as null, and the walk over the records is left to the area's own
  // method.
  CvEvalInfo info{block, cv_dbcmdParam(2), cv_dbcmdParam(3), cv_dbcmdParam(4), cv_dbcmdParam(5), cv_dbcmdParam(6)};
  SELF_DBEVAL(area, &info);
}

CV_FUNC(__DBLOCATE) {
  CvArea* area = cv_dbcmdArea("__DBLOCATE", 35);
  if (!area) return;
  // Takes the place of a missing for condition, so that every record in scope matches. It is
  // released at the very end because the search still reads it through forCond.
  CvItem* truth = cv_itemPutL(nullptr, true);
  const CvItem* forCond = cv_dbcmdParam(1) ? cv_dbcmdParam(1) : truth;
  CvItem* whileBlock = cv_param(2, ITEM_BLOCK);
  CvItem* next = cv_param(3, ITEM_NUMERIC);
  CvItem* record = cv_dbcmdParam(4);
  CvItem* rest = cv_param(5, ITEM_LOGICAL);
  CvScopeInfo scope{forCond, nullptr, whileBlock, nullptr, next, record, rest};
  // Stored before the search so that a later DBCONTINUE can go on with the same conditions.
  SELF_SETLOCATE(area, &scope);
  // Reset first, so condition blocks that run during the search see "not found".
  area->found = false;
  bool found = false;
  // The scopes exclude each other in this order: a single record, a count, the rest from the
  // current position, and finally the whole table from the top.
  if (record) {
    if (SELF_GOTOID(area, record) == CV_SUCCESS && !area->eof)
      found = (!whileBlock || holds(area, whileBlock)) && holds(area, forCond);
  } else if (next) {
    found = search(area, forCond, whileBlock, true, cv_itemGetNL(next));
  } else if ((rest && cv_itemGetL(rest)) || whileBlock) {
    // A while condition reads from where the area stands, as REST does.
    found = search(area, forCond, whileBlock, false, 0);
  } else if (SELF_GOTOP(area) == CV_SUCCESS) {
    // This branch is reached only without a while condition, so null is passed for it.
    found = search(area, forCond, nullptr, false, 0);
  }
  area->found = found;
  cv_itemRelease(truth);
}

CV_FUNC(DBCONTINUE) {
  CvArea* area = cv_dbcmdArea("DBCONTINUE");
  // Without a stored for condition there was no locate to go on with, and the found flag stays as
  // it was.
  if (!area || !area->locate[CV_LOCATE_FOR]) return;
  area->found = false;
  // Leaves the last match first; otherwise the search would find the same record again.
  if (SELF_SKIP(area, 1) != CV_SUCCESS) return;
  // The stored while condition still limits the search, but a count given to the locate does not.
  area->found = search(area, area->locate[CV_LOCATE_FOR], area->locate[CV_LOCATE_WHILE], false, 0);
}

CV_FUNC(DBSETFILTER) {
  CvArea* area = cv_dbcmdArea("DBSETFILTER");
  if (!area) return;
  CvItem* block = cv_param(1, ITEM_BLOCK);
  // Without a block nothing changes, and a filter already set stays in force.
  if (!block) return;
  CvItem* empty = cv_itemPutC(nullptr, "");
  CvItem* text = cv_param(2, ITEM_STRING);
  // The text goes along so that DBFILTER can show it; an empty item fills in when none was given,
  // so the method does not get a null.
  CvFilterInfo info{block, text ? text : empty};
  SELF_SETFILTER(area, &info);
  cv_itemRelease(empty);
}

CV_FUNC(DBCLEARFILTER) {
  if (CvArea* area = cv_dbcmdArea("DBCLEARFILTER")) SELF_CLEARFILTER(area);
}

// DBFILTER(): the current area's filter text ("" without a filter or an area).
CV_FUNC(DBFILTER) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  CvItem* out = cv_itemNew(nullptr);
  if (area)
    SELF_FILTERTEXT(area, out);
  else
    cv_itemPutC(out, "");
  // The value is handed over as the function's result before the local item is released.
  cv_itemReturn(out);
  cv_itemRelease(out);
}

CV_FUNC(DBSETRELATION) {
  CvArea* area = cv_dbcmdArea("DBSETRELATION");
  if (!area) return;
  CvItem* which = cv_param(1, ITEM_ANY);
  // The target must be a number or an alias, and the relation expression in argument 2 must have
  // been passed.
  if (cv_pcount() < 2 || !which || !(CV_IS_NUMERIC(which) || CV_IS_STRING(which)) || !kindOk(4, ITEM_LOGICAL)) {
    cv_dbcmdArgError(1006, "DBSETRELATION");
    return;
  }
  CvArea* child = nullptr;
  if (CV_IS_NUMERIC(which)) {
    child = cv_rddAreaByNumber(static_cast<int>(cv_itemGetNL(which)));
  } else {
    CvDynSymbol* symbol = cv_dynsymFind(cv_itemGetCPtr(which));
    // A symbol can exist without an open area; it then counts as an unknown alias, just like a
    // name not found.
    if (symbol && symbol->area) child = cv_rddAreaByNumber(symbol->area);
  }
  if (!child) {
    cv_errorBase(CV_EG_NOALIAS, 1002, nullptr, "DBSETRELATION", 0);
    return;
  }
  // A relation back into one of its parents would make every move follow itself.
  bool cycle = child == area;
  struct Walk {
    // Follows the relations depth first and tells whether to can be reached from from. If A
    // already relates to B, setting B to A asks whether A reaches B, finds it at the first
    // relation and refuses. A chain deeper than 255 also counts as reached, so the recursion has
    // an end.
    static bool reaches(CvArea* from, CvArea* to, int depth) {
      if (depth > 255) return true;
      for (CvRelInfo* r = from->relations; r; r = r->next)
        if (r->child == to || reaches(r->child, to, depth + 1)) return true;
      return false;
    }
  };
  if (!cycle) cycle = Walk::reaches(child, area, 0);
  if (cycle) {
    cv_dbcmdArgError(1006, "DBSETRELATION");
    return;
  }
  CvItem* empty = cv_itemPutC(nullptr, "");
  CvItem* text = cv_param(3, ITEM_STRING);
  // The area is the parent and child the area that follows it; both are known to exist by now.
  CvRelInfo info{cv_param(2, ITEM_ANY), text ? text : empty, area, child, nullptr};
  SELF_SETREL(area, &info);
  cv_itemRelease(empty);
}

CV_FUNC(DBCLEARRELATION) {
  if (CvArea* area = cv_dbcmdArea("DBCLEARRELATION")) SELF_CLEARREL(area);
}

CV_FUNC(DBRELATION) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  CvItem* out = cv_itemNew(nullptr);
  // Without a numeric argument relation number 0 is asked for.
  if (area)
    SELF_RELTEXT(area, static_cast<uint16_t>(cv_param(1, ITEM_NUMERIC) ? cv_parni(1) : 0), out);
  else
    cv_itemPutC(out, "");
  cv_itemReturn(out);
  cv_itemRelease(out);
}

CV_FUNC(DBRSELECT) {
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  // Stays 0 as the result when there is no current area.
  uint16_t number = 0;
  if (area) SELF_RELAREA(area, static_cast<uint16_t>(cv_param(1, ITEM_NUMERIC) ? cv_parni(1) : 0), &number);
  cv_retni(number);
}
