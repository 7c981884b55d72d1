// The macro grammar as a recursive-descent parser. Chains of binary operators are built
// right-nested (a op1 b op2 c as a op1 (b op2 c)) and re-associated by the priority
// table as each binary node is made, which yields the usual precedence with left
// associativity among equal priorities. Unary "-", "+" and prefix ++/-- bind tighter than
// every binary operator; .NOT. binds looser than the arithmetic and relational operators
// and tighter than .AND./.OR.

#include "macro/parser.h"

#include <cstring>

#include "macro/codegen.h"
#include "macro/lexer.h"
#include "macro/macro.h"
#include "macro/tree.h"
#include "vm/memory.h"
#include "vm/pcode.h"

namespace {

// Recursive-descent parser over a small token window. Each parse method returns a node, or null
// once the macro is marked as failed, so callers test for null and return at once. Nodes dropped
// on such a path are not freed here; cv_macroParse calls cv_macroNodeFreeAll on the macro for both
// outcomes.
class Parser {
 public:
  // The scanner works on its own copy of the text, so the "::" rewrite leaves macro->text alone.
  explicit Parser(CvMacro* macro) : m_(macro) { cv_macroLexStart(&lexer_, macro); }
  // Tokens scanned ahead but not taken still own their text, which happens when a parse stops
  // early. Taken tokens have left the window, so nothing is freed twice.
  ~Parser() {
    for (int i = 0; i < count_; ++i)
      if (ahead_[i].text) cv_xfree(ahead_[i].text);
    cv_macroLexEnd(&lexer_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  CvMacroNode* parseMain();

 private:
  // Depth guard: every nested construct counts one level.
  struct Nest {
    // Tied to scope so that the many early returns in the parse methods all give their level back.
    explicit Nest(Parser* p) : p_(p) { ++p_->depth_; }
    ~Nest() { --p_->depth_; }
    Parser* p_;
  };

  // Scans until token i is in the window. i must stay below the four slots of ahead_; the parser
  // asks for 0 or 1. The reference is good until the next take(), which shifts the window.
  // Scanning can itself record a syntax error, so cv_macroOk may turn false on a mere look at the
  // next token.
  const CvMacroToken& peek(int i = 0) {
    while (count_ <= i) {
      cv_macroLex(&lexer_, &ahead_[count_], m_);
      ++count_;
    }
    return ahead_[i];
  }
  int code(int i = 0) { return peek(i).code; }
  // Consumes the next token; its text now belongs to the caller.
  CvMacroToken take() {
    peek();
    CvMacroToken t = ahead_[0];
    // The shift copies the tokens, text pointers included. The last slot keeps a stale copy, which
    // is harmless because count_ no longer covers it.
    for (int i = 1; i < count_; ++i) ahead_[i - 1] = ahead_[i];
    --count_;
    return t;
  }
  void skip() {
    CvMacroToken t = take();
    if (t.text) cv_xfree(t.text);
  }
  // Consumes the token only on a match and frees its text, so it suits punctuation; a token whose
  // text is needed goes through take().
  bool accept(int c) {
    if (code() != c) return false;
    skip();
    return true;
  }
  // Keeps the first failure text, so callers further up may call it again without hiding the
  // original cause. Returns null to allow "return fail()".
  CvMacroNode* fail() {
    if (!m_->failure) m_->failure = "parse error";
    cv_macroSyntaxError(m_);
    return nullptr;
  }
  // Sets its own failure text and the limit mark, which sets a too deeply nested text apart from
  // an ordinary parse error. A later fail() leaves both in place.
  bool tooDeep() {
    if (depth_ <= CV_MACRO_MAXDEPTH) return false;
    m_->failure = "parser stack overflow";
    cv_macroSyntaxError(m_);
    m_->limit = CV_MACRO_LIMIT_DEEP;
    return true;
  }
  bool ok() const { return cv_macroOk(m_); }

  CvMacroNode* parseExpr() { return parseChain(false); }
  CvMacroNode* parseOptExpr();
  CvMacroNode* parseChain(bool inNot);
  CvMacroNode* parseUnary();
  CvMacroNode* parsePostfix();
  CvMacroNode* parseOperand();
  CvMacroNode* parseParenList();
  CvMacroNode* parseArgList();
  CvMacroNode* parseArray();
  CvMacroNode* parseBlock();
  CvMacroNode* parseInlineIf();
  CvMacroNode* parseMacroName(bool* isFunctionName);
  CvMacroNode* parseCall(CvMacroNode* name);
  CvMacroNode* parseAliasRest(CvMacroNode* alias, bool afterField);
  CvMacroNode* parseFieldAlias();
  CvMacroNode* makeIndex(CvMacroNode* base, CvMacroNode* index);
  CvMacroNode* setRight(CvMacroNode* node, CvMacroNode* right);
  // Gates ++, -- and the compound assignments; without the feature bit those tokens are a parse
  // error.
  bool extendedAllowed() { return (m_->features & CV_MACRO_FEAT_EXT) != 0; }

  CvMacro* m_;
  CvMacroLexer lexer_{};
  // Window of scanned, not yet consumed tokens; the first count_ entries are valid and own their
  // text.
  CvMacroToken ahead_[4]{};
  int count_ = 0;
  int depth_ = 0;
};

// Empty means the token is no binary operator, which is how parseChain finds the end of a chain. A
// single "=" is a comparison here; assignment is TK_ASSIGN and is handled apart.
CvMacroKind binaryKind(int token) {
  switch (token) {
    case '+': return CvMacroKind::Plus;
    case '-': return CvMacroKind::Minus;
    case '*': return CvMacroKind::Mult;
    case '/': return CvMacroKind::Divide;
    case '%': return CvMacroKind::Modulus;
    case TK_POWER: return CvMacroKind::Power;
    case TK_AND: return CvMacroKind::And;
    case TK_OR: return CvMacroKind::Or;
    case TK_EXACTEQ: return CvMacroKind::ExactEqual;
    case '<': return CvMacroKind::Less;
    case '>': return CvMacroKind::Greater;
    case TK_LE: return CvMacroKind::LessEqual;
    case TK_GE: return CvMacroKind::GreaterEqual;
    case TK_HASHNE: case TK_NE: return CvMacroKind::NotEqual;
    case '$': return CvMacroKind::InString;
    case '=': return CvMacroKind::Equal;
    default: return CvMacroKind::Empty;
  }
}

CvMacroKind compoundKind(int token) {
  switch (token) {
    case TK_PLUSEQ: return CvMacroKind::PlusEq;
    case TK_MINUSEQ: return CvMacroKind::MinusEq;
    case TK_MULTEQ: return CvMacroKind::MultEq;
    case TK_DIVEQ: return CvMacroKind::DivEq;
    case TK_MODEQ: return CvMacroKind::ModEq;
    case TK_POWEREQ: return CvMacroKind::ExpEq;
    default: return CvMacroKind::Empty;
  }
}

// Re-association of a binary (or compound-assignment) node whose left operand is set.
CvMacroNode* Parser::setRight(CvMacroNode* node, CvMacroNode* right) {
  // The right side is already a finished chain. For a - b - c, node is "a - ?" and right is (b -
  // c): equal priorities, so right moves up and its left operand b goes to node, giving (a - b) -
  // c. For a + b * c the node has the lower priority and simply takes (b * c). A parenthesised
  // group arrives as a List node, so its inner operator is not seen here.
  const int pr = cv_macroPriority(right->kind);
  if (pr == 1) {
    node->right = right;
    return node;
  }
  // Priority 0 marks a kind that may not stand as the right operand of a plain binary operator;
  // only a compound assignment accepts it.
  if (pr == 0) {
    if (!cv_macroIsCompound(node->kind)) cv_macroSyntaxError(m_);
    node->right = right;
    return node;
  }
  if (cv_macroPriority(node->kind) >= pr) {
    // The node moves down-left: (node.left op right.left) op' right.right.
    right->left = setRight(node, right->left);
    return right;
  }
  node->right = right;
  return node;
}

CvMacroNode* Parser::parseOptExpr() {
  // The terminator is only looked at and stays for the caller, which checks that it is the one it
  // needs. An omitted element becomes an Empty node, not null, since null means failure.
  const int c = code();
  if (c == ',' || c == ')' || c == '}' || c == 0 || c == '\n') return cv_macroNodeNew(m_, CvMacroKind::Empty);
  return parseExpr();
}

// Parses one operand, then recurses for everything after the operator, so each operator in a flat
// chain also costs a nesting level and a very long sum can reach the depth limit. inNot is set
// while the operand of .NOT. is read and makes the chain stop early.
CvMacroNode* Parser::parseChain(bool inNot) {
  Nest nest(this);
  if (tooDeep()) return nullptr;
  CvMacroNode* left;
  if (code() == TK_NOT) {
    skip();
    // In .NOT. a = b .AND. c the inner call returns (a = b) and leaves .AND. unread. The Not node
    // then becomes the left operand of .AND. below.
    CvMacroNode* operand = parseChain(true);
    if (!operand) return nullptr;
    left = cv_macroNodeNew(m_, CvMacroKind::Not);
    left->left = operand;
    left->valueType = 'L';
  } else {
    left = parseUnary();
    if (!left) return nullptr;
  }
  if (!ok()) return nullptr;

  const int c = code();
  const CvMacroKind bin = binaryKind(c);
  if (bin != CvMacroKind::Empty) {
    // Must come before skip(): the enclosing chain still has to see this .AND. or .OR.
    if (inNot && (bin == CvMacroKind::And || bin == CvMacroKind::Or)) return left;
    skip();
    CvMacroNode* right = parseChain(inNot);
    if (!right) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, bin);
    node->left = left;
    // setRight may return the former right node as the new root, so its result has to replace
    // node.
    node = setRight(node, right);
    return ok() ? node : nullptr;
  }
  // Assignments are likewise left for the chain outside the .NOT. operand.
  if (inNot) return left;
  if (c == TK_ASSIGN) {
    skip();
    // Right associative without re-association: a := b := 1 becomes a := (b := 1).
    CvMacroNode* value = parseChain(false);
    if (!value) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Assign);
    node->left = left;
    node->right = value;
    return node;
  }
  const CvMacroKind compound = compoundKind(c);
  if (compound != CvMacroKind::Empty) {
    if (!extendedAllowed()) return fail();
    skip();
    CvMacroNode* right = parseChain(false);
    if (!right) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, compound);
    node->left = left;
    node = setRight(node, right);
    return ok() ? node : nullptr;
  }
  return left;
}

