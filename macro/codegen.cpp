// Pcode emission for the macro expression tree. Every operand is range-checked before
// it is written: a string, block, argument count, parameter number or jump that does not
// fit its operand marks the compilation "too complex" and nothing wrong is emitted.

#include <cstring>

#include "macro/codegen.h"
#include "macro/tree.h"
#include "vm/hooks.h"
#include "vm/memory.h"
#include "vm/pcode.h"
#include "vm/symbol.h"

namespace {

// Turns a macro expression tree into pcode bytes in the innermost code buffer of a compilation
// context. The two entry functions at the end reduce the tree first and then hand it to Gen, whose
// gen method dispatches on the node kind and on whether the value is pushed, stored or discarded.
// Errors are not thrown: they clear CV_MACRO_CONT in the context's status, after which gen returns
// at once, so a buffer may end half written and must not be run unless cv_macroOk still holds. A
// codeblock is generated into a buffer of its own and then copied into the enclosing one.
constexpr uint32_t kBufferStep = 512;
// The evaluator replaces this flag byte with the process-wide setting when the opcode runs, so a
// nested macro follows the setting of that moment and not the features of this compilation.
constexpr uint8_t kFlagProcess = CV_MACRO_FEAT_PROCESS;  // flag byte of generated macro opcodes

// Pop expects the value to store on the stack already, below anything the target itself pushes.
// Discard runs the node for its effects and leaves no value behind.
enum class Use { Push, Pop, Discard };

class Gen {
 public:
  explicit Gen(CvMacro* macro) : m_(macro) {}

  void push(CvMacroNode* n) { gen(n, Use::Push); }
  void pop(CvMacroNode* n) { gen(n, Use::Pop); }
  void discard(CvMacroNode* n) { gen(n, Use::Discard); }

 private:
  bool ok() const { return cv_macroOk(m_); }
  bool feature(uint32_t bit) const { return (m_->features & bit) != 0; }

  void op(uint8_t b) { cv_macroCodeByte(m_, b); }
  // Writes the low byte first and drops anything above 16 bits, so callers check the range before
  // they emit the opcode.
  void u16(uint32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    cv_macroCodeBytes(m_, b, 2);
  }
  void u32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    cv_macroCodeBytes(m_, b, 4);
  }
  // The offset counts within the current buffer and means nothing in another one, so a jump has to
  // be patched while the same buffer is current.
  uint32_t here() const { return m_->code->length; }

