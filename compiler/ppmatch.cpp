// Matching a rule against input tokens, and writing its result.
//
// A regular marker takes one expression: the longest run of operands joined by binary
// operators, an operand being prefix operators, a primary (name, literal, bracketed
// group, macro) and its suffixes (call, index, send, alias, ++/--). Two operands in a
// row end it, so a keyword after an expression ("x TO y") ends the expression; so does
// the literal that follows the marker in the pattern.

#include <cstring>

#include "compiler/pprule.h"

namespace cvc {

namespace {

bool isOpener(Tok k) { return k == Tok::LParen || k == Tok::LBrace || k == Tok::LBracket; }
bool isCloser(Tok k) { return k == Tok::RParen || k == Tok::RBrace || k == Tok::RBracket; }

bool isBinary(Tok k) {
  switch (k) {
    case Tok::Plus: case Tok::Minus: case Tok::Star: case Tok::Slash: case Tok::Percent: case Tok::Power:
    case Tok::Eq: case Tok::ExactEq: case Tok::Ne: case Tok::HashNe: case Tok::Hash: case Tok::Lt:
    case Tok::Gt: case Tok::Le: case Tok::Ge: case Tok::Dollar: case Tok::And: case Tok::Or:
    case Tok::Assign: case Tok::PlusEq: case Tok::MinusEq: case Tok::MultEq: case Tok::DivEq:
    case Tok::PowEq: case Tok::ModEq:
      return true;
    default:
      return false;
  }
}

class Matcher {
 public:
  Matcher(const Rule& r, const std::deque<Token>& in, size_t end, std::vector<std::vector<MarkerMatch>>& occ)
      : r_(r), in_(in), end_(end), occ_(occ) {}

  // Tokens that may come after a sequence: a marker of an optional clause never starts on
  // one of them (see seq).
  using Follow = std::vector<const Token*>;

