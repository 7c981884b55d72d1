// Reading the text of a #command / #translate rule into its match and result patterns.
// The text is cut into items first (literal runs, markers, "[" and "]"); literal runs are
// scanned by the language's scanner, so literals are the tokens a statement is made of.

#include <cctype>
#include <cstring>

#include "compiler/pprule.h"
#include "compiler/scanner.h"

namespace cvc {

namespace {

// Turns the text of one rule into a filled Rule in three steps. cv_ppParseRule splits the text at
// the first "=>" outside strings, a RuleLexer cuts each side into a flat list of Items, and a
// RuleBuilder nests the lists into match and result elements. The match side must be built first:
// it fills the rule's marker table, in which the result side only looks names up. The signature is
// written during the same walk over the match pattern, and cv_ppRuleSignature returns it alone. A
// failed step reports its error and ends the parse, so the Rule is complete only after true.
struct Item {
  enum Type : uint8_t { Tokens, Marker, Open, Close } type = Tokens;
  TokenList toks;       // Tokens
  // Marker: for a match pattern mark/words, for a result kind
  MarkKind mark = MarkKind::Regular;
  ResultKind kind = ResultKind::Regular;
  std::string name;     // upper case
  std::string wordText; // Restricted: the text after ":"
  bool spaceBefore = false;
};

bool isIdStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Literal text gathers in chunk_ until a blank, bracket, escape or marker ends it; space_
// remembers whether a blank came before the next item. The lexer holds a view of the text, which
// must outlive it.
class RuleLexer {
 public:
  RuleLexer(std::string_view s, bool result, int file, int line, Diagnostics& diag)
      : s_(s), result_(result), file_(file), line_(line), diag_(diag) {}

  bool run(std::vector<Item>& items) {
    while (p_ < s_.size()) {
      char c = s_[p_];
      if (c == ' ' || c == '\t' || c == '\r') {
        // Flushing comes before space_ is set, because the waiting chunk still needs the old value
        // and the blank belongs to what follows.
        flush(items);
        space_ = true;
        ++p_;
        continue;
      }
      if (c == '\\' && p_ + 1 < s_.size()) {
        flush(items);
        char e = s_[p_ + 1];
        p_ += 2;
        if (e == '[' || e == ']') {  // the scanner would take "[" for a string
          Item it;
          it.type = Item::Tokens;
          Token t;
          t.kind = e == '[' ? Tok::LBracket : Tok::RBracket;
          t.text = std::string(1, e);
          t.file = file_;
          t.line = line_;
          t.spaceBefore = space_;
          space_ = false;
          it.toks.push_back(std::move(t));
          items.push_back(std::move(it));
          continue;
        }
        // An escaped character is scanned as a chunk of its own: in "\<x>" the "<" is a literal
        // and "x" starts a new chunk.
        chunk_.assign(1, e);
        flush(items);
        continue;
      }
      if (c == '[' || c == ']') {
        flush(items);
        Item it;
        it.type = c == '[' ? Item::Open : Item::Close;
        it.spaceBefore = space_;
        space_ = false;
        items.push_back(std::move(it));
        ++p_;
        continue;
      }
      if (c == '"' || c == '\'') {
        // A quoted string joins the chunk whole, so blanks, brackets and "<" inside it split
        // nothing.
        size_t e = s_.find(c, p_ + 1);
        if (e == std::string_view::npos) e = s_.size() - 1;  // the scanner reports it
        chunk_.append(s_.substr(p_, e - p_ + 1));
        p_ = e + 1;
        continue;
      }
      // A "<" that opens no marker is plain text: for "<=" marker() fails, p_ goes back and the
      // character joins the chunk.
      if (c == '<' || (result_ && c == '#' && p_ + 1 < s_.size() && s_[p_ + 1] == '<')) {
        size_t save = p_;
        Item it;
        if (marker(it)) {
          // The chunk is flushed only once the marker is certain, as a failed try must leave the
          // literal run unbroken. In "a<x>" the flush also uses up space_, so the marker gets no
          // blank.
          flush(items);
          it.spaceBefore = space_;
          space_ = false;
          items.push_back(std::move(it));
          continue;
        }
        p_ = save;
      }
      chunk_ += c;
      ++p_;
    }
    flush(items);
    return ok_;
  }

