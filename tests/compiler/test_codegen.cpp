// The pcode of expressions and statements: constant folding, operator order, the
// shortest forms, codeblocks with their detached-local lists (blocks inside blocks
// included), macros, aliases, references, jumps, loops, sequences and statics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/compile.h"
#include "vm/pcode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that opcodes, characters and numbers can be mixed in one list. The cast keeps the
// low eight bits of each, so multi-byte operands have to be written out by the caller, low byte
// first: 300 is 0x012C and appears as 0x2C, 0x01.
Bytes bytes(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}

// Compiles source held in memory under the name t.prg with default options. A failed compile is
// recorded but doesn't stop the caller, which still gets the module back. Callers therefore check
// that a function exists before they index mod.functions.
cvc::CompiledModule compileText(const std::string& text, bool expectOk = true) {
  cvc::CompiledModule mod;
  cvc::Diagnostics diag;
  bool ok = cvc::cv_compile("t.prg", &text, {}, mod, diag);
  if (expectOk) {
    // Any message at all counts as a failure here, not just an error. The source text is printed
    // with it, because the table tests run many programs through this one helper.
    for (auto& m : diag.messages) ADD_FAILURE() << m << "\n" << text;
    EXPECT_TRUE(ok);
  }
  return mod;
}

// One expression with the code expected for it. The fixed code around the expression is added by
// the test loop, so a row holds only what the expression itself produces.
struct ExprCase {
  const char* expr;
  Bytes code;                    // between "OP_LINE 2" and OP_RETVALUE
  // These are compared from symbol index 1 on, since index 0 is F itself. Only the listed names
  // are checked, so an empty list checks none. The order matters: cust->x expects X at 1 and CUST
  // at 2, although CUST is pushed first.
  std::vector<const char*> syms; // expected symbols after F (optional)
};

