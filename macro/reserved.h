// The reserved functions: names a call may abbreviate to their first four or more
// letters. The macro compiler and cvc resolve a call's name through the one lookup here,
// so both read an abbreviation the same way. Header-only: cvc, a build tool, uses it
// without linking the machine.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 64> cv_reservedNames = {
    "AADD",    "ABS",       "ASC",      "AT",      "BOF",       "BREAK",    "CDOW",    "CHR",
    "CMONTH",  "COL",       "CTOD",     "DATE",    "DAY",       "DELETED",  "DEVPOS",  "DOW",
    "DTOC",    "DTOS",      "EMPTY",    "EOF",     "EXP",       "FCOUNT",   "FIELDNAME", "FLOCK",
    "FOUND",   "INKEY",     "INT",      "LASTREC", "LEFT",      "LEN",      "LOCK",    "LOG",
    "LOWER",   "LTRIM",     "MAX",      "MIN",     "MONTH",     "PCOL",     "PCOUNT",  "PROW",
    "QSELF",   "RECCOUNT",  "RECNO",    "REPLICATE", "RLOCK",   "ROUND",    "ROW",     "RTRIM",
    "SECONDS", "SELECT",    "SETPOS",   "SETPOSBS", "SPACE",    "SQRT",     "STR",     "SUBSTR",
    "TIME",    "TRANSFORM", "TRIM",     "TYPE",    "UPPER",     "VAL",      "WORD",    "YEAR",
};

// The reserved function that the upper-case name stands for: the name itself when it is
// reserved (so SETPOS stays SETPOS although it also begins SETPOSBS), else the first
// reserved name it abbreviates with four letters or more; empty when there is none.
constexpr std::string_view cv_reservedLookup(std::string_view name) {
  for (std::string_view r : cv_reservedNames)
    if (r == name) return r;
  if (name.size() < 4) return {};
  for (std::string_view r : cv_reservedNames)
    if (r.size() > name.size() && r.substr(0, name.size()) == name) return r;
  return {};
}

static_assert(cv_reservedLookup("SETPOS") == "SETPOS");
static_assert(cv_reservedLookup("SETP") == "SETPOS");
static_assert(cv_reservedLookup("SETPOSB") == "SETPOSBS");
static_assert(cv_reservedLookup("SUB").empty());
