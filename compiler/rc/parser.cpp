// The statements of a resource script, from the preprocessor's tokens to resources.
//
// The first error ends the compilation: it names the file and line of the token where
// the script stopped making sense.

#include <strings.h>

#include <algorithm>
#include <map>
#include <optional>

#include "compiler/preprocessor.h"
#include "compiler/rc/files.h"
#include "compiler/rc/rc.h"
#include "compiler/rc/writer.h"

namespace cvrc {

namespace {

using cvc::Tok;
using cvc::Token;

// Turns the text of a script into the bytes of a .res file. compile() blanks some lines, runs the
// preprocessor and gives the tokens to a recursive descent parser, where statement() picks a
// handler by the leading keyword or by the one after the resource name. Handlers serialise into
// Bytes and queue the result through add(). String tables instead gather in a map per language and
// become resources in flushStrings(), which has to follow run(). The handlers share one token
// position and one current language, and an error leaves them as an exception that compile()
// catches.
constexpr uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabstop = 0x00010000, kWsGroup = 0x00020000,
                   kWsBorder = 0x00800000, kWsPopup = 0x80000000, kWsSysmenu = 0x00080000, kWsCaption = 0x00C00000,
                   kDsSetfont = 0x40;

struct Failed {};  // unwinds the parse at the first error (the script is rejected)

// Keeps references to the diagnostics and the options, so both must outlive the parser. The tokens
// are copied.
class Parser {
 public:
  Parser(const cvc::TokenList& tokens, cvc::Diagnostics& diag, const Options& options, std::string dir)
      : diag_(diag), options_(options), dir_(std::move(dir)) {
    // Without the Eol tokens a statement may be spread over lines freely; keywords and separators
    // alone give the structure, and each token still knows its line for messages. The list must
    // end with Tok::End, because run() stops on nothing else.
    for (const Token& t : tokens)
      if (t.kind != Tok::Eol) toks_.push_back(t);
  }

  void run(std::vector<Resource>& out) {
    // The pointer is kept for add() and flushStrings(), so the vector must live until the strings
    // are flushed.
    out_ = &out;
    while (peek().kind != Tok::End) statement();
  }

 private:
  // ---- tokens ----
  const Token& peek(size_t ahead = 0) const {
    // Looking past the end gives the last token again instead of reading outside the vector.
    size_t i = std::min(pos_ + ahead, toks_.size() - 1);
    return toks_[i];
  }
  // The last token is never stepped over, so a loop that waits for some other token must test for
  // Tok::End itself. The reference stays valid after later calls because toks_ does not change
  // once the constructor is done.
  const Token& next() {
    const Token& t = peek();
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  // Reports first and then throws, so the catcher has nothing to add. Being noreturn, it may end
  // functions that return a value.
  [[noreturn]] void fail(const Token& at, const std::string& message) {
    diag_.error(at.file, at.line, message);
    throw Failed{};
  }
  static bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Name && strcasecmp(t.text.c_str(), word) == 0;
  }
  bool accept(Tok kind) {
    if (peek().kind != kind) return false;
    next();
    return true;
  }
  bool acceptWord(const char* word) {
    if (!isWord(peek(), word)) return false;
    next();
    return true;
  }
  // A missing separator is reported on the line of what came before it when the next
  // token is already on a later line (the line that lacks it).
  void expect(Tok kind, const char* what) {
    if (accept(kind)) return;
    const Token& at = pos_ > 0 && (toks_[pos_ - 1].line != peek().line || toks_[pos_ - 1].file != peek().file)
                          ? toks_[pos_ - 1]
                          : peek();
    fail(at, std::string("expected ") + what);
  }
  // Words and braces are interchangeable: a block opened with BEGIN may be closed with "}".
  bool atBegin() const { return isWord(peek(), "BEGIN") || peek().kind == Tok::LBrace; }
  bool atEnd() const { return isWord(peek(), "END") || peek().kind == Tok::RBrace; }
  void begin() {
    if (!atBegin()) fail(peek(), "expected BEGIN");
    next();
  }
  void end() {
    if (!atEnd()) fail(peek(), "expected END");
    next();
  }

  // ---- values ----
  std::optional<int64_t> symbol(const std::string& name) const {
    // Symbols are compared with their exact case, unlike the keywords tested by isWord().
    for (const Symbol& s : standardSymbols())
      if (name == s.name) return s.value;
    return std::nullopt;
  }

