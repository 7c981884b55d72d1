// Trace output: "file:line: LEVEL message" to CV_TR_OUTPUT (or standard error).
#pragma once

enum : int {
  CV_TR_ALWAYS = 0,
  CV_TR_FATAL = 1,
  CV_TR_ERROR = 2,
  CV_TR_WARNING = 3,
  CV_TR_INFO = 4,
  CV_TR_DEBUG = 5,
};

int cv_traceLevel();
void cv_traceSetPosition(const char* file, int line, int level);
void cv_traceWrite(const char* format, ...);
// Source position of the message being written, or none (the memory manager records it
// for blocks allocated while tracing at level 5 or more).
const char* cv_traceFile();
int cv_traceLine();

#define CV_TRACE(level, ...)                                 \
  do {                                                       \
    if (cv_traceLevel() >= (level)) {                        \
      cv_traceSetPosition(__FILE__, __LINE__, (level));      \
      cv_traceWrite(__VA_ARGS__);                            \
    }                                                        \
  } while (0)
