// The order list of a DBFNTX area: opening NTX files as orders, creating and rebuilding
// them from the table, the controlling order, and what an order tells about itself.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "rdd/ntx.h"
#include "rdd/ntx_build.h"
#include "runtime/fs.h"
#include "vm/vmerror.h"

namespace {

constexpr char kExtension[] = ".ntx";

// ---- names ----

// Whether the file name has an extension (a dot after the last folder separator).
bool hasExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string withExtension(std::string name) {
  if (!hasExtension(name)) name += kExtension;
  return name;
}

// Where an order file is: with the index extension when it has none; a name without a
// folder is looked for in the default folder and the search path when it is not in
// the current one (existing), or goes to the default folder (new), as table names do.
std::string placed(const std::string& name, bool existing) {
  char out[CV_PATH_MAX + 1];
  const std::string file = withExtension(name);
  // A name too long, or holding a zero byte (refused when opened), stays as it is.
  if (file.size() > CV_PATH_MAX || file.find('\0') != std::string::npos) return file;
  cv_dbcmdTableName(nullptr, file.c_str(), existing, out);
  return out[0] ? std::string(out) : file;
}

// The upper-cased base name: the tag name of the file's order.
char* tagOf(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos) base.resize(dot);
  for (char& ch : base)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return cv_xstrdup(base.data(), base.size());
}

std::string textOf(const CvItem* item) {
  if (!item || !CV_IS_STRING(item)) return {};
  std::string s(cv_itemGetCPtr(item), cv_itemGetCLen(item));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t first = 0;
  while (first < s.size() && (s[first] == ' ' || s[first] == '\t')) ++first;
  return s.substr(first);
}

// ---- order records ----

CvNtxOrder* newOrder(const std::string& fileName, CvDbFile* file) {
  auto* o = static_cast<CvNtxOrder*>(cv_xgrabZero(sizeof(CvNtxOrder)));
  o->fileName = cv_xstrdup(fileName.data(), fileName.size());
  o->tagName = tagOf(fileName);
  o->file = file;
  o->tree = new (cv_xgrab(sizeof(ntx::Tree))) ntx::Tree();
  o->cursor = new (cv_xgrab(sizeof(ntx::Cursor))) ntx::Cursor();
  return o;
}

void freeOrder(CvNtxOrder* o) {
  o->tree->~Tree();
  cv_xfree(o->tree);
  o->cursor->~Cursor();
  cv_xfree(o->cursor);
  if (o->file) cv_dbClose(o->file);
  for (CvItem* item : {o->keyText, o->forText, o->keyBlock, o->forBlock})
    if (item) cv_itemRelease(item);
  cv_xfree(o->fileName);
  cv_xfree(o->tagName);
  cv_xfree(o);
}

void appendOrder(CvNtxArea* a, CvNtxOrder* o) {
  CvNtxOrder** tail = &a->orders;
  while (*tail) tail = &(*tail)->next;
  *tail = o;
  o->number = ++a->orderCount;
  if (!a->focus) a->focus = o;
}

// Compiles an expression text into a block (through the area's compile method).
CvItem* compileBlock(CvArea* area, const char* text) {
  if (SELF_COMPILE(area, text) != CV_SUCCESS) return nullptr;
  return cv_itemNew(area->result);
}

char letterOf(const CvItem* v) {
  if (CV_IS_STRING(v)) return 'C';
  if (CV_IS_NUMERIC(v)) return 'N';
  if (CV_IS_DATE(v)) return 'D';
  if (CV_IS_LOGICAL(v)) return 'L';
  return 0;
}

