// Fatal internal errors 9001-9023: the heading, the text, the call trace, exit code 1.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
  CV_FATAL_RECOVERY = 9001,
  CV_FATAL_NOERRORBLOCK = 9002,
  CV_FATAL_RECURSION = 9003,
  CV_FATAL_RDD = 9004,
  CV_FATAL_METHODTYPE = 9005,
  CV_FATAL_XGRAB = 9006,
  CV_FATAL_XREALLOC_NULL = 9007,
  CV_FATAL_XREALLOC_INVALID = 9008,
  CV_FATAL_XREALLOC = 9009,
  CV_FATAL_XFREE_INVALID = 9010,
  CV_FATAL_XFREE_NULL = 9011,
  CV_FATAL_NOSTARTPROC_NAMED = 9012,
  CV_FATAL_NOSTARTPROC = 9013,
  CV_FATAL_OPCODE = 9014,
  CV_FATAL_SYMBOLEXPECTED = 9015,
  CV_FATAL_SELFTYPE = 9016,
  CV_FATAL_BLOCKEXPECTED = 9017,
  CV_FATAL_POPTYPE = 9018,
  CV_FATAL_UNDERFLOW = 9019,
  CV_FATAL_COPYSELF = 9020,
  CV_FATAL_MEMVARSYMBOL = 9021,
  CV_FATAL_OVERFLOW = 9022,
  // Past the language table's texts (which end with 9022): its text is the machine's own.
  CV_FATAL_STACKOVERFLOW = 9023,
};

// text none: the language table's entry for the code. The text is formatted with the
// two parameters (printf style, %s).
[[noreturn]] void cv_errorFatal(uint32_t code, const char* text, const char* param1, const char* param2);

// Writes text to the console's error output (cv_hooks.errorOutput or the process's
// standard error, honouring //STDERR:n).
void cv_vmErrorOut(const char* text);
void cv_vmErrorOutLen(const char* text, size_t length);
const char* cv_vmLineEnd();
// Program output writers tell the machine what they wrote to the standard output, so an
// error report can start on a line of its own: cv_vmErrorReportStart writes a line end
// first when the last error output, or the last standard output going to the same file
// or terminal, did not end a line.
void cv_vmNoteOutput(const char* text, size_t length);
void cv_vmErrorReportStart();
void cv_vmSetErrorHandle(int fd);
int cv_vmErrorHandle();