// Each expression is compiled as RETURN <expr> in FUNCTION F( p ) with LOCAL a, b:
// p is local 1, a local 2, b local 3.
TEST(Codegen, Expressions) {
  // Offsets and sizes count from the first byte of their own instruction. In "a .AND. b" the jump
  // takes 2 bytes, the push of b 2 and OP_AND 1, so 5 lands just past OP_AND. For {|x| x + a } the
  // 15 is 1 opcode byte, 2 for the size, 2 for the parameter count, 2 for the count of captured
  // locals, 2 for the one captured local, then 6 of body. Inside a block, captured locals have
  // negative numbers: 0xFF is -1, the first in the list, and 0xFE is -2, the second.
  const std::vector<ExprCase> cases = {
      {"2 + 3 * 4", bytes({OP_PUSHBYTE, 14}), {}},
      // a quotient is a double with the SET DECIMALS of run time (decimals byte 255)
      {"6 / 3", bytes({OP_PUSHDOUBLE, 0, 0, 0, 0, 0, 0, 0, 0x40, 255, 255}), {}},
      {"1 / 0", bytes({OP_ONE, OP_ZERO, OP_DIVIDE}), {}},
      {"\"a\" + \"b\"", bytes({OP_PUSHSTRSHORT, 2, 'a', 'b'}), {}},
      {"IIF( .T., a, b )", bytes({OP_PUSHLOCALNEAR, 2}), {}},
      {"-2 ^ 2", bytes({OP_PUSHLONG, 0xFE, 0xFF, 0xFF, 0xFF, OP_PUSHBYTE, 2, OP_POWER}), {}},
      {".NOT. 1 == 2", bytes({OP_TRUE}), {}},
      {"300", bytes({OP_PUSHINT, 0x2C, 0x01}), {}},
      {"70000", bytes({OP_PUSHLONG, 0x70, 0x11, 0x01, 0x00}), {}},
      {"a - b - p", bytes({OP_PUSHLOCALNEAR, 2, OP_PUSHLOCALNEAR, 3, OP_MINUS, OP_PUSHLOCALNEAR, 1, OP_MINUS}), {}},
      {"a + b * p", bytes({OP_PUSHLOCALNEAR, 2, OP_PUSHLOCALNEAR, 3, OP_PUSHLOCALNEAR, 1, OP_MULT, OP_PLUS}), {}},
      {"a == b .OR. p < 2",
       bytes({OP_PUSHLOCALNEAR, 2, OP_PUSHLOCALNEAR, 3, OP_EXACTLYEQUAL, OP_DUPLICATE, OP_JUMPTRUENEAR, 8,
              OP_PUSHLOCALNEAR, 1, OP_PUSHBYTE, 2, OP_LESS, OP_OR}),
       {}},
      {"a := b := 5", bytes({OP_PUSHBYTE, 5, OP_DUPLICATE, OP_POPLOCALNEAR, 3, OP_DUPLICATE, OP_POPLOCALNEAR, 2}), {}},
      {"a .AND. b", bytes({OP_PUSHLOCALNEAR, 2, OP_DUPLICATE, OP_JUMPFALSENEAR, 5, OP_PUSHLOCALNEAR, 3, OP_AND}), {}},
      {"a += 2", bytes({OP_PUSHLOCALNEAR, 2, OP_PUSHBYTE, 2, OP_PLUS, OP_DUPLICATE, OP_POPLOCALNEAR, 2}), {}},
      {"a++", bytes({OP_PUSHLOCALNEAR, 2, OP_DUPLICATE, OP_INC, OP_POPLOCALNEAR, 2}), {}},
      {"--a", bytes({OP_PUSHLOCALNEAR, 2, OP_DEC, OP_DUPLICATE, OP_POPLOCALNEAR, 2}), {}},
      {"IIF( a, 1, 2 )",
       bytes({OP_PUSHLOCALNEAR, 2, OP_JUMPFALSENEAR, 5, OP_ONE, OP_JUMPNEAR, 4, OP_PUSHBYTE, 2}), {}},
      {"{|x| x + a }",
       bytes({OP_PUSHBLOCK, 15, 0, 1, 0, 1, 0, 2, 0, OP_PUSHLOCALNEAR, 1, OP_PUSHLOCALNEAR, 0xFF, OP_PLUS, OP_ENDBLOCK}),
       {}},
      {"{|| 1 }", bytes({OP_PUSHBLOCKSHORT, 4, OP_ONE, OP_ENDBLOCK}), {}},
      // a block inside a block: the outer block captures a, the inner one names the
      // outer block's detached local 1 as -1
      {"{|| {|| a } }",
       bytes({OP_PUSHBLOCK, 22, 0, 0, 0, 1, 0, 2, 0,
              OP_PUSHBLOCK, 12, 0, 0, 0, 1, 0, 0xFF, 0xFF, OP_PUSHLOCALNEAR, 0xFF, OP_ENDBLOCK,
              OP_ENDBLOCK}),
       {}},
      // the inner block captures the outer block's parameter (its frame's local 1)
      {"{|x| {|| x } }",
       bytes({OP_PUSHBLOCK, 20, 0, 1, 0, 0, 0,
              OP_PUSHBLOCK, 12, 0, 0, 0, 1, 0, 1, 0, OP_PUSHLOCALNEAR, 0xFF, OP_ENDBLOCK,
              OP_ENDBLOCK}),
       {}},
      {"{|| a := 1, b }",
       bytes({OP_PUSHBLOCK, 17, 0, 0, 0, 2, 0, 2, 0, 3, 0,
              OP_ONE, OP_POPLOCALNEAR, 0xFF, OP_PUSHLOCALNEAR, 0xFE, OP_ENDBLOCK}),
       {}},
      {"Str( &a )",
       bytes({OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHLOCALNEAR, 2, OP_MACROPUSHARG, 11, OP_PUSHSYMNEAR, 1,
              OP_FUNCTIONSHORT, 1}),
       {"STR"}},
      {"&( \"x\" )", bytes({OP_PUSHSTRSHORT, 1, 'x', OP_MACROPUSH, 11}), {}},
      {"&a.b", bytes({OP_PUSHSTRSHORT, 4, '&', 'A', '.', 'B', OP_MACROPUSH, 11}), {}},
      {"{|| &a, &a }",
       bytes({OP_PUSHBLOCK, 19, 0, 0, 0, 1, 0, 2, 0, OP_PUSHLOCALNEAR, 0xFF, OP_MACROPUSHPARE, 11, OP_POP,
              OP_PUSHLOCALNEAR, 0xFF, OP_MACROPUSHPARE, 11, OP_ENDBLOCK}),
       {}},
      {"{ &a, 1 }", bytes({OP_MACROLIST, OP_PUSHLOCALNEAR, 2, OP_MACROPUSHLIST, 11, OP_ONE, OP_MACROLISTEND, OP_ARRAYGEN, 2, 0}), {}},
      {"\"Hi &name\"", bytes({OP_PUSHSTRSHORT, 8, 'H', 'i', ' ', '&', 'n', 'a', 'm', 'e', OP_MACROTEXT}), {}},
      {"x", bytes({OP_PUSHVARIABLE, 1, 0}), {"X"}},
      {"a[ 1, 2 ]", bytes({OP_PUSHLOCALNEAR, 2, OP_ONE, OP_ARRAYPUSH, OP_PUSHBYTE, 2, OP_ARRAYPUSH}), {}},
      {"a:Name", bytes({OP_PUSHLOCALNEAR, 2, OP_MESSAGE, 1, 0, OP_SENDSHORT, 0}), {"NAME"}},
      {"a:Name := 3", bytes({OP_PUSHLOCALNEAR, 2, OP_MESSAGE, 1, 0, OP_PUSHBYTE, 3, OP_SENDSHORT, 1}), {"_NAME"}},
      {"F( @Str(), @a, @x )",
       bytes({OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_PUSHSYMNEAR, 1, OP_FUNCPTR, OP_PUSHLOCALREF, 2, 0,
              OP_PUSHMEMVARREF, 2, 0, OP_FUNCTIONSHORT, 3}),
       {"STR", "X"}},
      {"SUBS( a, 1, 2 )",
       bytes({OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHLOCALNEAR, 2, OP_ONE, OP_PUSHBYTE, 2, OP_FUNCTIONSHORT, 3}),
       {"SUBSTR"}},
      {"F( , )", bytes({OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_PUSHNIL, OP_PUSHNIL, OP_FUNCTIONSHORT, 2}), {}},
      {"F()", bytes({OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_FUNCTIONSHORT, 0}), {}},
      {"M->x", bytes({OP_PUSHMEMVAR, 1, 0}), {"X"}},
      {"FIELD->x", bytes({OP_PUSHFIELD, 1, 0}), {"X"}},
      {"cust->x", bytes({OP_PUSHSYMNEAR, 2, OP_PUSHALIASEDFIELDNEAR, 1}), {"X", "CUST"}},
      {"3->x", bytes({OP_PUSHBYTE, 3, OP_PUSHALIASEDFIELDNEAR, 1}), {"X"}},
      {"( a )->x", bytes({OP_PUSHLOCALNEAR, 2, OP_PUSHALIASEDVAR, 1, 0}), {"X"}},
      {"cust->( F() )",
       bytes({OP_PUSHALIAS, OP_PUSHSYMNEAR, 1, OP_POPALIAS, OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_FUNCTIONSHORT, 0,
              OP_SWAPALIAS}),
       {"CUST"}},
      {"{}", bytes({OP_ARRAYGEN, 0, 0}), {}},
      {"{ , }", bytes({OP_PUSHNIL, OP_PUSHNIL, OP_ARRAYGEN, 2, 0}), {}},
      {"{ 1, 2, 3 }[ 2 ]", bytes({OP_PUSHBYTE, 2}), {}},
      {"CHR( 65 )", bytes({OP_PUSHSTRSHORT, 1, 'A'}), {}},
      {"NIL = NIL", bytes({OP_TRUE}), {}},
      {"QSelf()", bytes({OP_PUSHSELF}), {}},
      {"1.50", bytes({OP_PUSHDOUBLE, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 1, 2}), {}},
  };
  for (const ExprCase& c : cases) {
    std::string text = std::string("FUNCTION F( p ); LOCAL a, b\nRETURN ") + c.expr + "\n";
    cvc::CompiledModule mod = compileText(text);
    // compileText has already reported the failed compile, so the loop skips this row, which has
    // no function to index, and goes on with the others.
    if (mod.functions.empty()) continue;
    // OP_FRAME 2 1 stands for the two locals a and b and the one parameter p. Changing the header
    // line of the source means changing these counts and every local number in the table.
    Bytes want = bytes({OP_FRAME, 2, 1, OP_LINE, 2, 0});
    want.insert(want.end(), c.code.begin(), c.code.end());
    want.push_back(OP_RETVALUE);
    want.push_back(OP_ENDPROC);
    EXPECT_EQ(mod.functions[0].pcode, want) << c.expr;
    for (size_t i = 0; i < c.syms.size(); ++i) {
      // Guards the index on the next line. For the first expected name the table needs at least
      // two symbols, F and that name. A failed ASSERT leaves the whole test, so later rows don't
      // run.
      ASSERT_GT(mod.symbols.size(), i + 1) << c.expr;
      EXPECT_EQ(mod.symbols[i + 1].name, c.syms[i]) << c.expr;
    }
  }
}