  bool seq(const std::vector<MatchElem>& s, size_t& pos, const Follow& follow = {}) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i].type == MatchElem::Optional) {
        size_t j = i;
        while (j < s.size() && s[j].type == MatchElem::Optional) ++j;
        group(s, i, j, pos, follow);
        i = j;
        continue;
      }
      const Token* stop = nullptr;
      if (i + 1 < s.size() && s[i + 1].type == MatchElem::Literal) stop = &s[i + 1].tok;
      if (!element(s[i], pos, stop)) return false;
      ++i;
    }
    return true;
  }

 private:
  const Token& at(size_t p) const { return in_[p]; }

  // The tokens an element can start with (a literal, a restricted marker's words), or
  // false when it can start with anything.
  static bool starts(const MatchElem& e, Follow& out) {
    if (e.type == MatchElem::Literal) {
      out.push_back(&e.tok);
      return true;
    }
    if (e.type == MatchElem::Marker && e.mark == MarkKind::Restricted) {
      for (const TokenList& w : e.words)
        if (w.front().kind != Tok::Amp) out.push_back(&w.front());
      return true;
    }
    return false;
  }

  bool blocked(size_t pos, const Follow& tokens) const {
    if (pos >= end_) return false;
    for (const Token* t : tokens)
      if (cv_ppLiteralMatches(at(pos), *t, r_.exact)) return true;
    return false;
  }

  // A group of consecutive optional clauses s[i, j): they are tried again and again, in
  // any order, while one of them takes input. Clauses that start with a keyword are tried
  // first; a clause that starts with a marker does not start on a token that begins
  // another clause of the group or what follows the group, so "[<c>] TO <v>" leaves TO
  // to the pattern and "[<list,...>] [FOR <for>]" leaves FOR to its clause.
  void group(const std::vector<MatchElem>& s, size_t i, size_t j, size_t& pos, const Follow& follow) {
    Follow stops;
    std::vector<bool> keyed(j - i);
    for (size_t k = i; k < j; ++k) keyed[k - i] = !s[k].clause.empty() && starts(s[k].clause.front(), stops);
    // What follows the group: its next element (nothing to keep clear of when that is a
    // marker that can start anywhere), or what follows the enclosing sequence.
    if (j < s.size()) starts(s[j], stops);
    else stops.insert(stops.end(), follow.begin(), follow.end());
    for (;;) {
      bool progressed = false;
      for (int pass = 0; pass < 2 && !progressed; ++pass) {
        for (size_t k = i; k < j && !progressed; ++k) {
          if (keyed[k - i] != (pass == 0)) continue;
          if (pass == 1 && blocked(pos, stops)) continue;
          progressed = clause(s[k], pos, stops);
        }
      }
      if (!progressed) break;
    }
  }

  // One repetition of an optional clause; nothing changes when it does not match.
  bool clause(const MatchElem& e, size_t& pos, const Follow& follow) {
    if (pos >= end_) return false;
    std::vector<size_t> sizes(e.clauseMarkers.size());
    for (size_t k = 0; k < sizes.size(); ++k) sizes[k] = occ_[e.clauseMarkers[k]].size();
    size_t p = pos;
    if (seq(e.clause, p, follow) && p > pos) {
      // Every marker of the clause gets one entry per repetition, an empty one when it
      // took no input this time, so the i-th entries of all of them belong together.
      for (size_t k = 0; k < sizes.size(); ++k) {
        auto& o = occ_[e.clauseMarkers[k]];
        if (o.size() == sizes[k]) o.push_back(MarkerMatch{});
      }
      pos = p;
      return true;
    }
    for (size_t k = 0; k < sizes.size(); ++k) occ_[e.clauseMarkers[k]].resize(sizes[k]);
    return false;
  }

  bool element(const MatchElem& e, size_t& pos, const Token* stop) {
    if (e.type == MatchElem::Literal) {
      if (pos >= end_ || !cv_ppLiteralMatches(at(pos), e.tok, r_.exact)) return false;
      ++pos;
      return true;
    }
    size_t b = pos, q = pos;
    switch (e.mark) {
      case MarkKind::Regular:
        q = expression(pos, stop);
        if (q == pos) return false;
        break;
      case MarkKind::List:
        for (;;) {
          q = expression(q, stop);
          if (q < end_ && at(q).kind == Tok::Comma) {
            ++q;
            continue;
          }
          break;
        }
        if (q == pos) return false;
        break;
      case MarkKind::Restricted:
        q = restricted(e, pos);
        if (q == pos) return false;
        break;
      case MarkKind::Wild:
        q = end_;
        break;
      case MarkKind::Extended:
        q = extended(pos);
        if (q == pos) return false;
        break;
    }
    occ_[e.marker].push_back(MarkerMatch{static_cast<uint32_t>(b), static_cast<uint32_t>(q)});
    pos = q;
    return true;
  }

  // End of a bracketed group opened at p (the input's end when it is not closed).
  size_t group(size_t p) const {
    int depth = 0;
    for (; p < end_; ++p) {
      Tok k = at(p).kind;
      if (isOpener(k)) ++depth;
      else if (isCloser(k) && --depth == 0) return p + 1;
    }
    return end_;
  }

  size_t expression(size_t p, const Token* stop) const {
    size_t good = p;
    for (;;) {
      // prefix operators
      while (p < end_) {
        Tok k = at(p).kind;
        if (k == Tok::Minus || k == Tok::Plus || k == Tok::Not || k == Tok::Inc || k == Tok::Dec || k == Tok::At)
          ++p;
        else
          break;
      }
      if (p >= end_) return good;
      Tok k = at(p).kind;
      bool callable = false;
      switch (k) {
        case Tok::Name: case Tok::MacroVar: case Tok::MacroText:
          callable = true;
          ++p;
          break;
        case Tok::Int: case Tok::Real: case Tok::String: case Tok::True: case Tok::False:
          ++p;
          break;
        case Tok::LParen: case Tok::LBrace: case Tok::LBracket:
          p = group(p);
          break;
        case Tok::Amp:
          ++p;
          if (p < end_ && at(p).kind == Tok::LParen) p = group(p);
          break;
        default:
          return good;
      }
      // suffixes
      while (p < end_) {
        if (stop && cv_ppLiteralMatches(at(p), *stop, true)) return p;
        Tok s = at(p).kind;
        if (s == Tok::LParen && callable) {
          p = group(p);
          callable = false;
        } else if (s == Tok::LBracket) {
          p = group(p);
        } else if (s == Tok::Colon && p + 1 < end_ && at(p + 1).kind == Tok::Name) {
          p += 2;
          callable = true;
        } else if (s == Tok::Alias && p + 1 < end_) {
          ++p;
          Tok t = at(p).kind;
          if (t == Tok::LParen) {
            p = group(p);
          } else if (t == Tok::Name || t == Tok::MacroVar || t == Tok::MacroText) {
            ++p;
          } else if (t == Tok::Amp) {
            ++p;
            if (p < end_ && at(p).kind == Tok::LParen) p = group(p);
          }
          callable = false;
        } else if (s == Tok::Inc || s == Tok::Dec) {
          ++p;
        } else {
          break;
        }
      }
      good = p;
      if (p >= end_) return good;
      const Token& op = at(p);
      if (stop && cv_ppLiteralMatches(op, *stop, true)) return good;
      if (!isBinary(op.kind)) return good;
      ++p;
    }
  }

  size_t restricted(const MatchElem& e, size_t p) const {
    for (const TokenList& alt : e.words) {
      if (alt.size() == 1 && alt[0].kind == Tok::Amp) {  // "&": any macro
        if (p < end_ && (at(p).kind == Tok::MacroVar || at(p).kind == Tok::MacroText)) return p + 1;
        if (p + 1 < end_ && at(p).kind == Tok::Amp && at(p + 1).kind == Tok::LParen) return group(p + 1);
        continue;
      }
      size_t q = p;
      bool ok = true;
      for (const Token& w : alt) {
        if (q >= end_ || !cv_ppLiteralMatches(at(q), w, r_.exact)) {
          ok = false;
          break;
        }
        ++q;
      }
      if (ok) return q;
    }
    return p;
  }

  // A parenthesised expression, or a run of tokens written without blanks between them
  // (a file name such as data/cust.dbf).
  size_t extended(size_t p) const {
    if (p >= end_) return p;
    Tok k = at(p).kind;
    if (k == Tok::LParen) return expression(p, nullptr);
    if (k == Tok::Comma || isCloser(k)) return p;
    size_t q = p + 1;
    while (q < end_ && !at(q).spaceBefore) {
      Tok t = at(q).kind;
      if (t == Tok::Comma || isCloser(t) || t == Tok::LParen) break;
      ++q;
    }
    return q;
  }

  const Rule& r_;
  const std::deque<Token>& in_;
  size_t end_;
  std::vector<std::vector<MarkerMatch>>& occ_;
};

