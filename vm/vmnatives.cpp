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
CV_FUNC(EVAL);
CV_FUNC(BREAK);
CV_FUNC(PCOUNT);
CV_FUNC(PROCNAME);
CV_FUNC(PROCLINE);
CV_FUNC(__VMSTKLCOUNT);
CV_FUNC(__VMPARLLIST);
CV_FUNC(__VMVARLGET);
CV_FUNC(__VMVARSLEN);
CV_FUNC(__MVPRIVATE);

// Registration stores each record's dynamic symbol in the last field and keeps pointers to the
// rows, so the table is writable and has static lifetime. Names must be upper case because lookups
// normalise to upper case and then compare exactly.
static CvSymbol s_symbols[] = {
    {"ERRORLEVEL", CV_FS_PUBLIC, {CV_FUNC_ERRORLEVEL}, nullptr},
    {"__QUIT", CV_FS_PUBLIC, {CV_FUNC___QUIT}, nullptr},
    {"MEMORY", CV_FS_PUBLIC, {CV_FUNC_MEMORY}, nullptr},
    {"CV_GCALL", CV_FS_PUBLIC, {CV_FUNC_CV_GCALL}, nullptr},
    {"__MVPUBLIC", CV_FS_PUBLIC, {CV_FUNC___MVPUBLIC}, nullptr},
    {"__MVPRIVATE", CV_FS_PUBLIC, {CV_FUNC___MVPRIVATE}, nullptr},
    {"EVAL", CV_FS_PUBLIC, {CV_FUNC_EVAL}, nullptr},
    {"BREAK", CV_FS_PUBLIC, {CV_FUNC_BREAK}, nullptr},
    {"PCOUNT", CV_FS_PUBLIC, {CV_FUNC_PCOUNT}, nullptr},
    {"PROCNAME", CV_FS_PUBLIC, {CV_FUNC_PROCNAME}, nullptr},
    {"PROCLINE", CV_FS_PUBLIC, {CV_FUNC_PROCLINE}, nullptr},
    {"__VMSTKLCOUNT", CV_FS_PUBLIC, {CV_FUNC___VMSTKLCOUNT}, nullptr},
    {"__VMPARLLIST", CV_FS_PUBLIC, {CV_FUNC___VMPARLLIST}, nullptr},
    {"__VMVARLGET", CV_FS_PUBLIC, {CV_FUNC___VMVARLGET}, nullptr},
    {"__VMVARSLEN", CV_FS_PUBLIC, {CV_FUNC___VMVARSLEN}, nullptr},
};

// The count follows from the array size, so a new function needs only its declaration and its row.
// If an earlier table already gave one of these names a function, the dynamic symbol keeps that
// earlier one.
void cv_vmRegisterNatives() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