struct StmtCase {
  const char* text;  // the body; line 1 is "FUNCTION F( p ); LOCAL a, b"
  Bytes code;        // after OP_FRAME 2 1
};

TEST(Codegen, Statements) {
  // In the IF row, 10 is the false jump (2), OP_LINE (3), OP_ONE (1), the pop (2) and the closing
  // jump (2), so it lands on the OP_LINE of the ELSE branch. Backward jumps are negative bytes: in
  // the DO WHILE row, -15 goes back to the OP_LINE before the condition, so the line is set again
  // on each pass. Sequence offsets are three bytes wide: OP_SEQBEGIN 16 reaches OP_SEQRECOVER, and
  // OP_SEQEND 7 skips the recover part.
  const std::vector<StmtCase> cases = {
      {"a := 1\nb := 2; a := 3\n",
       bytes({OP_LINE, 2, 0, OP_ONE, OP_POPLOCALNEAR, 2, OP_LINE, 3, 0, OP_PUSHBYTE, 2, OP_POPLOCALNEAR, 3,
              OP_PUSHBYTE, 3, OP_POPLOCALNEAR, 2})},
      // an operator statement evaluates its operands only; "x = 1" is an assignment
      {"a + F()\nx = 1\n",
       bytes({OP_LINE, 2, 0, OP_PUSHLOCALNEAR, 2, OP_POP, OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_DOSHORT, 0,
              OP_LINE, 3, 0, OP_ONE, OP_POPVARIABLE, 1, 0})},
      {"IF a\nb := 1\nELSE\nb := 2\nENDIF\n",
       bytes({OP_LINE, 2, 0, OP_PUSHLOCALNEAR, 2, OP_JUMPFALSENEAR, 10, OP_LINE, 3, 0, OP_ONE, OP_POPLOCALNEAR, 3,
              OP_JUMPNEAR, 9, OP_LINE, 5, 0, OP_PUSHBYTE, 2, OP_POPLOCALNEAR, 3})},
      {"DO WHILE a\nb++\nENDDO\n",
       bytes({OP_LINE, 2, 0, OP_PUSHLOCALNEAR, 2, OP_JUMPFALSENEAR, 12, OP_LINE, 3, 0, OP_PUSHLOCALNEAR, 3, OP_INC,
              OP_POPLOCALNEAR, 3, OP_JUMPNEAR, -15 & 0xFF})},
      {"FOR a := 1 TO 3 STEP -1\nNEXT\n",
       bytes({OP_LINE, 2, 0, OP_ONE, OP_POPLOCALNEAR, 2,
              OP_LINE, 2, 0, OP_PUSHLOCALNEAR, 2, OP_PUSHBYTE, 3, OP_PUSHLONG, 0xFF, 0xFF, 0xFF, 0xFF, OP_FORTEST,
              OP_JUMPFALSENEAR, 17,
              OP_LINE, 3, 0, OP_PUSHLOCALNEAR, 2, OP_PUSHLONG, 0xFF, 0xFF, 0xFF, 0xFF, OP_PLUS, OP_POPLOCALNEAR, 2,
              OP_JUMPNEAR, -28 & 0xFF})},
      {"BEGIN SEQUENCE\nF()\nRECOVER USING a\nEND\n",
       bytes({OP_LINE, 2, 0, OP_SEQBEGIN, 16, 0, 0, OP_LINE, 3, 0, OP_PUSHSYMNEAR, 0, OP_PUSHNIL, OP_DOSHORT, 0,
              OP_SEQEND, 7, 0, 0, OP_SEQRECOVER, OP_POPLOCALNEAR, 2})},
      // EXIT inside a sequence inside a loop closes the sequence first
      {"DO WHILE .T.\nBEGIN SEQUENCE\nEXIT\nEND\nENDDO\n",
       bytes({OP_LINE, 2, 0, OP_TRUE, OP_JUMPFALSENEAR, 26, OP_LINE, 3, 0, OP_SEQBEGIN, 17, 0, 0,
              OP_LINE, 4, 0, OP_SEQEND, 4, 0, 0, OP_JUMPNEAR, 10, OP_SEQEND, 6, 0, 0, OP_SEQRECOVER, OP_POP,
              OP_JUMPNEAR, -28 & 0xFF})},
      {"DO CASE\nCASE a\nb := 1\nOTHERWISE\nb := 2\nENDCASE\n",
       bytes({OP_LINE, 3, 0, OP_PUSHLOCALNEAR, 2, OP_JUMPFALSENEAR, 10, OP_LINE, 4, 0, OP_ONE, OP_POPLOCALNEAR, 3,
              OP_JUMPNEAR, 9, OP_LINE, 6, 0, OP_PUSHBYTE, 2, OP_POPLOCALNEAR, 3})},
      {"? a, 1\n",
       bytes({OP_LINE, 2, 0, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHLOCALNEAR, 2, OP_ONE, OP_DOSHORT, 2})},
      {"DO G WITH a, 2\n",
       bytes({OP_LINE, 2, 0, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHLOCALREF, 2, 0, OP_PUSHBYTE, 2, OP_DOSHORT, 2,
              })},
      // a field cannot be referenced: DO passes its value; "@a" is a reference too
      {"FIELD fx\nDO G WITH fx, @a\n",
       bytes({OP_LINE, 3, 0, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHFIELD, 2, 0, OP_PUSHLOCALREF, 2, 0, OP_DOSHORT, 2})},
      // a command of the standard header: Set( _SET_EXACT, "ON" )
      {"SET EXACT ON\n",
       bytes({OP_LINE, 2, 0, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_ONE, OP_PUSHSTRSHORT, 2, 'O', 'N', OP_DOSHORT, 2})},
      {"PRIVATE x := 1\n",
       bytes({OP_LINE, 2, 0, OP_PUSHSYMNEAR, 1, OP_PUSHNIL, OP_PUSHSTRSHORT, 1, 'X', OP_DOSHORT, 1, OP_ONE,
              OP_POPMEMVAR, 2, 0})},
  };
  for (const StmtCase& c : cases) {
    std::string text = std::string("FUNCTION F( p ); LOCAL a, b\n") + c.text;
    cvc::CompiledModule mod = compileText(text);
    if (mod.functions.empty()) continue;
    Bytes want = bytes({OP_FRAME, 2, 1});
    want.insert(want.end(), c.code.begin(), c.code.end());
    // No body in the table has a RETURN, so each function ends by returning NIL. The rows leave
    // this tail out.
    for (uint8_t x : bytes({OP_PUSHNIL, OP_RETVALUE, OP_ENDPROC})) want.push_back(x);
    EXPECT_EQ(mod.functions[0].pcode, want) << c.text;
  }
}

