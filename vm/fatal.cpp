// Fatal internal errors and the console's error output.

#include "vm/fatal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vm/hooks.h"
#include "vm/lang.h"
#include "vm/vm.h"

static int s_errorHandle = 2;
// Whether the last byte written to the standard output, and to the error output, ended
// a line (nothing written counts as a line's start).
static bool s_outLineStart = true;
static bool s_errLineStart = true;

void cv_vmSetErrorHandle(int fd) { s_errorHandle = fd; }
int cv_vmErrorHandle() { return s_errorHandle; }

void cv_vmNoteOutput(const char* text, size_t length) {
  if (length) s_outLineStart = text[length - 1] == '\n';
}

// Whether two handles write to the same file, pipe or terminal.
static bool sameTarget(int a, int b) {
  if (a == b) return true;
  struct stat sa, sb;
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void cv_vmErrorReportStart() {
  bool glued = !s_errLineStart || (!s_outLineStart && sameTarget(1, s_errorHandle));
  if (glued) cv_vmErrorOut(cv_vmLineEnd());
}

void cv_vmErrorOutLen(const char* text, size_t length) {
  if (length) s_errLineStart = text[length - 1] == '\n';
  if (cv_hooks.errorOutput) {
    cv_hooks.errorOutput(text, length);
    return;
  }
  std::fflush(stdout);
  while (length > 0) {
    ssize_t n = ::write(s_errorHandle, text, length);
    if (n <= 0) break;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void cv_vmErrorOut(const char* text) { cv_vmErrorOutLen(text, std::strlen(text)); }

const char* cv_vmLineEnd() { return cv_hooks.lineEnd ? cv_hooks.lineEnd() : "\n"; }

void cv_errorFatal(uint32_t code, const char* text, const char* param1, const char* param2) {
  static bool s_inFatal = false;
  if (s_inFatal) std::_Exit(1);  // a fatal error while reporting one: stop at once
  s_inFatal = true;
  if (cv_hooks.consoleAbort) cv_hooks.consoleAbort();

  // Before start-up selects a language the English texts are used.
  const CvLangTable* english = cv_langEnglish();
  const char* heading = cv_langItem(CV_LANG_ERRINTR);
  if (!heading) heading = english->items[CV_LANG_ERRINTR];
  // The table holds the texts of 9001 to 9022 only; its entries after them are others.
  if (!text && code == CV_FATAL_STACKOVERFLOW) text = "Stack overflow";
  const int entry = CV_LANG_ERRINTR + static_cast<int>(code) - 9000;
  const bool inTable = code > 9000 && code <= CV_FATAL_OVERFLOW;
  if (!text && inTable) text = cv_langItem(entry);
  if (!text && inTable) text = english->items[entry];
  if (!text) text = "";

  char head[64];
  std::snprintf(head, sizeof head, heading, static_cast<unsigned long>(code));
  char body[1024];
  std::snprintf(body, sizeof body, text, param1 ? param1 : "", param2 ? param2 : "");

  std::string out = cv_vmLineEnd();
  out += head;
  out += body;
  out += cv_vmLineEnd();
  cv_vmErrorOutLen(out.data(), out.size());
  cv_callTrace();
  std::fflush(stdout);
  std::_Exit(1);
}
