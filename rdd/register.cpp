// The database layer's start: its native functions, its language-written start-up
// module (which registers the drivers), the machine's work-area hooks, and shutdown.
#include "rdd/fileio.h"
#include "rdd/ntx.h"
#include "rdd/rdd.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/symbol.h"

// Connects the database layer to the virtual machine. cv_rddRegisterModule fills the machine's
// hooks with small adapters, publishes the native functions as symbols, then runs the start-up
// module that registers the drivers. The closeAll hook leads back here to shutDown, which tears
// down the areas and the registry.
void cv_module_RDDSYS();

// One list serves two expansions, the declarations and the symbol table, so a name added here is
// both declared and published; its CV_FUNC must exist somewhere or the link fails.
#define CV_RDD_NATIVES(X)                                                                               \
  X(RDDREGISTER) X(__RDDSETDEFAULT) X(RDDSETDEFAULT) X(DBSETDRIVER) X(RDDLIST) X(RDDNAME) X(USED)       \
  X(SELECT) X(ALIAS) X(DBF_GETFUNCTABLE) X(SDF_GETFUNCTABLE) X(DELIM_GETFUNCTABLE) X(DBUSEAREA)          \
  X(DBCREATE) X(DBCLOSEAREA) X(DBCLOSEALL) X(DBSELECTAREA) X(DBDROP) X(DBEXISTS) X(DBAPPEND)            \
  X(DBCOMMIT) X(DBCOMMITALL) X(DBDELETE) X(DBRECALL) X(DBGOTOP) X(DBGOBOTTOM) X(DBGOTO) X(DBSKIP)       \
  X(__DBPACK) X(__DBZAP) X(BOF) X(EOF) X(FOUND) X(DELETED) X(RECNO) X(RECCOUNT) X(LASTREC) X(FCOUNT)     \
  X(FIELDNAME) X(FIELDPOS) X(FIELDGET) X(FIELDPUT) X(DBSTRUCT) X(DBFIELDINFO) X(DBINFO) X(DBRECORDINFO) \
  X(DBFILEGET) X(DBFILEPUT) X(HEADER) X(LUPDATE) X(RECSIZE) X(DBTABLEEXT) X(DBRLOCK) X(RLOCK) X(FLOCK)  \
  X(LOCK) X(DBRLOCKLIST) X(DBRUNLOCK) X(DBUNLOCK) X(DBUNLOCKALL) X(NETERR) X(DBEVAL) X(__DBLOCATE)      \
  X(DBCONTINUE) X(DBSETFILTER) X(DBCLEARFILTER) X(DBFILTER) X(DBSETRELATION) X(DBCLEARRELATION)         \
  X(DBRELATION) X(DBRSELECT) X(__DBCOPY) X(__DBAPP) X(__DBSORT)

#define CV_DECLARE(name) CV_FUNC(name);
CV_RDD_NATIVES(CV_DECLARE)
#undef CV_DECLARE

namespace {

#define CV_ENTRY(name) {#name, CV_FS_PUBLIC, {CV_FUNC_##name}, nullptr},
CvSymbol s_symbols[] = {CV_RDD_NATIVES(CV_ENTRY)};
#undef CV_ENTRY

int currentArea() { return cv_rddGetCurrentWorkAreaNumber(); }
bool selectNumber(int area) { return cv_rddSelectWorkAreaNumber(area) == CV_SUCCESS; }
bool selectSymbol(CvSymbol* alias) { return cv_rddSelectWorkAreaSymbol(alias) == CV_SUCCESS; }
bool selectAlias(const char* alias) { return cv_rddSelectWorkAreaAlias(alias) == CV_SUCCESS; }
bool getField(CvItem* result, CvSymbol* field) { return cv_rddGetFieldValue(result, field) == CV_SUCCESS; }
// The arguments change places here: the hook passes the field first, the work-area call wants the
// value first.
bool putField(CvSymbol* field, const CvItem* value) { return cv_rddPutFieldValue(value, field) == CV_SUCCESS; }

void shutDown() {
  cv_rddShutDown();
  cv_dbFaultReport();
}

}  // namespace

void cv_rddShutDown() {
  cv_rddCloseAll();
  // The registry goes last, because its nodes hold the drivers' method tables, which must outlive
  // the areas using them.
  cv_rddAreaListRelease();
  cv_rddRegistryRelease();
}

void cv_rddRegisterModule() {
  // Keeps a repeated registration from reading the fault settings again; the hooks and symbols
  // below are set on every call.
  static bool faultsRead = false;
  if (!faultsRead) {
    cv_dbFaultFromEnvironment();
    faultsRead = true;
  }
  cv_hooks.currentArea = currentArea;
  cv_hooks.selectAreaNumber = selectNumber;
  cv_hooks.selectAreaSymbol = selectSymbol;
  cv_hooks.selectAreaAlias = selectAlias;
  cv_hooks.fieldExists = cv_rddFieldExists;
  cv_hooks.getFieldValue = getField;
  cv_hooks.putFieldValue = putField;
  cv_hooks.closeAll = shutDown;
  // Must come before the start-up module: registering a driver looks up its NAME_GETFUNCTABLE
  // function by symbol name.
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
  cv_ntxRegister();
  cv_module_RDDSYS();
}
