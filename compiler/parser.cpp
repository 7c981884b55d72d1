// Parser. Statements are line based: every statement ends at the end of its logical
// line or at a ";" separator. Expressions are parsed by precedence climbing, which
// builds the tree that the macro grammar's right-nested chains and re-association give:
// left associativity among equal priorities, assignment to the right, unary operators
// tighter than every binary one, .NOT. between the relational operators and .AND.

#include "compiler/parser.h"

#include <cstring>
#include <unordered_set>

namespace cvc {

namespace {

// Turns a module's token list into a Module: functions holding statement lists, whose expressions
// are trees of nodes. Control descends from module() through a function header or class definition
// to block(), statement() and expr(), and they all move one shared token position forward. An
// error is written to the diagnostics before SyntaxError is thrown, so the exception carries no
// data; the loops that catch it drop the rest of the statement and go on, so one run can report
// several errors. The token list must not be empty and must finish with an End token, where
// block() and module() stop.
struct SyntaxError {};

// Binary priority of a token (0: not a binary operator).
int binaryPriority(Tok t) {
  // A higher number binds tighter. binary() parses the right operand at the operator's priority
  // plus one, so in a + b * c the operand after "+" is read at 44 and still takes "*" (45), while
  // in a - b - c the operand is also read at 44 and leaves the second "-" (43) to the outer loop,
  // giving (a - b) - c.
  switch (t) {
    case Tok::Or: return 32;
    case Tok::And: return 33;
    // The gap between 33 and 35 is where .NOT. sits: unary() reads its operand with binary(35),
    // which takes the relational operators and stops at .AND. and .OR. Changing this number means
    // changing that call too.
    case Tok::Eq: case Tok::ExactEq: case Tok::Ne: case Tok::HashNe: case Tok::Hash:
    case Tok::Lt: case Tok::Gt: case Tok::Le: case Tok::Ge: case Tok::Dollar: return 35;
    case Tok::Plus: case Tok::Minus: return 43;
    case Tok::Star: case Tok::Slash: case Tok::Percent: return 45;
    case Tok::Power: return 48;
    default: return 0;
  }
}

// Called by binary() for tokens whose priority is not zero, so the default case stands for
// Tok::Power. An operator added to binaryPriority() without a case here would silently become
// NK::Pow.
NK binaryKind(Tok t) {
  switch (t) {
    case Tok::Or: return NK::Or;
    case Tok::And: return NK::And;
    case Tok::Eq: return NK::Eq;
    case Tok::ExactEq: return NK::ExactEq;
    case Tok::Ne: case Tok::HashNe: case Tok::Hash: return NK::Ne;
    case Tok::Lt: return NK::Lt;
    case Tok::Gt: return NK::Gt;
    case Tok::Le: return NK::Le;
    case Tok::Ge: return NK::Ge;
    case Tok::Dollar: return NK::In;
    case Tok::Plus: return NK::Plus;
    case Tok::Minus: return NK::Minus;
    case Tok::Star: return NK::Mult;
    case Tok::Slash: return NK::Div;
    case Tok::Percent: return NK::Mod;
    default: return NK::Pow;
  }
}

// Sets kind only when it returns true; otherwise the caller's value is left alone. binary() starts
// with NK::Assign in that variable.
bool isCompound(Tok t, NK& kind) {
  switch (t) {
    case Tok::PlusEq: kind = NK::PlusEq; return true;
    case Tok::MinusEq: kind = NK::MinusEq; return true;
    case Tok::MultEq: kind = NK::MultEq; return true;
    case Tok::DivEq: kind = NK::DivEq; return true;
    case Tok::ModEq: kind = NK::ModEq; return true;
    case Tok::PowEq: kind = NK::PowEq; return true;
    default: return false;
  }
}

// Keyword test: the name is the keyword, or (minLen > 0) an abbreviation of at least
// minLen letters.
bool kw(const Token& t, const char* word, size_t minLen = 4) {
  // The full word matches whatever its length, and minLen matters only for shorter spellings. With
  // the default of 4, FUNC matches FUNCTION and FUN does not. A longer name such as FUNCTIONS
  // fails at the size test. Pass 0 where a shortened form would collide with another keyword or
  // with a plain name.
  if (t.kind != Tok::Name) return false;
  size_t wl = std::strlen(word);
  const std::string& u = t.upper;
  if (u.size() > wl) return false;
  if (u.size() < wl && (minLen == 0 || u.size() < minLen)) return false;
  return std::strncmp(u.c_str(), word, u.size()) == 0;
}

// Compared against the upper-case form of the token. The accepted spellings stop at four
// characters, so FIEL and _FIE pass while FIE remains an ordinary name.
bool isFieldKeyword(const std::string& u) {
  return u == "FIELD" || u == "FIEL" || u == "_FIELD" || u == "_FIEL" || u == "_FIE";
}

// Decides on the outermost node only. A parenthesised variable is an NK::List and a function call
// an NK::Call, so neither can be assigned to. The same test guards the increment operators and
// decides whether "=" in an expression statement is an assignment.
bool isAssignable(const Node* n) {
  switch (n->kind) {
    case NK::Var: case NK::AliasVar: case NK::Macro: case NK::Index: case NK::Send: return true;
    default: return false;
  }
}

// The first variable of the tree that names one of the function's parameters or locals
// (outside a block parameter of the same name), or null. A static's initialiser runs in
// the module's statics initialiser, where those variables do not exist.
const Node* namesLocal(const Node* n, const Function& f, std::vector<std::string>& shadow) {
  // Child links may be null, so the recursion relies on this test instead of checking before each
  // call.
  if (!n) return nullptr;
  if (n->kind == NK::Var || n->kind == NK::VarRef) {
    // The block parameters in force are searched first: in {|x| x} the name x belongs to the block
    // even when the function has a local x, and is not reported.
    for (const std::string& s : shadow)
      if (s == n->str) return nullptr;
    for (const std::string& p : f.params)
      if (p == n->str) return n;
    for (const std::string& l : f.locals)
      if (l == n->str) return n;
    return nullptr;
  }
  // shadow works as a stack. A block pushes its parameters for the walk over its own children, and
  // cutting the vector back to mark removes them again, so a sibling visited later does not see
  // them. The caller starts with an empty vector.
  size_t mark = shadow.size();
  if (n->kind == NK::Block) shadow.insert(shadow.end(), n->params.begin(), n->params.end());
  const Node* hit = namesLocal(n->a, f, shadow);
  // Children hang on a, b and list, depending on the node kind, so all three are walked. The
  // search ends at the first hit, whose file and line the caller uses for its message.
  if (!hit) hit = namesLocal(n->b, f, shadow);
  for (size_t i = 0; !hit && i < n->list.size(); ++i) hit = namesLocal(n->list[i], f, shadow);
  shadow.resize(mark);
  return hit;
}

// Recursive descent over one module. A parsing method normally starts with the current token at
// the head of its construct and leaves it just behind; paren() and argList() differ in that their
// "(" is already consumed. References to tokens stay valid while the position advances, because
// the list is const and is only indexed. One object serves one module, since the position and the
// static counters are not reset.
class Parser {
 public:
  Parser(const TokenList& t, Module& m, Diagnostics& d) : toks_(t), mod_(m), diag_(d) {}
  void module();