CvMacroNode* Parser::parseUnary() {
  Nest nest(this);
  if (tooDeep()) return nullptr;
  const int c = code();
  if (c == '-') {
    skip();
    CvMacroNode* operand = parseUnary();
    if (!operand) return nullptr;
    // A negated literal stays a constant and needs no Negate node. In - -5 the inner call returns
    // the constant -5, which is then negated again.
    if (operand->kind == CvMacroKind::Numeric) {
      cv_macroNegateConstant(operand);
      return operand;
    }
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Negate);
    node->left = operand;
    return node;
  }
  if (c == '+') {
    skip();
    // Unary plus leaves no node, so +x gives the same tree as x.
    return parseUnary();
  }
  if (c == TK_INC || c == TK_DEC) {
    if (!extendedAllowed()) return fail();
    skip();
    CvMacroNode* operand = parseUnary();
    if (!operand) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, c == TK_INC ? CvMacroKind::PreInc : CvMacroKind::PreDec);
    node->left = operand;
    return node;
  }
  // Reached only behind another unary operator, as parseChain takes a leading .NOT. itself. The
  // operand is a whole chain up to .AND./.OR., so - .NOT. a = b negates .NOT. (a = b).
  if (c == TK_NOT) {
    skip();
    CvMacroNode* operand = parseChain(true);
    if (!operand) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Not);
    node->left = operand;
    return node;
  }
  return parsePostfix();
}