 private:
  void skipBlanks() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t')) ++p_;
  }
  bool id(std::string& name) {
    skipBlanks();
    if (p_ >= s_.size() || !isIdStart(s_[p_])) return false;
    size_t b = p_;
    while (p_ < s_.size() && isIdChar(s_[p_])) ++p_;
    name = cv_upper(s_.substr(b, p_ - b));
    skipBlanks();
    return true;
  }
  bool take(char c) {
    skipBlanks();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // A marker at p_ ("<" or "#<"); false (p_ anywhere) when the text is no marker.
  bool marker(Item& it) {
    it.type = Item::Marker;
    if (s_[p_] == '#') {
      p_ += 2;
      it.kind = ResultKind::Dumb;
      return id(it.name) && take('>');
    }
    ++p_;  // "<"
    skipBlanks();
    if (p_ >= s_.size()) return false;
    char c = s_[p_];
    // Each side has its own forms: "<*x*>" is a marker in a match pattern but plain text in a
    // result.
    if (!result_) {
      if (c == '*') {
        ++p_;
        it.mark = MarkKind::Wild;
        return id(it.name) && take('*') && take('>');
      }
      if (c == '(') {
        ++p_;
        it.mark = MarkKind::Extended;
        return id(it.name) && take(')') && take('>');
      }
      if (!id(it.name)) return false;
      if (take('>')) return true;
      if (take(',')) {
        skipBlanks();
        // The three dots must stand together. p_ is at most the text's length here, so substr
        // cannot throw.
        if (s_.substr(p_, 3) != "...") return false;
        p_ += 3;
        it.mark = MarkKind::List;
        return take('>');
      }
      if (take(':')) {
        // The word list runs to the next ">" and stays raw text; matchSeq splits it at the commas.
        size_t e = s_.find('>', p_);
        if (e == std::string_view::npos) return false;
        it.mark = MarkKind::Restricted;
        it.wordText = std::string(s_.substr(p_, e - p_));
        p_ = e + 1;
        return true;
      }
      return false;
    }
    struct Form { char open; char close; ResultKind kind; };
    static constexpr Form kForms[] = {{'"', '"', ResultKind::Normal}, {'(', ')', ResultKind::Smart},
                                      {'{', '}', ResultKind::Blockify}, {'.', '.', ResultKind::Logify}};
    // The opening character decides the form: "<(x>" fails and is not tried again as a regular
    // marker.
    for (const Form& f : kForms) {
      if (c == f.open) {
        ++p_;
        it.kind = f.kind;
        return id(it.name) && take(f.close) && take('>');
      }
    }
    it.kind = ResultKind::Regular;
    return id(it.name) && take('>');
  }
  // Scans the chunk into one Tokens item. A bad token clears ok_ but the lexer goes on, so one run
  // can report several. An empty chunk leaves space_ untouched for the next item.
  void flush(std::vector<Item>& items) {
    if (chunk_.empty()) return;
    Item it;
    it.type = Item::Tokens;
    Scanner sc(diag_, file_);
    sc.scanLine(chunk_, line_, it.toks, false);
    for (const Token& t : it.toks) {
      if (t.kind == Tok::Bad) {
        diag_.error(file_, line_, t.text);
        ok_ = false;
      }
    }
    // The scanner saw only the chunk, so the blank before it is put on the first token here.
    if (!it.toks.empty()) it.toks.front().spaceBefore = space_;
    space_ = false;
    chunk_.clear();
    if (!it.toks.empty()) items.push_back(std::move(it));
  }

  std::string_view s_;
  bool result_;
  int file_, line_;
  Diagnostics& diag_;
  size_t p_ = 0;
  std::string chunk_;
  bool space_ = true;
  bool ok_ = true;
};

// Finds "=>" outside strings and escapes.
size_t findArrow(std::string_view s) {
  char quote = 0;
  // Keeps s[i + 1] in range; for empty text it is false at once, where size() - 1 would wrap.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    // The escaped character is skipped, so an escaped quote opens no string and "\=>" is no arrow.
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    else if (c == '=' && s[i + 1] == '>') return i;
  }
  return std::string_view::npos;
}

// Recursive descent over the flat item list. The index i is shared by reference through all
// levels, and depth is 0 only outside every "[".
class RuleBuilder {
 public:
  RuleBuilder(Rule& r, int file, int line, Diagnostics& d) : r_(r), file_(file), line_(line), diag_(d) {}