  // A jump with a 16-bit displacement to be patched; returns the jump's position.
  uint32_t jump(uint8_t opcode) {
    const uint32_t at = here();
    op(opcode);
    u16(0);
    return at;
  }
  void patch(uint32_t at) {
    const int64_t disp = static_cast<int64_t>(here()) - static_cast<int64_t>(at);
    if (disp < -32768 || disp > 32767) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
      return;
    }
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(disp));
    m_->code->data[at + 1] = static_cast<uint8_t>(v);
    m_->code->data[at + 2] = static_cast<uint8_t>(v >> 8);
  }

  // Symbol operand: the dynamic symbol's handle. In type-check mode nothing is created;
  // a missing name is recorded instead (the code is never run then).
  void symbol(uint8_t opcode, const char* name, bool variable) {
    uint32_t handle = 0;
    if (m_->mode & CV_MACRO_TYPECHECK) {
      CvDynSymbol* dyn = cv_dynsymFind(name);
      if (dyn) {
        handle = dyn->handle;
        // A variable that is read must exist now: a memory variable, or (for the
        // field-or-variable read) a field of the current work area.
        const bool read = opcode == OP_MPUSHVARIABLE || opcode == OP_MPUSHMEMVAR || opcode == OP_MPUSHMEMVARREF;
        // Without a fieldExists hook no field can be found, so just a memory variable satisfies
        // the read.
        const bool field = opcode == OP_MPUSHVARIABLE && cv_hooks.fieldExists && cv_hooks.fieldExists(dyn->symbol);
        if (read && !dyn->memvar && !field) m_->status |= CV_MACRO_UNKN_VAR;
      } else {
        // These bits leave CV_MACRO_CONT set, so generation goes on and one pass can record both
        // kinds of missing name.
        m_->status |= variable ? CV_MACRO_UNKN_VAR : CV_MACRO_UNKN_SYM;
      }
    } else {
      handle = cv_dynsymGet(name)->handle;
    }
    op(opcode);
    u32(handle);
  }
  void message(const char* name, bool setter) {
    if (!setter) {
      symbol(OP_MMESSAGE, name, false);
      return;
    }
    // Room for the underscore, 63 characters and the terminator. The setter of NAME is sent as
    // _NAME, and a longer name is cut at the limit.
    char buffer[CV_MACRO_NAMELIMIT + 2];
    buffer[0] = '_';
    std::strncpy(buffer + 1, name, CV_MACRO_NAMELIMIT);
    // strncpy writes no terminator when the name fills the whole limit.
    buffer[CV_MACRO_NAMELIMIT + 1] = '\0';
    symbol(OP_MMESSAGE, buffer, false);
  }

  // 1-based position of name among the innermost codeblock's parameters, 0 when none.
  uint32_t param(const char* name) const {
    uint32_t i = 1;
    for (const CvMacroNode* p = m_->code->params; p; p = p->next, ++i)
      if (std::strcmp(p->text, name) == 0) return i;
    return 0;
  }
  void local(uint8_t opcode, uint32_t n) {
    if (n > 32767) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
      return;
    }
    op(opcode);
    u16(n);
  }

  void pushString(const char* text, uint32_t length) {
    if (length > 0xFFFF) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_LONG);
      return;
    }
    op(OP_PUSHSTR);
    u16(length);
    cv_macroCodeBytes(m_, text, length);
  }
  void pushInteger(int32_t v) {
    if (v == 0) {
      op(OP_ZERO);
      return;
    }
    op(OP_PUSHLONG);
    u32(static_cast<uint32_t>(v));
  }
  void pushNumber(const CvMacroNode* n) {
    if (!n->isDouble) {
      pushInteger(n->integer);
      return;
    }
    op(OP_PUSHDOUBLE);
    cv_macroCodeBytes(m_, &n->real, 8);
    op(n->width);
    op(n->decimals);
  }

  static bool holdsMacroReference(const CvMacroNode* s) {
    // Stopping one short of the end keeps text[i + 1] inside the string, and an empty text never
    // enters the loop. "A&B" is a reference; "A& B" and a final "&" are not.
    for (uint32_t i = 0; i + 1 < s->length; ++i) {
      const auto c = static_cast<unsigned char>(s->text[i + 1]);
      if (s->text[i] == '&' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return true;
    }
    return false;
  }

  // Send is accepted although gen() has no store case for it, because assign() and update() store
  // through its setter before they would reach pop().
  static bool assignable(const CvMacroNode* n) {
    switch (n->kind) {
      case CvMacroKind::Variable: case CvMacroKind::AliasVar: case CvMacroKind::Macro: case CvMacroKind::Index:
      case CvMacroKind::Send: case CvMacroKind::RtVar:
        return true;
      default:
        return false;
    }
  }

  // ---- macros ----
  // The text a macro works on: the variable's value for "&name", the expression's value
  // for "&( ... )".
  void macroOperand(CvMacroNode* n) {
    // A parameter of the current block hides a variable of the same name, as it does in
    // variable().
    if (n->left) {
      push(n->left);
    } else if (uint32_t p = param(n->text)) {
      local(OP_PUSHLOCAL, p);
    } else {
      symbol(OP_MPUSHVARIABLE, n->text, true);
    }
  }
  // The text ends on top of the stack. For OP_MACROPOP the value to store must already lie
  // directly below it.
  void macroPush(CvMacroNode* n, uint8_t opcode) {
    macroOperand(n);
    op(opcode);
    op(kFlagProcess);
  }
  // An element of a parenthesised list or of a codeblock body.
  void pareElement(CvMacroNode* n, Use use) {
    if (n->kind == CvMacroKind::Macro && feature(CV_MACRO_FEAT_LISTS)) {
      macroPush(n, OP_MACROPUSHPARE);
      // The opcode leaves one value even when the text is a comma list, so a single pop is enough.
      if (use == Use::Discard) op(OP_POP);
      return;
    }
    gen(n, use);
  }

  // ---- calls and sends ----
  // Function name: a reserved name is expanded from its abbreviation; any other name
  // marks the compilation as calling a user function.
  const char* functionName(const CvMacroNode* name) {
    const char* reserved = cv_macroReservedName(name->text, name->length);
    if (reserved) return reserved;
    m_->status |= CV_MACRO_UDF;
    return name->text;
  }
  // Pushes the arguments; returns their count (a single empty argument counts as none).
  uint32_t arguments(CvMacroNode* args, const char* awaited) {
    if (!args || args->count == 0) return 0;
    if (args->count == 1 && args->list->kind == CvMacroKind::Empty) return 0;
    for (CvMacroNode* a = args->list; a && ok(); a = a->next) {
      if (a->kind == CvMacroKind::Macro && awaited && feature(CV_MACRO_FEAT_LISTS)) {
        // A macro argument may expand into several arguments of this call.
        macroPush(a, OP_MACROPUSHARG);
        symbol(OP_MPUSHSYM, awaited, false);
      } else {
        push(a);
      }
    }
    return args->count;
  }
  void callOpcode(uint8_t shortOp, uint8_t longOp, uint32_t count) {
    if (count > 0xFFFF) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
      return;
    }
    if (count < 256) {
      op(shortOp);
      op(static_cast<uint8_t>(count));
    } else {
      op(longOp);
      u16(count);
    }
  }
  void call(CvMacroNode* n, Use use) {
    CvMacroNode* name = n->left;
    const char* awaited = nullptr;
    if (name->kind == CvMacroKind::Macro) {
      macroOperand(name);
      op(OP_MACROSYMBOL);
    } else {
      awaited = functionName(name);
      symbol(OP_MPUSHSYM, awaited, false);
    }
    op(OP_PUSHNIL);
    const uint32_t count = arguments(n->right, awaited);
    if (use == Use::Discard)
      callOpcode(OP_DOSHORT, OP_DO, count);
    else
      callOpcode(OP_FUNCTIONSHORT, OP_FUNCTION, count);
  }
  void send(CvMacroNode* n, Use use) {
    push(n->left);
    message(n->text, false);
    const uint32_t count = n->hasArgs ? arguments(n->right, nullptr) : 0;
    callOpcode(OP_SENDSHORT, OP_SEND, count);
    if (use == Use::Discard) op(OP_POP);
  }

  // ---- aliases ----
  static bool isPrefixOf(const char* text, uint32_t length, const char* word, uint32_t minimum) {
    // The length tests come first so that memcmp stays within the word. With a minimum of 4, MEMV
    // and MEMVAR match MEMVAR, while MEM and MEMVARS do not. The comparison is exact, so the text
    // must be upper case already.
    return length >= minimum && length <= std::strlen(word) && std::memcmp(text, word, length) == 0;
  }
  // The alias value of an aliased expression or of a macro-aliased variable.
  void aliasValue(CvMacroNode* alias, bool asText) {
    switch (alias->kind) {
      case CvMacroKind::Alias:
        // A macro-aliased variable needs the alias as a string, because the evaluator joins
        // "alias->name" and compiles the whole. Elsewhere a plain alias is passed as a symbol.
        if (asText)
          pushString(alias->text, alias->length);
        else
          symbol(OP_MPUSHSYM, alias->text, false);
        break;
      case CvMacroKind::Macro:
        macroOperand(alias);
        break;
      default:
        push(alias);
        break;
    }
  }
  void aliasedVar(CvMacroNode* n, Use use) {
    CvMacroNode* alias = n->left;
    CvMacroNode* var = n->right;
    const bool isPop = use == Use::Pop;
    // If either side is a macro, the name is not known until run time, so both parts are pushed
    // and the evaluator does the rest. An alias that is not a string, such as a number, stays on
    // the stack there as the alias value.
    if (alias->kind == CvMacroKind::Macro || var->kind == CvMacroKind::Macro) {
      aliasValue(alias, true);
      if (var->kind == CvMacroKind::Macro)
        macroOperand(var);
      else
        pushString(var->text, var->length);
      op(isPop ? OP_MACROPOPALIASED : OP_MACROPUSHALIASED);
      op(kFlagProcess);
    } else if (alias->kind == CvMacroKind::Numeric) {
      // Just an integer can select a work area by number.
      if (alias->isDouble) {
        cv_macroSyntaxError(m_);
        return;
      }
      pushInteger(alias->integer);
      symbol(isPop ? OP_MPOPALIASEDFIELD : OP_MPUSHALIASEDFIELD, var->text, false);
    } else if (alias->kind == CvMacroKind::Alias) {
      if ((alias->length == 1 && alias->text[0] == 'M') || isPrefixOf(alias->text, alias->length, "MEMVAR", 4)) {
        symbol(isPop ? OP_MPOPMEMVAR : OP_MPUSHMEMVAR, var->text, true);
      } else if (isPrefixOf(alias->text, alias->length, "FIELD", 4)) {
        symbol(isPop ? OP_MPOPFIELD : OP_MPUSHFIELD, var->text, false);
      } else {
        symbol(OP_MPUSHSYM, alias->text, false);
        symbol(isPop ? OP_MPOPALIASEDFIELD : OP_MPUSHALIASEDFIELD, var->text, false);
      }
    } else {
      push(alias);  // a parenthesised list: its value
      symbol(isPop ? OP_MPOPALIASEDVAR : OP_MPUSHALIASEDVAR, var->text, false);
    }
    if (use == Use::Discard) op(OP_POP);
  }

  // ---- assignments ----
  uint8_t operatorOpcode(CvMacroKind k) {
    // A compound assignment shares the opcode of its plain operator, since update() has stacked
    // the old value and the operand in the same order.
    switch (k) {
      case CvMacroKind::PlusEq: case CvMacroKind::Plus: return OP_PLUS;
      case CvMacroKind::MinusEq: case CvMacroKind::Minus: return OP_MINUS;
      case CvMacroKind::MultEq: case CvMacroKind::Mult: return OP_MULT;
      case CvMacroKind::DivEq: case CvMacroKind::Divide: return OP_DIVIDE;
      case CvMacroKind::ModEq: case CvMacroKind::Modulus: return OP_MODULUS;
      case CvMacroKind::ExpEq: case CvMacroKind::Power: return OP_POWER;
      case CvMacroKind::Equal: return OP_EQUAL;
      case CvMacroKind::ExactEqual: return OP_EXACTLYEQUAL;
      case CvMacroKind::Less: return OP_LESS;
      case CvMacroKind::Greater: return OP_GREATER;
      case CvMacroKind::LessEqual: return OP_LESSEQUAL;
      case CvMacroKind::GreaterEqual: return OP_GREATEREQUAL;
      case CvMacroKind::NotEqual: return OP_NOTEQUAL;
      case CvMacroKind::InString: return OP_INSTRING;
      case CvMacroKind::And: return OP_AND;
      case CvMacroKind::Or: return OP_OR;
      default: return OP_NOOP;
    }
  }
  void assign(CvMacroNode* n, Use use) {
    CvMacroNode* target = n->left;
    if (!assignable(target)) {
      cv_macroSyntaxError(m_);
      return;
    }
    // Handled apart because the object and the setter message have to be stacked before the value,
    // whereas other targets take the value first.
    if (target->kind == CvMacroKind::Send) {
      // The setter's result is the value.
      push(target->left);
      message(target->text, true);
      push(n->right);
      op(OP_SENDSHORT);
      op(1);
      if (use == Use::Discard) op(OP_POP);
      return;
    }
    push(n->right);
    // The store consumes one copy. In x := y := 5 the inner assignment pushes 5, duplicates it and
    // stores one copy in y, and the other is left for x.
    if (use == Use::Push) op(OP_DUPLICATE);
    pop(target);
  }
  // Compound assignments and increments: the target's current value, the change, the
  // store. A send target reads through its getter and stores through its setter.
  void update(CvMacroNode* n, Use use) {
    CvMacroNode* target = n->left;
    if (!assignable(target)) {
      cv_macroSyntaxError(m_);
      return;
    }
    const CvMacroKind k = n->kind;
    const bool inc = k == CvMacroKind::PostInc || k == CvMacroKind::PreInc;
    const bool isStep = k == CvMacroKind::PostInc || k == CvMacroKind::PostDec || k == CvMacroKind::PreInc ||
                        k == CvMacroKind::PreDec;
    if (target->kind == CvMacroKind::Send) {
      // The object expression is generated once and serves both the read and the store, so its
      // side effects happen once.
      push(target->left);
      message(target->text, true);
      op(OP_DUPLICATE);
      message(target->text, false);
      op(OP_SENDSHORT);
      op(0);
      if (isStep) {
        op(inc ? OP_INC : OP_DEC);
      } else {
        push(n->right);
        op(operatorOpcode(k));
      }
      op(OP_SENDSHORT);
      op(1);
      if (use == Use::Discard) op(OP_POP);
      return;
    }
    push(target);
    if (isStep) {
      // With 5 in the variable, the post form duplicates first, stores 6 and leaves 5. The pre
      // form increments first, duplicates 6, stores one copy and leaves the other.
      const bool post = k == CvMacroKind::PostInc || k == CvMacroKind::PostDec;
      if (post && use == Use::Push) op(OP_DUPLICATE);  // the old value stays
      op(inc ? OP_INC : OP_DEC);
      if (!post && use == Use::Push) op(OP_DUPLICATE);
    } else {
      push(n->right);
      op(operatorOpcode(k));
      if (use == Use::Push) op(OP_DUPLICATE);
    }
    pop(target);
  }

  // ---- operators ----
  void logical(CvMacroNode* n) {
    const bool isAnd = n->kind == CvMacroKind::And;
    push(n->left);
    if (feature(CV_MACRO_FEAT_SHORTCUT)) {
      // The jump consumes the copy. When it is taken, the left value remains as the result and the
      // right side is not run; otherwise OP_AND or OP_OR combines both values.
      op(OP_DUPLICATE);
      const uint32_t at = jump(isAnd ? OP_JUMPFALSE : OP_JUMPTRUE);
      push(n->right);
      op(isAnd ? OP_AND : OP_OR);
      patch(at);
      return;
    }
    push(n->right);
    op(isAnd ? OP_AND : OP_OR);
  }
  void equal(CvMacroNode* n) {
    const CvMacroNode* l = n->left;
    const CvMacroNode* r = n->right;
    // Two constants of the same kind are compared now; mixed kinds are left to run time. Integer 1
    // against double 1.0 compares as doubles and gives OP_TRUE. Strings are decided here just when
    // both are empty.
    if (l->kind == r->kind) {
      bool decided = false, value = false;
      switch (l->kind) {
        case CvMacroKind::Nil: decided = true; value = true; break;
        case CvMacroKind::Numeric:
          decided = true;
          value = (l->isDouble ? l->real : l->integer) == (r->isDouble ? r->real : r->integer);
          break;
        case CvMacroKind::String:
          if (l->length == 0 && r->length == 0) decided = value = true;
          break;
        case CvMacroKind::Logical: decided = true; value = l->logical == r->logical; break;
        default: break;
      }
      if (decided) {
        op(value ? OP_TRUE : OP_FALSE);
        return;
      }
    }
    push(n->left);
    push(n->right);
    op(OP_EQUAL);
  }
  bool isOperator(CvMacroKind k) const {
    return cv_macroIsBinary(k) || k == CvMacroKind::Not || k == CvMacroKind::Negate;
  }

  void inlineIf(CvMacroNode* n, Use use) {
    // The list must hold the condition and both branches, as the links are followed without a
    // test.
    CvMacroNode* cond = n->list;
    CvMacroNode* yes = cond->next;
    CvMacroNode* no = yes->next;
    push(cond);
    const uint32_t toFalse = jump(OP_JUMPFALSE);
    gen(yes, use);
    const uint32_t toEnd = jump(OP_JUMP);
    // Patched after the second jump is emitted, so a false condition lands on the first byte of
    // the other branch. Both branches are generated with the same use, so the stack has the same
    // depth where they meet.
    patch(toFalse);
    gen(no, use);
    patch(toEnd);
  }

  void block(CvMacroNode* n, Use use) {
    if (n->paramCount > 0xFFFF) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
      return;
    }
    CvMacroCode* body = cv_macroCodeNew(m_->code);
    body->params = n->params;
    m_->code = body;
    for (CvMacroNode* e = n->list; e && ok(); e = e->next) pareElement(e, e->next ? Use::Discard : Use::Push);
    m_->code = body->prev;
    // Whole instruction: opcode, size, parameter count, body, OP_ENDBLOCK.
    const uint64_t size = 1 + 2 + 2 + static_cast<uint64_t>(body->length) + 1;
    if (size > 0xFFFF) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
    } else if (ok()) {
      op(OP_MPUSHBLOCK);
      u16(static_cast<uint32_t>(size));
      u16(n->paramCount);
      cv_macroCodeBytes(m_, body->data, body->length);
      op(OP_ENDBLOCK);
      if (use == Use::Discard) op(OP_POP);
    }
    cv_macroCodeFree(body);
  }

  void array(CvMacroNode* n, Use use) {
    if (n->count > 0xFFFF) {
      cv_macroLimit(m_, CV_MACRO_LIMIT_COMPLEX);
      return;
    }
    bool hasMacro = false;
    if (feature(CV_MACRO_FEAT_LISTS))
      for (const CvMacroNode* e = n->list; e; e = e->next) hasMacro |= e->kind == CvMacroKind::Macro;
    if (hasMacro) op(OP_MACROLIST);
    for (CvMacroNode* e = n->list; e && ok(); e = e->next) {
      if (hasMacro && e->kind == CvMacroKind::Macro)
        macroPush(e, OP_MACROPUSHLIST);
      else
        push(e);
    }
    if (hasMacro) op(OP_MACROLISTEND);
    op(OP_ARRAYGEN);
    u16(n->count);
    if (use == Use::Discard) op(OP_POP);
  }

  void index(CvMacroNode* n, Use use) {
    push(n->left);
    CvMacroNode* idx = n->right;
    // A store takes exactly one index, so there an index macro is compiled as a plain value and
    // cannot expand into a list.
    if (use != Use::Pop && idx->kind == CvMacroKind::Macro && feature(CV_MACRO_FEAT_LISTS))
      macroPush(idx, OP_MACROPUSHINDEX);
    else
      push(idx);
    op(use == Use::Pop ? OP_ARRAYPOP : OP_ARRAYPUSH);
    if (use == Use::Discard) op(OP_POP);
  }

  void variable(CvMacroNode* n, Use use) {
    if (uint32_t p = param(n->text)) {
      local(use == Use::Pop ? OP_POPLOCAL : OP_PUSHLOCAL, p);
    } else if (m_->mode & CV_MACRO_ALIASED) {
      symbol(use == Use::Pop ? OP_MPOPALIASEDVAR : OP_MPUSHALIASEDVAR, n->text, false);
    } else {
      // A read may find a field or a memory variable, but a store without an alias goes to a
      // memory variable.
      symbol(use == Use::Pop ? OP_MPOPMEMVAR : OP_MPUSHVARIABLE, n->text, true);
    }
    if (use == Use::Discard) op(OP_POP);
  }

  // Store targets are sorted out first, then the kinds that treat push and discard differently.
  // What remains can just push, and a discard of those is a push followed by OP_POP.
  void gen(CvMacroNode* n, Use use) {
    if (!ok()) return;
    const CvMacroKind k = n->kind;
    if (use == Use::Pop) {
      switch (k) {
        case CvMacroKind::Variable: variable(n, use); return;
        case CvMacroKind::AliasVar: aliasedVar(n, use); return;
        case CvMacroKind::Macro: macroPush(n, OP_MACROPOP); return;
        case CvMacroKind::Index: index(n, use); return;
        default: cv_macroSyntaxError(m_); return;  // nothing to store into
      }
    }
    switch (k) {
      case CvMacroKind::Empty:
        if (use == Use::Push) op(OP_PUSHNIL);
        return;
      case CvMacroKind::Call: call(n, use); return;
      case CvMacroKind::Send: send(n, use); return;
      case CvMacroKind::Assign: assign(n, use); return;
      case CvMacroKind::PlusEq: case CvMacroKind::MinusEq: case CvMacroKind::MultEq: case CvMacroKind::DivEq:
      case CvMacroKind::ModEq: case CvMacroKind::ExpEq: case CvMacroKind::PostInc: case CvMacroKind::PostDec:
      case CvMacroKind::PreInc: case CvMacroKind::PreDec:
        update(n, use);
        return;
      case CvMacroKind::Iif: inlineIf(n, use); return;
      case CvMacroKind::Block: block(n, use); return;
      case CvMacroKind::Array: array(n, use); return;
      case CvMacroKind::Index: index(n, use); return;
      case CvMacroKind::Variable: variable(n, use); return;
      case CvMacroKind::AliasVar: aliasedVar(n, use); return;
      case CvMacroKind::List:
        // Of (a, b, c) the first two are discarded and c is left, unless the whole list is
        // discarded.
        for (CvMacroNode* e = n->list; e && ok(); e = e->next)
          pareElement(e, (e->next || use == Use::Discard) ? Use::Discard : Use::Push);
        return;
      default:
        break;
    }
    if (use == Use::Discard) {
      if (isOperator(k) && feature(CV_MACRO_FEAT_EXT)) {
        // Statement-style evaluation: the operands run, the operator does not.
        discard(n->left);
        // Not and Negate have a left operand alone, so the right one is visited for binary kinds
        // only.
        if (cv_macroIsBinary(k)) discard(n->right);
        return;
      }
      push(n);
      op(OP_POP);
      return;
    }
    switch (k) {
      case CvMacroKind::Nil: op(OP_PUSHNIL); return;
      case CvMacroKind::Numeric: pushNumber(n); return;
      case CvMacroKind::String:
        pushString(n->text, n->length);
        // The opcode replaces the string just pushed with its substituted text, so the names are
        // looked up at run time.
        if (holdsMacroReference(n)) op(OP_MACROTEXT);
        return;
      case CvMacroKind::Logical: op(n->logical ? OP_TRUE : OP_FALSE); return;
      case CvMacroKind::Self: op(OP_PUSHSELF); return;
      case CvMacroKind::VarRef:
        if (uint32_t p = param(n->text))
          local(OP_PUSHLOCALREF, p);
        else
          symbol(OP_MPUSHMEMVARREF, n->text, true);
        return;
      case CvMacroKind::FuncRef:
        symbol(OP_MPUSHSYM, functionName(n->left), false);
        op(OP_FUNCPTR);
        return;
      case CvMacroKind::ArgList:
        for (CvMacroNode* e = n->list; e && ok(); e = e->next) push(e);
        return;
      case CvMacroKind::Macro: macroPush(n, OP_MACROPUSH); return;
      case CvMacroKind::AliasExpr:
        op(OP_PUSHALIAS);
        aliasValue(n->left, false);
        op(OP_POPALIAS);
        push(n->right);
        op(OP_SWAPALIAS);
        return;
      case CvMacroKind::FuncName: symbol(OP_MPUSHSYM, functionName(n), false); return;
      case CvMacroKind::Alias: symbol(OP_MPUSHSYM, n->text, false); return;
      // And, Or and Equal must be caught before the general binary case, or they would lose
      // short-circuiting and constant comparison.
      case CvMacroKind::And: case CvMacroKind::Or: logical(n); return;
      case CvMacroKind::Equal: equal(n); return;
      case CvMacroKind::Not:
        push(n->left);
        op(OP_NOT);
        return;
      case CvMacroKind::Negate:
        push(n->left);
        op(OP_NEGATE);
        return;
      default:
        if (cv_macroIsBinary(k)) {
          push(n->left);
          push(n->right);
          op(operatorOpcode(k));
          return;
        }
        cv_macroSyntaxError(m_);
        return;
    }
  }

  CvMacro* m_;
};

