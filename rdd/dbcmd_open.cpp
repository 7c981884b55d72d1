// Database functions that open, create, select and close work areas, and the helpers
// every database function shares.
#include <cctype>
#include <cstring>

#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/set.h"
#include "vm/vmerror.h"

// ---------------------------------------------------------------- helpers

CvArea* cv_dbcmdArea(const char* operation, uint16_t subCode) {
  // Without a current area the error is raised under the caller's name and null comes back, so a
  // caller has to test the result and leave before it touches the area.
  CvArea* area = cv_rddGetCurrentWorkAreaPointer();
  if (!area) cv_errorDbcmd(CV_EG_NOTABLE, subCode, nullptr, operation);
  return area;
}

// Raising the error does not end the caller: control can come back here, so the callers return by
// themselves right after.
void cv_dbcmdArgError(uint16_t subCode, const char* operation) {
  cv_errorDbcmd(CV_EG_ARG, subCode, nullptr, operation);
}

// An argument left out and one passed as NIL both come back as null, so callers need one test for
// "not given".
CvItem* cv_dbcmdParam(int n) {
  if (n > cv_pcount()) return nullptr;
  CvItem* p = cv_param(n, ITEM_ANY);
  return p && !CV_IS_NIL(p) ? p : nullptr;
}

// The name is upper-cased and cut to 32 characters before the lookup, so "dbf" finds "DBF". A
// missing, non-string or empty argument falls back to the default driver. The result can be null,
// and callers turn that into their own error.
CvRddNode* cv_dbcmdDriver(int param, uint16_t* id) {
  char name[33];
  const char* given = cv_param(param, ITEM_STRING) ? cv_parc(param) : nullptr;
  if (!given || !*given) given = cv_rddDefaultDriver();
  size_t n = 0;
  // The cast matters because toupper is undefined for negative char values; stopping at 32 leaves
  // the last byte of name for the terminator.
  for (; given[n] && n < 32; ++n) name[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(given[n])));
  name[n] = '\0';
  return cv_rddFindNode(name, id);
}

// Builds the full file name in out, which needs room for CV_PATH_MAX + 1 bytes. A missing
// extension comes from the area's driver; then a name without a folder is either searched for
// (find) or placed in the default folder (a file to be created).
void cv_dbcmdTableName(CvArea* area, const char* name, bool find, char* out) {
  CvFName* parts = cv_fsFNameSplit(name);
  CvItem* ext = cv_itemNew(nullptr);
  if (!parts->ext && area) {
    // Code 9 asks the driver for its table extension; the DBF driver answers ".dbf", so "cust"
    // becomes "cust.dbf". The split then borrows the text inside ext, so ext must live until the
    // merge is done.
    SELF_INFO(area, 9, ext);
    if (CV_IS_STRING(ext)) parts->ext = cv_itemGetCPtr(ext);
  }
  cv_fsFNameMerge(out, parts);
  cv_itemRelease(ext);
  // Taken before parts is freed, since the answer is needed afterwards.
  const bool bare = !parts->path;
  cv_xfree(parts);
  // A name that came with a folder is final, and an empty merge result is left empty.
  if (!bare || !out[0]) return;
  char found[CV_PATH_MAX + 1];
  // A file that exists under the plain name wins over the search path. When neither has it, out
  // keeps the plain name, and the open that follows fails on that name.
  if (find) {
    if (!cv_fsFile(out) && cv_spFile(out, found)) std::strcpy(out, found);
    return;
  }
  const char* folder = cv_set.value[SETV_DEFAULTDIR].text;
  if (folder && *folder) {
    CvFName* joined = cv_fsFNameSplit(out);
    joined->path = folder;
    cv_fsFNameMerge(found, joined);
    cv_xfree(joined);
    // An empty merge result is not copied, so out keeps the name without the folder.
    if (found[0]) std::strcpy(out, found);
  }
}

// Drops folder and extension and keeps at most 32 characters, so out needs 33 bytes. A path
// without a name part gives an empty string, which cv_dbcmdAliasValid then refuses.
void cv_dbcmdBaseName(const char* file, char* out) {
  CvFName* parts = cv_fsFNameSplit(file);
  const char* base = parts->name ? parts->name : "";
  size_t n = 0;
  for (; base[n] && n < 32; ++n) out[n] = base[n];
  out[n] = '\0';
  cv_xfree(parts);
}

