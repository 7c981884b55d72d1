// Macro evaluation: the machine's macro opcodes 38-47, compile-and-keep for the database
// layer, and the macro error handler. Every opcode compiles its text afresh into a
// private code buffer, runs it as a nested interpreter call on the current frame (no
// module symbol table: every symbol operand is a dynamic-symbol handle) and frees it;
// nothing is cached.

#include <cstring>
#include <string>

#include "macro/codegen.h"
#include "macro/lexer.h"
#include "macro/macro.h"
#include "macro/parser.h"
#include "macro/tree.h"
#include "vm/hooks.h"
#include "vm/lang.h"
#include "vm/memory.h"
#include "vm/pcode.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/vm.h"
#include "vm/vmerror.h"

namespace {

uint32_t s_features = CV_MACRO_FEAT_SHORTCUT;

// Macros evaluated inside macros. A text that evaluates itself ("&x" held in x) would
// otherwise recurse until the native stack is exhausted; past the limit the macro fails
// like one that does not compile.
constexpr int kMaxNesting = 500;
int s_nesting = 0;
struct Nesting {
  Nesting() { ++s_nesting; }
  ~Nesting() { --s_nesting; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  static bool tooDeep() { return s_nesting > kMaxNesting; }
};

// The handler installed while macro code runs. An error goes where it would have gone
// without it: to the handler that was installed before (TYPE() evaluating a macro keeps
// its own handling), else to the error block. A quit decided there unwinds through the
// interpreter back to the opcode, which frees the code; the code is not freed here, as
// the interpreter may still be inside one of its instructions.
CvItem* runHandler(CvErrorHandler* handler) {
  if (CvErrorHandler* outer = handler->prev) {
    outer->error = handler->error;
    outer->errorBlock = handler->errorBlock;
    CvItem* result = outer->callback(outer);
    outer->error = nullptr;
    return result;
  }
  CvItem* result = nullptr;
  if (handler->errorBlock && CV_IS_BLOCK(handler->errorBlock) && handler->error) {
    CvItem block{};
    cv_itemCopy(&block, handler->errorBlock);  // the block may install another error block
    CvItem* value = cv_vmEvalBlockV(&block, 1, handler->error);
    result = cv_itemNew(value);
    cv_itemClear(&block);
  }
  return result;
}

// Runs compiled code with the macro error handler.
void runCode(CvMacro* macro, CvErrorCallback callback) {
  CvErrorHandler record{};
  record.callback = callback;
  record.cargo = macro;
  CvErrorHandler* previous = nullptr;
  const bool chained = cv_hooks.errorSetHandler != nullptr;
  if (chained) previous = cv_hooks.errorSetHandler(&record);
  cv_vmExecute(macro->code->data, nullptr);
  if (chained) cv_hooks.errorSetHandler(previous);
}

// An operand that is a reference is replaced by a copy of the value it designates, so
// its payload can be read as a string.
CvItem* deref(CvItem* item) {
  if (CV_IS_BYREF(item)) {
    CvItem value{};
    cv_itemCopy(&value, cv_itemUnRef(item));
    cv_itemMove(item, &value);
  }
  return item;
}

// Compiles text into macro (already initialised); true when it can run.
bool compile(CvMacro* macro) {
  const int rc = cv_macroParse(macro);
  macro->text = nullptr;  // the caller's text is only read while scanning
  return rc == 0 && cv_macroOk(macro);
}

// "Syntax error" 7/1449 for a text that did not compile, naming the limit it reached
// if that was the cause ("Syntax error: too complex"); the substitute, or none.
CvItem* syntaxError(const CvMacro& macro) {
  std::string text;
  if (macro.limit) {
    const char* base = cv_langErrorDesc(CV_EG_SYNTAX);
    text = std::string(base ? base : "Syntax error") + ": " + macro.limit;
  }
  return cv_vmErrorBaseSubst(CV_EG_SYNTAX, 1449, macro.limit ? text.c_str() : nullptr, "&", 0, nullptr);
}


// Step 1 for a text item that is not a string: "Argument error" 1/1080. The substitute
// replaces the item; false when there is none (the item stays).
bool argumentError(CvItem* text) {
  CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_ARG, 1080, nullptr, "&", 0, nullptr);
  if (!substitute) return false;
  cv_itemCopy(text, substitute);
  cv_itemRelease(substitute);
  return true;
}

bool listsFull() { return cv_vmMacroArgLevel() >= 16 || cv_vmMacroListLevel() >= 16; }

// Compiles, unless the nesting of macros in macros or the pending list levels are at
// their limit.
bool compileNested(CvMacro* macro, bool listOpcode) {
  if (Nesting::tooDeep()) {
    cv_macroLimit(macro, CV_MACRO_LIMIT_DEEP);
    return false;
  }
  if (!compile(macro)) return false;
  if (listOpcode && listsFull()) {
    cv_macroLimit(macro, CV_MACRO_LIMIT_DEEP);
    return false;
  }
  return true;
}

// The compile-and-run of OP_MACROPUSH, OP_MACROPOP and the list forms. operands: the
// items below the text that the opcode consumes (the value of a pop).
uint32_t evalText(uint32_t mode, uint32_t features, bool listOpcode) {
  CvItem* text = deref(cv_stackFromTop(-1));
  if (!CV_IS_STRING(text)) {
    if (!argumentError(text)) return 0;
    if (!CV_IS_STRING(text)) {
      // A substitute that is no text serves as the macro's value (a pop drops it with
      // the value it would have stored).
      if (mode & CV_MACRO_PUSH) return 1;
      cv_stackPop();
      cv_stackPop();
      return 1;
    }
  }
  Nesting nesting;
  CvMacro macro;
  cv_macroContextInit(&macro, text->item.asString.value, text->item.asString.length, mode, features);
  bool ok = compileNested(&macro, listOpcode);
  cv_stackPop();  // the text
  uint32_t values = 1;
  if (ok) {
    runCode(&macro, runHandler);
    // Extra values are reported only when the code ran to its end: after a break or quit
    // the stack is being unwound and holds no values to expand.
    if (mode & CV_MACRO_LISTS && !(mode & CV_MACRO_PARELIST) && cv_vmRequestQuery() == 0)
      values = 1 + macro.listCount;
  } else {
    if (!(mode & CV_MACRO_PUSH)) cv_stackPop();  // a failed store drops its value
    CvItem* substitute = syntaxError(macro);
    values = 0;
    if (substitute) {
      if (mode & CV_MACRO_PUSH) {
        cv_stackPushItem(substitute);
        values = 1;
      }
      cv_itemRelease(substitute);
    }
  }
  cv_macroContextFree(&macro);
  return values;
}

// OP_MACROPUSHALIASED / OP_MACROPOPALIASED: alias item and name item on top.
uint32_t evalAliased(bool push, uint32_t features) {
  CvItem* name = deref(cv_stackFromTop(-1));
  CvItem* alias = deref(cv_stackFromTop(-2));
  if (!CV_IS_STRING(name)) {
    if (!argumentError(name)) return 0;
    if (!CV_IS_STRING(name)) {
      // No text to compile: the substitute is the value.
      cv_itemMove(alias, name);
      cv_stackDrop();
      if (!push) {
        cv_stackPop();
        cv_stackPop();
      }
      return 1;
    }
  }
  const uint32_t modeBase = push ? CV_MACRO_PUSH : CV_MACRO_POP;
  Nesting nesting;
  CvMacro macro;
  bool ok;
  int consumed;  // items popped before the code runs
  char* joined = nullptr;
  if (CV_IS_STRING(alias)) {
    // Both texts: "alias->name" compiled as a whole.
    const uint32_t a = alias->item.asString.length, v = name->item.asString.length;
    joined = static_cast<char*>(cv_xgrab(static_cast<size_t>(a) + v + 3));
    std::memcpy(joined, alias->item.asString.value, a);
    std::memcpy(joined + a, "->", 2);
    std::memcpy(joined + a + 2, name->item.asString.value, v);
    joined[a + v + 2] = '\0';
    cv_macroContextInit(&macro, joined, a + v + 2, modeBase, features);
    consumed = 2;
  } else {
    // The alias value stays on the stack for the aliased-variable opcode.
    cv_macroContextInit(&macro, name->item.asString.value, name->item.asString.length, modeBase | CV_MACRO_ALIASED,
                        features);
    consumed = 1;
  }
  ok = compileNested(&macro, false);
  if (joined) cv_xfree(joined);
  for (int i = 0; i < consumed; ++i) cv_stackPop();
  uint32_t values = 1;
  if (ok) {
    runCode(&macro, runHandler);
  } else {
    if (consumed == 1) cv_stackPop();  // the alias value
    if (!push) cv_stackPop();          // the value of a failed store
    CvItem* substitute = syntaxError(macro);
    values = 0;
    if (substitute) {
      if (push) {
        cv_stackPushItem(substitute);
        values = 1;
      }
      cv_itemRelease(substitute);
    }
  }
  cv_macroContextFree(&macro);
  return values;
}

// OP_MACROSYMBOL: the text, substituted, names a symbol that replaces it.
uint32_t evalSymbol() {
  CvItem* text = deref(cv_stackFromTop(-1));
  if (!CV_IS_STRING(text)) {
    if (!argumentError(text)) return 0;
    if (CV_IS_SYMBOL(text)) return 1;
    if (!CV_IS_STRING(text)) cv_itemPutC(text, "");
  }
  uint32_t length = text->item.asString.length;
  char* result = cv_macroTextSubst(text->item.asString.value, &length);
  CvDynSymbol* dynsym = nullptr;
  if (cv_macroIsValidName(result, length)) {
    dynsym = cv_dynsymGet(result);
  } else {
    CvItem* substitute = cv_vmErrorBaseSubst(CV_EG_SYNTAX, 1449, nullptr, "&", 0, nullptr);
    if (!substitute && (cv_vmRequestQuery() & (CV_REQ_QUIT | CV_REQ_BREAK | CV_REQ_ENDPROC))) {
      if (result != text->item.asString.value) cv_xfree(result);
      return 0;
    }
    if (substitute && CV_IS_SYMBOL(substitute) && substitute->item.asSymbol.value) {
      CvSymbol* symbol = substitute->item.asSymbol.value;
      dynsym = symbol->dynsym ? symbol->dynsym : cv_dynsymGet(symbol->name);
    } else if (substitute && CV_IS_STRING(substitute) &&
               cv_macroIsValidName(substitute->item.asString.value, substitute->item.asString.length)) {
      dynsym = cv_dynsymGet(substitute->item.asString.value);
    }
    if (substitute) cv_itemRelease(substitute);
    // Without a usable name the call goes to a symbol of the text as written, which the
    // call then reports as an undefined function.
    if (!dynsym) dynsym = cv_dynsymGet(result);
  }
  if (result != text->item.asString.value) cv_xfree(result);
  cv_stackPop();
  cv_stackPushSymbol(dynsym->symbol);
  return 1;
}

// Substitution in a string item, in place.
void substItem(CvItem* item) {
  if (!item) return;
  deref(item);
  if (!CV_IS_STRING(item)) return;
  uint32_t length = item->item.asString.length;
  char* result = cv_macroTextSubst(item->item.asString.value, &length);
  if (result != item->item.asString.value) {
    const uint16_t memo = item->type & ITEM_MEMOFLAG;
    cv_itemClear(item);
    cv_itemPutCPtr(item, result, length);
    item->type |= memo;
  }
}

uint32_t featuresOf(uint8_t flags) { return (flags & CV_MACRO_FEAT_PROCESS) ? s_features : flags; }

}  // namespace