  bool match(const std::vector<Item>& items) {
    size_t i = 0;
    if (!matchSeq(items, i, r_.match, 0)) return false;
    if (i != items.size()) return fail("unbalanced ']' in the match pattern");
    // cv_ppParseRule takes match.back(), so an empty pattern must be refused. An empty result is
    // allowed.
    if (r_.match.empty()) return fail("empty match pattern");
    return true;
  }
  bool result(const std::vector<Item>& items) {
    size_t i = 0;
    if (!resultSeq(items, i, r_.result, 0)) return false;
    if (i != items.size()) return fail("unbalanced ']' in the result pattern");
    return true;
  }

 private:
  bool fail(const std::string& why) {
    diag_.error(file_, line_, "Malformed rule: " + why);
    return false;
  }
  int markerIndex(const std::string& name) const {
    for (size_t k = 0; k < r_.markers.size(); ++k)
      if (r_.markers[k] == name) return static_cast<int>(k);
    return -1;
  }
  bool matchSeq(const std::vector<Item>& items, size_t& i, std::vector<MatchElem>& out, int depth) {
    while (i < items.size()) {
      const Item& it = items[i];
      // The "]" is left at i for the caller that read the "[" to step over.
      if (it.type == Item::Close) {
        if (depth == 0) return fail("unbalanced ']' in the match pattern");
        return true;
      }
      ++i;
      if (it.type == Item::Tokens) {
        for (const Token& t : it.toks) {
          MatchElem e;
          e.type = MatchElem::Literal;
          e.tok = t;
          out.push_back(std::move(e));
          // Case and spacing of the source drop out: "Set <x> [to <y,...>]" gives " SET <X [ TO
          // <,Y ]".
          r_.signature += " " + (t.kind == Tok::Name ? t.upper : cv_ppTokenText(t));
        }
        continue;
      }
      if (it.type == Item::Open) {
        MatchElem e;
        e.type = MatchElem::Optional;
        // Markers are numbered as they appear, so those added while the clause is read are the
        // ones inside it. In "A <a> [B <b> [C <c>]]" the outer clause gets 1 and 2, the inner one
        // 2.
        size_t firstMarker = r_.markers.size();
        r_.signature += " [";
        if (!matchSeq(items, i, e.clause, depth + 1)) return false;
        if (i >= items.size()) return fail("'[' without ']' in the match pattern");
        ++i;  // "]"
        r_.signature += " ]";
        if (e.clause.empty()) return fail("empty optional clause");
        for (size_t k = firstMarker; k < r_.markers.size(); ++k) e.clauseMarkers.push_back(static_cast<int>(k));
        out.push_back(std::move(e));
        continue;
      }
      // a match marker
      if (markerIndex(it.name) >= 0) return fail("marker <" + it.name + "> appears twice");
      MatchElem e;
      e.type = MatchElem::Marker;
      e.mark = it.mark;
      e.marker = static_cast<int>(r_.markers.size());
      r_.markers.push_back(it.name);
      r_.markerKinds.push_back(it.mark);
      // Indexed by MarkKind, so the order must follow that enum.
      static constexpr const char* kKindText[] = {"<", "<,", "<:", "<*", "<("};
      r_.signature += std::string(" ") + kKindText[static_cast<int>(it.mark)] + it.name;
      if (it.mark == MarkKind::Restricted) {
        std::string_view w = it.wordText;
        size_t q = 0;
        // With "<=" an empty last word is still seen: for "ON," q becomes 3, the size, and the
        // empty piece fails the rule. For "ON,OFF" q ends at 7, past the size 6.
        while (q <= w.size()) {
          size_t c = w.find(',', q);
          if (c == std::string_view::npos) c = w.size();
          TokenList alt;
          Scanner sc(diag_, file_);
          sc.scanLine(w.substr(q, c - q), line_, alt, false);
          if (alt.empty()) return fail("empty word in <" + it.name + ":...>");
          for (const Token& t : alt) r_.signature += " " + (t.kind == Tok::Name ? t.upper : cv_ppTokenText(t));
          e.words.push_back(std::move(alt));
          q = c + 1;
        }
      }
      out.push_back(std::move(e));
    }
    return true;
  }
  bool resultSeq(const std::vector<Item>& items, size_t& i, std::vector<ResultElem>& out, int depth) {
    while (i < items.size()) {
      const Item& it = items[i];
      if (it.type == Item::Close) {
        if (depth == 0) return fail("unbalanced ']' in the result pattern");
        return true;
      }
      ++i;
      if (it.type == Item::Tokens) {
        for (const Token& t : it.toks) {
          ResultElem e;
          e.type = ResultElem::Literal;
          e.tok = t;
          out.push_back(std::move(e));
        }
        continue;
      }
      if (it.type == Item::Open) {
        ResultElem e;
        e.type = ResultElem::Optional;
        if (!resultSeq(items, i, e.clause, depth + 1)) return false;
        if (i >= items.size()) return fail("'[' without ']' in the result pattern");
        ++i;
        out.push_back(std::move(e));
        continue;
      }
      ResultElem e;
      e.type = ResultElem::Marker;
      e.kind = it.kind;
      // Several result markers may name the same match marker.
      e.marker = markerIndex(it.name);
      if (e.marker < 0) return fail("result marker <" + it.name + "> is not in the match pattern");
      // A marker element has no literal, so its tok only carries the blank that stood before it.
      e.tok.spaceBefore = it.spaceBefore;
      out.push_back(std::move(e));
    }
    return true;
  }