// PUBLIC with more names than a call's 16-bit count: one __MVPUBLIC call per 65,535
// names, each with its own symbol and NIL (the program test lang_limits runs 300 names;
// 70,000 new names at run time are slow to declare in a sanitizer build).
TEST(Codegen, PublicOfMoreNamesThanOneCallTakes) {
  std::string text = "PROCEDURE P()\nPUBLIC x0";
  // Together with x0 this gives exactly 70,000 different names, x0 to x69999, all in a single
  // PUBLIC statement.
  for (int i = 1; i < 70000; ++i) text += ", x" + std::to_string(i);
  text += "\n";
  cvc::CompiledModule mod = compileText(text);
  ASSERT_EQ(mod.functions.size(), 1u);
  const Bytes& pc = mod.functions[0].pcode;
  // Walk the instructions: the count of every OP_DO (names are strings, whose bytes the
  // walk steps over).
  std::vector<int> counts;
  // Steps by instruction length rather than by byte, so an operand or string byte that happens to
  // equal OP_DO isn't taken for a call.
  for (size_t i = 0; i < pc.size(); i += cv_pcodeLength(&pc[i])) {
    if (pc[i] == OP_DO) counts.push_back(pc[i + 1] | (pc[i + 2] << 8));
  }
  // The first call is filled to the largest 16-bit count and the second takes the remaining 4,465.
  // Both are too large for the one-byte count of OP_DOSHORT, so looking for OP_DO alone finds
  // them.
  EXPECT_EQ(counts, (std::vector<int>{65535, 70000 - 65535}));
}

