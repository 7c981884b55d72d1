// The reserved functions: names a macro may abbreviate to their first four or more
// letters, and whose calls do not count as calls of user functions (TYPE()'s "UI").

#include <cstring>

#include "macro/codegen.h"

namespace {

constexpr const char* s_reserved[] = {
    "AADD",    "ABS",       "ASC",      "AT",      "BOF",       "BREAK",    "CDOW",    "CHR",
    "CMONTH",  "COL",       "CTOD",     "DATE",    "DAY",       "DELETED",  "DEVPOS",  "DOW",
    "DTOC",    "DTOS",      "EMPTY",    "EOF",     "EXP",       "FCOUNT",   "FIELDNAME", "FLOCK",
    "FOUND",   "INKEY",     "INT",      "LASTREC", "LEFT",      "LEN",      "LOCK",    "LOG",
    "LOWER",   "LTRIM",     "MAX",      "MIN",     "MONTH",     "PCOL",     "PCOUNT",  "PROW",
    "QSELF",   "RECCOUNT",  "RECNO",    "REPLICATE", "RLOCK",   "ROUND",    "ROW",     "RTRIM",
    "SECONDS", "SELECT",    "SETPOS",   "SETPOSBS", "SPACE",    "SQRT",     "STR",     "SUBSTR",
    "TIME",    "TRANSFORM", "TRIM",     "TYPE",    "UPPER",     "VAL",      "WORD",    "YEAR",
};
static_assert(sizeof s_reserved / sizeof s_reserved[0] == 64);

}  // namespace

const char* cv_macroReservedName(const char* name, uint32_t length) {
  for (const char* r : s_reserved)
    if (std::strlen(r) == length && std::memcmp(r, name, length) == 0) return r;
  if (length < 4) return nullptr;
  for (const char* r : s_reserved)
    if (std::strlen(r) > length && std::memcmp(r, name, length) == 0) return r;
  return nullptr;
}
