// Code generation. Expressions get the macro compiler's code (same order, same opcodes)
// with three differences: names are symbol indexes of the module instead of dynamic
// symbol addresses, declared locals, statics and parameters are addressed directly, and
// the shortest instruction forms are used (NEAR/SHORT variants, OP_ZERO/OP_ONE, byte and
// 16-bit constants, the shortest jumps).
//
// Codeblocks: a block's code addresses its parameters as locals 1..n and every variable
// of an enclosing function or block through its list of detached locals, as -i for the
// i-th entry. An entry is written as the creating frame sees the variable: a positive
// number for a local of the creating frame (the function, or the enclosing block's
// parameters), -k for the enclosing block's own detached local k.

#include "compiler/codegen.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <cstring>

#include "compiler/code.h"
#include "compiler/scanner.h"
#include "macro/reserved.h"
#include "vm/pcode.h"

namespace cvc {

namespace {

// The length operand of OP_PUSHSTR is a u16, so string() refuses a longer literal before it writes
// anything.
constexpr int kMaxStrLen = 65535;
// Operand limits of the pcode: 16-bit counts and symbol numbers.
constexpr size_t kMaxCount = 65535;
constexpr int kMaxSymbols = 65535;

// Tells macroPush() which opcode delivers the value of a macro, depending on where the macro
// stands: call argument, array element, index, member of a list, or anywhere else. push() ignores
// it for nodes of other kinds.
enum class Use : uint8_t { Plain, Arg, ListElem, Index, Pare };

// How a name resolves in the current function.
struct Resolved {
  // Undeclared is the default, so a name that resolve() finds nowhere comes back with this kind,
  // after a warning. push() and pop() then use opcodes that take a symbol instead of a slot
  // number.
  enum Kind : uint8_t { Local, Static, Memvar, Field, Undeclared, Self } kind = Undeclared;
  int number = 0;     // local number (negative: detached) or static number
  std::string alias;  // FIELD ... IN alias
};

// Whether a block inside the tree names SELF without declaring it: such a block must
// capture the method's Self, which therefore lives in a local of the method.
bool blockUsesSelf(const Node* n, int blockDepth) {
  // blockDepth counts the enclosing blocks. A SELF at depth 0 is no hit, because outside blocks
  // OP_PUSHSELF serves. SUPER counts too, since push() turns it into a message to SELF. For {||
  // SELF:x } the Block node raises the depth to 1, the Var below it matches, and the answer is
  // true.
  if (!n) return false;
  if (n->kind == NK::Var && (n->str == "SELF" || n->str == "SUPER") && blockDepth > 0) return true;
  int depth = blockDepth;
  if (n->kind == NK::Block) {
    // A block with its own SELF parameter hides the method's SELF from everything below it, nested
    // blocks included, so the search of this subtree ends here.
    for (const std::string& p : n->params)
      if (p == "SELF") return false;
    ++depth;
  }
  if (blockUsesSelf(n->a, depth) || blockUsesSelf(n->b, depth)) return true;
  for (const Node* c : n->list)
    if (blockUsesSelf(c, depth)) return true;
  return false;
}

// Each expression starts again at depth 0, and nested statement lists are searched recursively. A
// new expression field of Stmt has to be added here as well, or a SELF in one of its blocks would
// resolve to OP_PUSHSELF instead of a captured local.
bool blockUsesSelf(const StmtList& list) {
  for (const Stmt* s : list) {
    if (blockUsesSelf(s->expr, 0) || blockUsesSelf(s->forVar, 0) || blockUsesSelf(s->forStart, 0) ||
        blockUsesSelf(s->forEnd, 0) || blockUsesSelf(s->forStep, 0) || blockUsesSelf(s->body) ||
        blockUsesSelf(s->recover))
      return true;
    for (const Branch& b : s->branches)
      if (blockUsesSelf(b.cond, 0) || blockUsesSelf(b.body)) return true;
    for (const auto& v : s->vars)
      if (blockUsesSelf(v.second, 0)) return true;
  }
  return false;
}

class ModuleGen;

// State of one block while its body is generated. refs and keys run in parallel: entry i of both
// belongs to detached local -(i + 1). block() can write refs into the instruction only after the
// body is done, because the body is what fills the list.
struct BlockLevel {
  std::vector<std::string> params;
  std::vector<int16_t> refs;      // the creating frame's numbers of the detached locals
  std::vector<std::string> keys;  // what each entry captures (for reuse)
};

// Generates the code of one function, or of the statics initialiser. push() leaves the value of an
// expression on the machine's stack, pop() stores the top value into a target, and discard() runs
// an expression for its effects and leaves nothing. statement() relies on that balance.
class FunctionGen {
 public:
  FunctionGen(ModuleGen& m, Function* f) : m_(m), f_(f) {}
  void function(std::vector<uint8_t>& out, size_t& sframeAt);
  void staticsInit(int initSymbol, int count, const std::vector<StaticInit>& inits, std::vector<uint8_t>& out);

 private:
  // expressions
  void push(Node* n, Use use = Use::Plain, int argSym = -1);
  void pop(Node* n);
  void discard(Node* n);
  void assign(Node* n, bool keep);
  void compound(Node* n, bool keep);
  void incdec(Node* n, bool keep);
  void call(Node* n, bool keep);
  void macroOperand(Node* m);
  void macroPush(Node* m, Use use, int argSym);
  void aliasPush(Node* n);
  void aliasedVar(Node* n, bool isPop);
  void block(Node* n);
  void largeArray(Node* n, bool macros);
  void number(Node* n);
  void wholeNumber(int32_t v);
  void string(const std::string& s, const Node* at);
  void symOp(uint8_t op16, uint8_t op8, int sym);
  void pushSym(int sym) { symOp(OP_PUSHSYM, OP_PUSHSYMNEAR, sym); }
  void localOp(uint8_t op16, uint8_t op8, int n);
  int funcSymbol(const std::string& name);
  Resolved resolve(const std::string& name, const Node* at);
  int capture(size_t level, const std::string& key, int16_t outerNumber);

  // statements
  void statements(const StmtList& list);
  void statement(Stmt* s);
  // Writes OP_LINE only when the line changes, so several statements on one line share a single
  // mark. A line number outside 1..65535 is dropped without an error, as the operand has 16 bits.
  void line(int n) {
    if (n != lastLine_ && n > 0 && n <= 65535) {
      c().op(OP_LINE);
      c().u16(static_cast<uint16_t>(n));
      lastLine_ = n;
    }
  }
  // Code at a label can be reached by a jump from another line, so the remembered line no longer
  // holds there. Resetting it makes the next line() write its mark even for an unchanged number.
  // Expressions use Code::place() directly, since no line marks are written inside them.
  void place(int label) {
    c().place(label);
    lastLine_ = -1;
  }
  void condJumpFalse(Node* cond, int label);
  void leaveSequences(size_t downTo);

  Code& c() { return *code_.back(); }
  Node* reduce(Node* n);
  void error(const Node* at, const std::string& text);

  ModuleGen& m_;
  Function* f_;
  // The buffers being written, innermost last; c() is the last one. They are locals of function(),
  // staticsInit() and block(), so each must be popped before its owner returns. Labels belong to
  // one buffer: a label has to be created, jumped to and placed through the same c().
  std::vector<Code*> code_;
  std::vector<BlockLevel> blocks_;
  int lastLine_ = -1;
  // seqDepth is the number of open sequences where the loop starts. EXIT and LOOP close just those
  // opened inside the loop and leave the ones around it alone.
  struct Loop {
    int exitLabel, loopLabel;
    size_t seqDepth;
  };
  std::vector<Loop> loops_;
  // Number of BEGIN SEQUENCE bodies open at the current point. It is raised only for the protected
  // body, not for the RECOVER part.
  size_t seqDepth_ = 0;
  bool initStatics_ = false;  // generating the statics initialiser: no locals
  const Function* initOwner_ = nullptr;  // whose static is being initialised (null: file-wide)
};

class ModuleGen {
 public:
  ModuleGen(Module& mod, CompiledModule& out, Diagnostics& diag) : mod_(mod), out_(out), diag_(diag) {}
  void run();

