// The resources that go with a program run by cvrun.

#include <sys/stat.h>

#include "compiler/rc/files.h"
#include "compiler/rc/rc.h"
#include "platform/res/res.h"
#include "platform/win32.h"

namespace cvrc {

namespace {

// Attaches to the running module the resources that lie beside a program file under the same stem.
// Modification times choose the source: a script that is newer than its compiled file, or has
// none, is compiled in memory, otherwise the compiled file is read. Both ways end in one attach
// call, and failures are reported through the diagnostics.
bool mtime(const std::string& path, struct timespec& t) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  t = st.st_mtim;
  return true;
}

bool newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

bool bindBeside(const std::string& programPath, cvc::Diagnostics& diag) {
  size_t slash = programPath.find_last_of('/');
  size_t dot = programPath.rfind('.');
  // A dot before the last slash belongs to a directory, so "a.b/prog" keeps its whole path as
  // stem.
  std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? programPath
                                                                                                : programPath.substr(0, dot);
  std::string rc = stem + ".rc", resPath = stem + ".res";
  struct timespec rcTime, resTime;
  bool haveRc = mtime(rc, rcTime), haveRes = mtime(resPath, resTime);
  std::vector<uint8_t> res;
  if (haveRc && (!haveRes || newer(rcTime, resTime))) {
    if (!compile(rc, nullptr, Options{}, res, diag)) return false;
  } else if (haveRes) {
    if (!readFile(resPath, res)) {
      diag.error(diag.fileIndex(resPath), 0, "cannot read file");
      return false;
    }
  } else {
    // Having neither file is no error.
    return true;
  }
  if (!cv_resAttach(GetModuleHandleA(nullptr), res.data(), res.size())) {
    diag.error(diag.fileIndex(resPath), 0, "not a sound resource file");
    return false;
  }
  return true;
}

}  // namespace cvrc
