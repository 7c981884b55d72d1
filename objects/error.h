// Error objects and run-time errors: creation, field access, launching to the error
// block (at most 8 launches nested), the BASE/TERM/DBCMD shortcuts and the native
// handler chain. Every subsystem raises its recoverable errors through these.
#pragma once

#include <cstdint>

#include "vm/item.h"
#include "vm/vmerror.h"

// Launch results of a retry/default launch.
enum : uint16_t {
  CV_ERR_DEFAULT = 0,
  CV_ERR_RETRY = 1,
  CV_ERR_BREAK = 0xFFFF,
};

constexpr int CV_ERROR_MAXLAUNCH = 8;  // nested launches; the ninth is fatal 9003

// The native handler record, CvErrorHandler, is declared in vm/vmerror.h.

// Creation: a new item holding ERRORNEW()'s result (NIL when ERRORNEW is missing or
// is being built).
CvItem* cv_errorCreate();
CvItem* cv_errorNew();  // the same
void cv_errorFree(CvItem* error);

// Field access by message (an object of any class answering the messages will do).
const char* cv_errorDescription(CvItem* error);  // valid until the field changes
CvItem* cv_errorSetDescription(CvItem* error, const char* text);
const char* cv_errorFileName(CvItem* error);
CvItem* cv_errorSetFileName(CvItem* error, const char* text);
uint16_t cv_errorGenCode(CvItem* error);
CvItem* cv_errorSetGenCode(CvItem* error, uint16_t code);
const char* cv_errorOperation(CvItem* error);
CvItem* cv_errorSetOperation(CvItem* error, const char* text);
uint16_t cv_errorOsCode(CvItem* error);
CvItem* cv_errorSetOsCode(CvItem* error, uint16_t code);
uint16_t cv_errorSeverity(CvItem* error);
CvItem* cv_errorSetSeverity(CvItem* error, uint16_t severity);
uint16_t cv_errorSubCode(CvItem* error);
CvItem* cv_errorSetSubCode(CvItem* error, uint16_t code);
const char* cv_errorSubSystem(CvItem* error);
CvItem* cv_errorSetSubSystem(CvItem* error, const char* text);
uint16_t cv_errorTries(CvItem* error);
CvItem* cv_errorSetTries(CvItem* error, uint16_t tries);
uint16_t cv_errorFlags(CvItem* error);  // CV_EF_* bits
CvItem* cv_errorSetFlags(CvItem* error, uint16_t flags);
CvItem* cv_errorSetArgs(CvItem* error, uint32_t count, ...);  // const CvItem* values
CvItem* cv_errorSetArgsV(CvItem* error, uint32_t count, const CvItem* const* values);

// Launching.
uint16_t cv_errorLaunch(CvItem* error);      // retry/default: CV_ERR_*
uint16_t cv_errorRaise(CvItem* error);       // the same
CvItem* cv_errorLaunchSubst(CvItem* error);  // substitute: new item or none
CvItem* cv_errorRaiseSubst(CvItem* error);   // the same

// Building (subsystem none = "BASE", description none = the generic code's text,
// operation none = "").
CvItem* cv_errorBuild(uint16_t severity, const char* subsystem, uint16_t genCode, uint16_t subCode,
                      const char* description, const char* operation, uint16_t osCode, uint16_t flags);
CvItem* cv_errorBuildSubst(uint16_t severity, const char* subsystem, uint16_t genCode, uint16_t subCode,
                           const char* description, const char* operation, uint16_t osCode, uint16_t flags);

// Shortcuts. The argument lists are const CvItem* values.
uint16_t cv_errorBase(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                      uint32_t argCount, ...);
uint16_t cv_errorBaseExt(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                         uint16_t osCode, uint16_t flags, uint32_t argCount, ...);
CvItem* cv_errorBaseSubst(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                          uint32_t argCount, ...);
// The substitute becomes the current function's return value.
void cv_errorBaseSubstReturn(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                             uint32_t argCount, ...);
uint16_t cv_errorTerm(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                      uint16_t osCode, uint16_t flags);
uint16_t cv_errorDbcmd(uint16_t genCode, uint16_t subCode, const char* description, const char* operation);

// The native handler chain: installs the record (none uninstalls) and returns the
// handler that was current before.
CvErrorHandler* cv_errorSetHandler(CvErrorHandler* handler);

// The error block holder (start-up and shutdown) and its current value.
void cv_errorInit();
void cv_errorRelease();
CvItem* cv_errorBlock();  // the holder item (NIL or a block)

// Stack frame (base index) of the raiser of the innermost launch in progress, -1 when
// none: error handlers start their call trace there.
int32_t cv_errorLaunchFrame();

// The machine's CvErrorRequest entry points (cv_hooks.errorRaise / errorRaiseSubst).
uint16_t cv_errorRaiseRequest(const CvErrorRequest& request);
CvItem* cv_errorRaiseSubstRequest(const CvErrorRequest& request);