uint32_t cv_macroFeatures() { return s_features; }
void cv_macroSetFeatures(uint32_t features) { s_features = features; }

uint32_t cv_macroOpcode(uint8_t opcode, uint8_t flags) {
  const uint32_t features = featuresOf(flags);
  switch (opcode) {
    case OP_MACROPUSH: return evalText(CV_MACRO_PUSH, features, false);
    case OP_MACROPOP: return evalText(CV_MACRO_POP, features, false);
    case OP_MACROPUSHARG: case OP_MACROPUSHLIST: case OP_MACROPUSHINDEX:
      return evalText(CV_MACRO_PUSH | CV_MACRO_LISTS, features, true);
    case OP_MACROPUSHPARE: return evalText(CV_MACRO_PUSH | CV_MACRO_LISTS | CV_MACRO_PARELIST, features, false);
    case OP_MACROPUSHALIASED: return evalAliased(true, features);
    case OP_MACROPOPALIASED: return evalAliased(false, features);
    case OP_MACROSYMBOL: return evalSymbol();
    case OP_MACROTEXT: substItem(cv_stackFromTop(-1)); return 1;
    default: return 1;
  }
}

CvMacro* cv_macroCompile(const char* text, uint32_t length) {
  if (!text) return nullptr;
  auto* macro = static_cast<CvMacro*>(cv_xgrab(sizeof(CvMacro)));
  cv_macroContextInit(macro, text, length, CV_MACRO_PUSH | CV_MACRO_HEAP, s_features);
  if (!compile(macro)) {
    cv_macroContextFree(macro);
    return nullptr;
  }
  return macro;
}

CvMacro* cv_macroCompile(const char* text) {
  return cv_macroCompile(text, text ? static_cast<uint32_t>(std::strlen(text)) : 0);
}

void cv_macroRun(CvMacro* macro) {
  if (macro) runCode(macro, runHandler);
}

void cv_macroFree(CvMacro* macro) { cv_macroContextFree(macro); }

void cv_macroHookTextSubst(CvItem* item) { substItem(item); }