// Opens the order file as the table is opened (shared, read-only), retrying while the
// error handler asks for it.
CvDbFile* openFile(CvNtxArea* a, const std::string& name) {
  unsigned flags = (a->dbf.shared || !a->dbf.readOnly) ? CV_DB_WRITE : CV_DB_READ;
  if (a->dbf.shared) flags |= CV_DB_SHARED;
  for (;;) {
    CvDbFile* file = nullptr;
    // A name holding a zero byte (the text of a string) would open another file.
    const int e = name.find('\0') != std::string::npos ? EINVAL : cv_dbOpen(name.c_str(), flags, &file);
    if (e == 0) return file;
    const uint16_t action = cv_waError(&a->dbf.area, CV_EG_OPEN, 1003, name.c_str(), static_cast<uint16_t>(e),
                                       CV_EF_CANRETRY | CV_EF_CANDEFAULT);
    if (action != CV_ERR_RETRY) return nullptr;
  }
}

// The order's index lock around reading its header, on a shared table.
void lockForHeader(CvNtxArea* a, CvDbFile* file) {
  if (a->dbf.shared) cv_ntxWaitIndexLock(file);
}

void unlockForHeader(CvNtxArea* a, CvDbFile* file) {
  if (a->dbf.shared) cv_dbLock(file, CV_NTX_LOCK_START, CV_NTX_LOCK_LENGTH, false);
}

// Reads the order file's header and makes the order ready: the expressions compiled,
// the key type learnt from the key on the current record. A file whose header cannot
// be used is reported as corrupt; one left in the middle of a change is reported too,
// and kept as an order that only a rebuild makes usable again.
CvErrCode loadOrder(CvNtxArea* a, CvNtxOrder* o) {
  CvArea* area = &a->dbf.area;
  for (;;) {
    lockForHeader(a, o->file);
    const ntx::Status s = o->tree->open(o->file);
    unlockForHeader(a, o->file);
    if (s == ntx::Status::Ok && !o->tree->pending()) break;
    const uint16_t gen = s == ntx::Status::Read ? CV_EG_READ : CV_EG_CORRUPTION;
    const uint16_t sub = s == ntx::Status::Read ? 1010 : 1012;
    const uint16_t action = cv_waError(area, gen, sub, o->fileName, static_cast<uint16_t>(o->tree->lastErrno()),
                                       CV_EF_CANRETRY | CV_EF_CANDEFAULT);
    if (action == CV_ERR_RETRY) continue;
    if (s != ntx::Status::Ok) return CV_FAILURE;
    o->broken = true;  // pending: kept for a rebuild
    break;
  }
  const ntx::Header& h = o->tree->header();
  o->keyText = cv_itemPutC(nullptr, h.expr);
  o->forText = cv_itemPutC(nullptr, h.forExpr);
  o->keyBlock = compileBlock(area, h.expr);
  if (h.forExpr[0]) o->forBlock = compileBlock(area, h.forExpr);
  if (!o->keyBlock || (h.forExpr[0] && !o->forBlock)) {
    cv_waError(area, CV_EG_CORRUPTION, 1012, o->fileName, 0, 0);
    return CV_FAILURE;
  }
  const CvItem* v = cv_ntxEvalBlock(a, o->keyBlock);
  if (!v) return CV_FAILURE;
  o->keyType = letterOf(v);
  return CV_SUCCESS;
}

// Every record's key (when its FOR condition holds), read in large pieces, each record
// made current while its key is computed. CV_FAILURE after the error.
CvErrCode gatherKeys(CvNtxArea* a, CvNtxOrder* o, ntx::KeyCollector* keys) {
  CvDbfArea* d = &a->dbf;
  const uint32_t count = cv_dbfRecCount(d);
  const uint32_t piece = d->recordLength >= 65536 ? 1 : 65536 / d->recordLength;
  std::vector<uint8_t, CvXAllocator<uint8_t>> buffer(size_t{piece} * d->recordLength);
  keys->reserve(count);
  uint8_t key[ntx::kMaxKeyLength];
  for (uint32_t first = 1; first <= count; first += piece) {
    const uint32_t n = count - first + 1 < piece ? count - first + 1 : piece;
    if (const int e = cv_dbfReadRecords(d, first, n, buffer.data())) {
      cv_waError(&d->area, CV_EG_READ, 1010, d->tableName, static_cast<uint16_t>(e == EIO ? 0 : e), 0);
      return CV_FAILURE;
    }
    for (uint32_t i = 0; i < n; ++i) {
      cv_dbfSetCurrent(d, first + i, buffer.data() + size_t{i} * d->recordLength);
      bool pass = true;
      if (!cv_ntxEvalFor(a, o, &pass)) return CV_FAILURE;
      if (!pass) continue;
      if (cv_ntxEvalKey(a, o, key) != CvKeyResult::Ok) return CV_FAILURE;
      keys->add(key, first + i);
    }
  }
  return CV_SUCCESS;
}

