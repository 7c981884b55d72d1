// Computing keys: the key expression and FOR condition of an order evaluated on the
// area's current record (the area made current while they run), and values encoded as
// keys of the order (rules in rdd/ntx_key.h).
#include <cstring>

#include "rdd/ntx.h"
#include "rdd/ntx_key.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

// Makes the area current for the evaluation of its expressions and the previous one
// current again afterwards (also when that one is an area outside the list).
class AreaScope {
 public:
  explicit AreaScope(CvArea* area) : area_(area) {
    if (cv_rddGetCurrentWorkAreaPointer() == area) return;
    number_ = cv_rddGetCurrentWorkAreaNumber();
    node_ = cv_rddCurrentNode();
    cv_rddSelectWorkAreaNumber(area->areaNumber);
    switched_ = true;
  }
  ~AreaScope() {
    if (!switched_) return;
    cv_rddSelectWorkAreaNumber(number_);
    cv_rddSetCurrentTemp(node_);
  }
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;

 private:
  CvArea* area_;
  int number_ = 0;
  CvAreaNode* node_ = nullptr;
  bool switched_ = false;
};

char typeLetter(const CvItem* v) {
  if (CV_IS_STRING(v)) return 'C';
  if (CV_IS_NUMERIC(v)) return 'N';
  if (CV_IS_DATE(v)) return 'D';
  if (CV_IS_LOGICAL(v)) return 'L';
  return 0;
}

}  // namespace

bool cv_ntxEncode(const CvNtxOrder* o, const CvItem* v, uint8_t* out, uint32_t* length) {
  const ntx::Header& h = o->tree->header();
  *length = h.keyLength;
  if (CV_IS_STRING(v)) {
    ntx::encodeCharacter(cv_itemGetCPtr(v), cv_itemGetCLen(v), out, h.keyLength);
  } else if (CV_IS_NUMERIC(v)) {
    if (CV_IS_DOUBLE(v)) {
      ntx::encodeNumber(cv_itemGetND(v), true, h.keyLength, h.keyDecimals, out);
    } else {
      ntx::encodeNumber(static_cast<double>(cv_itemGetNL(v)), false, h.keyLength, h.keyDecimals, out);
    }
  } else if (CV_IS_DATE(v)) {
    char text[9];
    cv_itemGetDS(v, text);
    ntx::encodeDate(text, out, h.keyLength);
  } else if (CV_IS_LOGICAL(v)) {
    ntx::encodeLogical(cv_itemGetL(v), out, h.keyLength);
  } else {
    return false;
  }
  return true;
}

const CvItem* cv_ntxEvalBlock(CvNtxArea* a, const CvItem* block) {
  AreaScope scope(&a->dbf.area);
  const CvItem* v = cv_vmEvalBlock(block);
  return cv_vmRequestQuery() ? nullptr : v;
}

CvKeyResult cv_ntxEvalKey(CvNtxArea* a, CvNtxOrder* o, uint8_t* out, bool quiet) {
  CvArea* area = &a->dbf.area;
  const CvItem* v = cv_ntxEvalBlock(a, o->keyBlock);
  if (!v) return CvKeyResult::Failed;
  const char type = typeLetter(v);
  uint32_t length = 0;
  if (!type || (o->keyType && type != o->keyType) || !cv_ntxEncode(o, v, out, &length)) {
    if (!quiet) cv_waError(area, CV_EG_DATATYPE, 1020, o->fileName, 0, 0);
    return CvKeyResult::WrongType;
  }
  if (!o->keyType) o->keyType = type;
  return CvKeyResult::Ok;
}

bool cv_ntxEvalFor(CvNtxArea* a, CvNtxOrder* o, bool* pass, bool quiet) {
  *pass = true;
  if (!o->forBlock) return true;
  CvArea* area = &a->dbf.area;
  const CvItem* v = cv_ntxEvalBlock(a, o->forBlock);
  if (!v) return false;
  if (!CV_IS_LOGICAL(v)) {
    if (!quiet) cv_waError(area, CV_EG_DATATYPE, 1020, o->fileName, 0, 0);
    return false;
  }
  *pass = cv_itemGetL(v);
  return true;
}