  int64_t primary() {
    const Token& t = next();
    switch (t.kind) {
      case Tok::Int: {
        // Goes through an unsigned 32-bit value, so 0x80000000 stays the positive 2147483648 in
        // the 64-bit arithmetic.
        int64_t v = static_cast<uint32_t>(t.ival);
        // A number's L, U or UL suffix.
        if (peek().kind == Tok::Name && !peek().spaceBefore) {
          // The suffix arrives as a name token glued to the number. Another word there is left for
          // the caller to judge.
          std::string s = cvc::cv_upper(peek().text);
          if (s == "L" || s == "U" || s == "UL" || s == "LU") next();
        }
        return v;
      }
      case Tok::LParen: {
        int64_t v = expression();
        expect(Tok::RParen, "')'");
        return v;
      }
      case Tok::Name: {
        if (auto v = symbol(t.text)) return *v;
        fail(t, "undefined symbol " + t.text);
      }
      default: fail(t, "expected a number");
    }
  }
  int64_t unaryExpr() {
    const Token& t = peek();
    // The comma operator consumes the sign before the recursion reads the operand, so signs can be
    // stacked: "-~1" is -(-2), which is 2.
    if (t.kind == Tok::Minus) return next(), -unaryExpr();
    if (t.kind == Tok::Plus) return next(), unaryExpr();
    if (t.kind == Tok::Other && t.text == "~") return next(), ~unaryExpr();
    // Inside an expression NOT is the bitwise complement. In a style list style() takes the word
    // first and clears bits with it instead.
    if (isWord(t, "NOT")) return next(), ~unaryExpr();
    return primary();
  }
  // Works from left to right on integers, dropping the fraction at each division: 7 / 2 * 2 gives
  // 6.
  int64_t mulExpr() {
    int64_t v = unaryExpr();
    while (peek().kind == Tok::Star || peek().kind == Tok::Slash) {
      bool mul = next().kind == Tok::Star;
      // Remembers where the divisor starts, so that a division by zero is reported there.
      const Token& at = peek();
      int64_t r = unaryExpr();
      if (!mul && r == 0) fail(at, "division by zero");
      v = mul ? v * r : v / r;
    }
    return v;
  }
  int64_t addExpr() {
    int64_t v = mulExpr();
    while (peek().kind == Tok::Plus || peek().kind == Tok::Minus) {
      bool add = next().kind == Tok::Plus;
      int64_t r = mulExpr();
      v = add ? v + r : v - r;
    }
    return v;
  }
  // "&name" arrives as a macro token; it is "&" followed by the name.
  bool atAmp() const { return peek().kind == Tok::Amp || peek().kind == Tok::MacroVar; }
  // "&" binds more loosely than "+" and "-", since each operand is read by addExpr().
  int64_t andExpr() {
    int64_t v = addExpr();
    while (atAmp()) {
      const Token& t = next();
      int64_t r;
      if (t.kind == Tok::MacroVar) {
        // The token's text can carry the leading "&" and a closing "."; both are cut off before
        // the symbol is looked up.
        std::string name = t.text.substr(t.text[0] == '&' ? 1 : 0);
        if (!name.empty() && name.back() == '.') name.pop_back();
        auto s = symbol(name);
        if (!s) fail(t, "undefined symbol " + name);
        r = *s;
      } else {
        r = addExpr();
      }
      v &= r;
    }
    return v;
  }
  // The loosest level: "|" is applied after "&", so 1 | 6 & 3 is 1 | 2, which is 3.
  int64_t expression() {
    int64_t v = andExpr();
    while (accept(Tok::Pipe)) v |= andExpr();
    return v;
  }
  // Narrows to int without a range check; negative values such as coordinates left of the origin
  // pass through.
  int number() { return static_cast<int>(expression()); }
  // A style: terms ORed into start, "NOT term" clearing its bits.
  uint32_t style(uint32_t start) {
    // Each term is read by andExpr(), which stops at "|", so a NOT covers only its own term. Terms
    // act from left to right: from 0x50000000, "NOT 0x10000000 | 0x1" gives 0x40000000 and then
    // 0x40000001.
    uint32_t v = start;
    do {
      if (acceptWord("NOT")) v &= ~static_cast<uint32_t>(andExpr());
      else v |= static_cast<uint32_t>(andExpr());
    } while (accept(Tok::Pipe));
    return v;
  }

