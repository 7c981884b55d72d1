// The GUI library's registration: its native functions (one list, grouped by the file
// that defines them) and its modules written in the language (gui/modules.cpp).

#include "gui/gui.h"
#include "vm/extend.h"
#include "vm/symbol.h"

#define CV_GUI_NATIVES(X)                                                                        \
  /* msgbox.cpp */ X(MSGINFO) X(MSGALERT) X(MSGSTOP) X(MSGYESNO) X(MSGBEEP) X(MESSAGEBEEP)          \
  X(CHOOSECOLOR)                                                                                 \
  /* library.cpp */ X(LOADLIBRARY) X(LOADLIB32) X(FREELIBRARY) X(FREELIB32) X(SETRESOURCES)        \
  X(GETRESOURCES) X(FREERESOURCES)                                                               \
  /* bits.cpp */ X(NOR) X(NAND) X(NNOT) X(LAND) X(NLOWORD) X(NHIWORD) X(NLOBYTE) X(NMAKELONG)      \
  X(NPTRWORD)                                                                                    \
  /* filehelp.cpp */ X(__GUIAPPENDFILE) X(__GUICLAIMFILE) X(__GUISLEEP)                         \
  /* wrap_system.cpp */ X(GETINSTANCE) X(GETMODULEFILENAME) X(GETWINDIR) X(LCHDIR) X(WINEXEC)     \
  X(GLOBALALLOC) X(GLOBALLOCK) X(GLOBALUNLOCK) X(GLOBALFREE) X(GLOBALSIZE) X(GLOBALADDATOM)      \
  X(GLOBALDELATOM) X(GLOBALGETATOMNAME) X(GETERRMSG) X(GETDISKFREESPACEEX) X(GETWINVER)

#define CV_GUI_DECLARE(name) CV_FUNC(name);
CV_GUI_NATIVES(CV_GUI_DECLARE)

namespace {

#define CV_GUI_ENTRY(name) {#name, CV_FS_PUBLIC, {CV_FUNC_##name}, nullptr},
CvSymbol s_symbols[] = {CV_GUI_NATIVES(CV_GUI_ENTRY)};

}  // namespace

void cv_guiRegister() {
  cv_guiRegisterModules();
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
