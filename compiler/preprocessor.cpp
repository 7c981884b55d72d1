// Preprocessor: lines, directives and included files. Directives are read from the raw
// line (a rule with the lines a final ";" joins to it); every other logical line is
// scanned and handed to the expansion (ppexpand.cpp). A TEXT statement's result
// "#text f [, closing]" makes the lines up to ENDTEXT calls f( "line" ).

#include "compiler/preprocessor.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "compiler/builtin.h"
#include "compiler/scanner.h"

namespace cvc {

namespace {

// Reads source text line by line into one token stream that ends in Tok::End. processFile loads
// the file, and processText runs the standard header ahead of it if wanted. processLines joins
// continued lines, hands directives to directive() and other lines to expandLine. An #include runs
// processLines again on the same output, so definitions and the stack of open conditions are
// shared between files, while TEXT state and the pending line belong to one call. Definitions take
// effect in reading order, so a pending line must be expanded before a directive runs.
constexpr int kMaxIncludeDepth = 32;
// Source and include files larger than this are refused (they are text written by people).
constexpr long long kMaxSourceBytes = 256ll << 20;

// A "\r" is cut only at the end, where a CRLF line leaves it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Keeps the slash so that a name can be appended directly: "src/a.prg" gives "src/", "a.prg" gives
// an empty string.
std::string dirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

enum class ReadResult { Ok, Missing, NotRegular, TooLarge };

// Missing also covers a file that exists but cannot be opened; #include then goes on to the next
// folder.
ReadResult readFile(const std::string& path, std::string& text) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ReadResult::Missing;
  // Checked before opening, since opening a FIFO could block.
  if (!S_ISREG(st.st_mode)) return ReadResult::NotRegular;
  if (st.st_size > kMaxSourceBytes) return ReadResult::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ReadResult::Missing;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  // Checked again because the file may have grown between stat and the read.
  if (static_cast<long long>(text.size()) > kMaxSourceBytes) return ReadResult::TooLarge;
  return ReadResult::Ok;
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

// The directive text without its comments ("//", "&&" to the end, "/* */" in the line);
// quotes are respected.
std::string stripComments(std::string_view s) {
  std::string r;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      r += c;
      continue;
    }
    // The pair is copied as it is, so an escaped quote opens no string.
    if (c == '\\' && i + 1 < s.size()) {
      r += c;
      r += s[++i];
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      r += c;
      continue;
    }
    if ((c == '/' || c == '&') && i + 1 < s.size() && s[i + 1] == c) break;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) break;
      r += ' ';
      i = e + 1;
      continue;
    }
    r += c;
  }
  return r;
}

// Whether the directive word is w, written out or abbreviated to four letters or more.
bool directiveIs(const std::string& word, const char* w) {
  std::string_view full(w);
  // word must be in upper case already. "COMM" fits COMMAND; "COM" is too short.
  if (word == full) return true;
  return word.size() >= 4 && word.size() < full.size() && full.substr(0, word.size()) == word;
}

Token eolAt(int file, int line) {
  Token eol;
  eol.kind = Tok::Eol;
  eol.file = file;
  eol.line = line;
  return eol;
}

}  // namespace

// parentActive was set from active() when the block was opened, so the top entry answers for the
// outer blocks too.
bool Preprocessor::active() const { return conds_.empty() || (conds_.back().parentActive && conds_.back().taking); }

void Preprocessor::define(const std::string& name, const std::string& value) {
  Define d;
  Scanner sc(diag_, 0);
  sc.scanLine(value, 0, d.body);
  defines_[name] = std::move(d);
}

// False means the file could not be opened and nothing was reported. True also covers a refused
// file, for which out gets nothing, not even End.
bool Preprocessor::processFile(const std::string& path, TokenList& out) {
  std::string text;
  switch (readFile(path, text)) {
    case ReadResult::Ok: break;
    case ReadResult::NotRegular:
      diag_.error(diag_.fileIndex(path), 0, "Cannot read source file: not a regular file");
      return true;  // reported
    case ReadResult::TooLarge:
      diag_.error(diag_.fileIndex(path), 0, "Cannot read source file: larger than 256 MB");
      return true;
    default: return false;
  }
  processText(path, text, out);
  return true;
}