// ------------------------------------------------------------------------ results

class Writer {
 public:
  Writer(const Rule& r, const std::deque<Token>& in, const std::vector<std::vector<MarkerMatch>>& occ, const Token& at,
         TokenList& out)
      : r_(r), in_(in), occ_(occ), at_(at), out_(out) {}

  void seq(const std::vector<ResultElem>& s, int rep) {
    for (const ResultElem& e : s) {
      if (e.type == ResultElem::Literal) {
        Token t = e.tok;
        place(t);
        out_.push_back(std::move(t));
      } else if (e.type == ResultElem::Marker) {
        marker(e, rep);
      } else {
        clause(e, rep);
      }
    }
  }

 private:
  void place(Token& t) const {
    t.file = at_.file;
    t.line = at_.line;
  }
  // The marker's entry for repetition rep (-1: outside any clause), or none.
  const MarkerMatch* entry(int marker, int rep) const {
    const auto& o = occ_[marker];
    if (o.empty()) return nullptr;
    if (rep < 0 || o.size() == 1) return &o[0];
    return static_cast<size_t>(rep) < o.size() ? &o[rep] : nullptr;
  }
  static bool filled(const MarkerMatch* m) { return m && m->end > m->begin; }

  // Markers written directly in the clause (not in a nested one).
  static void clauseMarkers(const std::vector<ResultElem>& s, std::vector<int>& out, bool deep) {
    for (const ResultElem& e : s) {
      if (e.type == ResultElem::Marker) out.push_back(e.marker);
      else if (e.type == ResultElem::Optional && deep) clauseMarkers(e.clause, out, true);
    }
  }

