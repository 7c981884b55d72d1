// Registration of the objects layer: its native functions, its language-written modules
// and the services it gives the machine through cv_hooks.

#include "objects/objects.h"

#include "objects/classes.h"
#include "objects/classtable.h"
#include "objects/natives.h"
#include "objects/error.h"
#include "objects/modules.h"
#include "vm/hooks.h"
#include "vm/symbol.h"

namespace {

// Connects the objects layer to the machine in three steps run by one call: the service pointers
// go into the global cv_hooks, the table of native functions goes to cv_vmProcessSymbols, and last
// the compiled modules register themselves. Each row of the table pairs the name that language
// code uses with the C++ function behind it, so a native function added to the layer needs a row
// here as well as its declaration in natives.h.
CvSymbol s_symbols[] = {
    {"__CLSNEW", CV_FS_PUBLIC, {CV_FUNC___CLSNEW}, nullptr},
    {"__CLSADDMSG", CV_FS_PUBLIC, {CV_FUNC___CLSADDMSG}, nullptr},
    {"__CLSDELMSG", CV_FS_PUBLIC, {CV_FUNC___CLSDELMSG}, nullptr},
    {"__CLSMODMSG", CV_FS_PUBLIC, {CV_FUNC___CLSMODMSG}, nullptr},
    {"__CLSINST", CV_FS_PUBLIC, {CV_FUNC___CLSINST}, nullptr},
    {"__CLSINSTSUPER", CV_FS_PUBLIC, {CV_FUNC___CLSINSTSUPER}, nullptr},
    {"__CLS_CNTDATA", CV_FS_PUBLIC, {CV_FUNC___CLS_CNTDATA}, nullptr},
    {"__CLS_CNTCLSDATA", CV_FS_PUBLIC, {CV_FUNC___CLS_CNTCLSDATA}, nullptr},
    {"__CLS_INCDATA", CV_FS_PUBLIC, {CV_FUNC___CLS_INCDATA}, nullptr},
    {"__CLS_DECDATA", CV_FS_PUBLIC, {CV_FUNC___CLS_DECDATA}, nullptr},
    {"__OBJGETCLSNAME", CV_FS_PUBLIC, {CV_FUNC___OBJGETCLSNAME}, nullptr},
    {"__CLASSNAME", CV_FS_PUBLIC, {CV_FUNC___CLASSNAME}, nullptr},
    {"__OBJHASMSG", CV_FS_PUBLIC, {CV_FUNC___OBJHASMSG}, nullptr},
    {"__OBJCLONE", CV_FS_PUBLIC, {CV_FUNC___OBJCLONE}, nullptr},
    {"__OBJSENDMSG", CV_FS_PUBLIC, {CV_FUNC___OBJSENDMSG}, nullptr},
    {"__GETMESSAGE", CV_FS_PUBLIC, {CV_FUNC___GETMESSAGE}, nullptr},
    {"__CLSPARENT", CV_FS_PUBLIC, {CV_FUNC___CLSPARENT}, nullptr},
    {"__CLS_PARAM", CV_FS_PUBLIC, {CV_FUNC___CLS_PARAM}, nullptr},
    {"ERRORBLOCK", CV_FS_PUBLIC, {CV_FUNC_ERRORBLOCK}, nullptr},
    {"__ERRRT_BASE", CV_FS_PUBLIC, {CV_FUNC___ERRRT_BASE}, nullptr},
    {"__ERRRT_SBASE", CV_FS_PUBLIC, {CV_FUNC___ERRRT_SBASE}, nullptr},
    {"__ERRCONSOLE", CV_FS_PUBLIC, {CV_FUNC___ERRCONSOLE}, nullptr},
};

}  // namespace

void cv_objectsRegister() {
  cv_hooks.errorRaise = cv_errorRaiseRequest;
  cv_hooks.errorRaiseSubst = cv_errorRaiseSubstRequest;
  cv_hooks.errorSetHandler = cv_errorSetHandler;
  cv_hooks.findMethod = cv_clsFindMethod;
  cv_hooks.sendInPlace = cv_clsSendInPlace;
  cv_hooks.dataSlot = cv_clsDataSlot;
  // Passes the address, not the value, so whoever reads through the hook sees the generation as it
  // stands at that moment and not as it was at registration.
  cv_hooks.classGeneration = &cv_clsGeneration;
  cv_hooks.hasMessage = cv_objHasMessage;
  cv_hooks.className = cv_objClassName;
  cv_hooks.definingClassName = cv_objDefiningClassName;
  cv_hooks.markAll = cv_clsMarkAll;
  cv_hooks.freeAll = cv_clsFreeAll;
  cv_hooks.errorInit = cv_errorInit;
  cv_hooks.errorRelease = cv_errorRelease;

  // The count comes from the array itself, 22 rows at present, so adding a row needs no second
  // edit. The natives go in ahead of the language-written modules.
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
  cv_objectsRegisterModules();
}
