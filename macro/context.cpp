// Compilation contexts: set-up and release.

#include "macro/codegen.h"
#include "macro/context.h"
#include "vm/memory.h"

// Set-up borrows the text and allocates the outermost code buffer, which the release frees along
// with any inner ones.
void cv_macroContextInit(CvMacro* macro, const char* text, uint32_t length, uint32_t mode, uint32_t features) {
  macro->text = text;
  macro->length = length;
  macro->mode = mode;
  macro->status = CV_MACRO_CONT;
  macro->features = features;
  macro->operandFlag = 0;
  macro->code = cv_macroCodeNew(nullptr);
  macro->nameLimit = CV_MACRO_NAMELIMIT;
  macro->topKind = -1;
  macro->listCount = 0;
  macro->nodes = nullptr;
  macro->failure = nullptr;
  macro->limit = nullptr;
}

void cv_macroContextFree(CvMacro* macro) {
  if (!macro) return;
  // Several buffers can remain if compilation stops inside a codeblock literal.
  while (macro->code) {
    CvMacroCode* prev = macro->code->prev;
    cv_macroCodeFree(macro->code);
    macro->code = prev;
  }
  // Only cv_macroCompile sets this bit; evalText and evalAliased pass a local context.
  if (macro->mode & CV_MACRO_HEAP) cv_xfree(macro);
}