  // Finds or creates the record of a name. Names are cut to 63 characters before the lookup, so
  // two names that differ only after that share one record. A new record has scope 0 and function
  // -1, meaning that no function of this module is attached to it yet.
  int symbol(const std::string& name) {
    std::string n = name.substr(0, 63);
    auto found = symbolIndex_.find(n);
    if (found != symbolIndex_.end()) return found->second;
    return addSymbol({n, 0, -1});
  }
  // Appends without looking for an existing record, which is symbol()'s task. Records must not be
  // reordered or removed afterwards, because their indexes are already written into pcode.
  int addSymbol(CompiledSymbol rec) {
    const int index = static_cast<int>(out_.symbols.size());
    // A symbol operand has 16 bits: the limit is reported once, where it is reached.
    if (index == kMaxSymbols) diag_.error(0, 0, "Too many symbols in the module (65535 at most)");
    symbolIndex_.emplace(rec.name, index);
    out_.symbols.push_back(std::move(rec));
    return index;
  }
  // The 0x80 mark is set only while no function is attached to the record. If the function of that
  // name is generated later, run() assigns its scope anew and the mark goes.
  int memvarSymbol(const std::string& name) {
    int s = symbol(name);
    if (out_.symbols[static_cast<size_t>(s)].function < 0) out_.symbols[static_cast<size_t>(s)].scope |= 0x80;
    return s;
  }
  // The record of a message name; a static function of the same name is marked 0x20
  // when the module is done.
  int messageSymbol(const std::string& name) {
    int s = symbol(name);
    messages_.insert(s);
    return s;
  }
  Module& mod_;
  CompiledModule& out_;
  Diagnostics& diag_;
  int initSymbol_ = -1;
  std::set<int> messages_;
  std::unordered_map<std::string, int> symbolIndex_;  // name -> index in out_.symbols
};

// ------------------------------------------------------------------ helpers

void FunctionGen::error(const Node* at, const std::string& text) {
  // Without a node the message points to the function itself. Reporting does not stop generation,
  // so callers that must not go on have to return on their own.
  m_.diag_.error(at ? at->file : f_->file, at ? at->line : f_->line, text);
}

Node* FunctionGen::reduce(Node* n) { return cv_reduce(n, m_.mod_, m_.diag_); }

// An op8 of 0 means that the instruction has no short form. Symbol 44 with a short form takes two
// bytes (op8, 2C); symbol 300 takes three (op16, 2C, 01), low byte first.
void FunctionGen::symOp(uint8_t op16, uint8_t op8, int sym) {
  if (op8 && sym < 256) {
    c().op(op8);
    c().u8(static_cast<uint8_t>(sym));
  } else {
    c().op(op16);
    c().u16(static_cast<uint16_t>(sym));
  }
}

// The operand is signed, because detached locals have negative numbers. Local -1 fits the short
// form as FF, while local 200 is above 127 and is written in 16 bits as C8 00.
void FunctionGen::localOp(uint8_t op16, uint8_t op8, int n) {
  if (op8 && n >= -128 && n <= 127) {
    c().op(op8);
    c().u8(static_cast<uint8_t>(static_cast<int8_t>(n)));
  } else {
    c().op(op16);
    c().u16(static_cast<uint16_t>(static_cast<int16_t>(n)));
  }
}

// A call's name: a function of this module is called by its own name; otherwise a
// reserved name stands for itself and an abbreviation for the reserved name it begins.
int FunctionGen::funcSymbol(const std::string& name) {
  if (!m_.mod_.defined.count(name)) {
    std::string_view r = cv_reservedLookup(name);
    if (!r.empty()) return m_.symbol(std::string(r));
  }
  return m_.symbol(name);
}

// Captures a variable for the block at `level` (0-based index into blocks_) and every
// block between it and the innermost; returns the innermost block's number (-i).
int FunctionGen::capture(size_t level, const std::string& key, int16_t outerNumber) {
  // Each pass turns the number valid in the creating frame into the number valid in the block.
  // With function local 3 used two blocks deep, block 0 records 3 and knows it as -1; block 1
  // records -1 and knows it as its own -1, which is returned. A key already present gives its old
  // entry again, so repeated uses do not lengthen the list.
  int16_t number = outerNumber;
  for (size_t b = level; b < blocks_.size(); ++b) {
    BlockLevel& bl = blocks_[b];
    size_t i = 0;
    for (; i < bl.keys.size(); ++i)
      if (bl.keys[i] == key) break;
    if (i == bl.keys.size()) {
      bl.keys.push_back(key);
      bl.refs.push_back(number);
    }
    number = static_cast<int16_t>(-static_cast<int>(i + 1));
  }
  return number;
}

// The order of the searches is the scoping rule: block parameters, then parameters and locals of
// the function, its statics, memvars and fields, then the module's statics, memvars and fields,
// and last the implicit SELF. The first match wins. Resolving is not free of effects: a variable
// from outside the current block is added to the capture lists.
Resolved FunctionGen::resolve(const std::string& name, const Node* at) {
  Resolved r;
  // block parameters, innermost first
  for (size_t b = blocks_.size(); b-- > 0;) {
    const auto& ps = blocks_[b].params;
    for (size_t i = 0; i < ps.size(); ++i) {
      if (ps[i] == name) {
        r.kind = Resolved::Local;
        // The innermost block addresses its own parameter directly. A parameter of block b is a
        // local of the frame that creates block b + 1, so the capture starts there. The B prefix
        // and the level in the key keep it apart from a function local or another block's
        // parameter of the same name.
        if (b + 1 == blocks_.size()) r.number = static_cast<int>(i + 1);
        else r.number = capture(b + 1, "B" + std::to_string(b) + ":" + name, static_cast<int16_t>(i + 1));
        return r;
      }
    }
  }
  if (!initStatics_) {
    int n = 0;
    for (size_t i = 0; i < f_->params.size(); ++i)
      if (f_->params[i] == name) n = static_cast<int>(i + 1);
    if (!n) {
      // Locals are numbered after the declared parameters and the PARAMETERS names. With two of
      // the former and one of the latter, the first local is number 4. function() counts the same
      // way for OP_FRAME and the SELF local, so the two must change together.
      int base = static_cast<int>(f_->params.size()) + f_->parameterCount;
      for (size_t i = 0; i < f_->locals.size(); ++i)
        if (f_->locals[i] == name) n = base + static_cast<int>(i + 1);
    }
    if (n) {
      r.kind = Resolved::Local;
      // Outside blocks the number is used as it is. Inside, the capture starts at the outermost
      // block, whose creating frame is the function itself.
      r.number = blocks_.empty() ? n : capture(0, "F:" + name, static_cast<int16_t>(n));
      return r;
    }
    auto st = f_->statics.find(name);
    if (st != f_->statics.end()) {
      r.kind = Resolved::Static;
      r.number = st->second;
      return r;
    }
    if (f_->memvars.count(name)) {
      r.kind = Resolved::Memvar;
      return r;
    }
    auto fd = f_->fields.find(name);
    if (fd != f_->fields.end()) {
      r.kind = Resolved::Field;
      r.alias = fd->second.alias;
      return r;
    }
  }
  // Resolving through the owner keeps equal names in different functions apart. The owner's
  // parameters and locals stay out of reach, since the initialiser runs in a frame of its own.
  if (initStatics_ && initOwner_) {  // a function static's initialiser sees its function's statics
    auto fs = initOwner_->statics.find(name);
    if (fs != initOwner_->statics.end()) {
      r.kind = Resolved::Static;
      r.number = fs->second;
      return r;
    }
  }
  auto st = m_.mod_.statics.find(name);
  if (st != m_.mod_.statics.end()) {
    r.kind = Resolved::Static;
    r.number = st->second;
    return r;
  }
  if (m_.mod_.memvars.count(name)) {
    r.kind = Resolved::Memvar;
    return r;
  }
  auto fd = m_.mod_.fields.find(name);
  if (fd != m_.mod_.fields.end()) {
    r.kind = Resolved::Field;
    r.alias = fd->second.alias;
    return r;
  }
  if (name == "SELF" && f_ && f_->isMethod && !initStatics_) {
    r.kind = Resolved::Self;
    return r;
  }
  m_.diag_.warning(at ? at->file : 0, at ? at->line : 0, "Ambiguous reference, assuming memvar: " + name);
  return r;
}

void FunctionGen::number(Node* n) {
  // Whole numbers go through the compact forms. Others carry their display width and number of
  // decimals after the eight bytes of the double.
  if (n->isInt) {
    wholeNumber(n->ival);
    return;
  }
  c().op(OP_PUSHDOUBLE);
  c().dbl(n->dval);
  c().u8(n->width);
  c().u8(n->decimals);
}

void FunctionGen::wholeNumber(int32_t v) {
  // Picks the shortest constant form. 255 is OP_PUSHBYTE, 256 and 40000 are OP_PUSHINT because the
  // 16-bit range is used unsigned here, and 65536 needs OP_PUSHLONG. A negative value fails each v
  // > 0 test and becomes OP_PUSHLONG too: -1 is FF FF FF FF.
  if (v == 0) {
    c().op(OP_ZERO);
  } else if (v == 1) {
    c().op(OP_ONE);
  } else if (v > 0 && v < 256) {
    c().op(OP_PUSHBYTE);
    c().u8(static_cast<uint8_t>(v));
  } else if (v > 0 && v < 65536) {
    c().op(OP_PUSHINT);
    c().u16(static_cast<uint16_t>(v));
  } else {
    c().op(OP_PUSHLONG);
    c().u32(static_cast<uint32_t>(v));
  }
}

void FunctionGen::string(const std::string& s, const Node* at) {
  if (s.size() > kMaxStrLen) {
    error(at, "String too long");
    return;
  }
  if (s.size() < 256) {
    c().op(OP_PUSHSTRSHORT);
    c().u8(static_cast<uint8_t>(s.size()));
  } else {
    c().op(OP_PUSHSTR);
    c().u16(static_cast<uint16_t>(s.size()));
  }
  c().bytes(s);
}

static bool hasMacroText(const std::string& s) {
  // Looks for an ampersand followed by a character that can start a name. Such a literal needs
  // OP_MACROTEXT after it so that the text is expanded at run time. An ampersand at the very end
  // does not count.
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '&' && cv_isNameStart(s[i + 1])) return true;
  return false;
}

// ------------------------------------------------------------------ expressions

void FunctionGen::macroOperand(Node* m) {
  // Pushes what the macro works on, not its result; the caller adds the opcode that evaluates it.
  // The variable form goes through push() with a temporary node, so the name resolves by the
  // normal rules and may also be a local or a captured variable.
  switch (m->macroKind) {
    case MacroKind::Var: {
      Node v;
      v.kind = NK::Var;
      v.str = m->str;
      v.file = m->file;
      v.line = m->line;
      push(&v);
      break;
    }
    case MacroKind::Text: string(m->str, m); break;
    case MacroKind::Expr: push(m->a, Use::Plain); break;
  }
}

void FunctionGen::macroPush(Node* m, Use use, int argSym) {
  // The operand is pushed first and the opcode with its flag byte follows. For a call argument the
  // symbol of the called function comes after that, so argSym has to be a real symbol index there.
  macroOperand(m);
  switch (use) {
    case Use::Arg:
      c().op(OP_MACROPUSHARG);
      c().u8(kFeatureFlags);
      pushSym(argSym);
      break;
    case Use::ListElem: c().op(OP_MACROPUSHLIST); c().u8(kFeatureFlags); break;
    case Use::Index: c().op(OP_MACROPUSHINDEX); c().u8(kFeatureFlags); break;
    case Use::Pare: c().op(OP_MACROPUSHPARE); c().u8(kFeatureFlags); break;
    case Use::Plain: c().op(OP_MACROPUSH); c().u8(kFeatureFlags); break;
  }
}

void FunctionGen::aliasPush(Node* al) {
  // Pushes the work area designator: a symbol for a plain name, otherwise the value of the number,
  // the parenthesised expression or the macro's operand.
  switch (al->aliasKind) {
    case AliasKind::Name: pushSym(m_.symbol(al->str)); break;
    case AliasKind::Number: number(al->a); break;
    case AliasKind::Paren: push(al->a); break;
    case AliasKind::Macro: macroOperand(al->a); break;
  }
}

static bool isMemvarAlias(const std::string& a) {
  // Accepts M and the abbreviations of MEMVAR from four letters on: MEMV and MEMVAR match, MEM and
  // MEMVARS do not. The comparison is case-sensitive and expects upper case.
  return a == "M" || (a.size() >= 4 && std::string("MEMVAR").compare(0, a.size(), a) == 0);
}
static bool isFieldAlias(const std::string& a) {
  // The same four-letter rule, so FIEL and FIELD match and FIE is an ordinary alias name.
  return a.size() >= 4 && std::string("FIELD").compare(0, a.size(), a) == 0;
}

void FunctionGen::aliasedVar(Node* n, bool isPop) {
  Node* al = n->a;
  Node* v = n->b;
  // If either side is a macro, both go to the macro opcode, and plain names are then pushed as
  // strings instead of symbols. When popping, the value to store is already on the stack below
  // these operands.
  bool macro = al->aliasKind == AliasKind::Macro || v->kind == NK::Macro;
  if (macro) {
    if (al->aliasKind == AliasKind::Name) string(al->str, al);
    else aliasPush(al);
    if (v->kind == NK::Var) string(v->str, v);
    else macroOperand(v);
    c().op(isPop ? OP_MACROPOPALIASED : OP_MACROPUSHALIASED);
    c().u8(kFeatureFlags);
    return;
  }
  int sym = m_.symbol(v->str);
  switch (al->aliasKind) {
    case AliasKind::Number:
      number(al->a);
      symOp(isPop ? OP_POPALIASEDFIELD : OP_PUSHALIASEDFIELD, isPop ? OP_POPALIASEDFIELDNEAR : OP_PUSHALIASEDFIELDNEAR, sym);
      return;
    case AliasKind::Paren:
      push(al->a);
      symOp(isPop ? OP_POPALIASEDVAR : OP_PUSHALIASEDVAR, 0, sym);
      return;
    case AliasKind::Name:
      // M-> and MEMVAR-> name a memory variable and FIELD-> a field of the current area, so no
      // alias is pushed for them. Any other name is taken as a work area, and its symbol is pushed
      // first.
      if (isMemvarAlias(al->str)) {
        symOp(isPop ? OP_POPMEMVAR : OP_PUSHMEMVAR, 0, m_.memvarSymbol(v->str));
        return;
      }
      if (isFieldAlias(al->str)) {
        symOp(isPop ? OP_POPFIELD : OP_PUSHFIELD, 0, sym);
        return;
      }
      pushSym(m_.symbol(al->str));
      symOp(isPop ? OP_POPALIASEDFIELD : OP_PUSHALIASEDFIELD, isPop ? OP_POPALIASEDFIELDNEAR : OP_PUSHALIASEDFIELDNEAR, sym);
      return;
    case AliasKind::Macro: return;
  }
}

void FunctionGen::block(Node* n) {
  // The body is generated into its own buffer before the instruction's header is written, because
  // the header needs the body's size and the variables it captured. The new level must be on
  // blocks_ during that time, so that names resolve as seen from inside the block.
  blocks_.push_back(BlockLevel{n->params, {}, {}});
  Code body;
  code_.push_back(&body);
  int savedLine = lastLine_;
  for (size_t i = 0; i < n->list.size(); ++i) {
    Node* e = n->list[i];
    bool last = i + 1 == n->list.size();
    if (e->kind == NK::Macro) {  // a macro directly in the body: the parenthesised form
      macroPush(e, Use::Pare, -1);
      if (!last) c().op(OP_POP);
    } else if (!last) {
      discard(e);
    } else {
      push(e);
    }
  }
  c().op(OP_ENDBLOCK);
  code_.pop_back();
  lastLine_ = savedLine;
  // The level is taken off before the header is written to c(), which is the enclosing buffer
  // again. Its refs are already numbered for that enclosing frame.
  BlockLevel level = std::move(blocks_.back());
  blocks_.pop_back();
  std::vector<uint8_t> bytes;
  if (!body.finish(bytes)) error(n, "Codeblock too complex");
  // The short form has no room for parameters or detached locals. Its length byte counts the
  // opcode and itself, hence the + 2, so a body may have up to 253 bytes.
  if (level.params.empty() && level.refs.empty() && bytes.size() + 2 <= 255) {
    c().op(OP_PUSHBLOCKSHORT);
    c().u8(static_cast<uint8_t>(bytes.size() + 2));
  } else {
    // The size covers the whole instruction: opcode, size, parameter count, detached count, two
    // bytes per detached local, and the body. One parameter, two captured variables and a body of
    // 10 bytes give 7 + 4 + 10 = 21.
    size_t size = 1 + 2 + 2 + 2 + 2 * level.refs.size() + bytes.size();
    if (size > 65535) {
      error(n, "Codeblock too large");
      return;
    }
    c().op(OP_PUSHBLOCK);
    c().u16(static_cast<uint16_t>(size));
    c().u16(static_cast<uint16_t>(level.params.size()));
    c().u16(static_cast<uint16_t>(level.refs.size()));
    for (int16_t r : level.refs) c().u16(static_cast<uint16_t>(r));
  }
  c().bytes(bytes);
}

// An array literal of more elements than OP_ARRAYGEN counts: an array of that many NILs
// (OP_ARRAYDIM), then each element, in order, stored into it where it lies under the
// value: value -> DUPLTWO (array, value, array, value) -> POP -> index -> OP_ARRAYPOP.
void FunctionGen::largeArray(Node* n, bool macros) {
  // The element indexes below are fixed while generating, one value for each element, so a macro
  // element cannot take part in this scheme.
  if (macros) {
    error(n, "Array literal with a macro element too large (65535 elements at most)");
    return;
  }
  const size_t count = n->list.size();
  wholeNumber(static_cast<int32_t>(count));
  c().op(OP_ARRAYDIM);
  c().u16(1);
  for (size_t i = 0; i < count; ++i) {
    // The array stays at the bottom throughout: array, value, array, index is what OP_ARRAYPOP
    // finds, and it leaves the array for the next element. Indexes start at 1.
    push(n->list[i]);
    c().op(OP_DUPLTWO);
    c().op(OP_POP);
    wholeNumber(static_cast<int32_t>(i + 1));
    c().op(OP_ARRAYPOP);
  }
}

void FunctionGen::call(Node* n, bool keep) {
  Node* fn = n->a;
  int sym = -1;
  // sym stays -1 when the function name comes from a macro. The symbol is then made at run time,
  // and macro arguments below are pushed as plain macros, since there is no symbol to give to
  // OP_MACROPUSHARG.
  if (fn->kind == NK::FuncName) {
    sym = funcSymbol(fn->str);
    pushSym(sym);
  } else {
    macroOperand(fn);
    c().op(OP_MACROSYMBOL);
  }
  c().op(OP_PUSHNIL);
  std::vector<Node*>& args = n->b->list;
  size_t count = args.size();
  // Empty parentheses hold a single Empty node and mean no arguments. With two or more entries the
  // omitted ones count: f(,) passes two NILs.
  if (count == 1 && args[0]->kind == NK::Empty) count = 0;
  for (size_t i = 0; i < count; ++i) {
    Node* a = args[i];
    if (a->kind == NK::Macro && sym >= 0) macroPush(a, Use::Arg, sym);
    else push(a);
  }
  if (count > 65535) error(n, "Too many arguments");
  if (count < 256) {
    // The OP_DO forms leave no result on the stack, so discard() adds no OP_POP after a call made
    // with keep false.
    c().op(keep ? OP_FUNCTIONSHORT : OP_DOSHORT);
    c().u8(static_cast<uint8_t>(count));
  } else {
    c().op(keep ? OP_FUNCTION : OP_DO);
    c().u16(static_cast<uint16_t>(count));
  }
}

void FunctionGen::push(Node* n, Use use, int argSym) {
  switch (n->kind) {
    case NK::Empty: case NK::Nil: c().op(OP_PUSHNIL); return;
    case NK::Num: number(n); return;
    case NK::Str:
      string(n->str, n);
      if (hasMacroText(n->str)) c().op(OP_MACROTEXT);
      return;
    case NK::Logical: c().op(n->lval ? OP_TRUE : OP_FALSE); return;
    case NK::Self: c().op(OP_PUSHSELF); return;
    case NK::Block: block(n); return;
    case NK::Array: {
      // With a macro among the elements, the elements are bracketed by OP_MACROLIST and
      // OP_MACROLISTEND. The count given to OP_ARRAYGEN is the number of elements written in the
      // source.
      bool macros = false;
      for (Node* e : n->list) macros = macros || e->kind == NK::Macro;
      if (n->list.size() > kMaxCount) {
        largeArray(n, macros);
        return;
      }
      if (macros) c().op(OP_MACROLIST);
      for (Node* e : n->list) {
        if (e->kind == NK::Macro) macroPush(e, Use::ListElem, -1);
        else push(e);
      }
      if (macros) c().op(OP_MACROLISTEND);
      c().op(OP_ARRAYGEN);
      c().u16(static_cast<uint16_t>(n->list.size()));
      return;
    }
    case NK::ArrayDim:
      if (n->list.size() > kMaxCount) error(n, "Too many array dimensions (65535 at most)");
      for (Node* e : n->list) push(e);
      c().op(OP_ARRAYDIM);
      c().u16(static_cast<uint16_t>(n->list.size()));
      return;
    case NK::Var: {
      Resolved r = resolve(n->str, n);
      switch (r.kind) {
        case Resolved::Local: localOp(OP_PUSHLOCAL, OP_PUSHLOCALNEAR, r.number); return;
        case Resolved::Static: c().op(OP_PUSHSTATIC); c().u16(static_cast<uint16_t>(r.number)); return;
        case Resolved::Memvar: symOp(OP_PUSHMEMVAR, 0, m_.memvarSymbol(n->str)); return;
        case Resolved::Field:
          if (!r.alias.empty()) {
            pushSym(m_.symbol(r.alias));
            symOp(OP_PUSHALIASEDFIELD, OP_PUSHALIASEDFIELDNEAR, m_.symbol(n->str));
          } else {
            symOp(OP_PUSHFIELD, 0, m_.symbol(n->str));
          }
          return;
        case Resolved::Self: c().op(OP_PUSHSELF); return;
        case Resolved::Undeclared:
          if (n->str == "SUPER" && f_ && f_->isMethod) {
            // Super in a method is Self:Super, the message of the first super class
            Node self;
            // The temporary SELF node goes through push() so that it resolves by context:
            // OP_PUSHSELF in the method itself, the captured local inside a block.
            self.kind = NK::Var;
            self.str = "SELF";
            self.file = n->file;
            self.line = n->line;
            push(&self);
            symOp(OP_MESSAGE, 0, m_.messageSymbol("SUPER"));
            c().op(OP_SENDSHORT);
            c().u8(0);
            return;
          }
          symOp(OP_PUSHVARIABLE, 0, m_.symbol(n->str));
          return;
      }
      return;
    }
    case NK::VarRef: {
      Resolved r = resolve(n->str, n);
      switch (r.kind) {
        // References have no short form, so the operand is 16 bits even for a small number. It is
        // signed, as a captured variable has a negative one.
        case Resolved::Local: c().op(OP_PUSHLOCALREF); c().u16(static_cast<uint16_t>(static_cast<int16_t>(r.number))); return;
        case Resolved::Static: c().op(OP_PUSHSTATICREF); c().u16(static_cast<uint16_t>(r.number)); return;
        case Resolved::Field: case Resolved::Self:
          if (n->doArgument) {  // DO ... WITH passes what cannot be referenced by value
            // This changes the node in the tree for good, so generating it again treats it as a
            // plain variable.
            n->kind = NK::Var;
            push(n);
            return;
          }
          error(n, "Invalid reference to " + n->str);
          return;
        default: symOp(OP_PUSHMEMVARREF, 0, m_.memvarSymbol(n->str)); return;
      }
    }
    case NK::FuncRef:
      pushSym(funcSymbol(n->a->str));
      c().op(OP_FUNCPTR);
      return;
    case NK::IIf: {
      // Only one of the two branches runs, and each leaves one value, so the stack is equally deep
      // wherever the code meets again at le.
      int lf = c().newLabel(), le = c().newLabel();
      push(n->list[0]);
      c().jump(JumpKind::IfFalse, lf);
      push(n->list[1]);
      c().jump(JumpKind::Always, le);
      c().place(lf);
      push(n->list[2]);
      c().place(le);
      return;
    }
    case NK::List: case NK::ArgList:
      for (size_t i = 0; i < n->list.size(); ++i) {
        Node* e = n->list[i];
        // In a parenthesised list just the last element's value stays; the ones before it run for
        // their effects. An argument list keeps them all.
        if (n->kind == NK::List && i + 1 < n->list.size()) {
          if (e->kind == NK::Macro) {
            macroPush(e, Use::Pare, -1);
            c().op(OP_POP);
          } else {
            discard(e);
          }
        } else if (e->kind == NK::Macro && n->kind == NK::List) {
          macroPush(e, Use::Pare, -1);
        } else {
          push(e);
        }
      }
      return;
    case NK::Index:
      push(n->a);
      if (n->b->kind == NK::Macro) macroPush(n->b, Use::Index, -1);
      else push(n->b);
      c().op(OP_ARRAYPUSH);
      return;
    case NK::Macro: macroPush(n, use, argSym); return;
    case NK::Call: call(n, true); return;
    case NK::AliasVar: aliasedVar(n, false); return;
    case NK::AliasExpr:
      // The current work area is saved, the alias selected, the expression evaluated there, and
      // OP_SWAPALIAS brings the saved area back while the value stays on top.
      c().op(OP_PUSHALIAS);
      aliasPush(n->a);
      c().op(OP_POPALIAS);
      push(n->b);
      c().op(OP_SWAPALIAS);
      return;
    case NK::Send: {
      // The receiver comes first, then the message, then the arguments. As in call(), a lone Empty
      // node means no arguments.
      push(n->a);
      symOp(OP_MESSAGE, 0, m_.messageSymbol(n->str));
      size_t count = 0;
      if (n->b) {
        std::vector<Node*>& args = n->b->list;
        count = args.size();
        if (count == 1 && args[0]->kind == NK::Empty) count = 0;
        for (size_t i = 0; i < count; ++i) push(args[i]);
      }
      if (count > kMaxCount) error(n, "Too many arguments");
      if (count < 256) {
        c().op(OP_SENDSHORT);
        c().u8(static_cast<uint8_t>(count));
      } else {
        c().op(OP_SEND);
        c().u16(static_cast<uint16_t>(count));
      }
      return;
    }
    case NK::Assign: assign(n, true); return;
    case NK::PlusEq: case NK::MinusEq: case NK::MultEq: case NK::DivEq: case NK::ModEq: case NK::PowEq:
      compound(n, true);
      return;
    case NK::PostInc: case NK::PostDec: case NK::PreInc: case NK::PreDec: incdec(n, true); return;
    case NK::And: case NK::Or: {
      // The jump uses up the duplicate. For .AND. with a false left side the original value
      // remains as the result and the right side is skipped. Otherwise both values are on the
      // stack and OP_AND reduces them to one, so both paths arrive at end with a single value.
      int end = c().newLabel();
      push(n->a);
      c().op(OP_DUPLICATE);
      c().jump(n->kind == NK::And ? JumpKind::IfFalse : JumpKind::IfTrue, end);
      push(n->b);
      c().op(n->kind == NK::And ? OP_AND : OP_OR);
      c().place(end);
      return;
    }
    case NK::Not: push(n->a); c().op(OP_NOT); return;
    case NK::Neg: push(n->a); c().op(OP_NEGATE); return;
    case NK::Eq: {
      Node* l = n->a;
      Node* r = n->b;
      // Literals whose comparison is known now become a constant: 1 = 1.0 compares as doubles and
      // gives OP_TRUE, .T. = .F. gives OP_FALSE. Of strings only two empty ones are decided here;
      // others are left to OP_EQUAL at run time.
      if (l->kind == r->kind && (l->kind == NK::Nil || l->kind == NK::Num || l->kind == NK::Logical ||
                                 (l->kind == NK::Str && l->str.empty() && r->str.empty()))) {
        bool v = l->kind == NK::Nil || l->kind == NK::Str ||
                 (l->kind == NK::Num && (l->isInt ? l->ival : l->dval) == (r->isInt ? r->ival : r->dval)) ||
                 (l->kind == NK::Logical && l->lval == r->lval);
        c().op(v ? OP_TRUE : OP_FALSE);
        return;
      }
      push(l);
      push(r);
      c().op(OP_EQUAL);
      return;
    }
    case NK::ExactEq: case NK::Lt: case NK::Gt: case NK::Le: case NK::Ge: case NK::Ne: case NK::In:
    case NK::Plus: case NK::Minus: case NK::Mult: case NK::Div: case NK::Mod: case NK::Pow: {
      // The case labels above and this table must list the same kinds. A kind missing from the
      // table would leave two operands on the stack with no operator to join them.
      static constexpr struct { NK k; uint8_t op; } kOps[] = {
          {NK::ExactEq, OP_EXACTLYEQUAL}, {NK::Lt, OP_LESS}, {NK::Gt, OP_GREATER}, {NK::Le, OP_LESSEQUAL},
          {NK::Ge, OP_GREATEREQUAL}, {NK::Ne, OP_NOTEQUAL}, {NK::In, OP_INSTRING}, {NK::Plus, OP_PLUS},
          {NK::Minus, OP_MINUS}, {NK::Mult, OP_MULT}, {NK::Div, OP_DIVIDE}, {NK::Mod, OP_MODULUS},
          {NK::Pow, OP_POWER}};
      push(n->a);
      push(n->b);
      for (const auto& o : kOps)
        if (o.k == n->kind) c().op(o.op);
      return;
    }
    default: error(n, "Internal error: cannot generate this expression"); return;
  }
}

void FunctionGen::pop(Node* n) {
  // Expects the value to store on top of the stack and consumes it. Anything the target itself
  // needs, such as an alias or an array and its index, is pushed above that value.
  switch (n->kind) {
    case NK::Var: {
      Resolved r = resolve(n->str, n);
      switch (r.kind) {
        case Resolved::Local: localOp(OP_POPLOCAL, OP_POPLOCALNEAR, r.number); return;
        case Resolved::Static: c().op(OP_POPSTATIC); c().u16(static_cast<uint16_t>(r.number)); return;
        case Resolved::Memvar: symOp(OP_POPMEMVAR, 0, m_.memvarSymbol(n->str)); return;
        case Resolved::Field:
          if (!r.alias.empty()) {
            pushSym(m_.symbol(r.alias));
            symOp(OP_POPALIASEDFIELD, OP_POPALIASEDFIELDNEAR, m_.symbol(n->str));
          } else {
            symOp(OP_POPFIELD, 0, m_.symbol(n->str));
          }
          return;
        case Resolved::Self: error(n, "Cannot assign to SELF"); return;
        case Resolved::Undeclared: symOp(OP_POPVARIABLE, 0, m_.symbol(n->str)); return;
      }
      return;
    }
    case NK::AliasVar: aliasedVar(n, true); return;
    case NK::Macro:
      macroOperand(n);
      c().op(OP_MACROPOP);
      c().u8(kFeatureFlags);
      return;
    case NK::Index:
      push(n->a);
      push(n->b);
      c().op(OP_ARRAYPOP);
      return;
    default: error(n, "Invalid assignment target"); return;
  }
}

void FunctionGen::assign(Node* n, bool keep) {
  Node* t = n->a;
  // Setting a property sends the message with an underscore in front and the value as its one
  // argument: o:x := 5 sends _x with 5. What the send returns serves as the value of the
  // expression, so it is dropped when not kept.
  if (t->kind == NK::Send) {
    push(t->a);
    symOp(OP_MESSAGE, 0, m_.messageSymbol("_" + t->str));
    push(n->b);
    c().op(OP_SENDSHORT);
    c().u8(1);
    if (!keep) c().op(OP_POP);
    return;
  }
  // The value is evaluated before any part of the target, so in a[f()] := g() the call of g runs
  // first.
  push(n->b);
  if (keep) c().op(OP_DUPLICATE);
  pop(t);
}

static uint8_t compoundOp(NK k) {
  switch (k) {
    case NK::PlusEq: return OP_PLUS;
    case NK::MinusEq: return OP_MINUS;
    case NK::MultEq: return OP_MULT;
    case NK::DivEq: return OP_DIVIDE;
    case NK::ModEq: return OP_MODULUS;
    default: return OP_POWER;
  }
}

void FunctionGen::compound(Node* n, bool keep) {
  Node* t = n->a;
  // The receiver expression is generated once and duplicated, so its side effects happen once. The
  // first send, with no arguments, reads the property; the second, with one, writes the new value.
  if (t->kind == NK::Send) {
    push(t->a);
    symOp(OP_MESSAGE, 0, m_.messageSymbol("_" + t->str));
    c().op(OP_DUPLICATE);
    symOp(OP_MESSAGE, 0, m_.messageSymbol(t->str));
    c().op(OP_SENDSHORT);
    c().u8(0);
    push(n->b);
    c().op(compoundOp(n->kind));
    c().op(OP_SENDSHORT);
    c().u8(1);
    if (!keep) c().op(OP_POP);
    return;
  }
  // Here the target is generated twice, once to read and once in pop() to write. In a[f()] += 1
  // the call of f therefore runs twice.
  push(t);
  push(n->b);
  c().op(compoundOp(n->kind));
  if (keep) c().op(OP_DUPLICATE);
  pop(t);
}

void FunctionGen::incdec(Node* n, bool keep) {
  Node* t = n->a;
  bool inc = n->kind == NK::PostInc || n->kind == NK::PreInc;
  bool post = n->kind == NK::PostInc || n->kind == NK::PostDec;
  if (t->kind == NK::Send) {
    push(t->a);
    symOp(OP_MESSAGE, 0, m_.messageSymbol("_" + t->str));
    c().op(OP_DUPLICATE);
    symOp(OP_MESSAGE, 0, m_.messageSymbol(t->str));
    c().op(OP_SENDSHORT);
    c().u8(0);
    c().op(inc ? OP_INC : OP_DEC);
    c().op(OP_SENDSHORT);
    c().u8(1);
    if (!keep) c().op(OP_POP);
    return;
  }
  // Where the duplicate is taken decides the value left behind. With x at 5, x++ duplicates before
  // OP_INC and leaves 5, while ++x duplicates after it and leaves 6. x ends as 6 both ways. When
  // the value is not wanted no duplicate is made.
  push(t);
  if (keep && post) c().op(OP_DUPLICATE);
  c().op(inc ? OP_INC : OP_DEC);
  if (keep && !post) c().op(OP_DUPLICATE);
  pop(t);
}

void FunctionGen::discard(Node* n) {
  // Leaves the stack as it found it. Forms that can avoid producing a value are handled one by
  // one; the rest are pushed and popped again.
  switch (n->kind) {
    case NK::Call: call(n, false); return;
    case NK::Assign: assign(n, false); return;
    case NK::PlusEq: case NK::MinusEq: case NK::MultEq: case NK::DivEq: case NK::ModEq: case NK::PowEq:
      compound(n, false);
      return;
    case NK::PostInc: case NK::PostDec: case NK::PreInc: case NK::PreDec: incdec(n, false); return;
    case NK::Send: push(n); c().op(OP_POP); return;
    case NK::Empty: return;  // an omitted expression evaluates nothing
    case NK::IIf: {  // each branch is discarded where it runs
      int lf = c().newLabel(), le = c().newLabel();
      push(n->list[0]);
      c().jump(JumpKind::IfFalse, lf);
      discard(n->list[1]);
      c().jump(JumpKind::Always, le);
      c().place(lf);
      discard(n->list[2]);
      c().place(le);
      return;
    }
    case NK::List:  // every element is discarded
      for (Node* e : n->list) {
        if (e->kind == NK::Macro) {
          macroPush(e, Use::Pare, -1);
          c().op(OP_POP);
        } else {
          discard(e);
        }
      }
      return;
    case NK::Not: case NK::Neg: discard(n->a); return;
    // For .AND. and .OR. this also means that no jump is written: the right operand runs whatever
    // the left one gives, unlike in push(), where it may be skipped.
    case NK::Or: case NK::And: case NK::Eq: case NK::ExactEq: case NK::Lt: case NK::Gt: case NK::Le: case NK::Ge:
    case NK::Ne: case NK::In: case NK::Plus: case NK::Minus: case NK::Mult: case NK::Div: case NK::Mod: case NK::Pow:
      // statement-style evaluation (feature 1): the operands run, the operator does not
      discard(n->a);
      discard(n->b);
      return;
    default: push(n); c().op(OP_POP); return;
  }
}

// ------------------------------------------------------------------ statements

void FunctionGen::condJumpFalse(Node* cond, int label) {
  push(cond);
  c().jump(JumpKind::IfFalse, label);
}

// Closes the sequences opened since depth downTo, so that EXIT, LOOP and RETURN never
// leave a sequence envelope on the stack.
void FunctionGen::leaveSequences(size_t downTo) {
  // Each OP_SEQEND closes one sequence. Its operand is a 24-bit distance from the opcode, and 4 is
  // the length of the instruction, so execution goes on right behind it. From depth 3 down to 1
  // two of them are written. seqDepth_ is unchanged, since the code after the EXIT or RETURN is
  // still inside the sequences.
  for (size_t d = seqDepth_; d > downTo; --d) {
    c().op(OP_SEQEND);
    c().u8(4);  // to the next instruction
    c().u8(0);
    c().u8(0);
  }
}

void FunctionGen::statements(const StmtList& list) {
  for (Stmt* s : list) statement(s);
}

void FunctionGen::statement(Stmt* s) {
  switch (s->kind) {
    case SK::Expr: {
      Node* e = reduce(s->expr);
      line(s->line);
      discard(e);
      return;
    }
    case SK::Memvar: {
      line(s->line);
      pushSym(m_.symbol(s->isPublic ? "__MVPUBLIC" : "__MVPRIVATE"));
      c().op(OP_PUSHNIL);
      // A name written &cVar is the value of cVar: it is pushed, and assigned through
      // the macro operator.
      auto macroName = [&](const std::string& name) {
        Node* m = m_.mod_.node(NK::Macro, s->file, s->line);
        m->macroKind = MacroKind::Var;
        m->str = name.substr(1);
        return m;
      };
      // One call per 65535 names (a call's argument count has 16 bits).
      for (size_t first = 0; first < s->vars.size(); first += kMaxCount) {
        // With 70000 names the first call takes 65535 and the second 4465. The symbol and NIL for
        // the first call are already on the stack; later calls push their own.
        const size_t count = std::min(kMaxCount, s->vars.size() - first);
        if (first > 0) {
          pushSym(m_.symbol(s->isPublic ? "__MVPUBLIC" : "__MVPRIVATE"));
          c().op(OP_PUSHNIL);
        }
        for (size_t i = first; i < first + count; ++i) {
          const std::string& name = s->vars[i].first;
          if (name[0] == '&') macroOperand(macroName(name));
          else string(name, nullptr);
        }
        if (count < 256) {
          c().op(OP_DOSHORT);
          c().u8(static_cast<uint8_t>(count));
        } else {
          c().op(OP_DO);
          c().u16(static_cast<uint16_t>(count));
        }
      }
      // Initial values are assigned after the calls that create the variables, in the order
      // written. Names without one are skipped here.
      for (auto& v : s->vars) {
        if (!v.second) continue;
        push(reduce(v.second));
        if (v.first[0] == '&') pop(macroName(v.first));
        else symOp(OP_POPMEMVAR, 0, m_.memvarSymbol(v.first));
      }
      return;
    }
    case SK::If: case SK::DoCase: {
      int end = c().newLabel();
      for (size_t i = 0; i < s->branches.size(); ++i) {
        Branch& b = s->branches[i];
        // A branch without a condition is the ELSE or OTHERWISE part. It is written without a test
        // or a closing jump, so it has to be the last one.
        if (!b.cond) {
          statements(b.body);
          continue;
        }
        int next = c().newLabel();
        line(b.line);
        condJumpFalse(reduce(b.cond), next);
        statements(b.body);
        // The last branch falls through to the end by itself and needs no jump.
        if (i + 1 < s->branches.size()) c().jump(JumpKind::Always, end);
        place(next);
      }
      place(end);
      return;
    }
    case SK::DoWhile: {
      int top = c().newLabel(), exit = c().newLabel();
      place(top);
      line(s->line);
      condJumpFalse(reduce(s->expr), exit);
      // LOOP goes to top, so the condition is tested again before the next pass.
      loops_.push_back({exit, top, seqDepth_});
      statements(s->body);
      loops_.pop_back();
      c().jump(JumpKind::Always, top);
      place(exit);
      return;
    }
    case SK::For: {
      int top = c().newLabel(), next = c().newLabel(), exit = c().newLabel();
      // The step and the limit are reduced once, but their code is run in each pass: the limit for
      // the test, the step for both the test and the increment. Side effects in them repeat
      // accordingly.
      Node* step = s->forStep ? reduce(s->forStep) : nullptr;
      Node* end = reduce(s->forEnd);
      line(s->line);
      push(reduce(s->forStart));
      pop(s->forVar);
      place(top);
      line(s->line);
      // OP_FORTEST takes the variable, the limit and the step, which gives the direction of the
      // comparison. For FOR i := 1 TO 3 the body runs with 1, 2 and 3; the test fails at 4, and i
      // keeps that value after the loop.
      push(s->forVar);
      push(end);
      if (step) push(step);
      else c().op(OP_ONE);
      c().op(OP_FORTEST);
      c().jump(JumpKind::IfFalse, exit);
      // LOOP goes to next and not to top; otherwise the increment would be skipped and the loop
      // might not end.
      loops_.push_back({exit, next, seqDepth_});
      statements(s->body);
      loops_.pop_back();
      place(next);
      line(s->nextLine);
      push(s->forVar);
      if (step) push(step);
      else c().op(OP_ONE);
      c().op(OP_PLUS);
      pop(s->forVar);
      c().jump(JumpKind::Always, top);
      place(exit);
      return;
    }
    case SK::Seq: {
      int recover = c().newLabel(), end = c().newLabel();
      line(s->line);
      c().jump(JumpKind::SeqBegin, recover);
      ++seqDepth_;
      statements(s->body);
      // The depth goes down before the RECOVER part is generated, because the sequence is no
      // longer open there. An EXIT or RETURN in that part must not close it a second time.
      --seqDepth_;
      c().jump(JumpKind::SeqEnd, end);
      place(recover);
      c().op(OP_SEQRECOVER);
      // OP_SEQRECOVER leaves one value. It goes to the USING variable or is dropped, so that the
      // stack is level with the path that did not break.
      if (s->recoverVar) pop(s->recoverVar);
      else c().op(OP_POP);
      statements(s->recover);
      place(end);
      return;
    }
    case SK::Return:
      line(s->line);
      // A bare RETURN returns NIL: the return item may still hold the result of the
      // last call the function made.
      if (s->expr) push(reduce(s->expr));
      else c().op(OP_PUSHNIL);
      // The result is moved from the stack to the return item before the open sequences are
      // closed, so that the value does not lie above them.
      c().op(OP_RETVALUE);
      leaveSequences(0);
      c().op(OP_ENDPROC);
      return;
    case SK::Exit: case SK::Loop: {
      line(s->line);
      // Requires an enclosing loop: back() on an empty loops_ is undefined, so a stray EXIT or
      // LOOP has to be rejected before generation.
      const Loop& l = loops_.back();
      leaveSequences(l.seqDepth);
      c().jump(JumpKind::Always, s->kind == SK::Exit ? l.exitLabel : l.loopLabel);
      return;
    }
  }
}

void FunctionGen::function(std::vector<uint8_t>& out, size_t& sframeAt) {
  Code code;
  code_.push_back(&code);
  bool selfLocal = f_->isMethod && blockUsesSelf(f_->body);
  // The extra local is appended to the function in the module, under the name resolve() looks up,
  // so blocks capture it like any other local. Generating the same module twice would append it
  // twice.
  if (selfLocal) f_->locals.push_back("SELF");
  int params = static_cast<int>(f_->params.size()) + f_->parameterCount;
  int locals = static_cast<int>(f_->locals.size());
  if (params > 255 || locals > 255) {
    error(nullptr, "Too many parameters or locals in " + f_->name + " (255 of each at most)");
  }
  if (params || locals) {
    c().op(OP_FRAME);
    c().u8(static_cast<uint8_t>(locals));
    c().u8(static_cast<uint8_t>(params));
  }
  sframeAt = 0;
  // A function that names a static (its own or the module's) sets the statics base.
  bool usesStatics = !f_->statics.empty() || !m_.mod_.statics.empty();
  if (usesStatics) {
    c().op(OP_SFRAME);
    // The offset is taken in the unsettled buffer but stays right in the final bytes, since no
    // jump comes before it. It is 4 after an OP_FRAME and 1 without, never 0, so 0 can stand for a
    // function without OP_SFRAME.
    sframeAt = c().size();
    c().u16(0);  // the statics initialiser's symbol, patched once it exists
  }
  for (auto& p : f_->parameters) {
    c().op(OP_PARAMETER);
    c().u16(static_cast<uint16_t>(m_.memvarSymbol(p.first)));
    c().u8(static_cast<uint8_t>(p.second));
  }
  if (selfLocal) {
    // SELF was appended last, so its number is the total of parameters and locals: 2 parameters
    // and 3 declared locals give number 6. It must be filled before the body creates a block that
    // captures it.
    c().op(OP_PUSHSELF);
    localOp(OP_POPLOCAL, OP_POPLOCALNEAR, params + locals);
  }
  statements(f_->body);
  // Only the last statement of the body is looked at. An IF whose branches both return still gets
  // the closing code, which is then not reached.
  bool endsWithReturn = !f_->body.empty() && f_->body.back()->kind == SK::Return;
  if (!endsWithReturn) {
    // Running off the end returns NIL too; a function with no statements at all has
    // nothing that could have set the return item, and is a lone OP_ENDPROC.
    if (!f_->body.empty()) {
      c().op(OP_PUSHNIL);
      c().op(OP_RETVALUE);
    }
    c().op(OP_ENDPROC);
  }
  code_.pop_back();
  if (!code.finish(out)) error(nullptr, "Function " + f_->name + " is too large");
}

void FunctionGen::staticsInit(int initSymbol, int count, const std::vector<StaticInit>& inits, std::vector<uint8_t>& out) {
  Code code;
  code_.push_back(&code);
  initStatics_ = true;
  // The symbol and the number of statics come first, and the base is set only if there are values
  // to store. Statics without an initialiser need no code here.
  c().op(OP_STATICS);
  c().u16(static_cast<uint16_t>(initSymbol));
  c().u16(static_cast<uint16_t>(count));
  if (!inits.empty()) {
    c().op(OP_SFRAME);
    c().u16(static_cast<uint16_t>(initSymbol));
  }
  for (const StaticInit& si : inits) {
    // The owner changes with each entry, so a name is looked up among the statics of the function
    // that declared this one, or only in the module when it is null.
    initOwner_ = si.owner;
    line(si.line);
    push(reduce(si.value));
    c().op(OP_POPSTATIC);
    c().u16(static_cast<uint16_t>(si.index));
  }
  c().op(OP_ENDPROC);
  code_.pop_back();
  code.finish(out);
}

void ModuleGen::run() {
  out_.name = mod_.name;
  std::vector<size_t> sframes;
  // The start procedure is the first FUNCTION or PROCEDURE the source writes: its record
  // is marked 0x04. A class function or a method never becomes it, nor does an INIT or
  // EXIT procedure (which is marked too when it opens the module: the start symbol
  // skips those).
  size_t first = 0;
  while (first < mod_.functions.size() &&
         ((mod_.functions[first]->scope & 0x18) || mod_.functions[first]->isClass || mod_.functions[first]->isMethod))
    ++first;
  for (size_t i = 0; i < mod_.functions.size(); ++i) {
    Function* f = mod_.functions[i].get();
    int sym = symbol(f->name);
    CompiledSymbol& rec = out_.symbols[static_cast<size_t>(sym)];
    // For an INIT procedure, a method and then PROCEDURE Main, first is 2, and the records of
    // functions 0 and 2 are marked. If no function qualifies, first equals the function count and
    // matches none.
    const bool marked = i == first || (i == 0 && (f->scope & 0x18));
    // The scope is assigned, not merged, so a mark that earlier code put on this name is replaced.
    // That is why the message marks wait until the end of run().
    rec.scope = static_cast<uint8_t>(f->scope | (marked ? 0x04 : 0));
    rec.function = static_cast<int>(out_.functions.size());
    // Names declared MEMVAR enter the table where they are declared.
    if (i == 0)
      for (const std::string& m : mod_.memvarOrder) memvarSymbol(m);
    // These calls may add symbols, which can invalidate rec; it must not be used from here on.
    for (const std::string& m : f->memvarOrder) memvarSymbol(m);
    CompiledFunction cf;
    cf.name = f->name;
    cf.symbol = sym;
    FunctionGen g(*this, f);
    size_t sframeAt = 0;
    g.function(cf.pcode, sframeAt);
    // One entry for each function, in step with out_.functions, which therefore has to be empty
    // when run() starts.
    sframes.push_back(sframeAt);
    out_.functions.push_back(std::move(cf));
  }
  if (mod_.staticCount > 0) {
    // The initialiser's symbol comes after those of the functions, so its index is not known while
    // they are generated. Their OP_SFRAME operands hold 0 until the loop below fills them in.
    initSymbol_ = addSymbol({"(_INITSTATICS)", 0x18, static_cast<int>(out_.functions.size())});
    for (size_t i = 0; i < sframes.size(); ++i) {
      if (!sframes[i]) continue;
      auto& pc = out_.functions[i].pcode;
      // Low byte first, the same order as Code::u16.
      pc[sframes[i]] = static_cast<uint8_t>(initSymbol_);
      pc[sframes[i] + 1] = static_cast<uint8_t>(initSymbol_ >> 8);
    }
    Function dummy;
    dummy.name = "(_INITSTATICS)";
    FunctionGen g(*this, &dummy);
    CompiledFunction cf;
    cf.name = "(_INITSTATICS)";
    cf.symbol = initSymbol_;
    // Statics inits may name function statics: resolve them through a function that
    // sees every function's statics.
    for (auto& f : mod_.functions)
      for (auto& st : f->statics) dummy.statics.insert(st);
    g.staticsInit(initSymbol_, mod_.staticCount, mod_.staticInits, cf.pcode);
    out_.functions.push_back(std::move(cf));
  }
  // Done last because a message may be used before the function of that name is generated, and
  // run() would then overwrite the mark.
  for (int m : messages_) {
    CompiledSymbol& rec = out_.symbols[static_cast<size_t>(m)];
    if (rec.function >= 0 && (rec.scope & 0x02)) rec.scope |= 0x20;
  }
}

}  // namespace

// Errors are reported through diag only, and out is filled even then, so the caller has to check
// diag before using it. out should start empty, and mod is changed on the way.
void cv_generate(Module& mod, CompiledModule& out, Diagnostics& diag) {
  ModuleGen g(mod, out, diag);
  g.run();
}

}  // namespace cvc
