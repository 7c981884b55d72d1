// The scanner of the source language: one physical line at a time, with the state that
// crosses lines (an open /* comment). The token rules are those of the macro scanner,
// plus comments and the statement separator ";".
#pragma once

#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/token.h"

namespace cvc {

class Scanner {
 public:
  Scanner(Diagnostics& diag, int file) : diag_(diag), file_(file) {}
  // Appends the tokens of one physical line (no Eol token) to out. A line that
  // continues a statement (statementStart false) is never a "*" comment line.
  void scanLine(std::string_view text, int line, TokenList& out, bool statementStart = true);
  bool inComment() const { return inComment_; }

 private:
  Diagnostics& diag_;
  int file_;
  bool inComment_ = false;
};

bool cv_isNameStart(char c);
bool cv_isNameChar(char c);

}  // namespace cvc