// A jump over more than 127 bytes takes the 16-bit form.
TEST(Codegen, LongJumps) {
  std::string body = "FUNCTION F(); LOCAL a\nIF a\n";
  // The lines only add bulk: together they put ENDIF far beyond the reach of a signed one-byte
  // offset.
  for (int i = 0; i < 30; ++i) body += "a := \"0123456789\"\n";  // 16 bytes per line with its OP_LINE
  body += "ENDIF\n";
  cvc::CompiledModule mod = compileText(body);
  ASSERT_EQ(mod.functions.size(), 1u);
  const Bytes& pc = mod.functions[0].pcode;
  // OP_FRAME 1 0, OP_LINE 2, OP_PUSHLOCALNEAR 1, then the conditional jump
  ASSERT_GT(pc.size(), 11u);
  // Index 8 follows from the code in front: OP_FRAME takes 3 bytes, OP_LINE 3 and OP_PUSHLOCALNEAR
  // 2.
  EXPECT_EQ(pc[8], OP_JUMPFALSE);
  // The two bytes are joined low byte first and then read as a signed number, since jumps can also
  // go backwards.
  int offset = static_cast<int16_t>(pc[9] | (pc[10] << 8));
  // The offset counts from the jump's opcode at 8, not from the instruction after it. With no
  // ELSE, the target is the implied return, which is the last three bytes of the function.
  EXPECT_EQ(8 + offset, static_cast<int>(pc.size()) - 3);  // OP_PUSHNIL OP_RETVALUE OP_ENDPROC
}

