// Program file names on the host file system.
//
// Programs write names the way their original platform does: "\" or "/" as separators,
// an optional drive prefix "X:", and any letter case. The host has one drive, "C",
// case-sensitive names and its own length limits.
#pragma once

#include <string>

// Host name for a program's file name: both separators become "/", a drive prefix is
// dropped, and when the name does not exist as written each component is looked up
// case-insensitively (a component that matches nothing is kept as given, so new files
// get the name the program wrote). Answers 0, or ENAMETOOLONG when the name or one of
// its components is longer than the host allows (never cut), or ENOENT for an empty name.
int cv_pathHost(const char* name, std::string& host);

// Whether the program name starts with a drive prefix "X:".
bool cv_pathHasDrive(const char* name);

// The one drive: number 2 in the count where 0 is A (letter "C").
constexpr int CV_PATH_DRIVE = 2;

// The current folder without its leading and trailing "/", in the host's own case.
std::string cv_pathCurDir();

// Whether a file-name text matches a pattern: "*" any run of characters, "?" any one,
// letters compared ignoring case.
bool cv_pathMatch(const char* pattern, const char* text);