// Refuses aliases that area selection would read as something else: a leading digit is a number in
// DBSELECTAREA, and the single letters A to K are areas 1 to 11 in SELECT. M is refused too, while
// L and N to Z pass. Whether the alias is already taken is tested later, when the area is opened
// or created.
bool cv_dbcmdAliasValid(const char* alias) {
  if (!alias[0]) return false;
  if (alias[0] >= '0' && alias[0] <= '9') return false;
  if (!alias[1]) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(alias[0])));
    if (c < 'N' && c != 'L') return false;
  }
  return true;
}

namespace {

// The alias argument (first 32 characters) or the file's base name.
void aliasOf(int param, const char* file, char* out) {
  const char* given = cv_param(param, ITEM_STRING) ? cv_parc(param) : nullptr;
  // An empty alias argument counts as not given.
  if (given && *given) {
    size_t n = 0;
    for (; given[n] && n < 32; ++n) out[n] = given[n];
    out[n] = '\0';
  } else {
    cv_dbcmdBaseName(file, out);
  }
}

// Opens name in a new area of the driver at the current number (linked first, so the
// area is current while it opens). False (and the area gone) when the open failed.
bool openArea(CvRddNode* driver, uint16_t id, const char* name, const char* alias, bool shared, bool readOnly,
              bool known) {
  CvAreaNode* node = cv_rddNewAreaNode(driver, id);
  cv_rddInsertAreaNode(node);
  CvArea* area = node->area;
  char file[CV_PATH_MAX + 1];
  // DBCREATE passes the name it has already completed; resolving it again could find a different
  // file on the search path.
  if (known)
    std::strcpy(file, name);
  else
    cv_dbcmdTableName(area, name, true, file);
  // The info points at local buffers, so an open method must copy what it keeps, as dbfOpen does
  // with the table name.
  CvOpenInfo info{area->areaNumber, file, alias, shared, readOnly};
  if (SELF_OPEN(area, &info) != CV_SUCCESS) {
    cv_rddCloseArea();
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- functions

CV_FUNC(DBUSEAREA) {
  // Cleared first, so that after the call the flag tells about this open alone; it is set again at
  // the end when openArea fails.
  cv_rddSetNetErr(false);
  const bool isNew = cv_param(1, ITEM_LOGICAL) && cv_parl(1);
  // The area is switched before the other arguments are checked, so an argument error finds the
  // old table closed already, or a free area selected.
  if (isNew)
    cv_rddSelectFirstAvailable();
  else
    cv_rddCloseArea();
  // A name holding a zero byte is no name (cv_itemGetCName).
  const char* file = cv_param(3, ITEM_STRING) ? cv_itemGetCName(cv_param(3, ITEM_STRING)) : nullptr;
  if (!file || !*file) {
    cv_dbcmdArgError(1005, "DBUSEAREA");
    return;
  }
  char alias[33];
  aliasOf(4, file, alias);
  if (!cv_dbcmdAliasValid(alias)) {
    cv_errorDbcmd(18, 1011, nullptr, "DBUSEAREA");
    return;
  }
  uint16_t id = 0;
  CvRddNode* driver = cv_dbcmdDriver(2, &id);
  if (!driver) {
    cv_dbcmdArgError(1015, "DBUSEAREA");
    return;
  }
  // Without the fifth argument the mode follows the exclusive setting: shared when that is off.
  const bool shared = cv_param(5, ITEM_LOGICAL) ? cv_parl(5) : cv_set.value[SETV_OPENEXCLUSIVE].logical == 0;
  const bool readOnly = cv_param(6, ITEM_LOGICAL) && cv_parl(6);
  if (!openArea(driver, id, file, alias, shared, readOnly, false)) cv_rddSetNetErr(true);
}

CV_FUNC(DBCREATE) {
  const char* file = cv_param(1, ITEM_STRING) ? cv_itemGetCName(cv_param(1, ITEM_STRING)) : nullptr;
  CvItem* structure = cv_param(2, ITEM_ARRAY);
  bool valid = file && *file && structure && cv_arrayLen(structure) > 0;
  // Array positions count from 1, and valid in the loop condition stops at the first bad element.
  // Each element must hold at least four entries: string, string, number, number.
  for (uint32_t i = 1; valid && i <= cv_arrayLen(structure); ++i) {
    const CvItem* e = cv_arrayGetItemPtr(structure, i);
    valid = e && CV_IS_ARRAY(e) && cv_arrayLen(e) >= 4 && CV_IS_STRING(cv_arrayGetItemPtr(e, 1)) &&
            CV_IS_STRING(cv_arrayGetItemPtr(e, 2)) && CV_IS_NUMERIC(cv_arrayGetItemPtr(e, 3)) &&
            CV_IS_NUMERIC(cv_arrayGetItemPtr(e, 4));
  }
  if (!valid) {
    cv_dbcmdArgError(1014, "DBCREATE");
    cv_retl(false);
    return;
  }
  // The fourth argument has three states: left out, the table is created in a free area, closed,
  // and the previous area selected again; true, it stays open in a new area; false, it replaces
  // the current one.
  const bool hasKeep = cv_param(4, ITEM_LOGICAL) != nullptr;
  const bool keep = hasKeep && cv_parl(4);  // true: a new area; false: the current one
  // Read before any area is selected or closed, because the end of the function returns to it.
  const int previous = cv_rddGetCurrentWorkAreaNumber();
  char alias[33];
  aliasOf(5, file, alias);
  uint16_t id = 0;
  CvRddNode* driver = cv_dbcmdDriver(3, &id);
  if (!cv_dbcmdAliasValid(alias)) {
    cv_errorDbcmd(18, 1011, nullptr, "DBCREATE");
    cv_retl(false);
    return;
  }
  if (!driver) {
    cv_dbcmdArgError(1015, "DBCREATE");
    cv_retl(false);
    return;
  }
  if (!hasKeep || keep)
    cv_rddSelectFirstAvailable();
  else
    cv_rddCloseArea();
  CvAreaNode* node = cv_rddNewAreaNode(driver, id);
  cv_rddInsertAreaNode(node);
  CvArea* area = node->area;
  char name[CV_PATH_MAX + 1];
  cv_dbcmdTableName(area, file, false, name);
  CvDynSymbol* symbol = cv_dynsymGet(alias);
  // A nonzero area on the symbol means that an open area already uses this alias.
  bool ok = symbol->area == 0;
  if (!ok) cv_errorDbcmd(18, 1011, nullptr, "DBCREATE");
  if (ok) {
    // The alias is claimed here because the driver's create method does not do it; dbfOpen, in
    // contrast, claims it itself.
    symbol->area = area->areaNumber;
    area->alias = symbol;
    CvOpenInfo info{area->areaNumber, name, alias, false, false};
    // The fields must come first: dbfCreate computes the record and header from the area's field
    // list, and a failure there skips the file creation.
    ok = SELF_CREATEFIELDS(area, structure) == CV_SUCCESS && SELF_CREATE(area, &info) == CV_SUCCESS;
    if (!ok) {
      cv_rddCloseArea();
      cv_dbcmdArgError(1015, "DBCREATE");
    }
  } else {
    cv_rddCloseArea();
  }
  bool opened = false;
  if (ok) {
    // The creating area has to go before the reopen, as openArea makes a new area that claims the
    // same alias, and dbfOpen refuses an alias still tied to an area.
    cv_rddCloseArea();
    if (hasKeep) {
      const bool shared = cv_set.value[SETV_OPENEXCLUSIVE].logical == 0;
      opened = openArea(driver, id, name, alias, shared, false, true);
      if (!opened) cv_rddSetNetErr(true);
    }
  }
  if (!hasKeep) cv_rddSelectWorkAreaNumber(previous);
  cv_retl(opened);
}

CV_FUNC(DBCLOSEAREA) { cv_rddCloseArea(); }

CV_FUNC(DBCLOSEALL) {
  // Remembered so that the caller stands on the same area number afterwards, now without a table.
  const int current = cv_rddGetCurrentWorkAreaNumber();
  cv_rddCloseAll();
  cv_rddSelectWorkAreaNumber(current);
}

// DBSELECTAREA(number or alias): makes that area current; 0 (or "0") the lowest free
// one; an unknown alias raises 15/1002. A text of digits is a number (SELECT 2).
CV_FUNC(DBSELECTAREA) {
  CvItem* p = cv_dbcmdParam(1);
  if (!p) return;
  // Stays -1 for an item that is neither number nor text, and then nothing is selected; a negative
  // number is ignored the same way.
  long n = -1;
  if (CV_IS_NUMERIC(p)) {
    n = cv_itemGetNL(p);
  } else if (CV_IS_STRING(p)) {
    const char* text = cv_itemGetCPtr(p);
    while (*text == ' ') ++text;
    if (*text >= '0' && *text <= '9') {
      n = 0;
      // Reading stops at the first non-digit, so "12abc" selects area 12. The bound on n ends the
      // loop before a long run of digits can overflow: the largest result is 999999.
      for (; *text >= '0' && *text <= '9' && n < 100000; ++text) n = n * 10 + (*text - '0');
    } else {
      cv_rddSelectWorkAreaAlias(cv_itemGetCPtr(p));
      return;
    }
  }
  if (n == 0)
    cv_rddSelectFirstAvailable();
  else if (n > 0)
    cv_rddSelectWorkAreaNumber(static_cast<int>(n));
}

CV_FUNC(USED) { cv_retl(cv_rddGetCurrentWorkAreaPointer() != nullptr); }

// Answers without changing the selection: no string argument gives the current area's number, an
// empty text 0, a single letter A to K its fixed number, and other text the area of that alias, or
// 0 if there is none.
CV_FUNC(SELECT) {
  CvItem* p = cv_param(1, ITEM_STRING);
  if (!p) {
    cv_retni(cv_rddGetCurrentWorkAreaNumber());
    return;
  }
  const char* text = cv_itemGetCPtr(p);
  if (!*text) {
    cv_retni(0);
    return;
  }
  if (!text[1]) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    // "C" or "c" gives 'C' - 'A' + 1 = 3. These letters cannot be aliases, so no lookup is skipped
    // by mistake.
    if (c >= 'A' && c <= 'K') {
      cv_retni(c - 'A' + 1);
      return;
    }
  }
  CvDynSymbol* symbol = cv_dynsymFind(text);
  cv_retni(symbol ? symbol->area : 0);
}

CV_FUNC(ALIAS) {
  // Zero or a non-numeric argument means the current area; without an area the result is an empty
  // string.
  const int n = cv_param(1, ITEM_NUMERIC) ? cv_parni(1) : 0;
  CvArea* area = n ? cv_rddAreaByNumber(n) : cv_rddGetCurrentWorkAreaPointer();
  char alias[33] = "";
  if (area) SELF_ALIAS(area, alias);
  cv_retc(alias);
}

CV_FUNC(DBDROP) {
  uint16_t id = 0;
  CvRddNode* driver = cv_dbcmdDriver(2, &id);
  if (!driver) {
    cv_dbcmdArgError(2019, "DBDROP");
    cv_retl(false);
    return;
  }
  CvItem* name = cv_param(1, ITEM_ANY);
  // The call goes through the driver's table, not through an area, so no table needs to be open. A
  // missing name gives false and no error.
  cv_retl(name && driver->methods.drop(driver, name) == CV_SUCCESS);
}

// DBEXISTS(table [, index] [, driver]): whether the driver finds the file.
CV_FUNC(DBEXISTS) {
  uint16_t id = 0;
  CvRddNode* driver = cv_dbcmdDriver(3, &id);
  if (!driver) {
    cv_dbcmdArgError(2019, "DBEXISTS");
    cv_retl(false);
    return;
  }
  CvItem* table = cv_param(1, ITEM_ANY);
  // A NIL index arrives as null, which makes the DBF driver look for the table file instead.
  cv_retl(table && driver->methods.exists(driver, table, cv_dbcmdParam(2)) == CV_SUCCESS);
}
