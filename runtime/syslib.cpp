// The native table of run-time library I and its settings hooks.
#include "runtime/syslib.h"

#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/symbol.h"

// Makes the native functions of this library part known to the machine. The declarations let the
// table take each function's address, the table pairs that address with the name programs use, and
// the registration call hands the whole table over in one step. The same call stores the start-up
// and shutdown routines of the settings as hooks, without running either. A new function needs
// both a declaration and a table row: with the declaration alone it compiles but is never
// registered from here.
CV_FUNC(SET);
CV_FUNC(SETKEY);
CV_FUNC(FOPEN);
CV_FUNC(FCREATE);
CV_FUNC(FWRITE);
CV_FUNC(FREAD);
CV_FUNC(FREADSTR);
CV_FUNC(FERROR);
CV_FUNC(FCLOSE);
CV_FUNC(FSEEK);
CV_FUNC(FERASE);
CV_FUNC(FRENAME);
CV_FUNC(FILE);
CV_FUNC(CURDIR);
CV_FUNC(CURDRIVE);
CV_FUNC(MEMOREAD);
CV_FUNC(MEMOWRIT);
CV_FUNC(GETENV);
CV_FUNC(DIRECTORY);
CV_FUNC(ABS);
CV_FUNC(INT);
CV_FUNC(ROUND);
CV_FUNC(EXP);
CV_FUNC(LOG);
CV_FUNC(SQRT);
CV_FUNC(MAX);
CV_FUNC(MIN);
CV_FUNC(MLCOUNT);
CV_FUNC(MEMOLINE);
CV_FUNC(MLPOS);
CV_FUNC(MLCTOPOS);
CV_FUNC(MPOSTOLC);
CV_FUNC(MOD);
CV_FUNC(DESCEND);
CV_FUNC(ADIR);
CV_FUNC(MAKEDIR);
CV_FUNC(DIRCHANGE);
CV_FUNC(DIRREMOVE);
CV_FUNC(DISKSPACE);
CV_FUNC(GETE);
// This function and the next three have their bodies in runtime/sysinfo.cpp. Renaming one there
// but not here leaves the table referring to an undefined function, and the link fails.
CV_FUNC(OS);
CV_FUNC(VERSION);
CV_FUNC(ALTD);
CV_FUNC(NETNAME);
CV_FUNC(MEMVARBLOCK);
// The name's own two underscores join the one that ends the CV_FUNC_ prefix, which is why the
// table spells this function CV_FUNC___SETCENTURY, with three.
CV_FUNC(__SETCENTURY);
CV_FUNC(__DFSET);
CV_FUNC(__MVXRELEASE);
CV_FUNC(__MVRELEASE);
CV_FUNC(__MVCLEAR);
CV_FUNC(__COPYFILE);
CV_FUNC(__RUN);