CvMacroNode* Parser::makeIndex(CvMacroNode* base, CvMacroNode* index) {
  // Refuses at compile time what can be seen to be no indexable value, such as "abc"[1]. An array
  // literal passes, so {1, 2}[1] is allowed.
  switch (base->kind) {
    case CvMacroKind::Nil: case CvMacroKind::Numeric: case CvMacroKind::Logical: case CvMacroKind::Self:
    case CvMacroKind::String: case CvMacroKind::Block: case CvMacroKind::VarRef: case CvMacroKind::FuncRef:
    case CvMacroKind::Empty:
      return fail();
    default:
      break;
  }
  // Index kinds that cannot be a number are refused; variables, calls and operator nodes pass
  // because their value is not known yet.
  switch (index->kind) {
    case CvMacroKind::Nil: case CvMacroKind::String: case CvMacroKind::Block: case CvMacroKind::Logical:
    case CvMacroKind::Self: case CvMacroKind::Array: case CvMacroKind::Empty:
      return fail();
    default:
      break;
  }
  CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Index);
  node->left = base;
  node->right = index;
  return node;
}

CvMacroNode* Parser::parsePostfix() {
  CvMacroNode* node = parseOperand();
  if (!node || !ok()) return nullptr;
  // Each turn wraps the node built so far, so postfix parts apply from left to right: a:b[1]:c
  // sends c to the element 1 of a:b.
  for (;;) {
    const int c = code();
    if (c == '[') {
      skip();
      for (;;) {
        CvMacroNode* index = parseExpr();
        if (!index) return nullptr;
        // One Index node per dimension: a[1, 2] and a[1][2] both give Index(Index(a, 1), 2).
        node = makeIndex(node, index);
        if (!node) return nullptr;
        if (accept(',')) continue;
        if (!accept(']')) return fail();
        if (code() == '[') {
          skip();
          continue;
        }
        break;
      }
    } else if (c == ':') {
      skip();
      // Words the scanner turns into keywords, such as IF or FIELD, are not TK_NAME and are
      // refused as member names.
      if (code() != TK_NAME) return fail();
      CvMacroToken name = take();
      CvMacroNode* send = cv_macroNodeText(m_, CvMacroKind::Send, name.text, name.length);
      send->left = node;
      if (accept('(')) {
        CvMacroNode* args = parseArgList();
        if (!args) return nullptr;
        send->right = args;
        // Tells a:b() from a:b. The argument list alone would not be a clear mark, since "()"
        // yields a list holding one Empty element.
        send->hasArgs = true;
      }
      node = send;
    } else if (c == TK_INC || c == TK_DEC) {
      if (!extendedAllowed()) return fail();
      skip();
      CvMacroNode* inc = cv_macroNodeNew(m_, c == TK_INC ? CvMacroKind::PostInc : CvMacroKind::PostDec);
      inc->left = node;
      // Leaves the loop, so nothing can be indexed or sent to behind a postfix ++ or --.
      return inc;
    } else {
      return node;
    }
    // The scanner may record an error and still deliver tokens, so the state is checked on each
    // turn even though no parse method returned null.
    if (!ok()) return nullptr;
  }
}