// Statics are numbered across the module, whether declared at file level or inside a function: s
// is 1 and t is 2. The code that sets them goes into a function of its own, placed after F.
TEST(Codegen, StaticsAndInitialiser) {
  cvc::CompiledModule mod = compileText(
      "STATIC s := 10\n"
      "FUNCTION F()\n"
      "STATIC t\n"
      "RETURN s + t\n");
  ASSERT_EQ(mod.functions.size(), 2u);
  // symbols: F, then (_INITSTATICS) with scope 0x18
  ASSERT_EQ(mod.symbols.size(), 2u);
  EXPECT_EQ(mod.symbols[1].name, "(_INITSTATICS)");
  EXPECT_EQ(mod.symbols[1].scope, 0x18);
  // OP_SFRAME names symbol 1, the initialiser, in both functions. F has no parameters or locals,
  // so no OP_FRAME appears.
  EXPECT_EQ(mod.functions[0].pcode,
            bytes({OP_SFRAME, 1, 0, OP_LINE, 4, 0, OP_PUSHSTATIC, 1, 0, OP_PUSHSTATIC, 2, 0, OP_PLUS, OP_RETVALUE,
                   OP_ENDPROC}));
  EXPECT_EQ(mod.functions[1].pcode,
            bytes({OP_STATICS, 1, 0, 2, 0, OP_SFRAME, 1, 0, OP_LINE, 1, 0, OP_PUSHBYTE, 10, OP_POPSTATIC, 1, 0,
                   OP_ENDPROC}));
}

