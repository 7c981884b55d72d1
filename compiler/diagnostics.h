// Errors and warnings of one compilation, written as "FILE(LINE) Error: text".
#pragma once

#include <string>
#include <vector>

namespace cvc {

struct Diagnostics {
  std::vector<std::string> files;     // file names, indexed by Token::file
  std::vector<std::string> messages;  // in the order they were found
  int errors = 0;
  bool warnings = false;              // -w: report warnings too

  std::vector<bool> builtin;          // per file: a header built into cvc, not a file on disk

  int fileIndex(const std::string& name) { return index(name, false); }
  int builtinIndex(const std::string& name) { return index(name, true); }
  int index(const std::string& name, bool isBuiltin) {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == name && builtin[i] == isBuiltin) return static_cast<int>(i);
    files.push_back(name);
    builtin.push_back(isBuiltin);
    return static_cast<int>(files.size() - 1);
  }
  void error(int file, int line, const std::string& text) {
    ++errors;
    messages.push_back(where(file, line) + " Error: " + text);
  }
  void warning(int file, int line, const std::string& text) {
    if (warnings) messages.push_back(where(file, line) + " Warning: " + text);
  }
  std::string where(int file, int line) const {
    const std::string& f = (file >= 0 && file < static_cast<int>(files.size())) ? files[file] : std::string("?");
    return f + "(" + std::to_string(line) + ")";
  }
};

}  // namespace cvc