// After "(": elements up to ")".
CvMacroNode* Parser::parseParenList() {
  // Each comma adds an element, empty or not: "()" gives one Empty element and "(a,)" gives two
  // elements. The List node is kept even for a single expression, which preserves the grouping.
  CvMacroNode* list = cv_macroNodeNew(m_, CvMacroKind::List);
  for (;;) {
    CvMacroNode* e = parseOptExpr();
    if (!e) return nullptr;
    cv_macroNodeAppend(list, e);
    if (accept(',')) continue;
    if (accept(')')) return list;
    return fail();
  }
}

// After "(": arguments up to ")".
CvMacroNode* Parser::parseArgList() {
  Nest nest(this);
  if (tooDeep()) return nullptr;
  CvMacroNode* args = cv_macroNodeNew(m_, CvMacroKind::ArgList);
  for (;;) {
    CvMacroNode* e;
    if (code() == '@') {
      skip();
      if (code() != TK_NAME) return fail();
      CvMacroToken name = take();
      // Both tokens are checked before either is consumed. For @f(x) the test fails, f becomes a
      // VarRef, and the "(" left over is then refused as neither "," nor ")".
      if (code() == '(' && code(1) == ')') {
        skip();
        skip();
        CvMacroNode* fname = cv_macroNodeText(m_, CvMacroKind::FuncName, name.text, name.length);
        e = cv_macroNodeNew(m_, CvMacroKind::FuncRef);
        e->left = fname;
      } else {
        e = cv_macroNodeText(m_, CvMacroKind::VarRef, name.text, name.length);
      }
    } else {
      e = parseOptExpr();
      if (!e) return nullptr;
    }
    cv_macroNodeAppend(args, e);
    if (accept(',')) continue;
    if (accept(')')) return args;
    return fail();
  }
}

