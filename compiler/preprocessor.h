// The preprocessor (preprocessor.cpp: lines, directives, includes; ppexpand.cpp: the
// expansion and the rule table; pptext.cpp: cvc -p): #include, #define (with and without
// parameters), #undef, #ifdef,
// #ifndef, #else, #endif, #error, and the command rules (#command, #xcommand, #translate,
// #xtranslate and their #un... forms, compiler/pprule.h). Produces the token stream of a
// module, one Eol per logical line; a ";" that ends a physical line joins it with the
// next.
//
// Every statement is expanded in one pass over its tokens: a name with a #define is
// replaced by its body, a translation that matches at a token is replaced by its result,
// and the replacement is read again from its start. Then the rules of #command are tried
// on the whole statement, newest first; a result is split at its ";" into statements,
// and each is expanded again. A #define is never expanded inside its own replacement;
// rules are, so a rule whose result matches it again is stopped after a bounded number
// of expansions with an error naming the statement and the rule.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/pprule.h"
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
  // Reads the standard command header first (compiler/std.ch, built into cvc).
  void useStandardHeader(bool on) { standardHeader_ = on; }
  // Preprocesses a file read from disk. False when it cannot be read.
  bool processFile(const std::string& path, TokenList& out);
  // Preprocesses source text given in memory (path is used for messages and includes).
  void processText(const std::string& path, const std::string& text, TokenList& out);
  void define(const std::string& name, const std::string& value);

 private:
  struct Origin {
    const std::string* define;  // the #define whose body the tokens came from
    int32_t parent;             // the origin of the name it replaced
  };
  struct TextMode {
    bool on = false;
    TokenList lineFunc;  // called with each line of the text
    TokenList closing;   // statement written at ENDTEXT
  };

  void processLines(int file, const std::string& dir, const std::string& text, TokenList& out, int depth);
  void directive(int file, const std::string& dir, int line, std::string_view rest, TokenList& out, int depth);
  void include(int file, const std::string& dir, int line, std::string_view arg, TokenList& out, int depth);
  void ruleDirective(std::string_view word, int file, int line, std::string_view text);
  bool active() const;

  // Expands one logical line into out (statements separated by ";", no Eol).
  void expandLine(TokenList& line, TokenList& out);
  bool unchanged(const TokenList& line) const;
  // Defines and translations over one statement; false when it had to be stopped.
  bool expandTokens(std::deque<Token>& in, std::deque<Token>& out);
  bool expandDefine(std::deque<Token>& in, const Define& d, const std::string* name);
  const Rule* findCommand(const std::deque<Token>& st);
  bool painted(const Token& t, const std::string* name);
  bool spend(const Token& at, const Rule* rule);
  // Counts what a rule wrote; false (the line stopped) when the line has grown too much.
  bool written(const Token& at, const Rule* rule, const TokenList& result);
  void addRule(Rule&& r, bool keyed, uint64_t key);
  bool lazyKey(std::string_view text, uint64_t& key);
  bool ensureParsed(int id);
  void unindex(int id, bool command);
  template <class F>
  const Rule* newestFirst(const std::vector<int>* keyed, const std::vector<int>& wild, F f);
  void removeRule(bool command, bool exact, const std::string& signature, int file, int line);

  Diagnostics& diag_;
  std::vector<std::string> includePaths_;
  bool standardHeader_ = false;
  std::unordered_map<std::string, Define> defines_;
  struct Cond {
    bool parentActive;
    bool taking;
    bool seenElse;
    int file, line;
  };
  std::vector<Cond> conds_;

  std::vector<Rule> rules_;  // by id; removed rules stay but leave the indexes
  std::unordered_map<uint64_t, std::vector<int>> commands_, translates_;
  std::vector<int> wildCommands_, wildTranslates_;  // rules that start with a marker
  size_t translateCount_ = 0;

  // State of the line being expanded.
  std::vector<Origin> origins_;
  int budget_ = 0;
  size_t writtenTokens_ = 0, writtenBytes_ = 0;
  bool stopped_ = false;
  TextMode text_;
  std::vector<std::vector<MarkerMatch>> occ_;
};

// The preprocessed text of a token stream (cvc -p): one logical line per line, aligned
// with the lines of the main source file where it can be.
std::string cv_ppText(const TokenList& tokens, int mainFile);

}  // namespace cvc