 private:
  // ---- token access ----
  const Token& peek(size_t k = 0) const {
    // Looking past the end yields the last token, so tests such as peek(2) need no bounds check as
    // long as the list has at least one token.
    size_t i = pos_ + k;
    return i < toks_.size() ? toks_[i] : toks_.back();
  }
  const Token& next() {
    const Token& t = peek();
    // The position never leaves the last token, so next() there returns the same token again. A
    // loop that calls it must therefore test for End itself, as atEos() does.
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  bool at(Tok k) const { return peek().kind == k; }
  bool accept(Tok k) {
    if (!at(k)) return false;
    next();
    return true;
  }
  // Tests without consuming. End counts as a statement end, so the last statement needs no
  // separator after it.
  bool atEos() const { return at(Tok::Eol) || at(Tok::Semicolon) || at(Tok::End); }
  // Reports at the current token. Where the offending token has already been consumed, failAt() is
  // used with that token, so the message carries the right line.
  [[noreturn]] void fail(const std::string& text) {
    const Token& t = peek();
    diag_.error(t.file, t.line, text);
    throw SyntaxError{};
  }
  [[noreturn]] void failAt(const Token& t, const std::string& text) {
    diag_.error(t.file, t.line, text);
    throw SyntaxError{};
  }
  void expect(Tok k, const char* what) {
    if (!accept(k)) fail(std::string("Syntax error: ") + what + " expected" + near());
  }
  std::string near() const {
    const Token& t = peek();
    if (t.kind == Tok::Eol || t.kind == Tok::End) return " at the end of the line";
    return " near '" + (t.kind == Tok::String ? t.text : t.text) + "'";
  }
  void skipStatement() {
    while (!atEos()) next();
  }
  // Takes the separator but leaves End in place, because the loops above recognise the end of the
  // module by that token.
  void endStatement() {
    if (!atEos()) fail("Syntax error" + near());
    if (!at(Tok::End)) next();
  }
  // Returns the upper-case name cut to 63 characters. The cut comes before the duplicate tests and
  // table look-ups, so two names that agree in their first 63 characters are one name. Code that
  // takes a name straight from the token has to make the same cut.
  std::string name(const char* what) {
    if (!at(Tok::Name)) fail(std::string("Syntax error: ") + what + " expected" + near());
    std::string u = next().upper;
    if (u.size() > 63) u.resize(63);
    return u;
  }
  // Nodes are made through the module and stamped with the position of the given token. The parser
  // frees none of them, also when an error abandons a half-built tree.
  Node* node(NK k, const Token& t) { return mod_.node(k, t.file, t.line); }

  // ---- declarations and the limits of the pcode ----
  // A function's parameters and locals: the frame counts each in 8 bits. The duplicate
  // test and the limit cost the same for every name, so a long list parses in linear
  // time, and the limit is reported once, where it is reached.
  static constexpr size_t kMaxFrameNames = 255;
  static constexpr int kMaxStatics = 65535;        // a static's number has 16 bits
  static constexpr size_t kMaxBlockParams = 32767;  // a block local's number is signed 16
  void addFrameName(Function* f, std::vector<std::string>& list, const std::string& nm, const Token& t,
                    const char* duplicate) {
    // Parameters and locals share declared_, so a local that repeats a parameter is a duplicate as
    // well. A duplicate throws and abandons the statement; the limit below does not, so with 300
    // locals the 256th is reported and dropped, the rest are dropped silently, and their
    // initialisers are still parsed.
    if (!declared_.insert(nm).second) failAt(t, duplicate + nm);
    if (list.size() == kMaxFrameNames) {
      frameLimit(f, t);
      return;
    }
    list.push_back(nm);
  }
  void frameLimit(const Function* f, const Token& t) {
    if (!limitReported_) {
      diag_.error(t.file, t.line, "Too many parameters or locals in " + f->name + " (255 of each at most)");
    }
    limitReported_ = true;
  }
  // functionHeader() calls this before it reads the parameters; otherwise names of the previous
  // function would count as duplicates in the next one.
  void startFrame() {
    declared_.clear();
    limitReported_ = false;
  }
  // Numbers start at 1 and run through the whole module, shared by file-wide statics, function
  // statics and the holder of each class. Once 65535 is reached that number is handed out again,
  // so the value stays within 16 bits and parsing can go on after the single message.
  int newStatic(const Token& t) {
    if (mod_.staticCount == kMaxStatics) {
      if (!staticsReported_) diag_.error(t.file, t.line, "Too many statics in the module (65535 at most)");
      staticsReported_ = true;
      return mod_.staticCount;
    }
    return ++mod_.staticCount;
  }
  std::unordered_set<std::string> declared_;  // the running function's parameters and locals
  bool limitReported_ = false;
  bool staticsReported_ = false;

  // ---- module level ----
  bool functionHeader();
  void fileDeclaration();
  bool atFileDeclaration() const;
  void implicitProcedure();
  void classDefinition();
  void statements(Function* f, StmtList& out);
  // Statements until one of the terminators opens a statement; false at the end of the
  // module or at the start of a new function.
  bool block(Function* f, StmtList& out, std::initializer_list<const char*> terms);
  bool atTerminator(std::initializer_list<const char*> terms) const;
  bool atFunctionStart() const;
  Stmt* statement(Function* f, bool& stop);
  void declaration(Function* f, const Token& kwTok, int which);
  Stmt* exprStmt(Node* e, const Token& t) {
    Stmt* s = mod_.stmt(SK::Expr, t.file, t.line);
    s->expr = e;
    return s;
  }
  std::vector<Node*> argsUntilEos();
  Node* call(const std::string& fn, std::vector<Node*> args, const Token& t);
  Node* strNode(const std::string& s, const Token& t) {
    Node* n = node(NK::Str, t);
    n->str = s;
    return n;
  }
  Node* var(const std::string& n, const Token& t) {
    Node* v = node(NK::Var, t);
    v->str = n;
    return v;
  }
  Node* send(Node* obj, const std::string& msg, std::vector<Node*> args, bool hasArgs, const Token& t);

  // ---- expressions ----
 public:
  Node* expr();
 private:
  Node* binary(int minPrio);
  Node* unary();
  Node* postfix(Node* n);
  Node* primary();
  Node* aliasTarget(Node* alias, bool allowExpr);
  Node* paren(const Token& t);
  Node* argList(const Token& t);
  Node* blockOrArray();
  Node* macroNode(const Token& t);
  void indexSuffix(Node*& n);

  // Nesting limits keep the recursive parser and generator inside the native stack.
  static constexpr int kMaxExprDepth = 500;
  static constexpr int kMaxChainDepth = 2500;  // nesting plus the operators of one chain
  static constexpr int kMaxStmtDepth = 200;
  // Counts one nesting level for the lifetime of the object, so the count also drops when a
  // SyntaxError unwinds the stack.
  struct DepthGuard {
    int& depth;
    DepthGuard(Parser& p, int& d, int limit, const char* text) : depth(d) {
      if (++depth > limit) {
        // The destructor does not run for an object whose constructor throws, so the level is
        // taken back here before fail(). Without this, each such error would leave the counter one
        // too high for the rest of the module.
        --depth;
        p.fail(text);
      }
    }
    ~DepthGuard() { --depth; }
  };
  int exprDepth_ = 0;
  int stmtDepth_ = 0;
  const TokenList& toks_;
  size_t pos_ = 0;
  Module& mod_;
  Diagnostics& diag_;
  Function* fn_ = nullptr;       // function being parsed
  bool executable_ = false;      // an executable statement was seen in fn_
  // Number of loops open around the current statement. EXIT and LOOP are refused at 0, and every
  // new function body starts again from 0.
  int loopDepth_ = 0;
  int seqDepth_ = 0;
};

// ======================================================================== expressions

Node* Parser::expr() { return binary(0); }

// minPrio is the lowest operator priority this call may consume; anything weaker is left for a
// caller further out. For a * b + c the call for the right side of "*" runs at 46, returns at "+",
// and the outer loop then uses a * b as the left side.
Node* Parser::binary(int minPrio) {
  Node* lhs = unary();
  NK ck = NK::Assign;
  if (at(Tok::Assign) || isCompound(peek().kind, ck)) {
    const Token& op = next();
    // Assignment is accepted only at the outermost level, where minPrio is 0. In a + b := 1 the
    // ":=" is met while reading the right operand of "+" at 44 and is refused; parentheses reset
    // the level through expr().
    if (minPrio > 0) failAt(op, "Syntax error: assignment inside an operator expression");
    if (!isAssignable(lhs)) failAt(op, "Invalid assignment target");
    Node* n = node(op.kind == Tok::Assign ? NK::Assign : ck, op);
    n->a = lhs;
    // The right side is a whole expression again, so a := b := 1 becomes a := (b := 1). The same
    // holds for the compound forms.
    n->b = expr();
    return n;
  }
  // Each operator of a chain deepens the left-nested tree by one, and the tree is
  // folded and generated recursively: a chain counts towards the nesting limit.
  int chain = 0;
  for (;;) {
    Tok k = peek().kind;
    int prio = binaryPriority(k);
    if (prio == 0 || prio < minPrio) break;
    const Token& op = next();
    // With no nesting around it a chain may have 2500 operators; ten levels deep it may have 2490.
    // The counter belongs to this call, so chains at different priorities are counted apart.
    if (exprDepth_ + ++chain > kMaxChainDepth) failAt(op, "Expression too complex");
    Node* rhs = binary(prio + 1);
    Node* n = node(binaryKind(k), op);
    n->a = lhs;
    n->b = rhs;
    lhs = n;
  }
  return lhs;
}

// Parentheses, arguments, indexes and codeblock bodies all come back here through expr() and
// binary(), so a guard in this one method bounds the recursion of the whole expression parser.
Node* Parser::unary() {
  const Token& t = peek();
  DepthGuard guard(*this, exprDepth_, kMaxExprDepth, "Expression too complex");
  if (t.kind == Tok::Not) {
    next();
    Node* n = node(NK::Not, t);
    // At 35 the operand takes in a comparison but no .AND.: .NOT. a = b .AND. c is read as (.NOT.
    // (a = b)) .AND. c.
    n->a = binary(35);
    return n;
  }
  if (t.kind == Tok::Minus) {
    next();
    // The operand is read by unary() and not by binary(), so the minus binds before any binary
    // operator: -2 ^ 2 first yields the constant -2 and then raises it. Suffixes are tighter
    // still, so -a[1] negates the element.
    Node* operand = unary();
    if (operand->kind == NK::Num) {  // the constant is negated when the node is built
      // The most negative 32-bit integer has no positive counterpart in 32 bits, so it is turned
      // into the real 2147483648.0 below. Other integers stay integers. Only a bare constant is
      // folded: -(5) has a List as its operand and gets a Neg node.
      if (operand->isInt && operand->ival != INT32_MIN) {
        operand->ival = -operand->ival;
      } else if (operand->isInt) {
        operand->isInt = false;
        operand->dval = 2147483648.0;
        operand->width = 11;
      } else {
        operand->dval = -operand->dval;
      }
      return operand;
    }
    Node* n = node(NK::Neg, t);
    n->a = operand;
    return n;
  }
  if (t.kind == Tok::Plus) {
    next();
    // A unary plus leaves no node; the tree is that of its operand.
    return unary();
  }
  if (t.kind == Tok::Inc || t.kind == Tok::Dec) {
    next();
    Node* n = node(t.kind == Tok::Inc ? NK::PreInc : NK::PreDec, t);
    // The operand includes its suffixes, so ++a[1] increments the element. The target test has to
    // follow the parse, because only the finished node shows whether it can be assigned to.
    n->a = unary();
    if (!isAssignable(n->a)) failAt(t, "Invalid increment or decrement target");
    return n;
  }
  return postfix(primary());
}

// Wraps n in one Index node per subscript and returns the result through the reference. a[1, 2]
// and a[1][2] give the same tree, Index(Index(a, 1), 2), since a comma and a new bracket both go
// round the loop again.
void Parser::indexSuffix(Node*& n) {
  const Token& open = next();  // "["
  for (;;) {
    switch (n->kind) {
      // Values that are known while parsing not to be arrays are refused here. An array literal is
      // not in the list, so {10, 20}[2] parses. From the second round on n is an Index node, which
      // passes.
      case NK::Nil: case NK::Num: case NK::Logical: case NK::Self: case NK::Str: case NK::Block:
      case NK::VarRef: case NK::FuncRef:
        failAt(open, "Syntax error: this value cannot be indexed");
      default: break;
    }
    Node* ix = expr();
    // Looks only at the top node of the subscript: a["x"] is refused while parsing, but a
    // subscript that computes a string passes.
    switch (ix->kind) {
      case NK::Nil: case NK::Str: case NK::Block: case NK::Logical: case NK::Self: case NK::Array:
        failAt(open, "Syntax error: invalid index");
      default: break;
    }
    Node* in = node(NK::Index, open);
    in->a = n;
    in->b = ix;
    n = in;
    if (accept(Tok::Comma)) continue;
    expect(Tok::RBracket, "']'");
    if (at(Tok::LBracket) && !peek().spaceBefore) {
      next();
      continue;
    }
    if (at(Tok::LBracket)) {
      next();
      continue;
    }
    break;
  }
}

// Applies suffixes from left to right, each wrapping what came before: o:items[2]:name becomes
// Send(Index(Send(o, items), 2), name).
Node* Parser::postfix(Node* n) {
  for (;;) {
    if (at(Tok::LBracket)) {
      indexSuffix(n);
      continue;
    }
    if (at(Tok::Colon)) {
      const Token& c = next();
      if (!at(Tok::Name)) fail("Syntax error: message name expected" + near());
      std::string msg = name("message name");
      Node* s = node(NK::Send, c);
      s->a = n;
      s->str = msg;
      // o:msg and o:msg() differ in the tree. Without parentheses b stays unset and sendHasArgs is
      // not raised; with them b is an argument list, possibly empty. This is what tells a bare
      // access from a call without arguments.
      if (at(Tok::LParen)) {
        const Token& lp = next();
        s->b = argList(lp);
        s->sendHasArgs = true;
      }
      n = s;
      continue;
    }
    if (at(Tok::Inc) || at(Tok::Dec)) {
      // Leaves "++" unconsumed after something that cannot be assigned to; the caller then meets a
      // token it does not expect and reports it there.
      if (!isAssignable(n)) break;
      const Token& t = next();
      Node* p = node(t.kind == Tok::Inc ? NK::PostInc : NK::PostDec, t);
      p->a = n;
      n = p;
      continue;
    }
    // primary() and the message branch above have already taken the first argument list, so a "("
    // at this point is a second one, as in f()().
    if (at(Tok::LParen) && (n->kind == NK::Call || n->kind == NK::Send)) {
      fail("Syntax error: the result of a call cannot be called");
    }
    break;
  }
  return n;
}

// f() gives an empty list, while a missing argument beside a comma becomes an Empty node: f(,) has
// two of them and f(a,) has a and one Empty. The argument count therefore follows the commas.
Node* Parser::argList(const Token& t) {
  Node* args = node(NK::ArgList, t);
  if (accept(Tok::RParen)) return args;
  for (;;) {
    if (at(Tok::Comma) || at(Tok::RParen)) {
      args->list.push_back(node(NK::Empty, peek()));
    } else if (at(Tok::At)) {
      // "@" is handled here and in DO ... WITH, not in primary(), so a reference is accepted as a
      // whole argument but not inside a larger expression. @name makes a VarRef and @name() a
      // FuncRef.
      const Token& at_ = next();
      std::string nm = name("variable name after '@'");
      if (at(Tok::LParen)) {
        next();
        expect(Tok::RParen, "')'");
        Node* fr = node(NK::FuncRef, at_);
        Node* fnn = node(NK::FuncName, at_);
        fnn->str = nm;
        fr->a = fnn;
        args->list.push_back(fr);
      } else {
        Node* vr = node(NK::VarRef, at_);
        vr->str = nm;
        args->list.push_back(vr);
      }
    } else {
      args->list.push_back(expr());
    }
    if (accept(Tok::Comma)) continue;
    expect(Tok::RParen, "')'");
    break;
  }
  return args;
}

// Always returns a List, even around a single expression, so (x) stays distinguishable from x;
// assignment targets and DO arguments depend on that. Unlike argList(), an empty pair "()" yields
// a list with one Empty node.
Node* Parser::paren(const Token& t) {
  // "(" already consumed
  Node* l = node(NK::List, t);
  for (;;) {
    if (at(Tok::Comma) || at(Tok::RParen)) {
      l->list.push_back(node(NK::Empty, peek()));
    } else {
      l->list.push_back(expr());
    }
    if (accept(Tok::Comma)) continue;
    expect(Tok::RParen, "')'");
    break;
  }
  return l;
}

Node* Parser::macroNode(const Token& t) {
  Node* m = node(NK::Macro, t);
  if (t.kind == Tok::MacroVar) {
    m->macroKind = MacroKind::Var;
    m->str = t.upper.substr(0, 63);  // the variable's name, significant to 63 characters
  } else {
    m->macroKind = MacroKind::Text;
    m->str = t.upper;
  }
  return m;
}

// After an alias prefix: the variable (a name or a macro) or, when allowed, a
// parenthesised expression list.
Node* Parser::aliasTarget(Node* alias, bool allowExpr) {
  // The caller has consumed "->" and built the alias node. The result holds the alias in a and the
  // target in b. allowExpr is false just for FIELD->, which must be followed by a variable and not
  // by a parenthesised list.
  const Token& t = peek();
  Node* n;
  if (t.kind == Tok::Name) {
    next();
    n = node(NK::AliasVar, t);
    n->a = alias;
    n->b = var(t.upper.substr(0, 63), t);
  } else if (t.kind == Tok::MacroVar || t.kind == Tok::MacroText) {
    next();
    n = node(NK::AliasVar, t);
    n->a = alias;
    n->b = macroNode(t);
  } else if (t.kind == Tok::LParen && allowExpr) {
    next();
    n = node(NK::AliasExpr, t);
    n->a = alias;
    n->b = paren(t);
  } else {
    fail("Syntax error: name expected after '->'" + near());
  }
  // A chain such as a->b->c is stopped here; the one accepted form of two aliases, FIELD-> before
  // another alias, is resolved in primary().
  if (at(Tok::Alias)) fail("Syntax error: a second alias");
  return n;
}

// The token after "{" decides: "|" opens a codeblock, anything else an array literal. In {|| x}
// the second "|" follows at once, so the parameter loop is skipped.
Node* Parser::blockOrArray() {
  const Token& open = next();  // "{"
  if (at(Tok::Pipe)) {
    next();
    Node* b = node(NK::Block, open);
    if (!at(Tok::Pipe)) {
      std::unordered_set<std::string> seen;
      for (;;) {
        std::string p = name("codeblock parameter");
        if (!seen.insert(p).second) fail("Duplicate codeblock parameter " + p);
        if (b->params.size() == kMaxBlockParams) fail("Too many codeblock parameters (32767 at most)");
        b->params.push_back(p);
        if (accept(Tok::Comma)) continue;
        break;
      }
    }
    expect(Tok::Pipe, "'|'");
    for (;;) {
      // A codeblock body needs at least one expression and allows no gaps, since each comma must
      // be followed by another expression.
      b->list.push_back(expr());
      if (accept(Tok::Comma)) continue;
      break;
    }
    expect(Tok::RBrace, "'}'");
    return b;
  }
  Node* a = node(NK::Array, open);
  if (accept(Tok::RBrace)) return a;
  for (;;) {
    if (at(Tok::Comma) || at(Tok::RBrace)) {
      // A gap in an array literal is a Nil element, not an Empty node as in argument lists: {1,,3}
      // has three elements and {1,} has two. Only "{}" gives an empty array.
      a->list.push_back(node(NK::Nil, peek()));
    } else {
      a->list.push_back(expr());
    }
    if (accept(Tok::Comma)) continue;
    expect(Tok::RBrace, "'}'");
    break;
  }
  return a;
}

Node* Parser::primary() {
  const Token& t = peek();
  switch (t.kind) {
    case Tok::Int: {
      next();
      Node* n = node(NK::Num, t);
      n->isInt = true;
      n->ival = t.ival;
      // "->" after an integer makes the number an alias, as in 1->name. Real constants have no
      // such branch.
      if (at(Tok::Alias)) {
        next();
        Node* al = node(NK::Alias, t);
        al->aliasKind = AliasKind::Number;
        al->a = n;
        return aliasTarget(al, true);
      }
      return n;
    }
    case Tok::Real: {
      next();
      Node* n = node(NK::Num, t);
      n->isInt = false;
      n->dval = t.dval;
      n->width = t.width;
      n->decimals = t.decimals;
      return n;
    }
    case Tok::String: {
      next();
      return strNode(t.text, t);
    }
    case Tok::True: case Tok::False: {
      next();
      Node* n = node(NK::Logical, t);
      n->lval = t.kind == Tok::True;
      return n;
    }
    case Tok::LBrace: return blockOrArray();
    case Tok::LParen: {
      next();
      Node* l = paren(t);
      if (at(Tok::Alias)) {
        next();
        Node* al = node(NK::Alias, t);
        al->aliasKind = AliasKind::Paren;
        al->a = l;
        return aliasTarget(al, true);
      }
      return l;
    }
    case Tok::Amp: {
      next();
      if (!at(Tok::LParen)) fail("Syntax error: '(' expected after '&'" + near());
      const Token& lp = next();
      Node* m = node(NK::Macro, t);
      m->macroKind = MacroKind::Expr;
      m->a = paren(lp);
      if (at(Tok::Alias)) {
        next();
        Node* al = node(NK::Alias, t);
        al->aliasKind = AliasKind::Macro;
        al->a = m;
        return aliasTarget(al, true);
      }
      return m;
    }
    case Tok::MacroVar: case Tok::MacroText: {
      next();
      Node* m = macroNode(t);
      if (at(Tok::Alias)) {
        next();
        Node* al = node(NK::Alias, t);
        al->aliasKind = AliasKind::Macro;
        al->a = m;
        return aliasTarget(al, true);
      }
      // &name(args) is a call whose function is named by the macro, so the Call node holds the
      // macro itself where an ordinary call holds a FuncName.
      if (at(Tok::LParen)) {
        const Token& lp = next();
        Node* c = node(NK::Call, t);
        c->a = m;
        c->b = argList(lp);
        return c;
      }
      return m;
    }
    case Tok::Name: {
      const std::string& u = t.upper;
      if (u == "NIL") {
        next();
        return node(NK::Nil, t);
      }
      // Matches only with empty parentheses directly behind the name; QSELF in another position is
      // an ordinary variable or function name.
      if (u == "QSELF" && peek(1).kind == Tok::LParen && peek(2).kind == Tok::RParen) {
        next(); next(); next();
        return node(NK::Self, t);
      }
      // The condition is required, but either result may be left out and becomes an Empty node:
      // IIF(a,,b) is accepted. Both commas must be present. A statement that begins with IF is
      // taken by statement() before it can get here.
      if ((u == "IIF" || u == "IF") && peek(1).kind == Tok::LParen) {
        next();
        next();
        Node* n = node(NK::IIf, t);
        n->list.push_back(expr());
        for (int i = 0; i < 2; ++i) {
          expect(Tok::Comma, "','");
          n->list.push_back(at(Tok::Comma) || at(Tok::RParen) ? node(NK::Empty, peek()) : expr());
        }
        expect(Tok::RParen, "')'");
        return n;
      }
      if (isFieldKeyword(u) && peek(1).kind == Tok::Alias) {
        next();
        next();
        // Repeated prefixes collapse, so FIELD->FIELD->name is parsed like FIELD->name.
        while (at(Tok::Name) && isFieldKeyword(peek().upper) && peek(1).kind == Tok::Alias) {
          next();
          next();
        }
        // FIELD-> in front of another alias is dropped
        const Token& a = peek();
        if (peek(1).kind == Tok::Alias && (a.kind == Tok::Name || a.kind == Tok::Int || a.kind == Tok::MacroVar || a.kind == Tok::MacroText))
          return primary();
        // With FIELD->(expr)->name the parenthesised part is itself an alias. It is parsed as a
        // full primary, and the result is accepted only if it turned out to be an alias access;
        // FIELD->(expr) alone is an error.
        if (a.kind == Tok::LParen || a.kind == Tok::Amp) {
          Node* inner = primary();
          if (inner->kind == NK::AliasVar || inner->kind == NK::AliasExpr) return inner;
          failAt(a, "Syntax error after FIELD->");
        }
        // The alias is stored as FIELD whichever of the accepted spellings was written.
        Node* al = node(NK::Alias, t);
        al->str = "FIELD";
        return aliasTarget(al, false);
      }
      next();
      std::string nm = u.substr(0, 63);
      if (at(Tok::Alias)) {
        next();
        Node* al = node(NK::Alias, t);
        al->str = nm;
        return aliasTarget(al, true);
      }
      if (at(Tok::LParen)) {
        const Token& lp = next();
        Node* c = node(NK::Call, t);
        Node* fnn = node(NK::FuncName, t);
        fnn->str = nm;
        c->a = fnn;
        c->b = argList(lp);
        return c;
      }
      return var(nm, t);
    }
    default:
      fail("Syntax error" + near());
  }
}

// ======================================================================== statements

Node* Parser::call(const std::string& fn, std::vector<Node*> args, const Token& t) {
  // Builds the same shape as a call parsed from source: a Call with a FuncName in a and an ArgList
  // in b. Statements that are rewritten as calls therefore look like ordinary calls to whatever
  // reads the tree.
  Node* c = node(NK::Call, t);
  Node* fnn = node(NK::FuncName, t);
  fnn->str = fn;
  c->a = fnn;
  c->b = node(NK::ArgList, t);
  c->b->list = std::move(args);
  return c;
}

// Mirrors the Send node that postfix() builds, including b left unset when hasArgs is false.
Node* Parser::send(Node* obj, const std::string& msg, std::vector<Node*> args, bool hasArgs, const Token& t) {
  Node* s = node(NK::Send, t);
  s->a = obj;
  s->str = msg;
  s->sendHasArgs = hasArgs;
  if (hasArgs) {
    s->b = node(NK::ArgList, t);
    s->b->list = std::move(args);
  }
  return s;
}

// Gives an empty vector when the statement ends at once. A comma must be followed by an expression
// here, so there are no Empty nodes.
std::vector<Node*> Parser::argsUntilEos() {
  std::vector<Node*> args;
  if (atEos()) return args;
  for (;;) {
    args.push_back(expr());
    if (accept(Tok::Comma)) continue;
    break;
  }
  return args;
}

bool Parser::atTerminator(std::initializer_list<const char*> terms) const {
  // The terminator is not consumed: callers look at peek() afterwards to learn which word ended
  // the block. Abbreviations count, so ENDI closes an IF.
  const Token& t = peek();
  if (t.kind != Tok::Name) return false;
  // "END" written alone closes any structure; a name followed by an assignment is not
  // a keyword.
  Tok k1 = peek(1).kind;
  if (k1 == Tok::Assign || k1 == Tok::Inc || k1 == Tok::Dec || k1 == Tok::Alias || k1 == Tok::Colon ||
      k1 == Tok::LBracket || k1 == Tok::PlusEq || k1 == Tok::MinusEq || k1 == Tok::Eq)
    return false;
  for (const char* w : terms) {
    if (std::strcmp(w, "END") == 0) {
      if (t.upper == "END") return true;
      continue;
    }
    if (kw(t, w)) return true;
  }
  return false;
}

bool Parser::atFunctionStart() const {
  // FUNCTION, PROCEDURE, METHOD and CLASS count only with a name behind them, so func := 1 stays a
  // statement. STATIC, INIT and EXIT need a function keyword as the next word, which keeps STATIC
  // x a declaration and a bare EXIT a loop exit. block() uses this to end a body, as functions
  // have no closing word.
  const Token& t = peek();
  if (t.kind != Tok::Name) return false;
  const Token& t1 = peek(1);
  if (kw(t, "FUNCTION") || kw(t, "PROCEDURE")) return t1.kind == Tok::Name;
  if ((kw(t, "STATIC") || t.upper == "INIT" || t.upper == "EXIT") && (kw(t1, "FUNCTION") || kw(t1, "PROCEDURE")))
    return true;
  if (t.upper == "METHOD" && t1.kind == Tok::Name) return true;
  if (t.upper == "CLASS" && t1.kind == Tok::Name) return true;
  return false;
}

bool Parser::block(Function* f, StmtList& out, std::initializer_list<const char*> terms) {
  // Parses statements until something ends the block. Each has its own catch, so one bad statement
  // costs only itself and the enclosing structure stays open. A null result from statement() is a
  // declaration and adds nothing to the list here.
  for (;;) {
    while (at(Tok::Eol) || at(Tok::Semicolon)) next();
    if (at(Tok::End) || atFunctionStart()) return false;
    if (atTerminator(terms)) return true;
    bool stop = false;
    size_t before = pos_;
    try {
      Stmt* s = statement(f, stop);
      if (s) out.push_back(s);
    } catch (SyntaxError&) {
      if (pos_ == before) next();
      skipStatement();
    }
    // A structure inside this block ran into the end of the module or a new function without its
    // closing word. Returning false makes each enclosing structure report its own missing closer
    // in turn.
    if (stop) return false;
  }
}

// f is null for file-wide declarations, whose names go to the module's tables instead of the
// function's. LOCAL is reached only with a function.
void Parser::declaration(Function* f, const Token& k, int which) {
  // which: 0 LOCAL, 1 STATIC, 2 MEMVAR, 3 FIELD
  if (f && executable_ && which <= 1)
    failAt(k, "Declaration follows an executable statement");
  std::vector<std::string> names;
  for (;;) {
    const Token& nt = peek();
    std::string nm = name("variable name");
    if (which == 0) addFrameName(f, f->locals, nm, nt, "Duplicate variable declaration ");
    int staticIndex = 0;
    if (which == 1) {
      // The table is per function or per file, so a function may declare a static with the name of
      // a file-wide one. The duplicate test comes before newStatic(), so a rejected name uses up
      // no number.
      auto& table = f ? f->statics : mod_.statics;
      if (table.count(nm)) failAt(nt, "Duplicate variable declaration " + nm);
      staticIndex = newStatic(nt);
      table[nm] = staticIndex;
    }
    if (which == 2) {
      (f ? f->memvars : mod_.memvars).insert(nm);
      (f ? f->memvarOrder : mod_.memvarOrder).push_back(nm);
    }
    if (which == 3) names.push_back(nm);
    Node* init = nullptr;
    if (which <= 1) {
      if (at(Tok::LBracket)) {
        const Token& lb = next();
        // LOCAL a[3, 4] and LOCAL a[3][4] both give one ArrayDim node with the dimensions 3 and 4,
        // because a new bracket continues the same list.
        Node* dim = node(NK::ArrayDim, lb);
        for (;;) {
          dim->list.push_back(expr());
          if (accept(Tok::Comma)) continue;
          expect(Tok::RBracket, "']'");
          if (accept(Tok::LBracket)) continue;
          break;
        }
        init = dim;
      } else if (at(Tok::Assign) || at(Tok::Eq)) {  // "LOCAL n = 0" is written too
        next();
        init = expr();
      }
    }
    if (init) {
      if (which == 0) {
        // The initialiser of a LOCAL becomes an ordinary assignment in the body, at the place of
        // the declaration, so initialisers run in source order. executable_ is not set by it, so
        // more declarations may follow.
        Node* as = node(NK::Assign, nt);
        as->a = var(nm, nt);
        as->b = init;
        f->body.push_back(exprStmt(as, nt));
      } else {
        std::vector<std::string> shadow;
        if (which == 1 && f)
          if (const Node* v = namesLocal(init, *f, shadow))
            diag_.error(v->file, v->line, "STATIC " + nm + " is initialised with the local variable " + v->str);
        // Static initialisers are collected for the module instead of going into the body, along
        // with the function whose names they may use, or null for the file. An initialiser that
        // names a local is reported but still recorded, so the remaining names are parsed.
        mod_.staticInits.push_back({staticIndex, init, nt.file, nt.line, f});
      }
    }
    if (accept(Tok::Comma)) continue;
    break;
  }
  if (which == 3) {
    std::string alias;
    if (at(Tok::Name) && peek().upper == "IN") {
      next();
      alias = name("alias");
    }
    // The IN clause follows the whole list, so the names are gathered first and get the alias
    // here. Without IN the alias is empty. A later declaration of the same field replaces the
    // earlier one.
    for (const std::string& nm : names) (f ? f->fields : mod_.fields)[nm] = FieldDecl{alias};
  }
  endStatement();
}

Stmt* Parser::statement(Function* f, bool& stop) {
  // Returns null for declarations, whose effect is already stored in the function. stop is set
  // when a structure was not closed, and block() must then give up as well. A SyntaxError may
  // leave this method at nearly any point; block() catches it.
  const Token& t = peek();
  stop = false;
  DepthGuard guard(*this, stmtDepth_, kMaxStmtDepth, "Statements nested too deeply");
  // declarations
  if (t.kind == Tok::Name && peek(1).kind == Tok::Name) {
    // Declarations are recognised only when a second name follows, so local := 1 or static++ is
    // still an expression on a variable of that name.
    if (kw(t, "LOCAL")) {
      next();
      declaration(f, t, 0);
      return nullptr;
    }
    if (kw(t, "STATIC")) {
      next();
      declaration(f, t, 1);
      return nullptr;
    }
    if (kw(t, "MEMVAR")) {
      next();
      declaration(f, t, 2);
      return nullptr;
    }
    if (t.upper == "FIELD" || t.upper == "FIEL") {
      next();
      declaration(f, t, 3);
      return nullptr;
    }
    if (kw(t, "PARAMETERS")) {
      next();
      if (!f->params.empty() || f->parameterCount) failAt(t, "PARAMETERS in a function with declared parameters");
      for (;;) {
        const Token& pt = peek();
        std::string nm = name("parameter name");
        if (f->parameterCount == static_cast<int>(kMaxFrameNames)) {
          frameLimit(f, pt);
          if (accept(Tok::Comma)) continue;
          break;
        }
        // The names are numbered from 1 and also entered as memvars, not as locals. A second
        // PARAMETERS line is refused above because parameterCount is then no longer zero.
        f->parameters.emplace_back(nm, ++f->parameterCount);
        f->memvars.insert(nm);
        if (accept(Tok::Comma)) continue;
        break;
      }
      endStatement();
      return nullptr;
    }
  }
  if (t.kind == Tok::Name && (kw(t, "PRIVATE") || kw(t, "PUBLIC")) &&
      (peek(1).kind == Tok::Name || peek(1).kind == Tok::MacroVar)) {
    {
      next();
      // PRIVATE and PUBLIC act at run time and count as executable, so a LOCAL or STATIC after
      // them is refused.
      executable_ = true;
      Stmt* s = mod_.stmt(SK::Memvar, t.file, t.line);
      s->isPublic = kw(t, "PUBLIC");
      for (;;) {
        const Token& nt = peek();
        std::string nm;
        if (at(Tok::MacroVar)) nm = "&" + next().upper;  // "&" marks a name held by a variable
        else nm = name("variable name");
        Node* init = nullptr;
        if (at(Tok::LBracket)) {
          const Token& lb = next();
          Node* dim = node(NK::ArrayDim, lb);
          for (;;) {
            dim->list.push_back(expr());
            if (accept(Tok::Comma)) continue;
            expect(Tok::RBracket, "']'");
            if (accept(Tok::LBracket)) continue;
            break;
          }
          init = dim;
        } else if (accept(Tok::Assign) || accept(Tok::Eq)) {  // "=" as in LOCAL and STATIC
          init = expr();
        }
        (void)nt;
        // A name held by a variable is known only when the program runs, so it cannot be entered
        // among the function's memvars.
        if (nm[0] != '&') f->memvars.insert(nm);
        s->vars.emplace_back(nm, init);
        if (accept(Tok::Comma)) continue;
        break;
      }
      endStatement();
      return s;
    }
  }
  executable_ = true;
  Tok k1 = peek(1).kind;
  // The second token shows that a word which looks like a keyword is used as a variable: next := 5
  // or loop++ goes to the expression path. "=" does the same except after CASE, IF and WHILE.
  bool exprFollows = k1 == Tok::Assign || k1 == Tok::Inc || k1 == Tok::Dec || k1 == Tok::Alias ||
                     k1 == Tok::Colon || k1 == Tok::LBracket || k1 == Tok::PlusEq || k1 == Tok::MinusEq ||
                     k1 == Tok::MultEq || k1 == Tok::DivEq || k1 == Tok::ModEq || k1 == Tok::PowEq ||
                     (k1 == Tok::Eq && !(t.kind == Tok::Name && (kw(t, "CASE") || t.upper == "IF" || kw(t, "WHILE"))));
  if (t.kind == Tok::Name && (kw(t, "RETURN") || kw(t, "BREAK")) && (k1 == Tok::Inc || k1 == Tok::Dec || k1 == Tok::Eq))
    exprFollows = false;  // RETURN --x, RETURN = 1 ...
  // "?" and "??" are commands of the standard header; what their rule does not take (a
  // broken list) and programs compiled without the header come here.
  if (t.kind == Tok::Question) {
    next();
    bool two = accept(Tok::Question);
    Stmt* s = exprStmt(call(two ? "QQOUT" : "QOUT", argsUntilEos(), t), t);
    endStatement();
    return s;
  }
  if (t.kind == Tok::Name && !exprFollows) {
    const std::string& u = t.upper;
    if (u == "IF") {
      next();
      Stmt* s = mod_.stmt(SK::If, t.file, t.line);
      Branch b;
      b.line = t.line;
      b.cond = expr();
      endStatement();
      bool closed = block(f, b.body, {"ELSEIF", "ELSE", "ENDIF", "END"});
      s->branches.push_back(std::move(b));
      bool seenElse = false;  // a branch after ELSE could never be taken
      while (closed) {
        const Token& k = peek();
        if (seenElse && (kw(k, "ELSEIF", 0) || kw(k, "ELSE", 0)))
          diag_.error(k.file, k.line, cv_upper(k.text) + " follows ELSE");
        // Abbreviations are switched off here. With the default of four letters ELSE would pass as
        // a short form of ELSEIF, and a plain ELSE would be parsed for a condition.
        if (kw(k, "ELSEIF", 0)) {
          next();
          Branch e;
          e.line = k.line;
          // Errors in this condition are caught here and not in block(). The IF is already open,
          // and leaving it would make its ENDIF appear as a closing word without an opening one.
          try {
            e.cond = expr();
            endStatement();
          } catch (SyntaxError&) {
            skipStatement();
          }
          closed = block(f, e.body, {"ELSEIF", "ELSE", "ENDIF", "END"});
          s->branches.push_back(std::move(e));
          continue;
        }
        if (kw(k, "ELSE", 0)) {
          seenElse = true;
          next();
          endStatement();
          Branch e;
          e.line = k.line;
          closed = block(f, e.body, {"ELSEIF", "ELSE", "ENDIF", "END"});
          s->branches.push_back(std::move(e));
          continue;
        }
        next();  // ENDIF / END
        // Words after the closing keyword are ignored up to the separator, so ENDIF may be
        // followed by a remark. The other structures treat their closers the same way.
        skipStatement();
        return s;
      }
      diag_.error(t.file, t.line, "IF without ENDIF");
      // block() returned false, so the current token is End or the start of a function. The
      // message points to the opening line, and stop tells the enclosing block not to go on.
      stop = true;
      return s;
    }
    if (kw(t, "WHILE") || (u == "DO" && kw(peek(1), "WHILE"))) {
      next();
      if (u == "DO") next();
      Stmt* s = mod_.stmt(SK::DoWhile, t.file, t.line);
      s->expr = expr();
      endStatement();
      ++loopDepth_;
      bool closed = block(f, s->body, {"ENDDO", "END"});
      // Always reached, because block() catches the syntax errors of the body itself; the depth
      // stays balanced even when the body is full of errors.
      --loopDepth_;
      if (!closed) {
        diag_.error(t.file, t.line, "DO WHILE without ENDDO");
        stop = true;
        return s;
      }
      s->nextLine = next().line;
      skipStatement();
      return s;
    }
    if (u == "FOR") {
      next();
      Stmt* s = mod_.stmt(SK::For, t.file, t.line);
      const Token& vt = peek();
      std::string vn = name("loop variable");
      s->forVar = var(vn, vt);
      // "=" is accepted as well as ":=". The start value is then read by expr(), which ends at TO
      // because a name cannot continue an expression.
      if (!accept(Tok::Assign) && !accept(Tok::Eq)) fail("Syntax error: ':=' expected" + near());
      s->forStart = expr();
      if (!kw(peek(), "TO", 0)) fail("Syntax error: TO expected" + near());
      next();
      s->forEnd = expr();
      if (kw(peek(), "STEP", 0)) {
        next();
        s->forStep = expr();
      }
      endStatement();
      ++loopDepth_;
      bool closed = block(f, s->body, {"NEXT", "END"});
      --loopDepth_;
      if (!closed) {
        diag_.error(t.file, t.line, "FOR without NEXT");
        stop = true;
        return s;
      }
      s->nextLine = next().line;
      if (at(Tok::Name)) {
        const Token& nv = peek();
        // Compared after the same cut to 63 characters that name() made on the loop variable. A
        // mismatch is reported without throwing, and the loop is kept.
        if (nv.upper.substr(0, 63) != vn) diag_.error(nv.file, nv.line, "NEXT does not match FOR " + vn);
        next();
      }
      skipStatement();
      return s;
    }
    if (u == "DO" && kw(peek(1), "CASE")) {
      next();
      next();
      endStatement();
      Stmt* s = mod_.stmt(SK::DoCase, t.file, t.line);
      // statements before the first CASE are not allowed
      StmtList junk;
      // Statements ahead of the first CASE are parsed so that their errors are found and the
      // position moves on, then dropped; one message at the first of them covers the lot.
      bool closed = block(f, junk, {"CASE", "OTHERWISE", "ENDCASE", "END"});
      if (!junk.empty()) diag_.error(junk.front()->file, junk.front()->line, "Statement between DO CASE and CASE");
      bool seenOtherwise = false;  // a branch after OTHERWISE could never be taken
      while (closed) {
        const Token& k = peek();
        if (seenOtherwise && (kw(k, "CASE") || kw(k, "OTHERWISE")))
          diag_.error(k.file, k.line, std::string(kw(k, "CASE") ? "CASE" : "OTHERWISE") + " follows OTHERWISE");
        if (kw(k, "CASE")) {
          next();
          Branch b;
          b.line = k.line;
          try {
            b.cond = expr();
            endStatement();
          } catch (SyntaxError&) {
            skipStatement();
          }
          closed = block(f, b.body, {"CASE", "OTHERWISE", "ENDCASE", "END"});
          s->branches.push_back(std::move(b));
          continue;
        }
        if (kw(k, "OTHERWISE")) {
          seenOtherwise = true;
          next();
          endStatement();
          Branch b;
          b.line = k.line;
          closed = block(f, b.body, {"CASE", "OTHERWISE", "ENDCASE", "END"});
          s->branches.push_back(std::move(b));
          continue;
        }
        next();
        skipStatement();
        return s;
      }
      diag_.error(t.file, t.line, "DO CASE without ENDCASE");
      stop = true;
      return s;
    }
    if (u == "BEGIN" && kw(peek(1), "SEQUENCE")) {
      next();
      next();
      endStatement();
      Stmt* s = mod_.stmt(SK::Seq, t.file, t.line);
      ++seqDepth_;
      bool closed = block(f, s->body, {"RECOVER", "END"});
      // Only the first RECOVER is taken. The recover part is parsed with END as its sole
      // terminator, so a second RECOVER is reported there as a word that matches no open
      // statement.
      if (closed && kw(peek(), "RECOVER")) {
        const Token& r = next();
        s->hasRecover = true;
        s->recoverLine = r.line;
        if (kw(peek(), "USING", 0)) {
          next();
          const Token& vt = peek();
          s->recoverVar = var(name("variable name"), vt);
        }
        endStatement();
        closed = block(f, s->recover, {"END"});
      }
      --seqDepth_;
      if (!closed) {
        diag_.error(t.file, t.line, "BEGIN SEQUENCE without END");
        stop = true;
        return s;
      }
      next();
      skipStatement();
      return s;
    }
    // Has to come after the tests for DO WHILE and DO CASE, whose second word is a name too and
    // would be taken for a procedure.
    if (u == "DO" && peek(1).kind == Tok::Name) {
      // DO proc [WITH args]: plain variables go by reference
      next();
      const Token& pt = peek();
      std::string proc = name("procedure name");
      std::vector<Node*> args;
      if (kw(peek(), "WITH", 0)) {
        next();
        for (;;) {
          if (at(Tok::Comma)) {
            args.push_back(node(NK::Empty, peek()));
          } else if (at(Tok::At)) {
            // "@name" (and "@Func()") as in an argument list
            const Token& at_ = next();
            std::string nm = name("variable name after '@'");
            Node* r;
            if (accept(Tok::LParen)) {
              expect(Tok::RParen, "')'");
              r = node(NK::FuncRef, at_);
              r->a = node(NK::FuncName, at_);
              r->a->str = nm;
            } else {
              r = node(NK::VarRef, at_);
              r->str = nm;
            }
            args.push_back(r);
          } else {
            Node* a = expr();
            // Only a bare variable is turned into a reference. DO p WITH x passes a VarRef, while
            // DO p WITH (x) has a List node here and stays an ordinary expression. doArgument
            // keeps these apart from references written with "@".
            if (a->kind == NK::Var) {
              Node* r = node(NK::VarRef, pt);
              r->str = a->str;
              r->doArgument = true;
              a = r;
            }
            args.push_back(a);
          }
          if (accept(Tok::Comma)) continue;
          break;
        }
      }
      Stmt* s = exprStmt(call(proc, std::move(args), pt), t);
      endStatement();
      return s;
    }
    if (kw(t, "RETURN")) {
      next();
      Stmt* s = mod_.stmt(SK::Return, t.file, t.line);
      if (!atEos()) s->expr = expr();
      endStatement();
      return s;
    }
    if (u == "EXIT" || u == "LOOP") {
      next();
      // BREAK has no such test and becomes a call below, so it may be written outside a BEGIN
      // SEQUENCE in the same function.
      if (loopDepth_ == 0) failAt(t, u + " outside of a loop");
      endStatement();
      return mod_.stmt(u == "EXIT" ? SK::Exit : SK::Loop, t.file, t.line);
    }
    if (kw(t, "BREAK")) {
      next();
      std::vector<Node*> args;
      if (!atEos()) args.push_back(expr());
      Stmt* s = exprStmt(call("BREAK", std::move(args), t), t);
      endStatement();
      return s;
    }
    // Closing words without their opening statement.
    static const char* kClosers[] = {"ENDIF", "ENDDO", "ENDCASE", "NEXT", "ELSEIF", "ELSE", "OTHERWISE", "RECOVER", "ENDCLASS"};
    for (const char* c : kClosers) {
      Tok k = peek(1).kind;
      bool alone = k == Tok::Eol || k == Tok::Semicolon || k == Tok::End;
      // These words may also be names, as in a call next to other text, so they count as closers
      // only when they stand alone. NEXT is the exception, because it may carry the loop variable.
      if (kw(t, c) && (alone || std::strcmp(c, "NEXT") == 0)) {
        // The statement is skipped before the error is raised at the saved token, so the message
        // has the right line and recovery resumes at the separator.
        next();
        skipStatement();
        failAt(t, std::string(c) + " does not match any open statement");
      }
    }
    // CASE followed by "(" is left to the expression parser, where it is a function call.
    if (u == "END" || (u == "CASE" && peek(1).kind != Tok::LParen)) {
      next();
      skipStatement();
      failAt(t, u + " does not match any open statement");
    }
  }
  Node* e = expr();
  // binary() reads "=" as a comparison everywhere. At the top of a statement the node is
  // relabelled, which suffices because Eq and Assign both keep the left side in a and the right
  // side in b. f() = 5 has no assignable left side and remains a comparison.
  if (e->kind == NK::Eq && isAssignable(e->a)) e->kind = NK::Assign;  // "x = 5" as a statement
  Stmt* s = exprStmt(e, t);
  endStatement();
  return s;
}

// ======================================================================== module level

bool Parser::atFileDeclaration() const {
  // module() asks this after atFunctionStart(), so a STATIC that begins a function has been taken
  // already and what is left is a declaration.
  const Token& t = peek();
  if (t.kind != Tok::Name || peek(1).kind != Tok::Name) return false;
  return kw(t, "STATIC") || kw(t, "MEMVAR") || t.upper == "FIELD" || t.upper == "FIEL";
}

// Statements before the first function (after the file-wide declarations) form a
// procedure named after the file, the program's start procedure.
void Parser::implicitProcedure() {
  const Token& t = peek();
  // Class functions may come before these statements, but once an ordinary function exists, loose
  // statements are errors. The test on the module's name below catches a class of the same name.
  for (const auto& g : mod_.functions)
    if (!g->isClass) fail("Statement outside of a function");
  if (mod_.defined.count(mod_.name)) fail("Statement outside of a function");
  auto f = std::make_unique<Function>();
  f->name = mod_.name.substr(0, 63);
  f->isProcedure = true;
  f->file = t.file;
  f->line = t.line;
  mod_.defined.insert(f->name);
  fn_ = f.get();
  executable_ = false;
  loopDepth_ = 0;
  seqDepth_ = 0;
  // Ownership moves to the module in the next line, so the body is parsed through this plain
  // pointer, which remains valid as more functions are added.
  Function* fp = f.get();
  mod_.functions.push_back(std::move(f));
  block(fp, fp->body, {});
}

void Parser::fileDeclaration() {
  const Token& t = peek();
  if (kw(t, "STATIC")) {
    next();
    declaration(nullptr, t, 1);
  } else if (kw(t, "MEMVAR")) {
    next();
    declaration(nullptr, t, 2);
  } else if (t.upper == "FIELD" || t.upper == "FIEL") {
    next();
    declaration(nullptr, t, 3);
  } else {
    fail("Statement outside of a function");
  }
}

bool Parser::functionHeader() {
  const Token& t = peek();
  uint8_t scope = 0;
  bool method = false;
  if (kw(t, "STATIC")) {
    scope = 0x02;
    next();
  } else if (t.upper == "INIT") {
    scope = 0x08;
    next();
  } else if (t.upper == "EXIT") {
    scope = 0x10;
    next();
  } else if (t.upper == "METHOD") {
    method = true;
    next();
  }
  bool proc = false;
  // After METHOD the name follows directly. In the other forms the word FUNCTION or PROCEDURE is
  // still to be consumed, and atFunctionStart() has made sure that it is there.
  if (!method) {
    const Token& k = next();
    proc = kw(k, "PROCEDURE");
  }
  const Token& nt = peek();
  std::string nm = name("function name");
  auto f = std::make_unique<Function>();
  f->name = nm;  // for the limit's message (a method's name is completed below)
  f->scope = scope;
  f->isProcedure = proc;
  f->file = nt.file;
  f->line = nt.line;
  startFrame();
  // An error in the rest of the header is reported and the body is still parsed.
  try {
    if (accept(Tok::LParen)) {
      if (!accept(Tok::RParen)) {
        for (;;) {
          const Token& pt = peek();
          std::string p = name("parameter name");
          addFrameName(f.get(), f->params, p, pt, "Duplicate parameter ");
          if (accept(Tok::Comma)) continue;
          expect(Tok::RParen, "')'");
          break;
        }
      }
    }
    if (method) {
      if (!(at(Tok::Name) && peek().upper == "CLASS")) fail("Syntax error: CLASS expected" + near());
      next();
      std::string cls = name("class name");
      // METHOD Bar CLASS TFoo is stored as TFOO_BAR, cut to 63 characters. classDefinition()
      // builds the same name, with the same cut, for the reference it registers, so the two must
      // be changed together.
      nm = (cls + "_" + nm).substr(0, 63);
      f->isMethod = true;
    }
    endStatement();
  } catch (SyntaxError&) {
    skipStatement();
  }
  f->name = nm;
  // A duplicate is reported but still added and parsed, so errors in its body are reported too.
  if (mod_.defined.count(nm)) diag_.error(nt.file, nt.line, "Duplicate function " + nm);
  mod_.defined.insert(nm);
  fn_ = f.get();
  executable_ = false;
  loopDepth_ = 0;
  seqDepth_ = 0;
  Function* fp = f.get();
  mod_.functions.push_back(std::move(f));
  StmtList& body = fp->body;
  bool closed = block(fp, body, {});
  (void)closed;
  return true;
}

// CLASS TName [FROM TSuper, ...] ... ENDCLASS becomes the class function:
//   STATIC s_oClass
//   IF s_oClass == NIL
//      s_oClass := CVCLASS():New( "TName", supers ) ; the Add... calls ; s_oClass:Create()
//   ENDIF
//   RETURN s_oClass:Instance()
void Parser::classDefinition() {
  // Builds the class function directly as nodes and statements. The lines of the class become
  // message sends collected in setup, which end up inside the IF that runs them while the holder
  // is NIL.
  const Token& ct = next();  // CLASS
  const Token& nt = peek();
  // The class name as written in the source, kept for the string passed to New; cls is the
  // upper-case form used for the function's name.
  std::string display = nt.text;
  std::string cls = name("class name");
  auto f = std::make_unique<Function>();
  f->name = cls;
  f->isClass = true;
  f->file = nt.file;
  f->line = nt.line;
  if (mod_.defined.count(cls)) diag_.error(nt.file, nt.line, "Duplicate function " + cls);
  mod_.defined.insert(cls);
  // The parentheses keep this from matching a declared variable, since the parser reads "(" and
  // ")" as tokens of their own.
  const std::string holder = "(CLASS)";
  int staticIndex = newStatic(ct);
  f->statics[holder] = staticIndex;
  Node* supers;
  if (at(Tok::Name) && (peek().upper == "FROM" || peek().upper == "INHERIT")) {
    next();
    supers = node(NK::Array, ct);
    for (;;) {
      const Token& st = peek();
      if (!at(Tok::Name)) fail("Syntax error: super class name expected" + near());
      next();
      supers->list.push_back(strNode(st.text, st));
      if (accept(Tok::Comma)) continue;
      break;
    }
  } else {
    supers = call("__CLS_PARAM", {}, ct);
  }
  endStatement();
  StmtList setup;
  // This one Var node is the receiver of every send below and also stands in the condition. Code
  // that changes it in place changes all of those uses.
  Node* hv = var(holder, ct);
  {
    Node* as = node(NK::Assign, ct);
    as->a = hv;
    as->b = send(call("CVCLASS", {}, ct), "NEW", {strNode(display, nt), supers}, true, ct);
    setup.push_back(exprStmt(as, ct));
  }
  auto nilNode = [&](const Token& t) { return node(NK::Nil, t); };
  auto scopeNode = [&](const Token& t, int v) {
    Node* n = node(NK::Num, t);
    n->ival = v;
    return n;
  };
  auto funcPtr = [&](const std::string& fn, const Token& t) {
    Node* fr = node(NK::FuncRef, t);
    Node* fnn = node(NK::FuncName, t);
    fnn->str = fn.substr(0, 63);
    fr->a = fnn;
    return fr;
  };
  for (;;) {
    while (at(Tok::Eol) || at(Tok::Semicolon)) next();
    if (at(Tok::End)) {
      diag_.error(ct.file, ct.line, "CLASS without ENDCLASS");
      break;
    }
    const Token& t = peek();
    if (kw(t, "ENDCLASS")) {
      next();
      skipStatement();
      break;
    }
    // One bad line is reported and skipped while the class stays open. skipStatement() always
    // moves on here, because separators and End have been dealt with before this point.
    try {
      if (kw(t, "DATA", 0) || kw(t, "VAR", 0) || kw(t, "CLASSDATA", 0)) {
        bool classData = kw(t, "CLASSDATA", 0);
        next();
        // The names are gathered first because the AS, INIT and SHARED clauses stand behind the
        // list and apply to all of it. They may come in any order, and a repeated clause replaces
        // the earlier one.
        std::vector<Token> names;
        for (;;) {
          if (!at(Tok::Name)) fail("Syntax error: data name expected" + near());
          names.push_back(next());
          if (accept(Tok::Comma)) continue;
          break;
        }
        Node* type = nullptr;
        Node* init = nullptr;
        int scope = 1;
        while (!atEos()) {
          const Token& w = peek();
          if (w.kind == Tok::Name && w.upper == "AS") {
            next();
            const Token& ty = peek();
            if (!at(Tok::Name)) fail("Syntax error: type expected" + near());
            next();
            type = strNode(ty.text, ty);
          } else if (w.kind == Tok::Name && w.upper == "INIT") {
            next();
            init = expr();
          } else if (w.kind == Tok::Name && w.upper == "SHARED") {
            next();
            scope = 33;
          } else {
            fail("Syntax error" + near());
          }
        }
        for (const Token& dn : names) {
          // DATA a, b INIT x gives one send for each name, and all of them share the same init and
          // type nodes. A clause that was not written is passed as NIL.
          Stmt* s = exprStmt(send(hv, classData ? "ADDCLASSDATA" : "ADDDATA",
                                  {strNode(dn.text, dn), init ? init : nilNode(dn), type ? type : nilNode(dn), scopeNode(dn, classData ? scope : 1)},
                                  true, dn),
                             dn);
          setup.push_back(s);
        }
      } else if (t.upper == "METHOD" || t.upper == "MESSAGE") {
        bool message = t.upper == "MESSAGE";
        next();
        const Token& mt = peek();
        std::string mname = name("method name");
        std::vector<std::string> params;
        if (accept(Tok::LParen)) {
          if (!accept(Tok::RParen)) {
            for (;;) {
              params.push_back(name("parameter name"));
              if (accept(Tok::Comma)) continue;
              expect(Tok::RParen, "')'");
              break;
            }
          }
        }
        std::string impl = cls + "_" + mname;
        // Set when INLINE or VIRTUAL has added its own send. Otherwise one ADDMETHOD follows after
        // all clauses are read, because a METHOD clause of a MESSAGE line can still change impl.
        bool done = false;
        while (!atEos()) {
          const Token& w = peek();
          if (w.kind == Tok::Name && w.upper == "CONSTRUCTOR") {
            next();
          } else if (w.kind == Tok::Name && w.upper == "INLINE") {
            next();
            Node* b = node(NK::Block, w);
            // The receiver comes first, so METHOD Add(n) INLINE ... becomes a codeblock with the
            // parameters SELF and N.
            b->params.push_back("SELF");
            for (const std::string& p : params) b->params.push_back(p);
            for (;;) {
              b->list.push_back(expr());
              if (accept(Tok::Comma)) continue;
              break;
            }
            setup.push_back(exprStmt(send(hv, "ADDINLINE", {strNode(mt.text, mt), b, scopeNode(mt, 1)}, true, mt), mt));
            done = true;
          } else if (w.kind == Tok::Name && w.upper == "VIRTUAL") {
            next();
            setup.push_back(exprStmt(send(hv, "ADDVIRTUAL", {strNode(mt.text, mt)}, true, mt), mt));
            done = true;
          } else if (w.kind == Tok::Name && w.upper == "METHOD" && message) {
            next();
            std::string other = name("method name");
            // MESSAGE a METHOD b answers the message a with the function that implements b. An
            // argument list written after b is skipped unread.
            impl = cls + "_" + other;
            if (accept(Tok::LParen)) {
              while (!at(Tok::RParen) && !atEos()) next();
              expect(Tok::RParen, "')'");
            }
          } else {
            fail("Syntax error" + near());
          }
        }
        if (!done)
          setup.push_back(exprStmt(send(hv, "ADDMETHOD", {strNode(mt.text, mt), funcPtr(impl, mt), scopeNode(mt, 1)}, true, mt), mt));
      } else if (t.upper == "ERROR" && peek(1).kind == Tok::Name && peek(1).upper == "HANDLER") {
        next();
        next();
        const Token& ht = peek();
        std::string h = name("error handler name");
        if (accept(Tok::LParen)) expect(Tok::RParen, "')'");
        setup.push_back(exprStmt(send(hv, "SETONERROR", {funcPtr(cls + "_" + h, ht)}, true, ht), ht));
      } else {
        fail("Syntax error in CLASS " + display + near());
      }
      endStatement();
    } catch (SyntaxError&) {
      skipStatement();
    }
  }
  // Must follow all the Add sends, so that the class is created once its members are known.
  setup.push_back(exprStmt(send(hv, "CREATE", {}, true, ct), ct));
  Stmt* ifs = mod_.stmt(SK::If, ct.file, ct.line);
  Branch b;
  b.line = ct.line;
  Node* cond = node(NK::ExactEq, ct);
  cond->a = hv;
  cond->b = nilNode(ct);
  b.cond = cond;
  b.body = std::move(setup);
  ifs->branches.push_back(std::move(b));
  f->body.push_back(ifs);
  Stmt* ret = mod_.stmt(SK::Return, ct.file, ct.line);
  ret->expr = send(hv, "INSTANCE", {}, true, ct);
  f->body.push_back(ret);
  // Added only now that the body is complete. isClass marks the function so that
  // implicitProcedure() still allows loose statements after a class.
  mod_.functions.push_back(std::move(f));
}

void Parser::module() {
  for (;;) {
    while (at(Tok::Eol) || at(Tok::Semicolon)) next();
    if (at(Tok::End)) return;
    size_t before = pos_;
    try {
      // CLASS is tested first because atFunctionStart() answers true for it too, and
      // functionHeader() would take the word for FUNCTION or PROCEDURE.
      if (peek().kind == Tok::Name && peek().upper == "CLASS" && peek(1).kind == Tok::Name) {
        classDefinition();
      } else if (atFunctionStart()) {
        functionHeader();
      } else if (atFileDeclaration()) {
        fileDeclaration();
      } else {
        // Whatever is neither a function nor a declaration starts the implicit procedure, which
        // then runs on to the next function start or the end of the module.
        implicitProcedure();
      }
    } catch (SyntaxError&) {
      if (pos_ == before) next();
      skipStatement();
    }
  }
}

}  // namespace

// Gives no result of its own: the caller learns of errors from diag, and mod may be partly filled
// when there were some. The tokens are referenced, not copied, so they must stay unchanged during
// the call.
void cv_parseModule(const TokenList& tokens, Module& mod, Diagnostics& diag) {
  Parser p(tokens, mod, diag);
  p.module();
}

}  // namespace cvc