// After "{" (not followed by "|").
CvMacroNode* Parser::parseArray() {
  // Omitted elements count as values: {1,,2} has three elements with Nil in the middle. By the
  // same rule "{}" comes out with one Nil, which parseOperand removes.
  CvMacroNode* array = cv_macroNodeNew(m_, CvMacroKind::Array);
  array->valueType = 'A';
  for (;;) {
    CvMacroNode* e = parseOptExpr();
    if (!e) return nullptr;
    if (e->kind == CvMacroKind::Empty) e->kind = CvMacroKind::Nil;
    cv_macroNodeAppend(array, e);
    if (accept(',')) continue;
    if (accept('}')) break;
    return fail();
  }
  return array;
}

// After "{": "|" params "|" expressions "}".
CvMacroNode* Parser::parseBlock() {
  skip();  // "|"
  CvMacroNode* block = cv_macroNodeNew(m_, CvMacroKind::Block);
  block->valueType = 'B';
  // The parameter list may be empty, as in {|| x}. After a comma a name is required, so {|a,| a}
  // fails.
  if (code() == TK_NAME) {
    for (;;) {
      if (code() != TK_NAME) return fail();
      CvMacroToken name = take();
      // The scanner has upper-cased the names and cut them to the name limit, so a and A are the
      // same parameter, and so are two names that differ only beyond the limit.
      for (CvMacroNode* p = block->params; p; p = p->next) {
        if (std::strcmp(p->text, name.text) == 0) {
          // No node has been made for this name yet, so its text must be freed here.
          cv_xfree(name.text);
          return fail();  // a parameter named twice
        }
      }
      CvMacroNode* param = cv_macroNodeText(m_, CvMacroKind::Variable, name.text, name.length);
      // Appended at the tail to keep the parameters in source order; they are held apart from the
      // block's expressions.
      CvMacroNode** tail = &block->params;
      while (*tail) tail = &(*tail)->next;
      *tail = param;
      ++block->paramCount;
      if (!accept(',')) break;
    }
  }
  if (!accept('|')) return fail();
  for (;;) {
    // Uses parseExpr, not parseOptExpr, so a block needs at least one expression and {||} fails.
    CvMacroNode* e = parseExpr();
    if (!e) return nullptr;
    cv_macroNodeAppend(block, e);
    if (accept(',')) continue;
    if (accept('}')) return block;
    return fail();
  }
}