  // A result clause is written once for every repetition in which one of its markers
  // took input. Inside a repeated clause a nested clause follows its parent's repetition.
  void clause(const ResultElem& e, int rep) {
    std::vector<int> ms;
    clauseMarkers(e.clause, ms, false);
    if (ms.empty()) clauseMarkers(e.clause, ms, true);
    if (ms.empty()) return;
    if (rep >= 0) {
      for (int m : ms)
        if (filled(entry(m, rep))) return seq(e.clause, rep);
      return;
    }
    size_t reps = 0;
    for (int m : ms) reps = std::max(reps, occ_[m].size());
    for (size_t i = 0; i < reps; ++i) {
      bool any = false;
      for (int m : ms) any = any || filled(entry(m, static_cast<int>(i)));
      if (any) seq(e.clause, static_cast<int>(i));
    }
  }

  void copy(uint32_t b, uint32_t e, bool spaceFirst) {
    for (uint32_t i = b; i < e; ++i) {
      Token t = in_[i];
      if (i == b) t.spaceBefore = spaceFirst;
      out_.push_back(std::move(t));
    }
  }
  void str(const std::string& text, bool space) {
    Token t;
    t.kind = Tok::String;
    t.text = text;
    t.spaceBefore = space;
    place(t);
    out_.push_back(std::move(t));
  }
  void punct(Tok k, const char* text, bool space = false) {
    Token t;
    t.kind = k;
    t.text = text;
    t.spaceBefore = space;
    place(t);
    out_.push_back(std::move(t));
  }

  // The elements of a list marker's input: ranges between the commas at depth 0.
  void elements(const MarkerMatch& m, std::vector<MarkerMatch>& out) const {
    int depth = 0;
    uint32_t b = m.begin;
    for (uint32_t i = m.begin; i < m.end; ++i) {
      Tok k = in_[i].kind;
      if (isOpener(k)) ++depth;
      else if (isCloser(k)) --depth;
      else if (k == Tok::Comma && depth == 0) {
        out.push_back(MarkerMatch{b, i});
        b = i + 1;
      }
    }
    out.push_back(MarkerMatch{b, m.end});
  }

  void marker(const ResultElem& e, int rep) {
    const MarkerMatch* m = entry(e.marker, rep);
    bool space = e.tok.spaceBefore;
    switch (e.kind) {
      case ResultKind::Logify: {
        Token t;
        t.kind = filled(m) ? Tok::True : Tok::False;
        t.text = filled(m) ? ".T." : ".F.";
        t.spaceBefore = space;
        place(t);
        out_.push_back(std::move(t));
        return;
      }
      case ResultKind::Dumb:
        str(filled(m) ? cv_ppTokensText(in_, m->begin, m->end) : std::string(), space);
        return;
      case ResultKind::Regular:
        if (filled(m)) copy(m->begin, m->end, space);
        return;
      default:
        break;
    }
    if (!filled(m)) return;
    std::vector<MarkerMatch> parts;
    if (r_.markerKinds[e.marker] == MarkKind::List) elements(*m, parts);
    else parts.push_back(*m);
    for (size_t i = 0; i < parts.size(); ++i) {
      const MarkerMatch& p = parts[i];
      if (i > 0) punct(Tok::Comma, ",");
      bool sp = i == 0 ? space : true;
      if (p.end == p.begin) continue;  // an empty list element stays empty
      if (e.kind == ResultKind::Normal) {
        str(cv_ppTokensText(in_, p.begin, p.end), sp);
      } else if (e.kind == ResultKind::Smart) {
        const Token& f = in_[p.begin];
        bool single = p.end == p.begin + 1;
        if (f.kind == Tok::LParen || (single && f.kind == Tok::String)) {
          copy(p.begin, p.end, sp);
        } else if (single && f.kind == Tok::MacroVar) {
          Token t;  // &name: the variable's value is the text
          t.kind = Tok::Name;
          t.upper = f.upper;
          t.text = f.text.substr(1);  // without "&" and the closing "."
          if (!t.text.empty() && t.text.back() == '.') t.text.pop_back();
          t.spaceBefore = sp;
          place(t);
          out_.push_back(std::move(t));
        } else {
          str(cv_ppTokensText(in_, p.begin, p.end), sp);
        }
      } else {  // Blockify
        bool block = in_[p.begin].kind == Tok::LBrace && p.end - p.begin >= 2 && in_[p.begin + 1].kind == Tok::Pipe;
        if (block) {
          copy(p.begin, p.end, sp);
        } else {
          punct(Tok::LBrace, "{", sp);
          punct(Tok::Pipe, "|");
          punct(Tok::Pipe, "|");
          copy(p.begin, p.end, true);
          punct(Tok::RBrace, "}", true);
        }
      }
    }
  }