namespace {

// Each row holds the name as text, the public scope flag, the function's address and a null last
// member. Text and address are written separately, so the compiler does not notice a row whose
// name belongs to another function. The array has static storage, so its address stays valid after
// registration returns.
CvSymbol s_symbols[] = {
    {"SET", CV_FS_PUBLIC, {CV_FUNC_SET}, nullptr},
    {"SETKEY", CV_FS_PUBLIC, {CV_FUNC_SETKEY}, nullptr},
    {"FOPEN", CV_FS_PUBLIC, {CV_FUNC_FOPEN}, nullptr},
    {"FCREATE", CV_FS_PUBLIC, {CV_FUNC_FCREATE}, nullptr},
    {"FWRITE", CV_FS_PUBLIC, {CV_FUNC_FWRITE}, nullptr},
    {"FREAD", CV_FS_PUBLIC, {CV_FUNC_FREAD}, nullptr},
    {"FREADSTR", CV_FS_PUBLIC, {CV_FUNC_FREADSTR}, nullptr},
    {"FERROR", CV_FS_PUBLIC, {CV_FUNC_FERROR}, nullptr},
    {"FCLOSE", CV_FS_PUBLIC, {CV_FUNC_FCLOSE}, nullptr},
    {"FSEEK", CV_FS_PUBLIC, {CV_FUNC_FSEEK}, nullptr},
    {"FERASE", CV_FS_PUBLIC, {CV_FUNC_FERASE}, nullptr},
    {"FRENAME", CV_FS_PUBLIC, {CV_FUNC_FRENAME}, nullptr},
    {"FILE", CV_FS_PUBLIC, {CV_FUNC_FILE}, nullptr},
    {"CURDIR", CV_FS_PUBLIC, {CV_FUNC_CURDIR}, nullptr},
    {"CURDRIVE", CV_FS_PUBLIC, {CV_FUNC_CURDRIVE}, nullptr},
    {"MEMOREAD", CV_FS_PUBLIC, {CV_FUNC_MEMOREAD}, nullptr},
    {"MEMOWRIT", CV_FS_PUBLIC, {CV_FUNC_MEMOWRIT}, nullptr},
    {"GETENV", CV_FS_PUBLIC, {CV_FUNC_GETENV}, nullptr},
    {"DIRECTORY", CV_FS_PUBLIC, {CV_FUNC_DIRECTORY}, nullptr},
    {"ABS", CV_FS_PUBLIC, {CV_FUNC_ABS}, nullptr},
    {"INT", CV_FS_PUBLIC, {CV_FUNC_INT}, nullptr},
    {"ROUND", CV_FS_PUBLIC, {CV_FUNC_ROUND}, nullptr},
    {"EXP", CV_FS_PUBLIC, {CV_FUNC_EXP}, nullptr},
    {"LOG", CV_FS_PUBLIC, {CV_FUNC_LOG}, nullptr},
    {"SQRT", CV_FS_PUBLIC, {CV_FUNC_SQRT}, nullptr},
    {"MAX", CV_FS_PUBLIC, {CV_FUNC_MAX}, nullptr},
    {"MIN", CV_FS_PUBLIC, {CV_FUNC_MIN}, nullptr},
    {"MLCOUNT", CV_FS_PUBLIC, {CV_FUNC_MLCOUNT}, nullptr},
    {"MEMOLINE", CV_FS_PUBLIC, {CV_FUNC_MEMOLINE}, nullptr},
    {"MLPOS", CV_FS_PUBLIC, {CV_FUNC_MLPOS}, nullptr},
    {"MLCTOPOS", CV_FS_PUBLIC, {CV_FUNC_MLCTOPOS}, nullptr},
    {"MPOSTOLC", CV_FS_PUBLIC, {CV_FUNC_MPOSTOLC}, nullptr},
    {"MOD", CV_FS_PUBLIC, {CV_FUNC_MOD}, nullptr},
    {"DESCEND", CV_FS_PUBLIC, {CV_FUNC_DESCEND}, nullptr},
    {"ADIR", CV_FS_PUBLIC, {CV_FUNC_ADIR}, nullptr},
    {"MAKEDIR", CV_FS_PUBLIC, {CV_FUNC_MAKEDIR}, nullptr},
    {"DIRCHANGE", CV_FS_PUBLIC, {CV_FUNC_DIRCHANGE}, nullptr},
    {"DIRREMOVE", CV_FS_PUBLIC, {CV_FUNC_DIRREMOVE}, nullptr},
    {"DISKSPACE", CV_FS_PUBLIC, {CV_FUNC_DISKSPACE}, nullptr},
    {"GETE", CV_FS_PUBLIC, {CV_FUNC_GETE}, nullptr},
    {"OS", CV_FS_PUBLIC, {CV_FUNC_OS}, nullptr},
    {"VERSION", CV_FS_PUBLIC, {CV_FUNC_VERSION}, nullptr},
    {"ALTD", CV_FS_PUBLIC, {CV_FUNC_ALTD}, nullptr},
    {"NETNAME", CV_FS_PUBLIC, {CV_FUNC_NETNAME}, nullptr},
    {"MEMVARBLOCK", CV_FS_PUBLIC, {CV_FUNC_MEMVARBLOCK}, nullptr},
    // behind the commands of the standard header
    {"__SETCENTURY", CV_FS_PUBLIC, {CV_FUNC___SETCENTURY}, nullptr},
    {"__DFSET", CV_FS_PUBLIC, {CV_FUNC___DFSET}, nullptr},
    {"__MVXRELEASE", CV_FS_PUBLIC, {CV_FUNC___MVXRELEASE}, nullptr},
    {"__MVRELEASE", CV_FS_PUBLIC, {CV_FUNC___MVRELEASE}, nullptr},
    {"__MVCLEAR", CV_FS_PUBLIC, {CV_FUNC___MVCLEAR}, nullptr},
    {"__COPYFILE", CV_FS_PUBLIC, {CV_FUNC___COPYFILE}, nullptr},
    {"__RUN", CV_FS_PUBLIC, {CV_FUNC___RUN}, nullptr},
};

}  // namespace

// Has to run before the machine uses the settings hooks, since they are set nowhere else in this
// code.
void cv_runtimeSysRegister() {
  // The count comes from the array itself, 52 rows as it stands, so added rows are included
  // without further change. The cast limits the table to 65535 rows.
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
  // Plain assignments: whatever the two hooks held before is replaced, not chained.
  cv_hooks.settingsInit = cv_setInit;
  cv_hooks.settingsRelease = cv_setRelease;
}
