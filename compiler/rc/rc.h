// cvrc: the resource compiler. It reads a .rc script (through the same preprocessor as
// cvc, so #define and #include of id headers work as in programs) and writes the 32-bit
// .res layout that platform/res/res.h reads back.
//
// Statements: DIALOG and DIALOGEX (STYLE, EXSTYLE, CAPTION, FONT, MENU, CLASS and the
// control statements), BITMAP, ICON and CURSOR files, MENU (POPUP, MENUITEM, SEPARATOR),
// STRINGTABLE, ACCELERATORS, RCDATA and user-defined types (a file or a block of numbers
// and strings), LANGUAGE. #pragma lines are skipped; the standard headers are built in
// (see standardSymbols). Strings are Windows-1252 with the
// escapes \n \t \r \a \\ \" \ooo \xhh, and "" for a quote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"

namespace cvrc {

struct Options {
  std::vector<std::string> includePaths;            // searched for #include and resource files
  std::vector<std::pair<std::string, std::string>> defines;
};

// Compiles the script at path (or text, when given) into .res bytes. False (with the
// messages in diag, "FILE(LINE) Error: ...") when it has errors.
bool compile(const std::string& path, const std::string* text, const Options& options, std::vector<uint8_t>& res,
             cvc::Diagnostics& diag);

// A C++ source that embeds res in the module it is linked into (cv_resources()).
std::string embedSource(const std::vector<uint8_t>& res);

// The constants a script may use without a header (window, dialog and control styles,
// button ids, virtual keys, languages); the standard headers that would define them
// (<windows.h>, <winres.h>, ...) are taken as included.
struct Symbol {
  const char* name;
  int64_t value;
};
const std::vector<Symbol>& standardSymbols();
bool isStandardHeader(const std::string& name);

}  // namespace cvrc

namespace cvrc {

// cvrun's rule for the resources of FILE.prg: FILE.rc is compiled (in memory) when there
// is no .res beside it at least as new, else FILE.res is read; either binds to the
// application instance. True when there is nothing to bind or it was bound; false with
// the messages in diag when the script has errors or the .res file is not sound.
bool bindBeside(const std::string& programPath, cvc::Diagnostics& diag);

}  // namespace cvrc
