// Raising run-time errors from the machine. The request describes the error; the error
// layer (through cv_hooks) builds the error object and launches it.
#pragma once

#include <cstdint>

#include "vm/item.h"

// Flags word of an error: what the raiser can do with the answer.
enum : uint16_t {
  CV_EF_CANRETRY = 0x0001,
  CV_EF_CANSUBSTITUTE = 0x0002,
  CV_EF_CANDEFAULT = 0x0004,
};

// Generic error codes used by the machine.
enum : uint16_t {
  CV_EG_ARG = 1,
  CV_EG_BOUND = 2,
  CV_EG_STROVERFLOW = 3,
  CV_EG_NUMOVERFLOW = 4,
  CV_EG_ZERODIV = 5,
  CV_EG_NUMERR = 6,
  CV_EG_SYNTAX = 7,
  CV_EG_COMPLEXITY = 8,
  CV_EG_MEM = 11,
  CV_EG_NOFUNC = 12,
  CV_EG_NOMETHOD = 13,
  CV_EG_NOVAR = 14,
  CV_EG_NOALIAS = 15,
  CV_EG_NOVARMETHOD = 16,
  CV_EG_CREATE = 20,
  CV_EG_OPEN = 21,
  CV_EG_CLOSE = 22,
  CV_EG_READ = 23,
  CV_EG_WRITE = 24,
  CV_EG_PRINT = 25,
  CV_EG_UNSUPPORTED = 30,
  CV_EG_LIMIT = 31,
  CV_EG_CORRUPTION = 32,
  CV_EG_DATATYPE = 33,
  CV_EG_DATAWIDTH = 34,
  CV_EG_NOTABLE = 35,
  CV_EG_NOORDER = 36,
  CV_EG_SHARED = 37,
  CV_EG_UNLOCKED = 38,
  CV_EG_READONLY = 39,
  CV_EG_APPENDLOCK = 40,
  CV_EG_LOCK = 41,
};

// A native layer's handler record. While installed, launches call the callback with the
// record (error and errorBlock filled in) instead of evaluating the error block; the
// callback's result is taken as the block's value would be (a new item or none; the
// launcher releases it). The error layer keeps the chain (cv_hooks.errorSetHandler);
// the macro layer installs one around the code it runs.
struct CvErrorHandler;
using CvErrorCallback = CvItem* (*)(CvErrorHandler* handler);
struct CvErrorHandler {
  CvErrorCallback callback;
  CvItem* error;          // the error being launched, none otherwise
  void* cargo;            // the installer's own pointer
  CvErrorHandler* prev;   // handler that was current before this one
  CvItem* errorBlock;     // the error block at launch time
};

struct CvErrorRequest {
  const char* subsystem;    // none means "BASE"
  uint16_t genCode;
  uint16_t subCode;
  const char* description;  // none: the language table's text of the generic code
  const char* operation;    // none: ""
  uint16_t osCode;
  uint16_t flags;           // CV_EF_*
  uint16_t severity;        // 2 for every raiser of the system
  uint32_t argCount;
  const CvItem* const* args;  // argCount items (the values are copied)
};

// Retry/default launch: 0 default, 1 retry, 0xFFFF break.
uint16_t cv_vmErrorRaise(const CvErrorRequest& request);
// Substitute launch: a new item the caller releases, or none.
CvItem* cv_vmErrorRaiseSubst(const CvErrorRequest& request);

// Shortcuts for BASE errors of severity 2.
uint16_t cv_vmErrorBase(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                        uint16_t flags, uint32_t argCount, const CvItem* const* args);
CvItem* cv_vmErrorBaseSubst(uint16_t genCode, uint16_t subCode, const char* description, const char* operation,
                            uint32_t argCount, const CvItem* const* args);
