// Command and translation rules of the preprocessor (#command, #xcommand, #translate,
// #xtranslate): their parsed form, how a rule matches a statement, and how its result
// is written.
//
// A rule is "match pattern => result pattern". The match pattern is a sequence of
//   literal tokens    keywords match case-insensitively; in a #command or #translate also
//                     by an abbreviation of four letters or more; other tokens exactly
//   match markers     <id> one expression, <id,...> a list of expressions, <id: W1, W2>
//                     one of the words, <*id*> the rest of the statement, <(id)> a name
//                     written without blanks (a file name) or a parenthesised expression
//   optional clauses  [ ... ], nested; consecutive clauses match in any order, each as
//                     often as the input repeats it
// The result pattern is a sequence of literal tokens, result markers (<id> as matched,
// #<id> dumb stringify, <"id"> normal stringify, <(id)> smart stringify, <{id}> blockify,
// <.id.> logify) and optional clauses [ ... ], written once per matched repetition of
// the markers they hold. "\" makes the next character a literal ("\[", "\<").
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "compiler/diagnostics.h"
#include "compiler/token.h"

namespace cvc {

enum class MarkKind : uint8_t { Regular, List, Restricted, Wild, Extended };
enum class ResultKind : uint8_t { Regular, Dumb, Normal, Smart, Blockify, Logify };

struct MatchElem {
  enum Type : uint8_t { Literal, Marker, Optional } type = Literal;
  MarkKind mark = MarkKind::Regular;
  int marker = -1;                        // Marker: index into Rule::markers
  Token tok;                              // Literal
  std::vector<TokenList> words;           // Restricted: the alternatives
  std::vector<MatchElem> clause;          // Optional
  std::vector<int> clauseMarkers;         // Optional: every marker inside, at any depth
};

struct ResultElem {
  enum Type : uint8_t { Literal, Marker, Optional } type = Literal;
  ResultKind kind = ResultKind::Regular;
  int marker = -1;
  Token tok;
  std::vector<ResultElem> clause;
};

struct Rule {
  bool command = true;  // #command / #xcommand: the whole statement; else anywhere
  bool exact = false;   // #x...: keywords only as whole words
  int id = 0;           // definition order: newer rules are tried first
  int file = 0, line = 0;
  std::vector<std::string> markers;  // marker names (upper case)
  std::vector<MarkKind> markerKinds;
  std::vector<MatchElem> match;
  std::vector<ResultElem> result;
  std::string signature;  // the match pattern in a normal form (#uncommand compares it)
  // The pattern ends in a wild marker, which takes the rest of the source line, ";"
  // and the statements after it included ("SET PATH TO a;b", "RUN a ; b").
  bool endsWild = false;
  // A rule of a built-in header is read only when a statement first reaches it: until
  // then it holds its text (its key was taken from the text's first word).
  bool lazy = false;
  std::string text;
};

// Parses the text after "#command" (and its family). False, with an error reported at
// file/line, when the text is not a rule.
bool cv_ppParseRule(std::string_view text, bool command, bool exact, int file, int line, Diagnostics& diag,
                    Rule& rule);

// The signature of a match pattern given alone (#uncommand, #untranslate).
bool cv_ppRuleSignature(std::string_view text, int file, int line, Diagnostics& diag, std::string& signature);

// Whether an input token matches a literal of a pattern (keyword rules above).
bool cv_ppLiteralMatches(const Token& in, const Token& literal, bool exact);

// Index key of a token: a name by its first four letters, any other token by its kind
// and text. Rules are filed under the key of their first literal.
uint64_t cv_ppKey(const Token& t);

// The matched input of one marker in one repetition: a token range of the input, empty
// when the marker did not take part.
struct MarkerMatch {
  uint32_t begin = 0, end = 0;
};

// Matches a rule against input tokens [begin, end) of in. A command must use every
// token; a translation matches a prefix. On success *matchEnd is where the match ends
// and occ holds each marker's repetitions.
bool cv_ppMatch(const Rule& rule, const std::deque<Token>& in, size_t begin, size_t end, size_t* matchEnd,
                std::vector<std::vector<MarkerMatch>>& occ);

// Writes the rule's result for a match; the tokens take file and line of `at`.
void cv_ppWriteResult(const Rule& rule, const std::deque<Token>& in, const std::vector<std::vector<MarkerMatch>>& occ,
                      const Token& at, TokenList& out);

// The source text of tokens as the preprocessor writes it (strings quoted again).
std::string cv_ppTokensText(const std::deque<Token>& in, size_t begin, size_t end);
std::string cv_ppTokenText(const Token& t);

}  // namespace cvc
