// QOUT, QQOUT, OUTSTD and OUTERR. Each argument is written as its display text
// (cv_itemString), arguments separated by one blank. QOUT starts with a line end.
// Standard output goes through the console's hook when a console is installed.

#include "runtime/output.h"

#include <cstdio>

#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/hooks.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/symbol.h"

namespace {

void writeOut(const char* text, size_t length) {
  cv_vmNoteOutput(text, length);
  if (cv_hooks.standardOutput) cv_hooks.standardOutput(text, length);
  else std::fwrite(text, 1, length, stdout);
}

// The console's error output (it keeps the order of the two streams when both go to
// one place).
void writeErr(const char* text, size_t length) { cv_vmErrorOutLen(text, length); }

void writeArgs(void (*write)(const char*, size_t)) {
  int count = cv_pcount();
  for (int i = 1; i <= count; ++i) {
    if (i > 1) write(" ", 1);
    uint32_t length = 0;
    bool freeIt = false;
    char* text = cv_itemString(cv_paramError(i), &length, &freeIt);
    if (text) write(text, length);
    if (freeIt) cv_xfree(text);
  }
}

const char* lineEnd() { return cv_hooks.lineEnd ? cv_hooks.lineEnd() : "\n"; }

}  // namespace

CV_FUNC(QOUT) {
  const char* eol = lineEnd();
  size_t n = 0;
  while (eol[n]) ++n;
  writeOut(eol, n);
  writeArgs(writeOut);
}

CV_FUNC(QQOUT) { writeArgs(writeOut); }

CV_FUNC(OUTSTD) { writeArgs(writeOut); }

CV_FUNC(OUTERR) { writeArgs(writeErr); }

namespace {

CvSymbol s_symbols[] = {
    {"QOUT", CV_FS_PUBLIC, {CV_FUNC_QOUT}, nullptr},
    {"QQOUT", CV_FS_PUBLIC, {CV_FUNC_QQOUT}, nullptr},
    {"OUTSTD", CV_FS_PUBLIC, {CV_FUNC_OUTSTD}, nullptr},
    {"OUTERR", CV_FS_PUBLIC, {CV_FUNC_OUTERR}, nullptr},
};

}  // namespace

void cv_runtimeOutRegister() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
}
