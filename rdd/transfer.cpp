// Table transfer: COPY TO (records of the current area into a new file of a driver) and
// APPEND FROM (records of a file appended to the current area), through an area of the
// other file's driver that no area number or alias reaches; and SORT TO.
#include <cctype>
#include <cstring>
#include <vector>

#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "rdd/textdrv.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/set.h"

namespace {

struct Request {
  const char* file;
  bool copy;              // true: COPY TO file; false: APPEND FROM file
  const CvItem* fields;   // array of names, or none: all fields
  CvEvalInfo scope;
  const char* driver;     // none: the default driver
  const char* delimiter;  // DELIM's delimiter, or none
};

bool listed(const CvItem* fields, const char* name) {
  const uint32_t n = fields ? cv_arrayLen(fields) : 0;
  if (n == 0) return true;
  for (uint32_t i = 1; i <= n; ++i) {
    const CvItem* item = cv_arrayGetItemPtr(fields, i);
    if (!item || !CV_IS_STRING(item)) continue;
    const char* text = cv_itemGetCPtr(item);
    size_t k = 0;
    while (text[k] && name[k] && std::toupper(static_cast<unsigned char>(text[k])) == name[k]) ++k;
    if (!name[k]) {
      while (text[k] == ' ') ++k;
      if (!text[k]) return true;
    }
  }
  return false;
}

// The structure array of the listed fields of an area.
CvItem* structureOf(CvArea* area, const CvItem* fields) {
  CvItem* result = cv_itemNew(nullptr);
  cv_arrayNew(result, 0);
  CvItem* element = cv_itemNew(nullptr);
  CvItem* value = cv_itemNew(nullptr);
  for (uint16_t i = 1; i <= area->fieldCount; ++i) {
    if (!listed(fields, area->fields[i - 1].name->symbol->name)) continue;
    cv_arrayNew(element, 4);
    for (uint16_t code = CV_DBS_NAME; code <= CV_DBS_DEC; ++code) {
      cv_itemClear(value);
      SELF_FIELDINFO(area, i, code, value);
      cv_arraySet(element, code, value);
    }
    cv_arrayAdd(result, element);
  }
  cv_itemRelease(element);
  cv_itemRelease(value);
  return result;
}

CvAreaNode* newTransferArea(CvRddNode* driver, uint16_t id, const Request& r) {
  CvAreaNode* node = cv_rddNewAreaNode(driver, id);
  if (r.delimiter) cv_textSetDelimiter(node->area, r.delimiter);
  return node;
}

void releaseNode(CvAreaNode* node) {
  SELF_RELEASE(node->area);
  cv_xfree(node);
}

// Opens the other side of the transfer; none after its error.
CvAreaNode* transferArea(const Request& r, CvArea* current) {
  char driverName[33];
  const char* given = r.driver && *r.driver ? r.driver : cv_rddDefaultDriver();
  size_t n = 0;
  for (; given[n] && n < 32; ++n) driverName[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(given[n])));
  driverName[n] = '\0';
  uint16_t id = 0;
  CvRddNode* driver = cv_rddFindNode(driverName, &id);
  if (!driver) {
    cv_errorDbcmd(CV_EG_ARG, 2019, nullptr, "DBAPP");
    return nullptr;
  }
  const bool shared = cv_set.value[SETV_OPENEXCLUSIVE].logical == 0;
  const bool text = driver->kind == 2;
  CvAreaNode* node = newTransferArea(driver, id, r);
  char name[CV_PATH_MAX + 1];
  cv_dbcmdTableName(node->area, r.file, !r.copy, name);
  CvOpenInfo info{0, name, "__TMPAREA", shared, false};
  CvItem* structure = structureOf(current, r.fields);
  bool ok = true;
  if (r.copy) {
    CvItem* nameItem = cv_itemPutC(nullptr, name);
    if (driver->methods.exists(driver, nameItem, nullptr) == CV_SUCCESS)
      ok = driver->methods.drop(driver, nameItem) == CV_SUCCESS;
    cv_itemRelease(nameItem);
    ok = ok && SELF_CREATEFIELDS(node->area, structure) == CV_SUCCESS && SELF_CREATE(node->area, &info) == CV_SUCCESS;
    if (ok && !text) {
      // A table is opened again as any table is; a text file stays open for writing.
      SELF_CLOSE(node->area);
      releaseNode(node);
      node = newTransferArea(driver, id, r);
      ok = SELF_OPEN(node->area, &info) == CV_SUCCESS;
    }
    if (!ok) {
      SELF_CLOSE(node->area);
      releaseNode(node);
      cv_errorDbcmd(CV_EG_ARG, 1015, nullptr, "DBAPP");
      node = nullptr;
    }
  } else {
    // A text file holds no structure: it is read with the fields of the current area.
    if (text) ok = SELF_CREATEFIELDS(node->area, structure) == CV_SUCCESS;
    ok = ok && SELF_OPEN(node->area, &info) == CV_SUCCESS;
    if (!ok) {
      SELF_CLOSE(node->area);
      releaseNode(node);
      cv_errorDbcmd(CV_EG_OPEN, 0, nullptr, "DBAPP");
      node = nullptr;
    }
  }
  cv_itemRelease(structure);
  return node;
}