// Exactly three parts, appended in the order condition, true branch, false branch. The condition
// is required while a branch may be empty: IIF(a,,b) parses, IIF(a, b) does not.
CvMacroNode* Parser::parseInlineIf() {
  skip();  // IIF or IF
  if (!accept('(')) return fail();
  CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Iif);
  CvMacroNode* cond = parseExpr();
  if (!cond) return nullptr;
  cv_macroNodeAppend(node, cond);
  for (int i = 0; i < 2; ++i) {
    if (!accept(',')) return fail();
    CvMacroNode* branch = parseOptExpr();
    if (!branch) return nullptr;
    cv_macroNodeAppend(node, branch);
  }
  if (!accept(')')) return fail();
  return node;
}

// A macro variable or a macro text. A macro text has its "&name" parts substituted now;
// the result must be a valid name and becomes a variable (or, before "(", a function
// name).
CvMacroNode* Parser::parseMacroName(bool* isText) {
  // With b holding "x1", the text a&b arrives as "A&B", is substituted to "Ax1" and becomes the
  // variable AX1. A single &b is not looked up here and stays a Macro node.
  CvMacroToken t = take();
  if (t.code == TK_MACROVAR) {
    *isText = false;
    return cv_macroNodeText(m_, CvMacroKind::Macro, t.text, t.length);
  }
  *isText = true;
  uint32_t length = t.length;
  char* result = cv_macroTextSubst(t.text, &length);
  // The substitution hands back the same pointer when nothing changed; freeing it then would
  // destroy result.
  if (result != t.text) cv_xfree(t.text);
  // Also catches a name that could not be substituted, because the "&" left in the text is no name
  // character.
  if (!cv_macroIsValidName(result, length)) {
    cv_xfree(result);
    return fail();
  }
  uint32_t n = length > m_->nameLimit ? m_->nameLimit : length;
  // Inserted text comes in its own case, while names from the scanner are upper case, so it is
  // folded to match them.
  for (uint32_t i = 0; i < n; ++i) result[i] = cv_macroUpper(result[i]);
  result[n] = '\0';
  return cv_macroNodeText(m_, CvMacroKind::Variable, result, n);
}

// After the function name node; the current token is "(".
CvMacroNode* Parser::parseCall(CvMacroNode* name) {
  skip();  // "("
  CvMacroNode* args = parseArgList();
  if (!args) return nullptr;
  return cv_macroCallNew(m_, name, args);
}

