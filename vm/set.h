// The settings block: one process-wide record of the numbered settings, changed only
// through SET (runtime/), read directly by the code that uses them.
#pragma once

#include <cstddef>
#include <cstdint>

enum CvSetting : int {
  SETV_EXACTCOMPARE = 1,
  SETV_FIXEDDECIMALS = 2,
  SETV_DECIMALPLACES = 3,
  SETV_DATEPICTURE = 4,
  SETV_CENTURYPIVOT = 5,
  SETV_SEARCHPATH = 6,
  SETV_DEFAULTDIR = 7,
  SETV_OPENEXCLUSIVE = 8,
  SETV_SEEKNEAREST = 9,
  SETV_UNIQUEKEYS = 10,
  SETV_HIDEDELETED = 11,
  SETV_BREAKKEY = 12,
  SETV_DEBUGKEY = 13,
  SETV_KEYBUFFERSIZE = 14,
  SETV_COLORS = 15,
  SETV_CURSORSHAPE = 16,
  SETV_SCREENECHO = 17,
  SETV_ALTECHO = 18,
  SETV_ALTFILE = 19,
  SETV_OUTDEVICE = 20,
  SETV_EXTRAECHO = 21,
  SETV_EXTRAFILE = 22,
  SETV_PRINTECHO = 23,
  SETV_PRINTFILE = 24,
  SETV_PRINTMARGIN = 25,
  SETV_INSERTMODE = 29,
  SETV_INKEYEVENTS = 39,
  SETV_LANGUAGE = 100,
  SETV_IDLETASKREPEAT = 101,
};

// Kind of a setting slot: how SET converts its new value and what it answers.
enum class CvSetKind : uint8_t {
  None,     // not a setting (0, 48..99, above 101)
  Logical,
  Numeric,  // 32-bit signed
  Text,     // owned text or absent
  Color,    // the 64-byte colour buffer
};

// Value of one setting slot. Which member is used depends on the setting's kind.
struct CvSetValue {
  int32_t logical;
  int32_t number;
  char* text;  // cv_xgrab'd, NUL-terminated; none when absent
};

struct CvSettings {
  CvSetValue value[102];  // indexed by setting number; 0 and 48..99 unused
  char colors[64];
  int outputAlternate;    // file handles, -1 when none
  int outputExtra;
  int outputPrint;
  bool century;
};

extern CvSettings cv_set;

// Fills the block with the defaults (start-up step 5) and frees its texts (shutdown).
void cv_setDefaults();
void cv_setFreeTexts();

// Kind of setting n; None for numbers that are not settings.
CvSetKind cv_setKind(int n);
// Replaces the text of setting n (none: absent); at most 65535 characters are kept.
void cv_setPutText(int n, const char* text, size_t length);

inline int cv_setDecimals() { return cv_set.value[SETV_DECIMALPLACES].number; }
inline bool cv_setExact() { return cv_set.value[SETV_EXACTCOMPARE].logical != 0; }
inline const char* cv_setDatePicture() { return cv_set.value[SETV_DATEPICTURE].text; }
