// Shared pieces of the database functions: the "no area" rule, argument errors, and
// small argument readers. Errors of these functions carry the subsystem "DBCMD", the
// function's name as operation and no arguments.
#pragma once

#include <cstdint>

#include "rdd/rdd.h"

// The current area; none after DBCMD error 35/2001 (or 35/subCode) for the operation.
CvArea* cv_dbcmdArea(const char* operation, uint16_t subCode = 2001);
// DBCMD error generic 1 with the subcode.
void cv_dbcmdArgError(uint16_t subCode, const char* operation);

// Parameter n when it is present and not NIL; none otherwise.
CvItem* cv_dbcmdParam(int n);

// The driver of a name argument (first 32 characters, upper-cased; absent or empty:
// the default driver); none when not registered. *id receives the driver id.
CvRddNode* cv_dbcmdDriver(int param, uint16_t* id);

// The file name with the driver's table extension when it has none, and the default
// folder (setting 7) before a name without one; out is CV_PATH_MAX + 1 bytes. For an
// existing table (find true) the search path is also tried when the name is not found.
void cv_dbcmdTableName(CvArea* area, const char* name, bool find, char* out);

// The alias of a file name: its base name.
void cv_dbcmdBaseName(const char* file, char* out33);
// Whether the alias may name an area (DBUSEAREA's rule): not starting with a digit, and
// not a single letter below "N" other than "L" (compared upper-cased).
bool cv_dbcmdAliasValid(const char* alias);