void Preprocessor::processText(const std::string& path, const std::string& text, TokenList& out) {
  if (standardHeader_) {
    if (const std::string_view* std = cv_builtinHeader("std.ch")) {
      int f = diag_.builtinIndex("std.ch");
      // Depth 1 treats the header as an included file, so processLines closes an #if block left
      // open in it before the main file starts.
      processLines(f, std::string(), std::string(*std), out, 1);
    }
  }
  int file = diag_.fileIndex(path);
  processLines(file, dirOf(path), text, out, 0);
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
  size_t condDepth = conds_.size();
  // Set aside here and put back at the end, so a TEXT left open in an included file does not run
  // on into its includer.
  TextMode text_saved = std::move(text_);
  text_ = TextMode{};
  auto flush = [&]() {
    if (pending.empty()) return;
    int line = pending.back().line;
    size_t before = out.size();
    expandLine(pending, out);
    // A line that expands to nothing leaves no empty line in out.
    if (out.size() > before) out.push_back(eolAt(file, line));
    pending.clear();
  };
  auto nextRaw = [&](std::string_view& raw) {
    // With ">" the line after a final newline is read too: "a\n" gives "a" and an empty line, then
    // pos is 3 and reading stops. Joined lines also pass here, so lineNo stays right.
    if (pos > text.size()) return false;
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    raw = std::string_view(text.data() + pos, e - pos);
    ++lineNo;
    pos = e + 1;
    return true;
  };
  std::string_view raw;
  while (nextRaw(raw)) {
    // Tested before "#", so directives and comments inside TEXT are plain text.
    if (text_.on) {
      // A line of TEXT ... ENDTEXT: a call of the line function, or the end.
      std::string_view t = trim(raw);
      size_t k = 0;
      while (k < t.size() && cv_isNameChar(t[k])) ++k;
      std::string w = cv_upper(t.substr(0, k));
      // ENDTEXT may be cut to four letters, but only a comment may follow: "ENDTEXT x" is one more
      // line of text.
      if (w.size() >= 4 && std::string_view("ENDTEXT").substr(0, w.size()) == w && onlyComment(t.substr(k))) {
        text_.on = false;
        if (!text_.closing.empty()) {
          for (Token& c : text_.closing) c.line = lineNo;
          // Moved out first, so a change of text_ during the expansion cannot disturb the tokens
          // being read.
          TokenList closing = std::move(text_.closing);
          size_t before = out.size();
          expandLine(closing, out);
          if (out.size() > before) out.push_back(eolAt(file, lineNo));
        }
        continue;
      }
      // Only the "\r" goes; blanks at both ends belong to the text.
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      TokenList call = text_.lineFunc;
      for (Token& c : call) c.line = lineNo;
      // These tokens are made by hand and go straight to out, past scanner and expansion, so
      // quotes or defined names in the line stay as they are.
      Token lp, str, rp;
      lp.kind = Tok::LParen;
      lp.text = "(";
      str.kind = Tok::String;
      str.text = std::string(raw);
      str.spaceBefore = true;
      rp.kind = Tok::RParen;
      rp.text = ")";
      rp.spaceBefore = true;
      for (Token* p : {&lp, &str, &rp}) {
        p->file = file;
        p->line = lineNo;
        call.push_back(*p);
      }
      for (Token& c : call) out.push_back(std::move(c));
      out.push_back(eolAt(file, lineNo));
      continue;
    }
    std::string_view t = trim(raw);
    if (!sc.inComment() && !t.empty() && t.front() == '#') {
      // A statement still waiting for its next line ends here. It must see the definitions from
      // before the directive, and its tokens must precede those of an included file.
      flush();
      // Joining advances lineNo, while errors and rules need the line where the directive starts.
      int line = lineNo;
      std::string_view body = trim(t.substr(1));
      size_t k = 0;
      while (k < body.size() && cv_isNameChar(body[k])) ++k;
      std::string word = cv_upper(body.substr(0, k));
      bool rule = false;
      for (const char* w : {"COMMAND", "XCOMMAND", "TRANSLATE", "XTRANSLATE", "UNCOMMAND", "XUNCOMMAND",
                            "UNTRANSLATE", "XUNTRANSLATE"})
        if (directiveIs(word, w)) rule = true;
      // Comments go before the test, so a ";" with a comment after it still continues the line.
      std::string joined = stripComments(t.substr(1));
      bool continued = !trim(joined).empty() && trim(joined).back() == ';';
      if (!rule && !(word == "DEFINE" && continued)) {
        directive(file, dir, line, t.substr(1), out, depth);
        continue;
      }
      // A rule or a #define goes on over the lines that its final ";" joins to it; its
      // comments go.
      for (;;) {
        // Lines are joined in a skipped #if block too, so a rule's later line that begins with
        // "#<x>" is not taken for a directive.
        std::string_view j = trim(joined);
        if (j.empty() || j.back() != ';') break;
        std::string_view more;
        if (!nextRaw(more)) break;
        // "DEFINE A 1;" and "+ 2" give "DEFINE A 1 + 2". j points into joined, which holds because
        // the new string is complete before it is assigned.
        joined = std::string(j.substr(0, j.size() - 1)) + " " + stripComments(trim(more));
      }
      directive(file, dir, line, joined, out, depth);
      continue;
    }
    if (!active()) continue;
    sc.scanLine(raw, lineNo, pending, pending.empty());
    // The line test matters when the new line adds no tokens: after a line ending in two
    // semicolons one is still last in pending, and a blank line must end the statement.
    if (!pending.empty() && pending.back().kind == Tok::Semicolon && pending.back().line == lineNo) {
      pending.pop_back();  // continuation: the statement goes on on the next line
    } else {
      flush();
    }
  }
  // Writes out a statement whose final ";" had no line after it.
  flush();
  if (text_.on) diag_.error(file, lineNo, "TEXT without ENDTEXT");
  text_ = std::move(text_saved);
  // An #if left open in an included file must not switch off the rest of its includer. At depth 0
  // processText does this.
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
  std::string word = cv_upper(rest.substr(0, k));
  std::string_view arg = trim(rest.substr(k));
  // The name keeps its case, unlike the directive word.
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
  // Conditions are tracked in skipped blocks too, so that each #endif meets its own #ifdef. A
  // malformed one is pushed as not taken for the same reason.
  if (word == "IFDEF" || word == "IFNDEF") {
    std::string name;
    bool ok = nameArg(name);
    bool has = ok && defines_.count(name) != 0;
    conds_.push_back({active(), ok && (word == "IFDEF" ? has : !has), false, file, line});
    return;
  }
  if (word == "ELSE") {
    if (conds_.empty() || conds_.back().seenElse) {
      diag_.error(file, line, "#else without #ifdef");
      return;
    }
    // This flips even inside a skipped outer block, where parentActive keeps the inner one off.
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
  // In a skipped block even an unknown directive raises no error.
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
    // The "(" must touch the name: "#define F(x)" has a parameter, "#define F (x)" has the body
    // "(x)".
    if (!body.empty() && body.front() == '(') {
      d.hasParams = true;
      size_t close = body.find(')');
      if (close == std::string_view::npos) {
        diag_.error(file, line, "Malformed #define directive");
        return;
      }
      std::string_view plist = body.substr(1, close - 1);
      size_t q = 0;
      // With "<=" the piece after the last comma counts: in "(a,)" q reaches 2, the size of "a,",
      // and the empty piece is malformed. In "()" no parameter came before, so the empty list is
      // accepted.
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
    for (const Token& t : d.body)
      if (t.kind == Tok::Bad) diag_.error(file, line, t.text);
    // A later #define of the same name replaces the earlier one without a message.
    defines_[name] = std::move(d);
    return;
  }
  if (word == "UNDEF") {
    std::string name;
    if (nameArg(name)) defines_.erase(name);
    return;
  }
  if (word == "INCLUDE") {
    include(file, dir, line, arg, out, depth);
    return;
  }
  if (word == "ERROR") {
    diag_.error(file, line, arg.empty() ? std::string("#error") : std::string(arg));
    return;
  }
  for (const char* w : {"COMMAND", "XCOMMAND", "TRANSLATE", "XTRANSLATE", "UNCOMMAND", "XUNCOMMAND", "UNTRANSLATE",
                        "XUNTRANSLATE"}) {
    // The eight words differ in their first four letters, so an abbreviation fits at most one.
    // ruleDirective gets the full word.
    if (directiveIs(word, w)) {
      ruleDirective(w, file, line, arg);
      return;
    }
  }
  diag_.error(file, line, "Unknown directive #" + std::string(rest.substr(0, k)));
}

void Preprocessor::include(int file, const std::string& dir, int line, std::string_view arg, TokenList& out, int depth) {
  size_t close = std::string_view::npos;
  // The search starts at 1 to pass the opening quote. Both forms are looked up in the same
  // folders.
  if (!arg.empty() && (arg.front() == '"' || arg.front() == '<')) close = arg.find(arg.front() == '"' ? '"' : '>', 1);
  if (close == std::string_view::npos || !onlyComment(arg.substr(close + 1))) {
    diag_.error(file, line, "Malformed #include directive");
    return;
  }
  std::string name(arg.substr(1, close - 1));
  // Stops a file that includes itself. The main file has depth 0, so a file at depth 31 may still
  // include another and one at depth 32 may not.
  if (depth >= kMaxIncludeDepth) {
    diag_.error(file, line, "Too many nested #include files");
    return;
  }
  // The including file's folder, the -I folders, the folders of CORVINA_INCLUDE, then the
  // headers built into cvc.
  std::vector<std::string> tries;
  if (!name.empty() && name[0] == '/') {
    tries.push_back(name);
  } else {
    // dir is empty or ends in a slash: "a.ch" included from "src/x.prg" is first tried as
    // "src/a.ch".
    tries.push_back(dir + name);
    for (const std::string& p : includePaths_) tries.push_back(p.empty() || p.back() == '/' ? p + name : p + "/" + name);
  }
  for (const std::string& path : tries) {
    std::string text;
    // Only Missing moves on to the next folder; a directory or an oversized file under the wanted
    // name ends the search.
    switch (readFile(path, text)) {
      case ReadResult::Ok:
        processLines(diag_.fileIndex(path), dirOf(path), text, out, depth + 1);
        return;
      case ReadResult::NotRegular:
        diag_.error(file, line, "Cannot include \"" + path + "\": not a regular file");
        return;
      case ReadResult::TooLarge:
        diag_.error(file, line, "Cannot include \"" + path + "\": larger than 256 MB");
        return;
      case ReadResult::Missing:
        break;
    }
  }
  // Built-in headers come last, so a file of the same name in a searched folder takes their place.
  if (name.find('/') == std::string::npos) {
    if (const std::string_view* h = cv_builtinHeader(name)) {
      processLines(diag_.builtinIndex(name), std::string(), std::string(*h), out, depth + 1);
      return;
    }
  }
  diag_.error(file, line, "Cannot open include file \"" + name + "\"");
}

}  // namespace cvc