// The five functions cover one scope each, and E adds a second use: A():E sends its name as a
// message. The count of five shows that the message shares E's symbol instead of adding another.
TEST(Codegen, ScopesOfFunctions) {
  cvc::CompiledModule mod = compileText(
      "FUNCTION A()\nRETURN NIL\n"
      "STATIC FUNCTION B()\nRETURN NIL\n"
      "INIT PROCEDURE C()\nRETURN\n"
      "EXIT PROCEDURE D()\nRETURN\n"
      "STATIC FUNCTION E()\nRETURN A():E\n");
  ASSERT_EQ(mod.symbols.size(), 5u);
  // 0x22 is the 0x02 that the static function B also has, plus 0x20 for the message use.
  EXPECT_EQ(mod.symbols[4].scope, 0x22);  // a static function also sent as a message
  EXPECT_EQ(mod.symbols[0].scope, 0x04);
  EXPECT_EQ(mod.symbols[1].scope, 0x02);
  EXPECT_EQ(mod.symbols[2].scope, 0x08);
  EXPECT_EQ(mod.symbols[3].scope, 0x10);
}

// Checks landmarks rather than exact bytes, so the test doesn't depend on the full code made for a
// class. The class function comes first, and the method New is read as function 1.
TEST(Codegen, ClassFunction) {
  cvc::CompiledModule mod = compileText(
      "CLASS TPoint\n"
      "   DATA x, y INIT 0\n"
      "   METHOD New( x, y ) CONSTRUCTOR\n"
      "   METHOD Len() INLINE ::x + ::y\n"
      "ENDCLASS\n"
      "METHOD New( x, y ) CLASS TPoint\n"
      "   ::x := x\n"
      "RETURN Self\n");
  ASSERT_GE(mod.functions.size(), 2u);
  EXPECT_EQ(mod.symbols[0].name, "TPOINT");
  bool hasMethod = false, hasNew = false, hasInstance = false;
  for (auto& s : mod.symbols) {
    // A method's function is named after its class and itself, joined by an underscore. The
    // function index must be 0 or more, so a symbol that is merely referred to doesn't pass.
    hasMethod = hasMethod || (s.name == "TPOINT_NEW" && s.function >= 0);
    // hasNew is set by the symbol CVCLASS. The method New is covered by hasMethod.
    hasNew = hasNew || s.name == "CVCLASS";
    hasInstance = hasInstance || s.name == "INSTANCE";
  }
  EXPECT_TRUE(hasMethod);
  EXPECT_TRUE(hasNew);
  EXPECT_TRUE(hasInstance);
  // The method's Self is the frame's self.
  const Bytes& m = mod.functions[1].pcode;
  bool pushesSelf = false;
  for (uint8_t b : m) pushesSelf = pushesSelf || b == OP_PUSHSELF;
  EXPECT_TRUE(pushesSelf);
}

// The macro's result ( 2 + 3 ) is folded to a single 5, which shows that expansion comes before
// constant folding. G lies in the skipped #else part, so just one function is left.
TEST(Codegen, PreprocessorDefines) {
  cvc::CompiledModule mod = compileText(
      "#define TWO 2\n"
      "#define ADD( x, y ) ( x + y )\n"
      "#ifdef TWO\n"
      "FUNCTION F()\n"
      "RETURN ADD( TWO, 3 )\n"
      "#else\n"
      "FUNCTION G()\n"
      "#endif\n");
  ASSERT_EQ(mod.functions.size(), 1u);
  EXPECT_EQ(mod.functions[0].pcode, bytes({OP_LINE, 5, 0, OP_PUSHBYTE, 5, OP_RETVALUE, OP_ENDPROC}));
}

}  // namespace