void grow(CvMacroCode* code, uint32_t n) {
  if (code->length + static_cast<uint64_t>(n) <= code->capacity) return;
  // The added size is a multiple of 512 larger than n, so one step suffices however full the
  // buffer is: 600 bytes add 1024. Growth may move the data, so pointers into it do not survive.
  const uint32_t add = n <= 3 ? kBufferStep : (n / kBufferStep) * kBufferStep + kBufferStep;
  code->capacity += add;
  code->data = static_cast<uint8_t*>(cv_xrealloc(code->data, code->capacity));
}

}  // namespace

// Links to prev but does not become current; the caller has to store it in the context.
CvMacroCode* cv_macroCodeNew(CvMacroCode* prev) {
  auto* code = static_cast<CvMacroCode*>(cv_xgrab(sizeof(CvMacroCode)));
  code->data = static_cast<uint8_t*>(cv_xgrab(kBufferStep));
  code->length = 0;
  code->capacity = kBufferStep;
  code->prev = prev;
  code->params = nullptr;
  return code;
}

// Frees this buffer alone, neither prev nor the parameter nodes, which it merely refers to.
void cv_macroCodeFree(CvMacroCode* code) {
  if (!code) return;
  cv_xfree(code->data);
  cv_xfree(code);
}

void cv_macroCodeByte(CvMacro* macro, uint8_t byte) { cv_macroCodeBytes(macro, &byte, 1); }

