// Raising run-time errors from the machine: the request goes to the error layer through
// cv_hooks; without an error layer there is no error block to hand it to, which ends
// the process with fatal error 9002.

#include "vm/vmerror.h"

#include "vm/fatal.h"
#include "vm/hooks.h"

uint16_t cv_vmErrorRaise(const CvErrorRequest& request) {
  if (!cv_hooks.errorRaise) cv_errorFatal(CV_FATAL_NOERRORBLOCK, nullptr, nullptr, nullptr);
  return cv_hooks.errorRaise(request);
}

CvItem* cv_vmErrorRaiseSubst(const CvErrorRequest& request) {
  if (!cv_hooks.errorRaiseSubst) cv_errorFatal(CV_FATAL_NOERRORBLOCK, nullptr, nullptr, nullptr);
  return cv_hooks.errorRaiseSubst(request);
}

uint16_t cv_vmErrorBase(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                        uint16_t flags, uint32_t argCount, const CvItem* const* args) {
  const CvErrorRequest request{"BASE", genCode, subCode, description, operation, 0, flags, 2, argCount, args};
  return cv_vmErrorRaise(request);
}

CvItem* cv_vmErrorBaseSubst(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                            uint32_t argCount, const CvItem* const* args) {
  const CvErrorRequest request{"BASE", genCode, subCode, description, operation, 0, CV_EF_CANSUBSTITUTE, 2,
                               argCount, args};
  return cv_vmErrorRaiseSubst(request);
}
