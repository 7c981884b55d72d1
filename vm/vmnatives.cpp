// The machine's own native functions: those defined in the machine itself (call stack,
// evaluation, memory, memory variables, exit code). The run-time library registers its
// own tables.

#include "vm/vmnatives.h"

#include "vm/extend.h"
#include "vm/symbol.h"

CV_FUNC(ERRORLEVEL);
CV_FUNC(__QUIT);
CV_FUNC(MEMORY);
CV_FUNC(CV_GCALL);
CV_FUNC(__MVPUBLIC);
CV_FUNC(__MVPRIVATE);

static CvSymbol s_symbols[] = {
    {"ERRORLEVEL", CV_FS_PUBLIC, {CV_FUNC_ERRORLEVEL}, nullptr},
    {"__QUIT", CV_FS_PUBLIC, {CV_FUNC___QUIT}, nullptr},
    {"MEMORY", CV_FS_PUBLIC, {CV_FUNC_MEMORY}, nullptr},
    {"CV_GCALL", CV_FS_PUBLIC, {CV_FUNC_CV_GCALL}, nullptr},
    {"__MVPUBLIC", CV_FS_PUBLIC, {CV_FUNC___MVPUBLIC}, nullptr},
    {"__MVPRIVATE", CV_FS_PUBLIC, {CV_FUNC___MVPRIVATE}, nullptr},
};

void cv_vmRegisterNatives() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