// The source must not lie in the current buffer, as growing may move it before the copy.
void cv_macroCodeBytes(CvMacro* macro, const void* bytes, uint32_t length) {
  CvMacroCode* code = macro->code;
  if (!length) return;
  grow(code, length);
  std::memcpy(code->data + code->length, bytes, length);
  code->length += length;
}

void cv_macroGenPush(CvMacroNode* node, CvMacro* macro) {
  node = cv_macroReduce(node, macro);
  if (!cv_macroOk(macro)) return;
  // Tested after reduction, since that may replace the node with one of another kind. With the
  // alias value already stacked, nothing but a bare name can complete the expression.
  if ((macro->mode & CV_MACRO_ALIASED) && node->kind != CvMacroKind::Variable) {
    cv_macroSyntaxError(macro);
    return;
  }
  Gen(macro).push(node);
}

// The generated code expects the value to store on top of the stack when it starts.
void cv_macroGenPop(CvMacroNode* node, CvMacro* macro) {
  node = cv_macroReduce(node, macro);
  if (!cv_macroOk(macro)) return;
  if ((macro->mode & CV_MACRO_ALIASED) && node->kind != CvMacroKind::Variable) {
    cv_macroSyntaxError(macro);
    return;
  }
  if (node->kind == CvMacroKind::Send) {
    cv_macroSyntaxError(macro);  // no setter can be reached with the value already stacked
    return;
  }
  Gen(macro).pop(node);
}
