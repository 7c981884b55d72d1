// The machine's own native functions: those defined in the machine itself (call stack,
// evaluation, memory, exit code). The run-time library registers its own tables.

#include "vm/vmnatives.h"

#include "vm/extend.h"
#include "vm/symbol.h"

CV_FUNC(ERRORLEVEL);
CV_FUNC(__QUIT);

static CvSymbol s_symbols[] = {
    {"ERRORLEVEL", CV_FS_PUBLIC, {CV_FUNC_ERRORLEVEL}, nullptr},
    {"__QUIT", CV_FS_PUBLIC, {CV_FUNC___QUIT}, nullptr},
};

void cv_vmRegisterNatives() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
