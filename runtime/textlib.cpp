// Registration of the text-side library functions, the display-text hooks, and the
// argument errors they raise.
#include "runtime/textlib.h"

#include "vm/extend.h"
#include "vm/hooks.h"
#include "vm/symbol.h"
#include "vm/vmerror.h"

// Registers the text, date and array functions from one list of names, and gives the library
// functions their two ways of raising an argument error. The list is expanded twice, first into
// declarations and then into table rows, so the two cannot drift apart. Both error routines
// collect the caller's parameters through the same helper and differ in whether the error may
// supply a result.
#define CV_TEXTLIB_FUNCS(X)                                                                     \
  X(STR) X(STRZERO) X(VAL) X(TRANSFORM) X(VALTYPE) X(BIN2I) X(BIN2L) X(I2BIN) X(L2BIN) X(WORD)  \
  X(LEN) X(EMPTY) X(LEFT) X(RIGHT) X(SUBSTR) X(AT) X(RAT) X(STRTRAN) X(PADR) X(PAD) X(PADL)     \
  X(PADC) X(LTRIM) X(RTRIM) X(TRIM) X(ALLTRIM) X(REPLICATE) X(SPACE) X(UPPER) X(LOWER) X(CHR)    \
  X(ASC) X(ISALPHA) X(ISDIGIT) X(ISUPPER) X(ISLOWER) X(STUFF) X(SOUNDEX) X(HARDCR) X(MEMOTRAN)   \
  X(BIN2W) X(W2BIN)                                                                             \
  X(CTOD) X(DTOC) X(DTOS) X(STOD) X(CMONTH) X(CDOW) X(DOW) X(YEAR) X(MONTH) X(DAY) X(DATE) X(TIME)       \
  X(SECONDS)                                                                                    \
  X(ARRAY) X(AADD) X(ASIZE) X(ATAIL) X(AINS) X(ADEL) X(ASCAN) X(AEVAL) X(ASORT) X(ACLONE) X(ACOPY)  \
  X(AFILL)

#define CV_TEXTLIB_DECLARE(name) CV_FUNC(name);
CV_TEXTLIB_FUNCS(CV_TEXTLIB_DECLARE)

namespace {

// The name is used as text and as part of the function's identifier: LEN gives {"LEN",
// CV_FS_PUBLIC, {CV_FUNC_LEN}, nullptr}.
#define CV_TEXTLIB_ENTRY(name) {#name, CV_FS_PUBLIC, {CV_FUNC_##name}, nullptr},
CvSymbol s_symbols[] = {CV_TEXTLIB_FUNCS(CV_TEXTLIB_ENTRY)};

// Parameters 1..argCount as passed (NIL for missing ones), for the error's argument list.
constexpr int kMaxErrorArgs = 8;

// The array must have room for kMaxErrorArgs pointers. A larger count is cut to 8, and callers
// must use the returned count. Parameters are numbered from 1, so args[0] is parameter 1.
int errorArgs(int argCount, const CvItem** args) {
  if (argCount > kMaxErrorArgs) argCount = kMaxErrorArgs;
  for (int n = 0; n < argCount; ++n) args[n] = cv_paramError(n + 1);
  return argCount;
}

}  // namespace

void cv_rtArgError(uint16_t genCode, uint16_t subCode, const char* operation, int argCount) {
  const CvItem* args[kMaxErrorArgs];
  int count = errorArgs(argCount, args);
  CvItem* substitute = cv_vmErrorBaseSubst(genCode, subCode, nullptr, operation, static_cast<uint32_t>(count), args);
  // Without a substitute no result is set here. With one, it is released only after it has been
  // handed over as the result.
  if (substitute) {
    cv_itemReturn(substitute);
    cv_itemRelease(substitute);
  }
}

void cv_rtError(uint16_t genCode, uint16_t subCode, const char* operation, int argCount) {
  const CvItem* args[kMaxErrorArgs];
  int count = errorArgs(argCount, args);
  cv_vmErrorBase(genCode, subCode, nullptr, operation, 0, static_cast<uint32_t>(count), args);
}

void cv_runtimeTextRegister() {
  cv_vmProcessSymbols(s_symbols, static_cast<uint16_t>(sizeof s_symbols / sizeof s_symbols[0]));
  // Lets the machine get display texts for numbers and dates from this library.
  cv_hooks.numberText = cv_numberText;
  cv_hooks.dateText = cv_dateText;
}
