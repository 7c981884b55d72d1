// Preprocessor. Directives are read from the raw line; every other line is scanned and
// its names are replaced by their defines (whole names, case-sensitive).

#include "compiler/preprocessor.h"

#include <fstream>
#include <sstream>

#include "compiler/scanner.h"

namespace cvc {

namespace {

// Turns module text into one token stream, walking it line by line and following includes by
// recursion, so an included file's tokens land at the place of its directive. The defines and the
// stack of open conditions belong to the object: the module shares them with the files it
// includes, and defines stay for a later text run through the same object. Tokens gather until a
// statement is complete, then its names are replaced and it goes out with an Eol. Defines made
// through define() reach a module only if they are set before it is processed.
constexpr int kMaxIncludeDepth = 32;
// Names nested deeper than this are copied as they stand, without an error.
constexpr int kMaxExpandDepth = 64;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Keeps the trailing slash so a file name can be appended directly: "inc/a.ch" gives "inc/", and a
// bare "a.ch" gives an empty string.
std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// True when nothing but blanks and comments is left: a directive may end in a comment.
bool onlyComment(std::string_view s) {
  for (;;) {
    s = trim(s);
    if (s.empty() || s.substr(0, 2) == "//" || s.substr(0, 2) == "&&") return true;
    if (s.substr(0, 2) != "/*") return false;
    size_t e = s.find("*/", 2);
    if (e == std::string_view::npos) return false;  // a comment that goes on past the line
    s.remove_prefix(e + 2);
  }
}

}  // namespace

// The innermost entry is enough: parentActive recorded the state around it when it was pushed, and
// an outer entry cannot change while an inner one is open.
bool Preprocessor::active() const { return conds_.empty() || (conds_.back().parentActive && conds_.back().taking); }

void Preprocessor::define(const std::string& name, const std::string& value) {
  Define d;
  Scanner sc(diag_, 0);
  sc.scanLine(value, 0, d.body);
  defines_[name] = std::move(d);
}

// On failure out stays untouched and gets no End token.
bool Preprocessor::processFile(const std::string& path, TokenList& out) {
  std::string text;
  if (!readFile(path, text)) return false;
  processText(path, text, out);
  return true;
}

void Preprocessor::processText(const std::string& path, const std::string& text, TokenList& out) {
  int file = diag_.fileIndex(path);
  processLines(file, dirOf(path), text, out, 0);
  // Whatever is still open here began in the module itself, since processLines closes the
  // leftovers of included files. Emptying the stack keeps a later module from starting inside a
  // skipped block.
  while (!conds_.empty()) {
    diag_.error(conds_.back().file, conds_.back().line, "Unterminated #if block");
    conds_.pop_back();
  }
  Token end;
  end.kind = Tok::End;
  end.file = file;
  end.line = out.empty() ? 1 : out.back().line;
  out.push_back(end);
}

void Preprocessor::processLines(int file, const std::string& dir, const std::string& text, TokenList& out, int depth) {
  Scanner sc(diag_, file);
  TokenList pending;  // tokens of the logical line being assembled
  int lineNo = 0;
  size_t pos = 0;
  // Conditions already open at this point belong to the including file and must survive the
  // cleanup at the end.
  size_t condDepth = conds_.size();
  auto flush = [&]() {
    // Blank and comment lines yield no tokens and so no Eol. A line whose names all expand to
    // nothing still gets one, because the test is on the unexpanded tokens.
    if (pending.empty()) return;
    TokenList expanded;
    expand(pending, expanded, 0);
    int line = pending.back().line;
    for (Token& t : expanded) out.push_back(std::move(t));
    Token eol;
    eol.kind = Tok::Eol;
    eol.file = file;
    eol.line = line;
    out.push_back(eol);
    pending.clear();
  };
  // "<=" lets empty text and the piece after a final newline pass through as an empty line; the
  // checks for e == text.size() end the loop there.
  while (pos <= text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string_view raw(text.data() + pos, e - pos);
    ++lineNo;
    pos = e + 1;
    std::string_view t = trim(raw);
    // Directives are looked at even in skipped blocks, or nested #ifdef and #endif would lose
    // their pairing. Inside an open comment a "#" line is plain comment text.
    if (!sc.inComment() && !t.empty() && t.front() == '#') {
      // The waiting statement must go out first: it is expanded with the defines in force before
      // this directive, and its tokens precede those of an include.
      flush();
      directive(file, dir, lineNo, t.substr(1), out, depth);
      if (e == text.size()) break;
      continue;
    }
    if (!active()) {
      if (e == text.size()) break;
      continue;
    }
    sc.scanLine(raw, lineNo, pending, pending.empty());
    // The line test matters when a line adds no tokens. After "a ;;" one semicolon is removed and
    // one stays; a blank line next would find that old one at the end and wrongly continue, but
    // its line number differs, so the statement is flushed.
    if (!pending.empty() && pending.back().kind == Tok::Semicolon && pending.back().line == lineNo) {
      pending.pop_back();  // continuation: the statement goes on on the next line
    } else {
      flush();
    }
    if (e == text.size()) break;
  }
  flush();
  // A condition opened in an included file must close there. At depth 0 processText reports what
  // is left.
  if (depth > 0) {
    while (conds_.size() > condDepth) {
      diag_.error(conds_.back().file, conds_.back().line, "Unterminated #if block");
      conds_.pop_back();
    }
  }
}

void Preprocessor::directive(int file, const std::string& dir, int line, std::string_view rest, TokenList& out, int depth) {
  rest = trim(rest);
  size_t k = 0;
  while (k < rest.size() && cv_isNameChar(rest[k])) ++k;
  // Directive words match in any case, unlike the names they define.
  std::string word = cv_upper(rest.substr(0, k));
  std::string_view arg = trim(rest.substr(k));
  auto nameArg = [&](std::string& name) {
    size_t j = 0;
    while (j < arg.size() && cv_isNameChar(arg[j])) ++j;
    name = std::string(arg.substr(0, j));
    if (name.empty() || !cv_isNameStart(name[0]) || !onlyComment(arg.substr(j))) {
      diag_.error(file, line, "Malformed #" + std::string(rest.substr(0, k)) + " directive");
      return false;
    }
    return true;
  };
  if (word == "IFDEF" || word == "IFNDEF") {
    std::string name;
    bool ok = nameArg(name);
    bool has = ok && defines_.count(name) != 0;
    // The entry is pushed even when the name is malformed or the surrounding block is skipped, so
    // that the matching #endif has something to pop. active() is read before the push and thus
    // describes the surroundings.
    conds_.push_back({active(), ok && (word == "IFDEF" ? has : !has), false, file, line});
    return;
  }
  if (word == "ELSE") {
    if (conds_.empty() || conds_.back().seenElse) {
      diag_.error(file, line, "#else without #ifdef");
      return;
    }
    // Flipping is harmless inside a skipped block, since parentActive still keeps active() false.
    conds_.back().taking = !conds_.back().taking;
    conds_.back().seenElse = true;
    return;
  }
  if (word == "ENDIF") {
    if (conds_.empty()) {
      diag_.error(file, line, "#endif without #ifdef");
      return;
    }
    conds_.pop_back();
    return;
  }
  // From here on a skipped block ignores everything, unknown directives included.
  if (!active()) return;
  if (word == "DEFINE") {
    size_t j = 0;
    while (j < arg.size() && cv_isNameChar(arg[j])) ++j;
    std::string name(arg.substr(0, j));
    if (name.empty() || !cv_isNameStart(name[0])) {
      diag_.error(file, line, "Malformed #define directive");
      return;
    }
    Define d;
    std::string_view body = arg.substr(j);
    // The parenthesis must touch the name: "A(x)" declares a parameter, while "A (x)" is a plain
    // define whose body is "(x)".
    if (!body.empty() && body.front() == '(') {
      d.hasParams = true;
      size_t close = body.find(')');
      if (close == std::string_view::npos) {
        diag_.error(file, line, "Malformed #define directive");
        return;
      }
      std::string_view plist = body.substr(1, close - 1);
      size_t q = 0;
      while (q <= plist.size()) {
        size_t c = plist.find(',', q);
        if (c == std::string_view::npos) c = plist.size();
        std::string_view p = trim(plist.substr(q, c - q));
        if (!p.empty()) {
          bool ok = cv_isNameStart(p[0]);
          for (char ch : p) ok = ok && cv_isNameChar(ch);
          if (!ok) {
            diag_.error(file, line, "Malformed #define directive");
            return;
          }
          d.params.emplace_back(p);
        } else if (c < plist.size() || !d.params.empty()) {
          diag_.error(file, line, "Malformed #define directive");
          return;
        }
        q = c + 1;
      }
      body = body.substr(close + 1);
    }
    Scanner sc(diag_, file);
    sc.scanLine(body, line, d.body);
    defines_[name] = std::move(d);
    return;
  }
  if (word == "UNDEF") {
    std::string name;
    if (nameArg(name)) defines_.erase(name);
    return;
  }
  if (word == "INCLUDE") {
    size_t close = std::string_view::npos;
    if (!arg.empty() && (arg.front() == '"' || arg.front() == '<')) close = arg.find(arg.front() == '"' ? '"' : '>', 1);
    if (close == std::string_view::npos || !onlyComment(arg.substr(close + 1))) {
      diag_.error(file, line, "Malformed #include directive");
      return;
    }
    std::string name(arg.substr(1, close - 1));
    // The module has depth 0, so includes may nest 32 levels below it. This also stops a file that
    // includes itself.
    if (depth >= kMaxIncludeDepth) {
      diag_.error(file, line, "Too many nested #include files");
      return;
    }
    std::vector<std::string> tries;
    if (!name.empty() && name[0] == '/') {
      tries.push_back(name);
    } else {
      // The including file's own directory comes first, then the include paths in order, for both
      // the quoted and the angle form. The first readable file wins.
      tries.push_back(dir + name);
      for (const std::string& p : includePaths_) tries.push_back(p.empty() || p.back() == '/' ? p + name : p + "/" + name);
    }
    for (const std::string& path : tries) {
      std::string text;
      if (readFile(path, text)) {
        processLines(diag_.fileIndex(path), dirOf(path), text, out, depth + 1);
        return;
      }
    }
    diag_.error(file, line, "Cannot open include file \"" + name + "\"");
    return;
  }
  diag_.error(file, line, "Unknown directive #" + std::string(rest.substr(0, k)));
}

// Replaces defined names, the parameters of parameterised defines by their argument
// tokens; the result is expanded again (a define never expands inside itself).
void Preprocessor::expand(const TokenList& in, TokenList& out, int depth) {
  for (size_t i = 0; i < in.size(); ++i) {
    const Token& t = in[i];
    if (t.kind != Tok::Name || depth > kMaxExpandDepth) {
      out.push_back(t);
      continue;
    }
    auto it = defines_.find(t.text);
    if (it == defines_.end()) {
      out.push_back(t);
      continue;
    }
    const Define& d = it->second;
    TokenList repl;
    if (!d.hasParams) {
      repl = d.body;
    } else {
      // Without a following parenthesis the name of a parameterised define stays an ordinary name.
      // Blanks between the two do not matter here, as only tokens are compared.
      if (i + 1 >= in.size() || in[i + 1].kind != Tok::LParen) {
        out.push_back(t);
        continue;
      }
      std::vector<TokenList> args(1);
      size_t j = i + 2;
      int nest = 0;
      for (; j < in.size(); ++j) {
        Tok k = in[j].kind;
        if (nest == 0 && k == Tok::RParen) break;
        if (nest == 0 && k == Tok::Comma) {
          args.emplace_back();
          continue;
        }
        // Commas inside any bracket pair belong to the argument: F(a, {b, c}) has two arguments,
        // not three.
        if (k == Tok::LParen || k == Tok::LBrace || k == Tok::LBracket) ++nest;
        if (k == Tok::RParen || k == Tok::RBrace || k == Tok::RBracket) --nest;
        args.back().push_back(in[j]);
      }
      if (j >= in.size()) {
        diag_.error(t.file, t.line, "Unbalanced parentheses in the call of " + t.text);
        out.push_back(t);
        continue;
      }
      // The list starts with one empty argument, so F() has to be reduced to none when no
      // parameters exist. With one parameter, F() passes an empty argument.
      if (args.size() == 1 && args[0].empty() && d.params.empty()) args.clear();
      // A wrong count is reported but expansion goes on: a missing argument becomes nothing and a
      // surplus one is dropped.
      if (args.size() != d.params.size()) {
        diag_.error(t.file, t.line, "Wrong number of arguments for " + t.text);
      }
      for (const Token& b : d.body) {
        bool replaced = false;
        if (b.kind == Tok::Name) {
          for (size_t p = 0; p < d.params.size(); ++p) {
            if (b.text == d.params[p]) {
              // Arguments go in unexpanded; their names are replaced when the whole result is
              // expanded below.
              if (p < args.size()) repl.insert(repl.end(), args[p].begin(), args[p].end());
              replaced = true;
              break;
            }
          }
        }
        if (!replaced) repl.push_back(b);
      }
      i = j;
    }
    // Every replacement token takes the position of the name used, so later messages point to the
    // use and not to the #define.
    for (Token& r : repl) {
      r.file = t.file;
      r.line = t.line;
    }
    // Expand the replacement without this define.
    Define saved = std::move(it->second);
    // The name is copied because the erase destroys the map's key.
    std::string name = it->first;
    defines_.erase(it);
    expand(repl, out, depth + 1);
    // Put back before the next token, so a second use on the same line expands as well.
    defines_[name] = std::move(saved);
  }
}

}  // namespace cvc