  const Rule& r_;
  const std::deque<Token>& in_;
  const std::vector<std::vector<MarkerMatch>>& occ_;
  const Token& at_;
  TokenList& out_;
};

}  // namespace

bool cv_ppLiteralMatches(const Token& in, const Token& lit, bool exact) {
  if (lit.kind == Tok::Name) {
    if (in.kind != Tok::Name) return false;
    const std::string& u = in.upper;
    const std::string& k = lit.upper;
    if (u == k) return true;
    return !exact && u.size() >= 4 && u.size() < k.size() && k.compare(0, u.size(), u) == 0;
  }
  if (in.kind != lit.kind) return false;
  switch (lit.kind) {
    case Tok::String: case Tok::Int: case Tok::Real: case Tok::Other:
      return in.text == lit.text;
    case Tok::MacroVar: case Tok::MacroText:
      return in.upper == lit.upper;
    default:
      return true;
  }
}

uint64_t cv_ppKey(const Token& t) {
  const std::string& s = t.kind == Tok::Name ? t.upper : t.text;
  uint64_t k = static_cast<uint64_t>(t.kind) + 1;
  size_t n = t.kind == Tok::Name || t.kind == Tok::Other ? std::min<size_t>(s.size(), 4) : 0;
  for (size_t i = 0; i < n; ++i) k = (k << 8) | static_cast<uint8_t>(s[i]);
  return k;
}

bool cv_ppMatch(const Rule& rule, const std::deque<Token>& in, size_t begin, size_t end, size_t* matchEnd,
                std::vector<std::vector<MarkerMatch>>& occ) {
  occ.assign(rule.markers.size(), {});
  Matcher m(rule, in, end, occ);
  size_t pos = begin;
  if (!m.seq(rule.match, pos)) return false;
  if (rule.command && pos != end) return false;
  if (pos == begin) return false;
  *matchEnd = pos;
  return true;
}

void cv_ppWriteResult(const Rule& rule, const std::deque<Token>& in, const std::vector<std::vector<MarkerMatch>>& occ,
                      const Token& at, TokenList& out) {
  Writer w(rule, in, occ, at, out);
  w.seq(rule.result, -1);
}

std::string cv_ppTokenText(const Token& t) {
  if (t.kind != Tok::String) return t.text;
  const std::string& s = t.text;
  if (s.find('"') == std::string::npos) return "\"" + s + "\"";
  if (s.find('\'') == std::string::npos) return "'" + s + "'";
  return "[" + s + "]";
}

std::string cv_ppTokensText(const std::deque<Token>& in, size_t begin, size_t end) {
  std::string r;
  for (size_t i = begin; i < end; ++i) {
    if (i > begin && in[i].spaceBefore) r += ' ';
    r += cv_ppTokenText(in[i]);
  }
  return r;
}

}  // namespace cvc
