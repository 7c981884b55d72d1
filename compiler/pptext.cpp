// cvc -p: the preprocessed text of a token stream.

#include "compiler/preprocessor.h"

namespace cvc {

std::string cv_ppText(const TokenList& tokens, int mainFile) {
  std::string r;
  int outLine = 1;     // line of the text being written
  bool lineStart = true;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Tok::End) break;
    if (t.kind == Tok::Eol) {
      r += '\n';
      ++outLine;
      lineStart = true;
      continue;
    }
    if (lineStart) {
      while (t.file == mainFile && outLine < t.line) {
        r += '\n';
        ++outLine;
      }
      lineStart = false;
    } else if (t.spaceBefore || t.kind == Tok::Semicolon) {
      r += ' ';
    }
    r += cv_ppTokenText(t);
  }
  return r;
}

}  // namespace cvc