// After "alias ->": the variable, the parenthesised expression, or (after FIELD->)
// another alias.
CvMacroNode* Parser::parseAliasRest(CvMacroNode* alias, bool afterField) {
  // FIELD-> may be repeated and each repetition recurses, so it counts as nesting.
  Nest nest(this);
  if (tooDeep()) return nullptr;
  const int c = code();
  if (afterField && code(1) == TK_ALIAS) {
    // FIELD-> in front of another alias is dropped; the inner alias remains.
    if (c == TK_FIELD) {
      skip();
      skip();
      return parseAliasRest(alias, true);
    }
    if (c == TK_NAME) {
      CvMacroToken name = take();
      skip();
      // In FIELD->cust->name the FIELD alias is replaced by CUST and the flag is cleared, so the
      // next call reads name as the variable and returns AliasVar(CUST, NAME).
      return parseAliasRest(cv_macroNodeText(m_, CvMacroKind::Alias, name.text, name.length), false);
    }
    if (c == TK_INTEGER) {
      CvMacroToken num = take();
      skip();
      return parseAliasRest(cv_macroNodeInteger(m_, num.integer), false);
    }
    if (c == TK_MACROVAR || c == TK_MACROTEXT) {
      bool isText = false;
      CvMacroNode* macroAlias = parseMacroName(&isText);
      if (!macroAlias) return nullptr;
      // A macro text comes back as a Variable and is relabelled for its role as alias; a Macro
      // node keeps its kind. The skip() below consumes the "->" already seen through code(1).
      if (macroAlias->kind == CvMacroKind::Variable) macroAlias->kind = CvMacroKind::Alias;
      skip();
      return parseAliasRest(macroAlias, false);
    }
  }
  // Directly after FIELD-> a parenthesis is another alias, as in FIELD->(x)->name, so "->" must
  // follow. After any other alias it is the expression to evaluate there, handled further down.
  if (afterField && c == '(') {
    skip();
    CvMacroNode* list = parseParenList();
    if (!list) return nullptr;
    if (!accept(TK_ALIAS)) return fail();
    return parseAliasRest(list, false);
  }
  if (afterField && c == '&' && code(1) == '(') {
    skip();
    skip();
    CvMacroNode* list = parseParenList();
    if (!list) return nullptr;
    CvMacroNode* macroAlias = cv_macroNodeNew(m_, CvMacroKind::Macro);
    macroAlias->left = list;
    if (!accept(TK_ALIAS)) return fail();
    return parseAliasRest(macroAlias, false);
  }
  if (c == TK_NAME) {
    // A "(" after the name is not consumed here, so CUST->F() ends as a parse error in the caller;
    // a call behind an alias has to be written CUST->(F()).
    CvMacroToken name = take();
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::AliasVar);
    node->left = alias;
    node->right = cv_macroNodeText(m_, CvMacroKind::Variable, name.text, name.length);
    return node;
  }
  if (c == TK_MACROVAR || c == TK_MACROTEXT) {
    bool isText = false;
    CvMacroNode* var = parseMacroName(&isText);
    if (!var) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::AliasVar);
    node->left = alias;
    node->right = var;
    return node;
  }
  if (c == '(' && !afterField) {
    skip();
    CvMacroNode* list = parseParenList();
    if (!list) return nullptr;
    CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::AliasExpr);
    node->left = alias;
    node->right = list;
    return node;
  }
  return fail();
}

CvMacroNode* Parser::parseOperand() {
  Nest nest(this);
  if (tooDeep()) return nullptr;
  const int c = code();
  switch (c) {
    case TK_INTEGER: {
      CvMacroToken t = take();
      CvMacroNode* num = cv_macroNodeInteger(m_, t.integer);
      // An integer before "->" serves as the alias, as in 1->name. A TK_REAL gets no such test.
      if (accept(TK_ALIAS)) return parseAliasRest(num, false);
      return num;
    }
    case TK_REAL: {
      CvMacroToken t = take();
      return cv_macroNodeDouble(m_, t.real, t.width, t.decimals);
    }
    case TK_NIL:
      skip();
      return cv_macroNodeNew(m_, CvMacroKind::Nil);
    case TK_TRUE: case TK_FALSE:
      skip();
      return cv_macroNodeLogical(m_, c == TK_TRUE);
    case TK_SELF:
      skip();
      return cv_macroNodeNew(m_, CvMacroKind::Self);
    case TK_STRING: {
      CvMacroToken t = take();
      return cv_macroNodeText(m_, CvMacroKind::String, t.text, t.length);
    }
    case '{':
      skip();
      if (code() == '|') return parseBlock();
      {
        // Noted before parseArray consumes the "}", as afterwards {} could not be told from an
        // array with one omitted element.
        const bool emptyLiteral = code() == '}';
        CvMacroNode* array = parseArray();
        if (array && emptyLiteral) {
          array->list = nullptr;
          array->count = 0;
        }
        return array;
      }
    case TK_NAME: {
      if (code(1) == '(') {
        CvMacroToken name = take();
        return parseCall(cv_macroNodeText(m_, CvMacroKind::FuncName, name.text, name.length));
      }
      CvMacroToken name = take();
      if (accept(TK_ALIAS)) return parseAliasRest(cv_macroNodeText(m_, CvMacroKind::Alias, name.text, name.length), false);
      return cv_macroNodeText(m_, CvMacroKind::Variable, name.text, name.length);
    }
    case TK_MACROVAR: case TK_MACROTEXT: {
      bool isText = false;
      CvMacroNode* node = parseMacroName(&isText);
      if (!node) return nullptr;
      if (code() == '(') {
        // With a macro text the function name is known now and the node becomes FuncName. For
        // &f(x) the Macro node itself is passed on as the name.
        if (node->kind == CvMacroKind::Variable) node->kind = CvMacroKind::FuncName;
        return parseCall(node);
      }
      if (accept(TK_ALIAS)) {
        if (node->kind == CvMacroKind::Variable) node->kind = CvMacroKind::Alias;
        return parseAliasRest(node, false);
      }
      return node;
    }
    case '&': {
      // A lone "&" is valid only as &(expression); the scanner has already joined "&" and a name
      // into one token.
      if (code(1) != '(') return fail();
      skip();
      skip();
      CvMacroNode* list = parseParenList();
      if (!list) return nullptr;
      CvMacroNode* node = cv_macroNodeNew(m_, CvMacroKind::Macro);
      node->left = list;
      if (accept(TK_ALIAS)) return parseAliasRest(node, false);
      return node;
    }
    case '(': {
      skip();
      CvMacroNode* list = parseParenList();
      if (!list) return nullptr;
      if (accept(TK_ALIAS)) return parseAliasRest(list, false);
      return list;
    }
    case TK_IIF: case TK_IF:
      return parseInlineIf();
    case TK_FIELD:
      skip();
      if (!accept(TK_ALIAS)) return fail();
      // The name is written out because the keyword token carries no text; every accepted
      // spelling, such as _FIEL, ends up as FIELD.
      return parseAliasRest(cv_macroNodeCopyText(m_, CvMacroKind::Alias, "FIELD", 5), true);
    default:
      return fail();
  }
}

