// From input records to the language's key codes: the raw-code rules of one record, and
// the translation of raw codes into key codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal/keyrecord.h"

// Event-mask bits of a read.
enum : int {
  CV_INKEY_MOVE = 1,
  CV_INKEY_LDOWN = 2,
  CV_INKEY_LUP = 4,
  CV_INKEY_RDOWN = 8,
  CV_INKEY_RUP = 16,
  CV_INKEY_KEYBOARD = 128,
  CV_INKEY_RAW = 256,     // virtual-key codes with modifier bits instead of scan codes
  CV_INKEY_NOTRANS = 512, // raw codes, untranslated
};

// Mouse codes of a read.
enum : int {
  CV_KEY_MOUSE_MOVE = 1001,
  CV_KEY_LDOWN = 1002,
  CV_KEY_LUP = 1003,
  CV_KEY_RDOWN = 1004,
  CV_KEY_RUP = 1005,
  CV_KEY_LDOUBLE = 1006,
  CV_KEY_RDOUBLE = 1007,
  CV_KEY_BREAK = 256,  // the break flag (Ctrl+Break)
};

// The mouse as the reads have seen it.
struct CvMouseState {
  int row = 0, col = 0;
  int lastDown = 0;  // 1002 or 1004: the button last pressed (double clicks included)
};

// The raw code of one record for a read with the event mask, 0 when it gives none.
int cv_keyRawCode(const CvInputRecord& record, int mask, CvMouseState& mouse);

// The key code of a raw code (unchanged when the table does not list it); 0 for the raw
// codes that are dropped (514, 525, 551). Mask bit 512 leaves every code as it is.
int cv_keyTranslate(int raw, int mask);

// The translation table, for tests: each key code with the raw codes that map onto it
// (identity rows included).
struct CvKeyRow {
  int key;
  const int* raws;
  size_t count;
};
size_t cv_keyTableRows(const CvKeyRow** rows);