  // A string literal: adjacent parts ("" inside a string) joined with a quote; escapes.
  bool atString() const { return peek().kind == Tok::String; }
  std::string string() {
    if (!atString()) fail(peek(), "expected a string");
    // All parts are joined before escapes are read. A part counts as adjacent only when no space
    // precedes it, so "a""b" becomes a"b while a string after a space is left as the next token.
    std::string raw = next().text;
    while (peek().kind == Tok::String && !peek().spaceBefore) raw += '"' + next().text;
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      // A backslash that is the very last character has nothing to escape and is kept as it is.
      if (c != '\\' || i + 1 >= raw.size()) {
        out += c;
        continue;
      }
      char e = raw[++i];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\x08'; break;  // the resource compilers' \a is a backspace
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': case 'X': {
          int v = 0, k = 0;
          // Takes at most two hex digits, so \x41B is the character 0x41 followed by a plain B.
          while (k < 2 && i + 1 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1]))) {
            char h = raw[++i];
            // Setting bit 0x20 folds letters to lower case: F becomes f, and f - a + 10 is 15.
            v = v * 16 + (h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
            ++k;
          }
          out += static_cast<char>(v);
          break;
        }
        default:
          // Octal escapes take up to three digits: \101 runs through 1, 8 and 65, the letter A.
          if (e >= '0' && e <= '7') {
            int v = e - '0', k = 1;
            while (k < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7') v = v * 8 + (raw[++i] - '0'), ++k;
            out += static_cast<char>(v);
          } else {
            // An unknown escape keeps its backslash, so \q stays two characters.
            out += '\\';
            out += e;
          }
      }
    }
    return out;
  }

  // Changes ASCII letters only, so bytes above 0x7F in a name come through untouched whatever the
  // locale.
  static std::string upper(const std::string& s) {
    std::string r = s;
    for (char& c : r)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
  }
  // A resource name or type: a number (expression), a name, or a string.
  Id resourceId() {
    const Token& t = peek();
    Id id;
    if (t.kind == Tok::String) {
      id.ordinal = false;
      id.name = upper(string());
      return id;
    }
    // A name that is a standard symbol is left to expression() and becomes its number. Other names
    // are stored in upper case, so About and ABOUT name the same resource.
    if (t.kind == Tok::Name && !symbol(t.text)) {
      next();
      id.ordinal = false;
      id.name = upper(t.text);
      return id;
    }
    int64_t v = expression();
    if (v < 0 || v > 0xFFFF) fail(t, "resource number out of range");
    id.number = static_cast<uint16_t>(v);
    return id;
  }
  // Relies on a default Id being an ordinal; the places that store a name clear that flag
  // themselves.
  Id ordinal(uint16_t n) {
    Id id;
    id.number = n;
    return id;
  }

  // Memory options after the type keyword.
  uint16_t memoryOptions(uint16_t flags) {
    // Starts from the defaults of the resource type and lets each keyword set or clear bits in
    // turn, so a later word overrides an earlier one. The first word that is no option is not
    // consumed and is left for the caller.
    while (peek().kind == Tok::Name) {
      std::string w = cvc::cv_upper(peek().text);
      if (w == "PRELOAD") flags |= kPreload;
      else if (w == "LOADONCALL") flags &= ~kPreload;
      else if (w == "MOVEABLE") flags |= kMoveable;
      else if (w == "FIXED") flags &= ~(kMoveable | kDiscardable);
      else if (w == "DISCARDABLE") flags |= kDiscardable | kMoveable;
      else if (w == "PURE") flags |= kPure;
      else if (w == "IMPURE") flags &= ~kPure;
      else if (w == "SHARED" || w == "NONSHARED") {
      } else break;
      next();
    }
    return flags;
  }

  // A file named by the script, searched beside the script, then on the include path.
  std::vector<uint8_t> file(const Token& at, const std::string& name) {
    std::vector<uint8_t> bytes;
    // dir_ is empty or ends in a slash, so it can be put straight before the name; an absolute
    // name is tried as written.
    std::vector<std::string> tries{name[0] == '/' ? name : dir_ + name};
    for (const std::string& p : options_.includePaths) tries.push_back(p + "/" + name);
    // The first path that can be read wins, so a file beside the script hides one of the same name
    // on the include path.
    for (const std::string& path : tries)
      if (readFile(path, bytes)) {
        diag_.fileIndex(path);  // listed with the files read, for dependency files
        return bytes;
      }
    fail(at, "cannot open file \"" + name + "\"");
  }

  void add(Id type, Id name, uint16_t flags, std::vector<uint8_t> data) {
    Resource r;
    r.type = std::move(type);
    r.name = std::move(name);
    r.flags = flags;
    // Stamps the language in force now, so a LANGUAGE statement affects what is added after it and
    // nothing before.
    r.language = language_;
    r.data = std::move(data);
    out_->push_back(std::move(r));
  }

  // ---- statements ----
  void statement() {
    const Token& t = peek();
    if (isWord(t, "STRINGTABLE")) {
      next();
      stringTable();
      return;
    }
    if (isWord(t, "LANGUAGE")) {
      next();
      int primary = number();
      expect(Tok::Comma, "','");
      int sub = number();
      // The sublanguage goes above the ten bits of the primary language: LANGUAGE 9, 1 gives 0x400
      // | 9, which is 0x0409.
      language_ = static_cast<uint16_t>((sub << 10) | primary);
      return;
    }
    Id name = resourceId();
    const Token& kw = peek();
    // A string or number here yields an empty type, which matches no keyword and ends in
    // userResource().
    std::string type = kw.kind == Tok::Name ? cvc::cv_upper(kw.text) : "";
    if (type == "DIALOG" || type == "DIALOGEX") {
      next();
      dialog(name, type == "DIALOGEX");
    } else if (type == "MENU") {
      next();
      menu(name);
    } else if (type == "ACCELERATORS") {
      next();
      accelerators(name);
    } else if (type == "BITMAP") {
      next();
      uint16_t flags = memoryOptions(kMoveable | kPure);
      // Taken before the file name is consumed, so errors about the file's contents point at its
      // name in the script.
      const Token& at = peek();
      std::vector<uint8_t> dib;
      std::string error;
      if (!bitmapResource(file(at, string()), dib, error)) fail(at, error);
      add(ordinal(2), name, flags, std::move(dib));
    } else if (type == "ICON" || type == "CURSOR") {
      next();
      bool cursor = type == "CURSOR";
      uint16_t flags = memoryOptions(kMoveable | kDiscardable);
      const Token& at = peek();
      std::vector<Image> images;
      std::vector<uint8_t> group;
      std::string error;
      // nextImage_ is advanced by the call and shared by icons and cursors, so ids run on through
      // the script: after an icon of three images numbered 1 to 3, the next file starts at 4.
      if (!iconResources(file(at, string()), cursor, nextImage_, images, group, error)) fail(at, error);
      // The images get fixed flags; the options written in the script go to the group, which
      // carries the script's name for the resource.
      for (Image& im : images) add(ordinal(cursor ? 1 : 3), ordinal(im.id), kMoveable | kDiscardable, std::move(im.data));
      add(ordinal(cursor ? 12 : 14), name, flags | kPure, std::move(group));
    } else if (type == "VERSIONINFO" || type == "DLGINIT" || type == "TEXTINCLUDE" || type == "DESIGNINFO" ||
               type == "GUIDELINES") {
      // Data the interface has no use for: skipped, with a warning.
      next();
      diag_.warning(kw.file, kw.line, type + " is not compiled");
      while (!atBegin() && peek().kind != Tok::End) next();
      skipBlock();
    } else if (type == "MENUEX" || type == "FONT" || type == "MESSAGETABLE" || type == "HTML") {
      fail(kw, type + " resources are not supported");
    } else {
      userResource(name);
    }
  }

  // Counts nested blocks so that an inner END does not finish the skip. The test for Tok::End is
  // needed because next() stays on the last token and the loop would otherwise not finish.
  void skipBlock() {
    begin();
    int depth = 1;
    while (depth > 0) {
      if (peek().kind == Tok::End) fail(peek(), "expected END");
      if (atBegin()) ++depth;
      else if (atEnd()) --depth;
      next();
    }
  }

  // RCDATA or a type of the script's own: a file, or a block of numbers and strings.
  void userResource(const Id& name) {
    Id type;
    const Token& kw = peek();
    if (isWord(kw, "RCDATA")) {
      next();
      type = ordinal(10);
    } else if (kw.kind == Tok::Name || kw.kind == Tok::String || kw.kind == Tok::Int) {
      type = resourceId();
    } else {
      fail(kw, "expected a resource type");
    }
    uint16_t flags = memoryOptions(kMoveable | kPure);
    // A string directly after the options is a file name, and the file's bytes become the resource
    // unchanged. Strings inside a block are data.
    if (atString()) {
      const Token& at = peek();
      add(type, name, flags, file(at, string()));
      return;
    }
    begin();
    Bytes b;
    while (!atEnd()) {
      if (peek().kind == Tok::End) fail(peek(), "expected END");
      if (atString()) {
        // Written byte by byte with no terminator; a script that wants one has to put \0 in the
        // string.
        for (char c : string()) b.u8(static_cast<unsigned char>(c));
      } else {
        const Token& at = peek();
        int64_t v = expression();
        // A number is a word; with an L suffix a double word.
        bool wide = false;
        // After expression() the token before pos_ is the last one it consumed, which is the
        // suffix if there was one. Thus 1 takes two bytes and 1L takes four.
        if (at.kind == Tok::Int && pos_ > 0 && toks_[pos_ - 1].kind == Tok::Name && !toks_[pos_ - 1].spaceBefore &&
            cvc::cv_upper(toks_[pos_ - 1].text).find('L') != std::string::npos)
          wide = true;
        if (wide) b.u32(static_cast<uint32_t>(v));
        else b.u16(static_cast<uint32_t>(v));
      }
      // Separating commas are optional, and one after the last value is accepted.
      accept(Tok::Comma);
    }
    end();
    add(type, name, flags, std::move(b.v));
  }

  void stringTable() {
    uint16_t flags = memoryOptions(kMoveable | kPure | kDiscardable);
    begin();
    // Tables of the same language share one map, so their strings are merged and an id may occur
    // only once among them. The same id in another language is no conflict.
    std::map<uint16_t, std::string>& strings = strings_[language_];
    while (!atEnd()) {
      if (peek().kind == Tok::End) fail(peek(), "expected END");
      const Token& at = peek();
      int64_t id = expression();
      if (id < 0 || id > 0xFFFF) fail(at, "string id out of range");
      accept(Tok::Comma);
      if (strings.count(static_cast<uint16_t>(id))) fail(at, "string id " + std::to_string(id) + " is defined twice");
      strings[static_cast<uint16_t>(id)] = string();
    }
    end();
    stringFlags_ = flags;
  }

  // ---- menus ----
  struct Item {
    // A popup uses children and has no id; a separator keeps its empty text and is written with id
    // 0.
    bool popup = false, separator = false;
    std::string text;
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<Item> children;
  };

  uint16_t itemOptions() {
    uint16_t f = 0;
    // Options may be separated by commas or just by spaces, so either a comma or a name keeps the
    // loop going.
    while (accept(Tok::Comma) || peek().kind == Tok::Name) {
      const Token& t = peek();
      // BEGIN and END are name tokens too and would otherwise be taken for options. The next
      // MENUITEM or POPUP ends the loop through the final else, still unconsumed.
      if (t.kind != Tok::Name || atEnd() || atBegin()) break;
      std::string w = cvc::cv_upper(t.text);
      if (w == "GRAYED") f |= 0x1;
      else if (w == "INACTIVE") f |= 0x2;
      else if (w == "CHECKED") f |= 0x8;
      else if (w == "MENUBARBREAK") f |= 0x20;
      else if (w == "MENUBREAK") f |= 0x40;
      else if (w == "HELP") f |= 0x4000;
      else break;
      next();
    }
    return f;
  }

  // Reads one whole block and calls itself for the block of each popup, so the nesting of the
  // result is that of the script. Reaching the end of the tokens fails as a missing MENUITEM or
  // POPUP.
  std::vector<Item> menuItems() {
    begin();
    std::vector<Item> items;
    while (!atEnd()) {
      const Token& t = peek();
      Item it;
      if (acceptWord("MENUITEM")) {
        if (acceptWord("SEPARATOR")) {
          it.separator = true;
        } else {
          it.text = string();
          expect(Tok::Comma, "','");
          const Token& at = peek();
          int64_t id = expression();
          // Both signed and unsigned 16-bit values are allowed: -1 is stored as 0xFFFF.
          if (id < -32768 || id > 0xFFFF) fail(at, "menu id out of range");
          it.id = static_cast<uint16_t>(id);
          it.flags = itemOptions();
        }
      } else if (acceptWord("POPUP")) {
        it.popup = true;
        it.text = string();
        it.flags = itemOptions();
        it.children = menuItems();
      } else {
        fail(t, "expected MENUITEM or POPUP");
      }
      items.push_back(std::move(it));
    }
    end();
    return items;
  }

  void writeItems(Bytes& b, const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      // No item count is written, so bit 0x80 on the last item marks the end of its level. A popup
      // that comes last with no other options gets 0x10 | 0x80, which is 0x90.
      uint16_t flags = it.flags | (it.popup ? 0x10 : 0) | (i + 1 == items.size() ? 0x80 : 0);
      b.u16(flags);
      // A popup has no id word; its children follow directly after its text, before the next item
      // of its own level.
      if (!it.popup) b.u16(it.separator ? 0 : it.id);
      b.text(it.text);
      if (it.popup) writeItems(b, it.children);
    }
  }

  void menu(const Id& name) {
    uint16_t flags = memoryOptions(kMoveable | kPure | kDiscardable);
    std::vector<Item> items = menuItems();
    Bytes b;
    b.u16(0);  // version
    b.u16(0);  // header size
    writeItems(b, items);
    add(ordinal(4), name, flags, std::move(b.v));
  }

  // ---- accelerators ----
  void accelerators(const Id& name) {
    uint16_t flags = memoryOptions(kMoveable | kPure);
    begin();
    struct Entry {
      uint16_t flags, key, cmd;
    };
    std::vector<Entry> entries;
    while (!atEnd()) {
      if (peek().kind == Tok::End) fail(peek(), "expected END");
      const Token& at = peek();
      uint16_t key = 0;
      bool control = false, character = false;
      if (atString()) {
        character = true;
        std::string s = string();
        // A caret and a letter name a control character: "^c" is raised to C, and 0x43 - 0x40
        // gives key 3. The range from @ to _ limits the result to 0 through 31.
        if (s.size() == 2 && s[0] == '^') {
          char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
          if (c < '@' || c > '_') fail(at, "bad control character \"" + s + "\"");
          key = static_cast<uint16_t>(c - '@');
          control = true;
        } else if (s.size() == 1) {
          key = static_cast<unsigned char>(s[0]);
        } else {
          fail(at, "an accelerator key is one character");
        }
      } else {
        key = static_cast<uint16_t>(expression());
      }
      expect(Tok::Comma, "','");
      uint16_t cmd = static_cast<uint16_t>(expression());
      uint16_t f = 0;
      bool virtkey = false;
      while (accept(Tok::Comma)) {
        const Token& w = peek();
        std::string s = w.kind == Tok::Name ? cvc::cv_upper(w.text) : "";
        // virtkey mirrors bit 0x01 of the flags. Of VIRTKEY and ASCII, the one written last
        // counts.
        if (s == "VIRTKEY") virtkey = true, f |= 0x01;
        else if (s == "ASCII") virtkey = false, f &= ~0x01;
        else if (s == "NOINVERT") f |= 0x02;
        else if (s == "SHIFT") f |= 0x04;
        else if (s == "CONTROL") f |= 0x08;
        else if (s == "ALT") f |= 0x10;
        else fail(w, "expected an accelerator option");
        next();
      }
      // These checks wait until the options are read, because VIRTKEY is written after the key it
      // applies to.
      if (virtkey && control) fail(at, "\"^\" keys are ASCII keys");
      // Virtual key codes of letters are those of the capitals, so "a" with VIRTKEY becomes 0x41.
      // Without VIRTKEY the case of the character is kept.
      if (virtkey && character && key >= 'a' && key <= 'z') key = static_cast<uint16_t>(key - 'a' + 'A');
      if (!virtkey && (f & (0x04 | 0x08))) fail(at, "SHIFT and CONTROL need VIRTKEY");
      entries.push_back({f, key, cmd});
    }
    end();
    Bytes b;
    for (size_t i = 0; i < entries.size(); ++i) {
      // The table has no count; bit 0x80 marks the last entry. Every entry is four words, the last
      // of them zero.
      b.u16(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
      b.u16(entries[i].key);
      b.u16(entries[i].cmd);
      b.u16(0);
    }
    add(ordinal(9), name, flags, std::move(b.v));
  }

  // ---- dialogs ----
  struct Control {
    Id cls;
    bool textIsId = false;
    Id textId;
    std::string text;
    uint32_t id = 0, style = 0, exStyle = 0, help = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
  };

  static Id classOrdinal(uint16_t n) {
    Id id;
    id.number = n;
    return id;
  }

  // The class of a CONTROL statement: a keyword, a string naming a known class, or any
  // other string (a class of the program's own).
  Id controlClass() {
    static const std::pair<const char*, uint16_t> known[] = {{"BUTTON", 0x80},    {"EDIT", 0x81},   {"STATIC", 0x82},
                                                             {"LISTBOX", 0x83},   {"SCROLLBAR", 0x84},
                                                             {"COMBOBOX", 0x85}};
    const Token& t = peek();
    std::string name;
    if (atString()) name = string();
    else if (t.kind == Tok::Name) name = next().text;
    else fail(t, "expected a control class");
    // Matches without regard to case and whether or not the name was quoted, so "button" also
    // becomes class 0x80.
    for (auto& [k, n] : known)
      if (strcasecmp(k, name.c_str()) == 0) return classOrdinal(n);
    Id id;
    id.ordinal = false;
    id.name = name;  // class names keep their case
    return id;
  }

  void controlText(Control& c) {
    if (atString()) {
      c.text = string();
    } else {
      // Records which of text and textId is in use; dialog() writes one or the other according to
      // it.
      c.textIsId = true;
      c.textId = resourceId();
    }
  }

  void geometry(Control& c) {
    c.x = number();
    expect(Tok::Comma, "','");
    c.y = number();
    expect(Tok::Comma, "','");
    c.cx = number();
    expect(Tok::Comma, "','");
    c.cy = number();
  }

  // [, style [, exstyle [, help]]] after the geometry.
  void tail(Control& c, bool ex) {
    // Each value can only follow the one before it, so the first missing comma ends the list and
    // leaves the remaining fields at their defaults.
    if (!accept(Tok::Comma)) return;
    // Starts from the style the control already has, so "NOT" can remove a default bit such as
    // visible.
    c.style = style(c.style);
    if (!accept(Tok::Comma)) return;
    c.exStyle = static_cast<uint32_t>(expression());
    if (ex && accept(Tok::Comma)) c.help = static_cast<uint32_t>(expression());
  }

  // Returns false with nothing consumed when the word is no control statement, so that the caller
  // can report that token.
  bool control(Control& c, bool ex) {
    const Token& t = peek();
    if (t.kind != Tok::Name) return false;
    std::string kw = cvc::cv_upper(t.text);
    // Describes the statements that share one layout: a text if the last field is true, then id,
    // geometry and the optional tail. A control of that shape needs only a new row.
    struct Kind {
      const char* name;
      uint16_t cls;
      uint32_t style;
      bool text;
    };
    static const Kind kinds[] = {
        {"LTEXT", 0x82, 0x0 | kWsGroup, true},         {"RTEXT", 0x82, 0x2 | kWsGroup, true},
        {"CTEXT", 0x82, 0x1 | kWsGroup, true},         {"PUSHBUTTON", 0x80, 0x0 | kWsTabstop, true},
        {"DEFPUSHBUTTON", 0x80, 0x1 | kWsTabstop, true}, {"CHECKBOX", 0x80, 0x2 | kWsTabstop, true},
        {"AUTOCHECKBOX", 0x80, 0x3 | kWsTabstop, true}, {"RADIOBUTTON", 0x80, 0x4, true},
        {"AUTORADIOBUTTON", 0x80, 0x9, true},          {"STATE3", 0x80, 0x5 | kWsTabstop, true},
        {"AUTO3STATE", 0x80, 0x6 | kWsTabstop, true},  {"GROUPBOX", 0x80, 0x7, true},
        {"PUSHBOX", 0x80, 0xA | kWsTabstop, true},     {"EDITTEXT", 0x81, 0x0 | kWsBorder | kWsTabstop, false},
        {"LISTBOX", 0x83, 0x1 | kWsBorder, false},     {"COMBOBOX", 0x85, 0x1 | kWsTabstop, false},
        {"SCROLLBAR", 0x84, 0x0, false},
    };
    // Handled apart because class and style come before the geometry here, leaving only the
    // extended style and help after it.
    if (kw == "CONTROL") {
      next();
      controlText(c);
      expect(Tok::Comma, "','");
      c.id = static_cast<uint32_t>(expression());
      expect(Tok::Comma, "','");
      c.cls = controlClass();
      expect(Tok::Comma, "','");
      c.style = style(kWsChild | kWsVisible);
      expect(Tok::Comma, "','");
      geometry(c);
      if (accept(Tok::Comma)) {
        c.exStyle = static_cast<uint32_t>(expression());
        if (ex && accept(Tok::Comma)) c.help = static_cast<uint32_t>(expression());
      }
      return true;
    }
    if (kw == "ICON") {
      next();
      c.cls = classOrdinal(0x82);
      controlText(c);
      expect(Tok::Comma, "','");
      c.id = static_cast<uint32_t>(expression());
      expect(Tok::Comma, "','");
      c.x = number();
      expect(Tok::Comma, "','");
      c.y = number();
      c.style = kWsChild | kWsVisible | 0x3;  // SS_ICON
      // The size may be left out and then stays 0 by 0; a style can be given only after a size.
      if (accept(Tok::Comma)) {
        c.cx = number();
        expect(Tok::Comma, "','");
        c.cy = number();
        tail(c, ex);
      }
      return true;
    }
    for (const Kind& k : kinds) {
      if (kw != k.name) continue;
      next();
      c.cls = classOrdinal(k.cls);
      // For PUSHBUTTON this is 0x40000000 | 0x10000000 | 0x00010000, which is 0x50010000.
      c.style = kWsChild | kWsVisible | k.style;
      if (k.text) {
        controlText(c);
        expect(Tok::Comma, "','");
      }
      c.id = static_cast<uint32_t>(expression());
      expect(Tok::Comma, "','");
      geometry(c);
      tail(c, ex);
      return true;
    }
    return false;
  }

  // Collects the header statements and all controls before writing, because the control count and
  // the final style stand near the front of the template.
  void dialog(const Id& name, bool ex) {
    uint16_t flags = memoryOptions(kMoveable | kPure | kDiscardable);
    const Token& at = peek();
    int x = number();
    expect(Tok::Comma, "','");
    int y = number();
    expect(Tok::Comma, "','");
    int cx = number();
    expect(Tok::Comma, "','");
    int cy = number();
    uint32_t help = 0;
    if (ex && accept(Tok::Comma)) help = static_cast<uint32_t>(expression());
    // The default 0x80880000 holds only while no STYLE is given; that statement starts again from
    // 0 rather than adding to it.
    uint32_t style = kWsPopup | kWsBorder | kWsSysmenu, exStyle = 0;
    bool styleGiven = false, hasCaption = false, hasFont = false, hasMenu = false, hasClass = false;
    std::string caption, face;
    int pointSize = 0, weight = 0, italic = 0, charset = 1;
    Id menuId, classId;
    while (!atBegin()) {
      const Token& t = peek();
      if (t.kind == Tok::End) fail(t, "expected BEGIN");
      if (acceptWord("STYLE")) {
        // The local variable hides the method of the same name, hence this->.
        style = this->style(0);
        styleGiven = true;
      } else if (acceptWord("EXSTYLE")) {
        exStyle = static_cast<uint32_t>(expression());
      } else if (acceptWord("CAPTION")) {
        caption = string();
        hasCaption = true;
      } else if (acceptWord("FONT")) {
        pointSize = number();
        expect(Tok::Comma, "','");
        face = string();
        hasFont = true;
        // Weight, italic and charset are read in both dialog forms, but only the extended one
        // stores them.
        if (accept(Tok::Comma)) {
          weight = number();
          if (accept(Tok::Comma)) {
            italic = number();
            if (accept(Tok::Comma)) charset = number();
          }
        }
      } else if (acceptWord("MENU")) {
        menuId = resourceId();
        hasMenu = true;
      } else if (acceptWord("CLASS")) {
        // A quoted class keeps its case, while resourceId() would raise it to capitals.
        classId = atString() ? Id{false, 0, string()} : resourceId();
        hasClass = true;
      } else if (acceptWord("LANGUAGE")) {
        int p = number();
        expect(Tok::Comma, "','");
        int s = number();
        language_ = static_cast<uint16_t>((s << 10) | p);
      } else if (acceptWord("CHARACTERISTICS") || acceptWord("VERSION")) {
        // The value is parsed to get past it and then dropped.
        expression();
      } else {
        fail(t, "expected a dialog statement or BEGIN");
      }
    }
    (void)styleGiven;
    // Added after the loop because the statements come in any order, and a STYLE after CAPTION or
    // FONT would wipe these bits. With a caption the default style becomes 0x80C80000.
    if (hasCaption) style |= kWsCaption;
    if (hasFont) style |= kDsSetfont;
    begin();
    std::vector<Control> controls;
    while (!atEnd()) {
      if (peek().kind == Tok::End) fail(peek(), "expected END");
      Control c;
      const Token& t = peek();
      if (!control(c, ex)) fail(t, "expected a control statement");
      controls.push_back(std::move(c));
    }
    end();
    if (controls.size() > 0xFFFF) fail(at, "too many controls");
    Bytes b;
    // The extended form opens with the words 1 and 0xFFFF, which tell it from the plain one, and
    // it puts the extended style before the style.
    if (ex) {
      b.u16(1);
      b.u16(0xFFFF);
      b.u32(help);
      b.u32(exStyle);
      b.u32(style);
    } else {
      b.u32(style);
      b.u32(exStyle);
    }
    b.u16(static_cast<uint32_t>(controls.size()));
    for (int v : {x, y, cx, cy}) b.u16(static_cast<uint32_t>(v));
    b.idOrNone(menuId, hasMenu);
    b.idOrNone(classId, hasClass);
    b.text(caption);
    // Tests the style bit rather than hasFont, since the bit is what tells a reader of the
    // template that font fields follow. A STYLE that sets it without a FONT statement writes size
    // 0 and an empty face.
    if (style & kDsSetfont) {
      b.u16(static_cast<uint32_t>(pointSize));
      if (ex) {
        b.u16(static_cast<uint32_t>(weight));
        b.u8(static_cast<uint32_t>(italic));
        b.u8(static_cast<uint32_t>(charset));
      }
      b.text(face);
    }
    for (const Control& c : controls) {
      // Each control record starts on a 4-byte boundary, and the variable-length texts before it
      // can end anywhere.
      b.align4();
      if (ex) {
        b.u32(c.help);
        b.u32(c.exStyle);
        b.u32(c.style);
      } else {
        b.u32(c.style);
        b.u32(c.exStyle);
      }
      for (int v : {c.x, c.y, c.cx, c.cy}) b.u16(static_cast<uint32_t>(v));
      // The id is a double word in the extended form and a word in the plain one.
      if (ex) b.u32(c.id);
      else b.u16(c.id);
      b.id(c.cls);
      if (c.textIsId) b.id(c.textId);
      else b.text(c.text);
      b.u16(0);  // no creation data
    }
    add(ordinal(5), name, flags, std::move(b.v));
  }

 public:
  // The string tables, in blocks of 16 (block id / 16 + 1).
  void flushStrings() {
    for (auto& [lang, strings] : strings_) {
      // Holds pointers into strings_, which is not changed while the blocks are written.
      std::map<uint16_t, std::vector<const std::string*>> blocks;
      for (auto& [id, text] : strings) {
        // Id 35 goes to block 35 / 16 + 1 = 3 and slot 35 % 16 = 3.
        auto& block = blocks[static_cast<uint16_t>(id / 16 + 1)];
        // Fills a new block with 16 null slots; for a block that already exists it changes
        // nothing.
        block.resize(16, nullptr);
        block[id % 16] = &text;
      }
      for (auto& [block, texts] : blocks) {
        Bytes b;
        for (const std::string* s : texts) {
          // A string's id follows from its position in the block, so an unused slot must still be
          // written, as length 0.
          if (!s) {
            b.u16(0);
            continue;
          }
          b.u16(static_cast<uint32_t>(s->size()));
          Bytes t;
          t.text(*s);
          t.v.resize(t.v.size() - 2);  // no terminating 0 in string tables
          b.bytes(t.v);
        }
        Resource r;
        r.type = ordinal(6);
        r.name = ordinal(block);
        r.flags = stringFlags_;
        // Uses the language the strings were gathered under, since language_ holds whatever the
        // script set last.
        r.language = lang;
        r.data = std::move(b.v);
        out_->push_back(std::move(r));
      }
    }
  }

 private:
  cvc::Diagnostics& diag_;
  const Options& options_;
  std::string dir_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  std::vector<Resource>* out_ = nullptr;
  // The language of resources that come before any LANGUAGE statement, the same value as LANGUAGE
  // 9, 1.
  uint16_t language_ = 0x0409;
  uint16_t nextImage_ = 1;
  uint16_t stringFlags_ = kMoveable | kPure | kDiscardable;
  // Language, then string id, then text. The ordered maps make blocks come out sorted by language
  // and number, whatever the order in the script.
  std::map<uint16_t, std::map<uint16_t, std::string>> strings_;
};