void transfer(const Request& r) {
  CvArea* current = cv_rddGetCurrentWorkAreaPointer();
  if (!current) {
    cv_errorDbcmd(CV_EG_NOTABLE, 2001, nullptr, "DBAPP");
    return;
  }
  if (!r.file) {
    cv_errorDbcmd(CV_EG_ARG, 2019, nullptr, "DBAPP");
    return;
  }
  const int previous = cv_rddGetCurrentWorkAreaNumber();
  CvAreaNode* other = transferArea(r, current);
  if (!other) return;
  CvArea* source = r.copy ? current : other->area;
  CvArea* target = r.copy ? other->area : current;
  // Copies go by position (the target was made from the listed fields), appends by name.
  std::vector<CvTransItem, CvXAllocator<CvTransItem>> items;
  uint16_t position = 0;
  for (uint16_t i = 1; i <= source->fieldCount; ++i) {
    const char* name = source->fields[i - 1].name->symbol->name;
    if (!listed(r.fields, name)) continue;
    const uint16_t to = r.copy ? ++position : cv_rddFieldIndex(target, name);
    if (to) items.push_back({i, to});
  }
  const bool all = !r.fields || cv_arrayLen(r.fields) == 0;
  CvTransInfo info{target, items.data(), static_cast<uint16_t>(items.size()),
                   all && items.size() == source->fieldCount && target->fieldCount == source->fieldCount, r.scope};
  if (!r.copy) cv_rddSetCurrentTemp(other);
  SELF_TRANS(source, &info);
  SELF_GOCOLD(target);
  cv_rddSelectWorkAreaNumber(previous);
  cv_rddFreeAreaNode(other);
}

// The arguments shared by __DBCOPY and __DBAPP: (file, fields, for, while, next,
// record, rest, driver [, delimiter]).
void transferCall(bool copy) {
  if (!cv_param(1, ITEM_STRING) || !cv_itemGetCName(cv_param(1, ITEM_STRING))) return;
  Request r{};
  r.file = cv_parc(1);
  r.copy = copy;
  r.fields = cv_param(2, ITEM_ARRAY);
  r.scope = CvEvalInfo{nullptr, cv_param(3, ITEM_BLOCK), cv_param(4, ITEM_BLOCK), cv_param(5, ITEM_NUMERIC),
                       cv_param(6, ITEM_NUMERIC), cv_param(7, ITEM_LOGICAL)};
  r.driver = cv_param(8, ITEM_STRING) ? cv_parc(8) : nullptr;
  r.delimiter = cv_param(9, ITEM_STRING) ? cv_parc(9) : nullptr;
  transfer(r);
}

}  // namespace

CV_FUNC(__DBCOPY) { transferCall(true); }
CV_FUNC(__DBAPP) { transferCall(false); }

// __DBSORT(file, keys, for, while, next, record, rest, driver): the records of the scope
// into a new table, in the order of the keys: field names, each optionally followed by
// "/A" (ascending), "/D" (descending) or "/C" (ignoring case), which combine ("/DC").
CV_FUNC(__DBSORT) {
  CvArea* area = cv_dbcmdArea("__DBSORT");
  if (!area || !cv_param(1, ITEM_STRING) || !cv_itemGetCName(cv_param(1, ITEM_STRING))) return;
  CvItem* keyList = cv_param(2, ITEM_ARRAY);
  std::vector<CvSortKey, CvXAllocator<CvSortKey>> keys;
  for (uint32_t i = 1; keyList && i <= cv_arrayLen(keyList); ++i) {
    const CvItem* item = cv_arrayGetItemPtr(keyList, i);
    if (!item || !CV_IS_STRING(item)) continue;
    char name[64];
    const char* text = cv_itemGetCPtr(item);
    const char* slash = std::strchr(text, '/');
    size_t n = slash ? static_cast<size_t>(slash - text) : std::strlen(text);
    while (n && text[n - 1] == ' ') --n;
    if (n > 63) n = 63;
    std::memcpy(name, text, n);
    name[n] = '\0';
    uint16_t flags = 0;
    for (const char* p = slash; p && *p; ++p) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      if (c == 'D') flags |= 1;
      if (c == 'C') flags |= 2;
    }
    if (uint16_t field = cv_rddFieldIndex(area, name)) keys.push_back({field, flags});
  }
  // The target: a table of the same structure, made as COPY TO makes one.
  Request r{};
  r.file = cv_parc(1);
  r.copy = true;
  r.driver = cv_param(8, ITEM_STRING) ? cv_parc(8) : nullptr;
  const int previous = cv_rddGetCurrentWorkAreaNumber();
  CvAreaNode* target = transferArea(r, area);
  if (!target) return;
  CvSortInfo info{target->area, keys.data(), static_cast<uint16_t>(keys.size()),
                  CvEvalInfo{nullptr, cv_param(3, ITEM_BLOCK), cv_param(4, ITEM_BLOCK), cv_param(5, ITEM_NUMERIC),
                             cv_param(6, ITEM_NUMERIC), cv_param(7, ITEM_LOGICAL)}};
  SELF_SORT(area, &info);
  cv_rddSelectWorkAreaNumber(previous);
  cv_rddFreeAreaNode(target);
}