namespace {

// A block inside a method that names Self captures it through a local of the method.
TEST(Codegen, SelfInsideABlockOfAMethod) {
  cvc::CompiledModule mod = compileText(
      "METHOD Run() CLASS TTask\n"
      "RETURN {|| ::Name }\n");
  ASSERT_EQ(mod.functions.size(), 1u);
  // Self is copied into local 1 ahead of the first OP_LINE, and the frame has that one local
  // although the source declares none. The block lists local 1 as captured and reads it as -1. Its
  // size of 17 is 9 bytes of header and list plus 8 of body.
  EXPECT_EQ(mod.functions[0].pcode,
            bytes({OP_FRAME, 1, 0, OP_PUSHSELF, OP_POPLOCALNEAR, 1, OP_LINE, 2, 0,
                   OP_PUSHBLOCK, 17, 0, 0, 0, 1, 0, 1, 0, OP_PUSHLOCALNEAR, 0xFF, OP_MESSAGE, 1, 0, OP_SENDSHORT, 0,
                   OP_ENDBLOCK, OP_RETVALUE, OP_ENDPROC}));
}

// Super in a method is Self:Super.
TEST(Codegen, SuperInAMethod) {
  cvc::CompiledModule mod = compileText(
      "METHOD Run() CLASS TTask\n"
      "RETURN Super:Run()\n");
  ASSERT_EQ(mod.functions.size(), 1u);
  // Two sends in a row, each without arguments: the result of the first, sent to Self, receives
  // the second. No local is needed to hold Self, since no block captures it.
  EXPECT_EQ(mod.functions[0].pcode,
            bytes({OP_LINE, 2, 0, OP_PUSHSELF, OP_MESSAGE, 1, 0, OP_SENDSHORT, 0, OP_MESSAGE, 2, 0, OP_SENDSHORT, 0,
                   OP_RETVALUE, OP_ENDPROC}));
}

// Calls the compiler directly, because compileText sets no warning flag and counts every message
// as a failure. The compile must succeed both times: a warning doesn't make it fail.
TEST(Codegen, WarningsOnRequest) {
  std::string text = "FUNCTION F()\nRETURN nUndeclared\n";
  for (bool on : {false, true}) {
    // The module and diagnostics are new on each pass, so no message carries over from one setting
    // to the next.
    cvc::CompiledModule mod;
    cvc::Diagnostics diag;
    diag.warnings = on;
    EXPECT_TRUE(cvc::cv_compile("w.prg", &text, {}, mod, diag));
    if (on) {
      ASSERT_EQ(diag.messages.size(), 1u);
      EXPECT_EQ(diag.messages[0], "w.prg(2) Warning: Ambiguous reference, assuming memvar: NUNDECLARED");
    } else {
      EXPECT_TRUE(diag.messages.empty());
    }
  }
}

}  // namespace

namespace {

// A MEMVAR name enters the symbol table where it is declared, with scope 0x80.
TEST(Codegen, MemvarSymbolsInDeclarationOrder) {
  // The declaration stands before the call, so GETLIST gets index 1 and __MVPUBLIC index 2,
  // although the call's code runs first and pushes symbol 2.
  cvc::CompiledModule mod = compileText(
      "INIT PROCEDURE Start()\n"
      "   MEMVAR GetList\n"
      "   __mvPublic( \"GETLIST\" )\n"
      "   GetList := {}\n"
      "RETURN\n");
  ASSERT_EQ(mod.symbols.size(), 3u);
  EXPECT_EQ(mod.symbols[0].name, "START");
  // Both bits are expected here, while the INIT procedure C in ScopesOfFunctions, third in its
  // source, has 0x08 alone.
  EXPECT_EQ(mod.symbols[0].scope, 0x08 | 0x04);
  EXPECT_EQ(mod.symbols[1].name, "GETLIST");
  EXPECT_EQ(mod.symbols[1].scope, 0x80);
  EXPECT_EQ(mod.symbols[2].name, "__MVPUBLIC");
  // MEMVAR writes no code, so the first OP_LINE is 3. Because the name is declared, the store is
  // OP_POPMEMVAR, not the OP_POPVARIABLE that an undeclared name gets in the Statements test. The
  // plain RETURN pushes NIL under its own line.
  EXPECT_EQ(mod.functions[0].pcode,
            bytes({OP_LINE, 3, 0, OP_PUSHSYMNEAR, 2, OP_PUSHNIL, OP_PUSHSTRSHORT, 7, 'G', 'E', 'T', 'L', 'I', 'S', 'T',
                   OP_DOSHORT, 1, OP_LINE, 4, 0, OP_ARRAYGEN, 0, 0, OP_POPMEMVAR, 1, 0,
                   OP_LINE, 5, 0, OP_PUSHNIL, OP_RETVALUE, OP_ENDPROC}));
}

}  // namespace