// The script with #pragma lines and the standard header includes blanked (line numbers
// stay as they were).
std::string filter(const std::string& text) {
  std::string out;
  size_t pos = 0;
  // "<=" lets the empty piece after a final newline through, and the break below then ends the
  // loop without adding a newline, so the number of lines is unchanged.
  while (pos <= text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) e = text.size();
    std::string line = text.substr(pos, e - pos);
    size_t k = line.find_first_not_of(" \t");
    bool drop = false;
    if (k != std::string::npos && line[k] == '#') {
      // Blanks are allowed between "#" and the directive's name.
      size_t w = line.find_first_not_of(" \t", k + 1);
      std::string rest = w == std::string::npos ? "" : line.substr(w);
      if (strncasecmp(rest.c_str(), "pragma", 6) == 0) drop = true;
      if (strncasecmp(rest.c_str(), "include", 7) == 0) {
        size_t a = rest.find_first_of("<\"");
        // For include <windows.h> the brackets are at 8 and 18, so the nine characters from 9 on
        // are the name. With either bracket missing, the line is kept for the preprocessor to
        // judge.
        size_t b = a == std::string::npos ? a : rest.find_first_of(">\"", a + 1);
        if (b != std::string::npos && isStandardHeader(rest.substr(a + 1, b - a - 1))) drop = true;
      }
    }
    if (!drop) out += line;
    if (e == text.size()) break;
    out += '\n';
    pos = e + 1;
  }
  return out;
}

}  // namespace