// Builds the order again from the table (its file cut after the header).
CvErrCode rebuild(CvNtxArea* a, CvNtxOrder* o) {
  const ntx::Header& h = o->tree->header();
  ntx::KeyCollector keys(h.keyLength, h.descending, h.unique);
  if (gatherKeys(a, o, &keys) != CV_SUCCESS) return CV_FAILURE;
  if (const ntx::Status s = o->tree->rebuild(keys, true); s != ntx::Status::Ok) {
    cv_ntxTreeError(a, o, s);
    return CV_FAILURE;
  }
  o->broken = false;
  return CV_SUCCESS;
}

}  // namespace

CvErrCode cv_ntxOrderListAdd(CvArea* area, CvOrderInfo* info) {
  CvNtxArea* a = cv_ntx(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  const std::string name = placed(textOf(info ? info->bag : nullptr), true);
  CvDbFile* file = openFile(a, name);
  if (!file) return CV_FAILURE;
  CvNtxOrder* o = newOrder(name, file);
  if (loadOrder(a, o) != CV_SUCCESS) {
    freeOrder(o);
    return CV_FAILURE;
  }
  appendOrder(a, o);
  return CV_SUCCESS;
}

CvErrCode cv_ntxOrderListClear(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  if (!a->orders) return CV_SUCCESS;
  CvErrCode result = cv_ntxCommitOrders(a, true);
  if (a->indexesLocked) {
    for (CvNtxOrder* o = a->orders; o; o = o->next)
      cv_dbLock(o->file, CV_NTX_LOCK_START, CV_NTX_LOCK_LENGTH, false);
    a->indexesLocked = false;
  }
  for (CvNtxOrder* o = a->orders; o;) {
    CvNtxOrder* next = o->next;
    freeOrder(o);
    o = next;
  }
  a->orders = a->focus = nullptr;
  a->orderCount = 0;
  return result;
}

CvErrCode cv_ntxOrderListFocus(CvArea* area, CvOrderInfo* info) {
  CvNtxArea* a = cv_ntx(area);
  if (info->result) cv_itemPutC(info->result, a->focus ? a->focus->tagName : "");
  const CvItem* which = info->order;
  if (!which || CV_IS_NIL(which)) return CV_SUCCESS;
  if (CV_IS_NUMERIC(which) && cv_itemGetNL(which) == 0) {
    a->focus = nullptr;
    return CV_SUCCESS;
  }
  if (CvNtxOrder* o = cv_ntxFindOrder(a, which)) a->focus = o;
  return CV_SUCCESS;
}

CvErrCode cv_ntxOrderListRebuild(CvArea* area) {
  CvNtxArea* a = cv_ntx(area);
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  if (cv_dbfWritePending(&a->dbf) != CV_SUCCESS) return CV_FAILURE;
  CvErrCode result = CV_SUCCESS;
  for (CvNtxOrder* o = a->orders; o; o = o->next) {
    // A broken order is rebuilt too: that is what mends it.
    o->broken = false;
    if (cv_ntxLockOrder(a, o, false) != CV_SUCCESS) {
      result = CV_FAILURE;
      continue;
    }
    if (rebuild(a, o) != CV_SUCCESS) result = CV_FAILURE;
    if (cv_ntxUnlockOrder(a, o) != CV_SUCCESS) result = CV_FAILURE;
  }
  cv_ntxForgetPositions(a);
  if (SELF_GOTOP(area) != CV_SUCCESS) result = CV_FAILURE;
  return result;
}

namespace {
CvErrCode createOrder(CvArea* area, CvOrderCreateInfo* info);
}

// The order condition belongs to this creation, whether it succeeds or not: a later
// creation without one must not inherit it.
CvErrCode cv_ntxOrderCreate(CvArea* area, CvOrderCreateInfo* info) {
  const CvErrCode result = createOrder(area, info);
  if (area->orderCondition) SELF_ORDSETCOND(area, nullptr);
  return result;
}

namespace {

CvErrCode createOrder(CvArea* area, CvOrderCreateInfo* info) {
  CvNtxArea* a = cv_ntx(area);
  if (cv_ntxOrderListClear(area) != CV_SUCCESS) return CV_FAILURE;
  if (SELF_GOCOLD(area) != CV_SUCCESS) return CV_FAILURE;
  const std::string keyText = textOf(info->keyText);
  const CvOrderCondInfo* cond = area->orderCondition;
  const std::string forText = cond ? textOf(cond->forText) : std::string();
  if (keyText.empty() || keyText.size() >= ntx::kExprSize || forText.size() >= ntx::kExprSize) {
    cv_waError(area, CV_EG_LIMIT, 1026, nullptr, 0, 0);
    return CV_FAILURE;
  }

  // The order's file name: as given, or the table's with the index extension.
  std::string name = textOf(info->bag);
  if (name.empty()) {
    name = a->dbf.tableName ? a->dbf.tableName : "";
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    name = withExtension(name);
  } else {
    name = placed(name, false);
  }

  CvNtxOrder* o = newOrder(name, nullptr);
  struct Cleanup {
    CvNtxOrder*& order;
    ~Cleanup() {
      if (order) freeOrder(order);
    }
  } cleanup{o};
  o->keyText = cv_itemPutC(nullptr, keyText.c_str());
  o->forText = cv_itemPutC(nullptr, forText.c_str());
  o->keyBlock = info->keyBlock && CV_IS_BLOCK(info->keyBlock) ? cv_itemNew(info->keyBlock)
                                                               : compileBlock(area, keyText.c_str());
  if (cond && cond->forBlock && CV_IS_BLOCK(cond->forBlock)) {
    o->forBlock = cv_itemNew(cond->forBlock);
  } else if (!forText.empty()) {
    o->forBlock = compileBlock(area, forText.c_str());
  }
  if (!o->keyBlock || (!forText.empty() && !o->forBlock)) {
    cv_waError(area, CV_EG_SYNTAX, 0, nullptr, 0, 0);
    return CV_FAILURE;
  }

  // The key's type and size, from its value on the empty record past the end.
  if (SELF_GOTO(area, 0) != CV_SUCCESS) return CV_FAILURE;
  const CvItem* v = cv_ntxEvalBlock(a, o->keyBlock);
  if (!v) return CV_FAILURE;
  uint32_t length = 0, decimals = 0;
  o->keyType = letterOf(v);
  switch (o->keyType) {
    case 'C': length = cv_itemGetCLen(v) > ntx::kMaxKeyLength ? ntx::kMaxKeyLength : cv_itemGetCLen(v); break;
    case 'N': {
      int w = 0, d = 0;
      cv_itemGetNLen(v, &w, &d);
      length = static_cast<uint32_t>(w + (d > 0 ? d + 1 : 0));
      decimals = static_cast<uint32_t>(d);
      if (length > ntx::kMaxKeyLength) length = ntx::kMaxKeyLength;
      break;
    }
    case 'D': length = 8; break;
    case 'L': length = 1; break;
    default:
      cv_waError(area, CV_EG_DATATYPE, 1020, nullptr, 0, 0);
      return CV_FAILURE;
  }
  if (length == 0) {
    cv_waError(area, CV_EG_DATAWIDTH, 1026, nullptr, 0, 0);
    return CV_FAILURE;
  }
  if (o->forBlock) {
    const CvItem* f = cv_ntxEvalBlock(a, o->forBlock);
    if (!f) return CV_FAILURE;
    if (!CV_IS_LOGICAL(f)) {
      cv_waError(area, CV_EG_DATATYPE, 1020, nullptr, 0, 0);
      return CV_FAILURE;
    }
  }

  ntx::Header h;
  h.setKey(static_cast<uint16_t>(length), static_cast<uint16_t>(decimals));
  std::memcpy(h.expr, keyText.data(), keyText.size());
  std::memcpy(h.forExpr, forText.data(), forText.size());
  h.unique = info->unique;
  h.descending = cond && cond->descending;
  o->tree->header() = h;  // the geometry keys are encoded with

  // The file, created (retrying while asked), filled and written whole.
  for (;;) {
    const bool zeroByte = name.find('\0') != std::string::npos;  // it would create another file
    const int e = zeroByte ? EINVAL : cv_dbOpen(name.c_str(), CV_DB_CREATE | CV_DB_WRITE, &o->file);
    if (e == 0) break;
    const uint16_t action = cv_waError(area, CV_EG_CREATE, 1004, name.c_str(), static_cast<uint16_t>(e), CV_EF_CANRETRY);
    if (action != CV_ERR_RETRY) return CV_FAILURE;
  }
  ntx::KeyCollector keys(h.keyLength, h.descending, h.unique);
  const bool gathered = gatherKeys(a, o, &keys) == CV_SUCCESS;
  if (gathered) {
    if (const ntx::Status s = o->tree->create(o->file, h, keys, true); s != ntx::Status::Ok) {
      cv_ntxTreeError(a, o, s);
      cv_dbClose(o->file);
      o->file = nullptr;
      cv_dbRemove(name.c_str());
      return CV_FAILURE;
    }
  }
  cv_dbClose(o->file);
  o->file = nullptr;
  if (!gathered) {
    // A build that could not finish leaves no file that looks like an index.
    cv_dbRemove(name.c_str());
    return CV_FAILURE;
  }
  freeOrder(o);
  o = nullptr;

  // Open as every order is opened; it becomes the controlling order.
  CvOrderInfo add{};
  CvItem* bag = cv_itemPutC(nullptr, name.c_str());
  add.bag = bag;
  const CvErrCode opened = cv_ntxOrderListAdd(area, &add);
  cv_itemRelease(bag);
  if (opened != CV_SUCCESS) return CV_FAILURE;
  return SELF_GOTOP(area);
}

}  // namespace

CvErrCode cv_ntxOrderInfo(CvArea* area, uint16_t code, CvOrderInfo* info) {
  CvNtxArea* a = cv_ntx(area);
  CvItem* result = info ? info->result : nullptr;
  if (!result) return CV_SUCCESS;
  const CvNtxOrder* o = cv_ntxFindOrder(a, info->order);
  switch (code) {
    case 1: cv_itemPutC(result, o ? cv_itemGetCPtr(o->forText) : ""); break;
    case 2: cv_itemPutC(result, o ? cv_itemGetCPtr(o->keyText) : ""); break;
    case 5: cv_itemPutC(result, o ? o->tagName : ""); break;
    case 6: cv_itemPutNI(result, o ? o->number : 0); break;
    case 7: cv_itemPutC(result, o ? o->fileName : ""); break;
    case 8: cv_itemPutC(result, kExtension); break;
    case 9: cv_itemPutNI(result, a->focus ? a->focus->number : 0); break;
    default: break;
  }
  return CV_SUCCESS;
}
