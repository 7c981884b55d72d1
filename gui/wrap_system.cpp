// Wrappers of the kernel services: global memory, atoms, the module and its folders,
// starting programs, the last error's text, free disk space, the version.
//
// Texts come back whole: a module path or a folder is never cut to a fixed length.

#include <string>

#include "gui/args.h"
#include "platform/kernel.h"
#include "platform/win32.h"
#include "vm/extend.h"
#include "vm/stack.h"

CV_FUNC(GETINSTANCE) { cv_guiRetU32(GetModuleHandleA(nullptr)); }

CV_FUNC(GETMODULEFILENAME) {
  const std::string path = cv_moduleFileName(cv_guiU32(1));
  cv_retclen(path.data(), static_cast<uint32_t>(path.size()));
}

CV_FUNC(GETWINDIR) {
  const std::string folder = cv_windowsFolder();
  cv_retclen(folder.data(), static_cast<uint32_t>(folder.size()));
}

// LCHDIR( cFolder ) -> .T. when it is now the current folder; .F. without an argument.
CV_FUNC(LCHDIR) {
  if (!cv_param(1, ITEM_STRING)) return cv_retl(false);
  cv_retl(SetCurrentDirectoryA(cv_guiString(1).c_str()));
}

// WINEXEC( cCommand, nShow ) -> above 31 when the program started.
CV_FUNC(WINEXEC) {
  const UINT show = cv_guiIsNum(2) ? cv_guiU32(2) : 1;
  cv_guiRetU32(WinExec(cv_guiString(1).c_str(), show));
}

// GLOBALALLOC( nFlags, nBytes ) -> handle, 0 when the size cannot be had.
CV_FUNC(GLOBALALLOC) {
  const double bytes = cv_parnd(2);
  if (bytes < 0 || bytes > kCvGlobalMax) return cv_retnl(0);
  cv_guiRetU32(GlobalAlloc(cv_guiU32(1), static_cast<uint32_t>(bytes)));
}

CV_FUNC(GLOBALLOCK) { cv_guiRetU32(GlobalLock(cv_guiU32(1))); }
CV_FUNC(GLOBALUNLOCK) { cv_guiRetBool(GlobalUnlock(cv_guiU32(1))); }
CV_FUNC(GLOBALFREE) { cv_retl(cv_guiU32(1) != 0 && GlobalFree(cv_guiU32(1)) == 0); }
CV_FUNC(GLOBALSIZE) { cv_guiRetU32(GlobalSize(cv_guiU32(1))); }

CV_FUNC(GLOBALADDATOM) { cv_retnl(GlobalAddAtomA(cv_guiString(1).c_str())); }
CV_FUNC(GLOBALDELATOM) { cv_retnl(GlobalDeleteAtom(static_cast<uint16_t>(cv_guiU32(1)))); }

// GLOBALGETATOMNAME( nAtom ) -> the name ("" for no atom). Names are at most 255
// characters, so the buffer holds any of them whole.
CV_FUNC(GLOBALGETATOMNAME) {
  char name[256];
  const UINT n = GlobalGetAtomNameA(static_cast<uint16_t>(cv_guiU32(1)), name, sizeof name);
  cv_retclen(name, n);
}

// GETERRMSG() -> the system's text for GetLastError().
CV_FUNC(GETERRMSG) {
  const std::string text = cv_errorText(GetLastError());
  cv_retclen(text.data(), static_cast<uint32_t>(text.size()));
}

// GETDISKFREESPACEEX( cRoot, @nAvailable, @nTotal, @nFree ) -> .T. when known. The
// counts are whole 64-bit numbers (exact below 2^53 bytes).
CV_FUNC(GETDISKFREESPACEEX) {
  uint64_t available = 0, total = 0, free = 0;
  const BOOL ok = GetDiskFreeSpaceExA(cv_guiString(1).c_str(), &available, &total, &free);
  if (ok) {
    cv_guiStorNum(static_cast<double>(available), 2);
    cv_guiStorNum(static_cast<double>(total), 3);
    cv_guiStorNum(static_cast<double>(free), 4);
  }
  cv_retl(ok);
}

// GETWINVER() -> { major, minor }: the low and the second byte of the version.
CV_FUNC(GETWINVER) {
  const DWORD version = GetVersion();
  const long parts[2] = {static_cast<long>(version & 0xFF), static_cast<long>((version >> 8) & 0xFF)};
  cv_guiPutNumbers(cv_stackReturn(), parts, 2);
}