// When text is given the script is not read from disk, but path still serves for messages and for
// finding the files it names. On a failure before the last step res is left as it was.
bool compile(const std::string& path, const std::string* text, const Options& options, std::vector<uint8_t>& res,
             cvc::Diagnostics& diag) {
  std::string source;
  if (text) {
    source = *text;
  } else {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
      diag.error(diag.fileIndex(path), 0, "cannot open file");
      return false;
    }
    source.assign(bytes.begin(), bytes.end());
  }
  cvc::Preprocessor pp(diag, options.includePaths);
  pp.define("RC_INVOKED", "1");
  for (const auto& d : options.defines) pp.define(d.first, d.second);
  cvc::TokenList tokens;
  pp.processText(path, filter(source), tokens);
  // Stops here because the tokens after a failed directive could set off misleading errors in the
  // parser.
  if (diag.errors) return false;
  size_t slash = path.find_last_of('/');
  // Keeps the slash: "res/app.rc" gives "res/", and a bare "app.rc" gives an empty string, meaning
  // the current directory.
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::vector<Resource> resources;
  Parser parser(tokens, diag, options, dir);
  try {
    parser.run(resources);
    // Comes after all statements because a later STRINGTABLE may still add to a block; string
    // resources therefore follow the others.
    parser.flushStrings();
  } catch (const Failed&) {
    // fail() has already reported the error.
    return false;
  }
  res = writeRes(resources);
  return diag.errors == 0;
}

}  // namespace cvrc