  Rule& r_;
  int file_, line_;
  Diagnostics& diag_;
};

}  // namespace

bool cv_ppParseRule(std::string_view text, bool command, bool exact, int file, int line, Diagnostics& diag,
                    Rule& rule) {
  rule.command = command;
  rule.exact = exact;
  rule.file = file;
  rule.line = line;
  size_t arrow = findArrow(text);
  if (arrow == std::string_view::npos) {
    diag.error(file, line, "Malformed rule: '=>' expected");
    return false;
  }
  std::vector<Item> matchItems, resultItems;
  RuleLexer ml(text.substr(0, arrow), false, file, line, diag);
  // Both characters of the arrow lie inside the text, so arrow + 2 is at most its size and an
  // empty result side is valid here.
  RuleLexer rl(text.substr(arrow + 2), true, file, line, diag);
  if (!ml.run(matchItems) || !rl.run(resultItems)) return false;
  RuleBuilder b(rule, file, line, diag);
  if (!b.match(matchItems) || !b.result(resultItems)) return false;
  // Only the last top-level element counts: a wild marker inside a closing "[ ... ]" does not set
  // endsWild.
  const MatchElem& last = rule.match.back();
  rule.endsWild = last.type == MatchElem::Marker && last.mark == MarkKind::Wild;
  return true;
}

// A rule's signature alone, for #uncommand: the match pattern in normal form.
bool cv_ppRuleSignature(std::string_view text, int file, int line, Diagnostics& diag, std::string& signature) {
  Rule r;
  std::string t(text);
  // A pattern given alone gets an arrow with an empty result, so that the same parser can read it.
  if (findArrow(t) == std::string::npos) t += " =>";
  if (!cv_ppParseRule(t, true, false, file, line, diag, r)) return false;
  signature = r.signature;
  return true;
}

}  // namespace cvc
