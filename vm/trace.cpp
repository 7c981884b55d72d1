// Trace output, configured by CV_TR_OUTPUT, CV_TR_LEVEL and CV_TR_FLUSH.

#include "vm/trace.h"

#include <strings.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kLevelNames[] = {"CV_TR_ALWAYS", "CV_TR_FATAL", "CV_TR_ERROR",
                                       "CV_TR_WARNING", "CV_TR_INFO", "CV_TR_DEBUG"};

int s_level = -1;  // not yet read
bool s_enabled = true;
bool s_flush = false;
FILE* s_out = nullptr;
const char* s_file = "";
int s_line = -1;
int s_msgLevel = -1;  // "none"

// Sets s_level to 0 or more, which keeps the callers' "s_level < 0" test from running it again and
// reopening the output file.
void readConfiguration() {
  s_level = CV_TR_WARNING;
  s_out = stderr;
  const char* out = std::getenv("CV_TR_OUTPUT");
  if (out && *out) {
    // If the file cannot be opened, output stays on stderr.
    if (FILE* f = std::fopen(out, "w")) s_out = f;
  }
  const char* level = std::getenv("CV_TR_LEVEL");
  if (level && *level) {
    for (int i = 0; i <= CV_TR_DEBUG; ++i) {
      // Case does not matter: "cv_tr_info" gives 4. An unknown name leaves the warning level.
      if (strcasecmp(level, kLevelNames[i]) == 0) s_level = i;
    }
  }
  const char* flush = std::getenv("CV_TR_FLUSH");
  s_flush = flush && *flush;
}

}  // namespace

int cv_traceLevel() {
  if (s_level < 0) readConfiguration();
  return s_level;
}

void cv_traceSetPosition(const char* file, int line, int level) {
  s_file = file ? file : "";
  s_line = line;
  s_msgLevel = level;
}

// cv_traceWrite sets s_msgLevel back to -1, so this returns null once the message is written, even
// at level 5, where s_file is kept.
const char* cv_traceFile() { return s_msgLevel >= 0 ? s_file : nullptr; }
int cv_traceLine() { return s_line; }

void cv_traceWrite(const char* format, ...) {
  if (s_level < 0) readConfiguration();
  if (s_enabled) {
    // Leading dots and slashes are skipped: "../../vm/a.cpp" prints as "vm/a.cpp".
    const char* file = s_file;
    while (*file == '.' || *file == '/' || *file == '\\') ++file;
    const char* name = (s_msgLevel >= 0 && s_msgLevel <= CV_TR_DEBUG) ? kLevelNames[s_msgLevel] : "";
    std::fprintf(s_out, "%s:%d: %s ", file, s_line, name);
    va_list args;
    va_start(args, format);
    std::vfprintf(s_out, format, args);
    va_end(args);
    std::fputc('\n', s_out);
    if (s_flush) {
      // fsync sees only what the kernel has, so the stdio buffer must be emptied first.
      std::fflush(s_out);
      ::fsync(fileno(s_out));
    }
  }
  s_msgLevel = -1;
  if (s_level < CV_TR_DEBUG) {
    s_file = "";
    s_line = -1;
  }
}
