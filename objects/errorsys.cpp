// The console error handler that ERRORSYS installs while no error dialog exists: it lets
// a zero divide give 0, lets errors that allow a default take it, and otherwise writes
// the error's message line and the call trace to the error output and ends the program
// with exit code 1.

#include <cstdio>
#include <string>

#include "objects/classes.h"
#include "objects/natives.h"
#include "objects/error.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/stack.h"
#include "vm/startup.h"
#include "vm/vm.h"

namespace {

// "Called from" lines from the frame at `base` outwards.
void writeTrace(std::string& out, int32_t base) {
  char line[256];
  for (int guard = 0; base >= 0 && base < cv_stackTopIndex() && guard < 10000; ++guard) {
    const CvItem* frame = cv_stackAt(base);
    if (!CV_IS_SYMBOL(frame) || !frame->item.asSymbol.value) break;
    const CvItem* self = cv_stackAt(base + 1);
    if (CV_IS_ARRAY(self))
      std::snprintf(line, sizeof line, "Called from %s:%s(%i)", cv_objClassName(self), frame->item.asSymbol.value->name,
                    frame->item.asSymbol.lineno);
    else
      std::snprintf(line, sizeof line, "Called from %s(%i)", frame->item.asSymbol.value->name,
                    frame->item.asSymbol.lineno);
    out += line;
    out += cv_vmLineEnd();
    const int32_t caller = frame->item.asSymbol.stackbase;
    if (base == 0 || caller >= base) break;
    base = caller;
  }
}

}  // namespace

// __ERRCONSOLE( oError ) -> the handler's answer
CV_FUNC(__ERRCONSOLE) {
  CvItem* error = cv_param(1, ITEM_ARRAY);
  if (!error) return cv_retl(0);
  const uint16_t flags = cv_errorFlags(error);
  if (cv_errorGenCode(error) == CV_EG_ZERODIV && (flags & CV_EF_CANSUBSTITUTE)) return cv_retni(0);
  if ((flags & CV_EF_CANDEFAULT) && !(flags & CV_EF_CANSUBSTITUTE)) return cv_retl(0);

  std::string out = "Error ";
  out += cv_errorSubSystem(error);
  out += "/";
  out += std::to_string(cv_errorSubCode(error));
  out += "  ";
  out += cv_errorDescription(error);
  const std::string operation = cv_errorOperation(error);
  if (!operation.empty()) {
    out += ": ";
    out += operation;
  }
  out += cv_vmLineEnd();
  const int32_t frame = cv_errorLaunchFrame();
  writeTrace(out, frame >= 0 ? frame : cv_stackBaseIndex());
  cv_vmErrorReportStart();
  cv_vmErrorOutLen(out.data(), out.size());

  cv_vmSetExitCode(1);
  cv_vmRequestQuit();
  cv_ret();
}
