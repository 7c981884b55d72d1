// The expansion of statements (preprocessor.h) and the table of rules: defines and
// translations over a statement's tokens, commands over the whole statement, results read
// again, and the limits that stop a runaway rule.

#include <algorithm>
#include <cstring>

#include "compiler/preprocessor.h"
#include "compiler/scanner.h"

namespace cvc {

namespace {

// A line whose expansion takes more steps than kBaseExpansions plus kExpansionsPerToken
// for each of its tokens (a long line of translated calls needs a step for each), or
// whose rules write more than kMaxWrittenTokens tokens or kMaxWrittenBytes bytes of text
// (a stringified result can double at each step), is taken to expand without end.
constexpr int kBaseExpansions = 1024;
constexpr int kExpansionsPerToken = 64;
constexpr size_t kMaxWrittenTokens = size_t(1) << 20;
constexpr size_t kMaxWrittenBytes = size_t(1) << 24;
// #define replacements nested deeper than this (a chain of names, each defined as the
// next) are refused with an error naming the limit.
constexpr int kMaxDefineDepth = 4096;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits tokens at their ";" separators (kept in seps when asked).
std::vector<TokenList> statements(TokenList& toks, TokenList* seps = nullptr) {
  std::vector<TokenList> r(1);
  for (Token& t : toks) {
    if (t.kind == Tok::Semicolon) {
      if (seps) seps->push_back(t);
      r.emplace_back();
      continue;
    }
    r.back().push_back(std::move(t));
  }
  return r;
}

}  // namespace

// ------------------------------------------------------------------------ rules

void Preprocessor::ruleDirective(std::string_view word, int file, int line, std::string_view text) {
  bool exact = word.front() == 'X';
  std::string_view base = exact ? word.substr(1) : word;
  bool remove = base.substr(0, 2) == "UN";
  if (remove) base.remove_prefix(2);
  bool command = base == "COMMAND";
  if (remove) {
    std::string sig;
    if (cv_ppRuleSignature(text, file, line, diag_, sig)) removeRule(command, exact, sig, file, line);
    return;
  }
  uint64_t key = 0;
  if (diag_.builtin[file] && lazyKey(text, key)) {
    // The header is cvc's own and every build reads it whole: its rules are read when a
    // statement first reaches them, which keeps the cost of the header small.
    Rule r;
    r.command = command;
    r.exact = exact;
    r.file = file;
    r.line = line;
    r.lazy = true;
    r.text = std::string(text);
    addRule(std::move(r), true, key);
    return;
  }
  Rule r;
  if (!cv_ppParseRule(text, command, exact, file, line, diag_, r)) return;
  const MatchElem& first = r.match.front();
  const bool keyed = first.type == MatchElem::Literal;
  if (keyed) key = cv_ppKey(first.tok);
  addRule(std::move(r), keyed, key);
}

// The key of a rule from its text: the first token of a pattern that starts with a plain
// word or sign. False when the pattern starts otherwise (a marker, a clause, an escape).
bool Preprocessor::lazyKey(std::string_view text, uint64_t& key) {
  text = trim(text);
  size_t n = 0;
  while (n < text.size() && !std::strchr(" \t<[\\\"'#", text[n])) ++n;
  if (n == 0 || text.find("=>") == std::string_view::npos) return false;
  TokenList toks;
  Scanner sc(diag_, 0);
  sc.scanLine(text.substr(0, n), 0, toks, false);
  if (toks.empty() || toks.front().kind == Tok::Bad) return false;
  key = cv_ppKey(toks.front());
  return true;
}

// Reads a lazy rule's text; false when it is not a rule (reported; the rule stays in the
// indexes with an empty pattern, which matches nothing).
bool Preprocessor::ensureParsed(int id) {
  Rule& r = rules_[id];
  if (!r.lazy) return !r.match.empty();
  Rule parsed;
  const bool ok = cv_ppParseRule(r.text, r.command, r.exact, r.file, r.line, diag_, parsed);
  if (!ok) parsed = Rule{};
  parsed.command = r.command;
  parsed.exact = r.exact;
  parsed.file = r.file;
  parsed.line = r.line;
  parsed.id = id;
  parsed.lazy = false;
  r = std::move(parsed);
  return ok;
}

void Preprocessor::unindex(int id, bool command) {
  auto drop = [id](std::vector<int>& v) { v.erase(std::remove(v.begin(), v.end(), id), v.end()); };
  for (auto& bucket : command ? commands_ : translates_) drop(bucket.second);
  drop(command ? wildCommands_ : wildTranslates_);
  if (!command) --translateCount_;
}

void Preprocessor::addRule(Rule&& r, bool keyed, uint64_t key) {
  r.id = static_cast<int>(rules_.size());
  int id = r.id;
  bool command = r.command;
  rules_.push_back(std::move(r));
  if (command) {
    (keyed ? commands_[key] : wildCommands_).push_back(id);
  } else {
    (keyed ? translates_[key] : wildTranslates_).push_back(id);
    ++translateCount_;
  }
}

void Preprocessor::removeRule(bool command, bool exact, const std::string& signature, int file, int line) {
  for (int id = static_cast<int>(rules_.size()) - 1; id >= 0; --id) {
    if (rules_[id].command != command || rules_[id].exact != exact) continue;
    if (!ensureParsed(id) || rules_[id].signature != signature) continue;
    unindex(id, command);
    rules_[id].signature.clear();  // never removed twice
    return;
  }
  (void)file;
  (void)line;  // removing a rule that does not exist is allowed
}

// Newest first among the rules filed under the token's key and those starting with a
// marker: calls f(rule) until it answers true.
template <class F>
const Rule* Preprocessor::newestFirst(const std::vector<int>* keyed, const std::vector<int>& wild, F f) {
  static const std::vector<int> kNone;
  const std::vector<int>& k = keyed ? *keyed : kNone;
  const std::vector<int>& w = wild;
  size_t a = k.size(), b = w.size();
  while (a > 0 || b > 0) {
    int id;
    if (b == 0 || (a > 0 && k[a - 1] > w[b - 1])) id = k[--a];
    else id = w[--b];
    if (!ensureParsed(id)) continue;
    if (f(rules_[id])) return &rules_[id];
  }
  return nullptr;
}

bool Preprocessor::spend(const Token& at, const Rule* rule) {
  if (--budget_ >= 0) return true;
  if (!stopped_) {
    std::string why = "Preprocessing does not end: ";
    if (rule)
      why += "the rule at " + diag_.where(rule->file, rule->line) + " keeps matching its own result";
    else
      why += "the statement keeps growing";
    diag_.error(at.file, at.line, why);
  }
  stopped_ = true;
  return false;
}

bool Preprocessor::written(const Token& at, const Rule* rule, const TokenList& result) {
  writtenTokens_ += result.size();
  for (const Token& t : result) writtenBytes_ += t.text.size();
  if (writtenTokens_ <= kMaxWrittenTokens && writtenBytes_ <= kMaxWrittenBytes) return true;
  budget_ = 0;
  return spend(at, rule);
}

bool Preprocessor::painted(const Token& t, const std::string* name) {
  int depth = 0;
  for (int32_t o = t.origin; o >= 0; o = origins_[o].parent) {
    if (origins_[o].define == name) return true;
    if (++depth > kMaxDefineDepth) {
      if (!stopped_)
        diag_.error(t.file, t.line, "#define replacements nested deeper than " + std::to_string(kMaxDefineDepth));
      stopped_ = true;
      return true;
    }
  }
  return false;
}

// Replaces the name at the front of in by the define's body (its parameters by the
// argument tokens); the body goes back to the front, to be read again.
bool Preprocessor::expandDefine(std::deque<Token>& in, const Define& d, const std::string* name) {
  const Token t = in.front();
  TokenList repl;
  size_t used = 1;
  if (!d.hasParams) {
    repl = d.body;
  } else {
    if (in.size() < 2 || in[1].kind != Tok::LParen) return false;
    std::vector<TokenList> args(1);
    size_t j = 2;
    int nest = 0;
    for (; j < in.size(); ++j) {
      Tok k = in[j].kind;
      if (nest == 0 && k == Tok::RParen) break;
      if (nest == 0 && k == Tok::Comma) {
        args.emplace_back();
        continue;
      }
      if (k == Tok::LParen || k == Tok::LBrace || k == Tok::LBracket) ++nest;
      if (k == Tok::RParen || k == Tok::RBrace || k == Tok::RBracket) --nest;
      args.back().push_back(in[j]);
    }
    if (j >= in.size()) {
      diag_.error(t.file, t.line, "Unbalanced parentheses in the call of " + t.text);
      return false;
    }
    if (args.size() == 1 && args[0].empty() && d.params.empty()) args.clear();
    if (args.size() != d.params.size()) diag_.error(t.file, t.line, "Wrong number of arguments for " + t.text);
    for (const Token& b : d.body) {
      bool replaced = false;
      if (b.kind == Tok::Name) {
        for (size_t p = 0; p < d.params.size(); ++p) {
          if (b.text == d.params[p]) {
            if (p < args.size()) repl.insert(repl.end(), args[p].begin(), args[p].end());
            replaced = true;
            break;
          }
        }
      }
      if (!replaced) repl.push_back(b);
    }
    used = j + 1;
  }
  if (!spend(t, nullptr)) return false;
  int32_t origin = static_cast<int32_t>(origins_.size());
  origins_.push_back(Origin{name, t.origin});
  for (Token& r : repl) {
    r.file = t.file;
    r.line = t.line;
    r.origin = origin;
  }
  if (!repl.empty()) repl.front().spaceBefore = t.spaceBefore;
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
  in.insert(in.begin(), std::make_move_iterator(repl.begin()), std::make_move_iterator(repl.end()));
  return true;
}

bool Preprocessor::expandTokens(std::deque<Token>& in, std::deque<Token>& out) {
  TokenList result;
  while (!in.empty() && !stopped_) {
    const Token& t = in.front();
    if (t.kind == Tok::Name && !defines_.empty()) {
      auto it = defines_.find(t.text);
      if (it != defines_.end() && !painted(t, &it->first) && expandDefine(in, it->second, &it->first)) continue;
      if (stopped_) break;
    }
    if (translateCount_ > 0) {
      auto k = translates_.find(cv_ppKey(t));
      const std::vector<int>* keyed = k == translates_.end() ? nullptr : &k->second;
      size_t end = 0;
      const Rule* hit = nullptr;
      if (keyed || !wildTranslates_.empty())
        hit = newestFirst(keyed, wildTranslates_,
                          [&](const Rule& r) { return cv_ppMatch(r, in, 0, in.size(), &end, occ_); });
      if (hit) {
        const Token at = t;  // t goes with the input it is replaced in
        if (!spend(at, hit)) break;
        result.clear();
        cv_ppWriteResult(*hit, in, occ_, at, result);
        if (!result.empty()) result.front().spaceBefore = at.spaceBefore;
        if (!written(at, hit, result)) break;
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(end));
        in.insert(in.begin(), std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
        continue;
      }
    }
    out.push_back(std::move(in.front()));
    in.pop_front();
  }
  return !stopped_;
}

const Rule* Preprocessor::findCommand(const std::deque<Token>& st) {
  if (st.empty()) return nullptr;
  auto k = commands_.find(cv_ppKey(st.front()));
  const std::vector<int>* keyed = k == commands_.end() ? nullptr : &k->second;
  if (!keyed && wildCommands_.empty()) return nullptr;
  // "note := 1", "run++", "quit[ 1 ]": a name that is assigned, sent to or indexed is
  // a variable, not the command of the same name.
  bool assigned = false;
  if (st.size() >= 2) {
    switch (st[1].kind) {
      case Tok::Assign: case Tok::PlusEq: case Tok::MinusEq: case Tok::MultEq: case Tok::DivEq:
      case Tok::PowEq: case Tok::ModEq: case Tok::Inc: case Tok::Dec: case Tok::Alias: case Tok::Colon:
      case Tok::LBracket: case Tok::Eq:
        assigned = st.front().kind == Tok::Name;
        break;
      default: break;
    }
  }
  size_t end = 0;
  return newestFirst(keyed, wildCommands_, [&](const Rule& r) {
    if (assigned && !(r.match.size() >= 2 && r.match[1].type == MatchElem::Literal &&
                      cv_ppLiteralMatches(st[1], r.match[1].tok, true)))
      return false;
    return cv_ppMatch(r, st, 0, st.size(), &end, occ_);
  });
}

// Whether no rule and no #define can change the line: each statement's first token has
// no command filed under it, and no token has a translation or a #define.
bool Preprocessor::unchanged(const TokenList& line) const {
  if (!wildCommands_.empty() || !wildTranslates_.empty()) return false;
  bool start = true;
  for (const Token& t : line) {
    if (t.kind == Tok::Semicolon) {
      start = true;
      continue;
    }
    if (t.kind == Tok::Bad) return false;
    if (start || translateCount_ > 0) {
      const uint64_t key = cv_ppKey(t);
      if (start && commands_.count(key)) return false;
      if (translateCount_ > 0 && translates_.count(key)) return false;
    }
    if (t.kind == Tok::Name && !defines_.empty() && defines_.count(t.text)) return false;
    start = false;
  }
  return true;
}

void Preprocessor::expandLine(TokenList& line, TokenList& out) {
  if (unchanged(line)) {
    // The common line: its tokens go out as they are.
    out.insert(out.end(), std::make_move_iterator(line.begin()), std::make_move_iterator(line.end()));
    return;
  }
  origins_.clear();
  writtenTokens_ = writtenBytes_ = 0;
  // A chain of defines takes a step per link: it may go as deep as kMaxDefineDepth, and
  // is stopped there with its own error, not taken for an expansion without end.
  budget_ = kBaseExpansions + kMaxDefineDepth +
            kExpansionsPerToken * static_cast<int>(std::min<size_t>(line.size(), 1 << 20));
  stopped_ = false;
  TokenList seps;
  std::vector<TokenList> source = statements(line, &seps);
  size_t next = 0;              // the source line's next statement
  std::vector<TokenList> work;  // statements written by rules, a stack: the next one last
  bool first = true;
  std::deque<Token> in, st;
  TokenList result;
  while ((!work.empty() || next < source.size()) && !stopped_) {
    TokenList s;
    bool fromSource = work.empty();
    if (fromSource) {
      s = std::move(source[next++]);
    } else {
      s = std::move(work.back());
      work.pop_back();
    }
    if (s.empty()) continue;
    in.assign(std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
    st.clear();
    const Token at = in.front();
    if (!expandTokens(in, st)) break;
    if (st.empty()) continue;
    if (const Rule* r = findCommand(st)) {
      if (r->endsWild && fromSource && next < source.size()) {
        // The wild marker takes the rest of the line when the rule matches it so.
        std::deque<Token> whole = st;
        for (size_t k = next; k < source.size(); ++k) {
          whole.push_back(seps[k - 1]);
          whole.insert(whole.end(), source[k].begin(), source[k].end());
        }
        size_t end = 0;
        if (cv_ppMatch(*r, whole, 0, whole.size(), &end, occ_)) {
          st.swap(whole);
          next = source.size();
        } else {
          cv_ppMatch(*r, st, 0, st.size(), &end, occ_);  // the match of the statement alone
        }
      }
      if (!spend(at, r)) break;
      result.clear();
      cv_ppWriteResult(*r, st, occ_, at, result);
      if (!written(at, r, result)) break;
      std::vector<TokenList> parts = statements(result);
      for (auto p = parts.rbegin(); p != parts.rend(); ++p) work.push_back(std::move(*p));
      continue;
    }
    // "#text f [, closing]": the following lines up to ENDTEXT are text.
    if (st.size() >= 2 && st[0].kind == Tok::Hash && st[1].kind == Tok::Name && st[1].upper == "TEXT") {
      text_.on = true;
      text_.lineFunc.clear();
      text_.closing.clear();
      size_t i = 2;
      for (; i < st.size() && st[i].kind != Tok::Comma; ++i) text_.lineFunc.push_back(st[i]);
      for (++i; i < st.size(); ++i) text_.closing.push_back(st[i]);
      continue;
    }
    if (!first) {
      Token semi;
      semi.kind = Tok::Semicolon;
      semi.text = ";";
      semi.file = at.file;
      semi.line = at.line;
      semi.spaceBefore = true;
      out.push_back(std::move(semi));
    }
    first = false;
    for (Token& t : st) {
      if (t.kind == Tok::Bad) {
        diag_.error(t.file, t.line, t.text);
        continue;
      }
      out.push_back(std::move(t));
    }
  }
}

}  // namespace cvc
