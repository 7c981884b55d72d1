// Registration of the macro layer: its native functions and its machine hooks.

#include "macro/macro.h"
#include "vm/hooks.h"
#include "vm/symbol.h"

namespace {

CvSymbol s_symbols[] = {
    {"TYPE", CV_FS_PUBLIC, {CV_FUNC_TYPE}, nullptr},
};

}  // namespace

void cv_macroRegister() {
  cv_hooks.macroOpcode = cv_macroOpcode;
  cv_hooks.macroTextSubst = cv_macroHookTextSubst;
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
