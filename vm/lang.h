// The language registry: 64 slots of language tables of 115 texts, one current.
// Error descriptions, date names and internal-error texts come from the current table.
#pragma once

constexpr int CV_LANG_ITEMS = 115;

enum : int {
  CV_LANG_MONTH = 6,     // 6..17 January..December
  CV_LANG_DAY = 18,      // 18..24 Sunday..Saturday
  CV_LANG_ERRDESC = 38,  // 38 + generic code
  CV_LANG_ERRINTR = 89,  // 89 heading, 90.. texts of 9001..
  CV_LANG_DATEFMT = 112,
  CV_LANG_YES = 113,
  CV_LANG_NO = 114,
};

struct CvLangTable {
  const char* items[CV_LANG_ITEMS];
};

bool cv_langRegister(const CvLangTable* table);
bool cv_langUnregister(const char* id);
const CvLangTable* cv_langFind(const char* id);
bool cv_langSelect(const char* id);
const char* cv_langItem(int index);           // none outside 0..114 or without a table
const char* cv_langErrorDesc(unsigned code);  // entry 38 + code
const char* cv_langID();
const CvLangTable* cv_langEnglish();