CvMacroNode* Parser::parseMain() {
  // An empty first element is allowed for now because it may begin a list, as in ",b"; standing
  // alone it is refused below.
  CvMacroNode* first = parseOptExpr();
  if (!first || !ok()) return fail();
  CvMacroNode* top = first;
  if (code() == ',') {
    if (!(m_->mode & CV_MACRO_LISTS)) return fail();
    top = cv_macroNodeNew(m_, (m_->mode & CV_MACRO_PARELIST) ? CvMacroKind::List : CvMacroKind::ArgList);
    cv_macroNodeAppend(top, first);
    while (accept(',')) {
      // Counts the commas, so a,b,c adds 2.
      ++m_->listCount;
      CvMacroNode* e = parseOptExpr();
      if (!e || !ok()) return fail();
      cv_macroNodeAppend(top, e);
    }
  } else {
    if (first->kind == CvMacroKind::Empty) return fail();
    // A single expression may be followed by one newline; a list may not.
    accept('\n');
  }
  // Leftover tokens are an error. ok() is needed as well, because the scanner reports an
  // unterminated string as the end of the text, code 0, and only the macro's state shows the
  // failure.
  if (code() != 0 || !ok()) return fail();
  return top;
}

}  // namespace

// Parses the text, generates code in push or pop mode and returns 0 on success, 1 on failure. No
// code is generated from a tree that failed to parse.
int cv_macroParse(CvMacro* macro) {
  CvMacroNode* top = nullptr;
  {
    // The inner scope frees the scanner's buffer before code generation. That is possible because
    // no node is given a token's source pointer, which points into that buffer.
    Parser parser(macro);
    top = parser.parseMain();
  }
  if (top && cv_macroOk(macro)) {
    // Copied into the macro because the tree is freed before this function returns.
    macro->topKind = static_cast<int32_t>(top->kind);
    if (macro->mode & CV_MACRO_PUSH)
      cv_macroGenPush(top, macro);
    else
      cv_macroGenPop(top, macro);
    cv_macroCodeByte(macro, OP_ENDPROC);
  }
  cv_macroNodeFreeAll(macro);
  // top is compared with null only, as its node is already freed. The state is tested again
  // because code generation can fail too.
  return (top && cv_macroOk(macro)) ? 0 : 1;
}
