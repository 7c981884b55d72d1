// The preprocessor: #include, #define (with and without parameters), #undef, #ifdef,
// #ifndef, #else, #endif. Produces the token stream of a module, one Eol per logical
// line; a ";" that ends a physical line joins it with the next.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/token.h"

namespace cvc {

struct Define {
  bool hasParams = false;
  std::vector<std::string> params;
  TokenList body;
};

class Preprocessor {
 public:
  Preprocessor(Diagnostics& diag, std::vector<std::string> includePaths)
      : diag_(diag), includePaths_(std::move(includePaths)) {}
  // Preprocesses a file read from disk. False when it cannot be read.
  bool processFile(const std::string& path, TokenList& out);
  // Preprocesses source text given in memory (path is used for messages and includes).
  void processText(const std::string& path, const std::string& text, TokenList& out);
  void define(const std::string& name, const std::string& value);

 private:
  void processLines(int file, const std::string& dir, const std::string& text, TokenList& out, int depth);
  void directive(int file, const std::string& dir, int line, std::string_view rest, TokenList& out, int depth);
  void expand(const TokenList& in, TokenList& out, int depth);
  bool active() const;

  Diagnostics& diag_;
  std::vector<std::string> includePaths_;
  std::map<std::string, Define> defines_;
  struct Cond {
    bool parentActive;
    bool taking;
    bool seenElse;
    int file, line;
  };
  std::vector<Cond> conds_;
};

}  // namespace cvc
