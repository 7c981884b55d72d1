// TYPE(cExpression): compiles the text in type-check mode and, when it names nothing
// unknown and calls no user function, runs it under a handler that turns any error into
// "UE" instead of reaching the error block.

#include "macro/macro.h"
#include "macro/parser.h"
#include "macro/tree.h"
#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/stack.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

// Any error while the text runs: the result is "UE", and the run is ended with the
// end-of-procedure request (a break request outside any sequence would end the program).
CvItem* typeHandler(CvErrorHandler* handler) {
  auto* macro = static_cast<CvMacro*>(handler->cargo);
  cv_macroStop(macro);
  cv_vmRequestEndProc();
  return nullptr;
}

const char* typeOf(const char* text, uint32_t length) {
  CvMacro macro;
  cv_macroContextInit(&macro, text, length, CV_MACRO_PUSH | CV_MACRO_TYPECHECK, cv_macroFeatures());
  const int rc = cv_macroParse(&macro);
  const char* result;
  if (rc != 0 || !cv_macroOk(&macro)) {
    result = "UE";
  } else if (macro.topKind == static_cast<int32_t>(CvMacroKind::Block)) {
    result = "B";
  } else if (macro.status & (CV_MACRO_UNKN_SYM | CV_MACRO_UNKN_VAR)) {
    result = "U";
  } else if (macro.status & CV_MACRO_UDF) {
    result = "UI";
  } else {
    const int32_t top = cv_stackTopIndex();
    const uint16_t request = cv_vmRequestQuery();
    CvErrorHandler record{};
    record.callback = typeHandler;
    record.cargo = &macro;
    CvErrorHandler* previous = nullptr;
    const bool chained = cv_hooks.errorSetHandler != nullptr;
    if (chained) previous = cv_hooks.errorSetHandler(&record);
    cv_vmExecute(macro.code->data, nullptr);
    if (chained) cv_hooks.errorSetHandler(previous);
    if (cv_macroOk(&macro) && cv_stackTopIndex() == top + 1 && cv_vmRequestQuery() == request)
      result = cv_itemTypeLetter(cv_stackFromTop(-1));
    else
      result = "UE";
    // Whatever the run left behind goes: extra items and any request it raised.
    cv_stackTrimTo(top);
    cv_vmRequestRestore(request);
  }
  cv_macroContextFree(&macro);
  return result;
}

}  // namespace

void CV_FUNC_TYPE() {
  CvItem* text = cv_param(1, ITEM_ANY);
  if (!text || !CV_IS_STRING(text)) {
    CvItem nil{};
    const CvItem* args[1] = {text ? text : &nil};
    CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_ARG, 1121, nullptr, "TYPE", 1, args);
    if (substitute) {
      cv_itemReturn(substitute);
      cv_itemRelease(substitute);
    }
    return;
  }
  cv_retc(typeOf(text->item.asString.value, text->item.asString.length));
}
