// Macro code generation, byte for byte: constant folding, the reserved names, symbol
// operands as dynamic-symbol handles, codeblocks, aliases, macros in list contexts,
// short-circuit logic, and operands that do not fit ("too complex").

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "macro/context.h"
#include "macro/parser.h"
#include "tests/support/machine.h"
#include "vm/pcode.h"
#include "vm/symbol.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A copy of the results that outlives the macro context. The code stays empty when compilation
// fails, so check ok before comparing bytes.
struct Compiled {
  bool ok;
  uint32_t status;
  Bytes code;
  uint32_t listCount;
  int32_t topKind;
};

// Success needs both a zero return from the parser and a context without errors. The fields and
// code bytes are copied out before the context is freed, because the code buffer belongs to it.
// Feature bits are named by their value in these tests: the default 8 has bits 1 and 2 off, 9 adds
// bit 1, and 11 adds both.
Compiled compile(const std::string& text, uint32_t mode = CV_MACRO_PUSH, uint32_t features = 8) {
  CvMacro macro;
  cv_macroContextInit(&macro, text.data(), static_cast<uint32_t>(text.size()), mode, features);
  const int rc = cv_macroParse(&macro);
  Compiled c{rc == 0 && cv_macroOk(&macro), macro.status, {}, macro.listCount, macro.topKind};
  if (c.ok) c.code.assign(macro.code->data, macro.code->data + macro.code->length);
  cv_macroContextFree(&macro);
  return c;
}

// Expected code, written fluently.
struct B {
  Bytes b;
  // Each call appends and returns the same object, so a chain reads in the order of the emitted
  // bytes.
  B& op(uint8_t v) { b.push_back(v); return *this; }
  // Low byte first: 300 is 0x012C and becomes 2C 01. Higher bits are dropped silently.
  B& u16(uint32_t v) { op(static_cast<uint8_t>(v)); return op(static_cast<uint8_t>(v >> 8)); }
  B& u32(uint32_t v) { u16(v & 0xFFFF); return u16(v >> 16); }
  // An opcode and a four-byte handle, five bytes in all. The jump distances expected below count
  // on this size.
  B& sym(uint8_t opcode, const char* name) { op(opcode); return u32(cv_dynsymGet(name)->handle); }
  B& lng(int32_t v) { op(OP_PUSHLONG); return u32(static_cast<uint32_t>(v)); }
  // The eight bytes are taken in the host's own order, followed by one byte for the width and one
  // for the decimals.
  B& dbl(double v, uint8_t w, uint8_t d) {
    op(OP_PUSHDOUBLE);
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    for (uint8_t x : raw) op(x);
    op(w);
    return op(d);
  }
  // The length comes first and no terminator follows, so a string of n bytes takes n + 3 bytes of
  // code.
  B& str(const std::string& s) {
    op(OP_PUSHSTR);
    u16(static_cast<uint32_t>(s.size()));
    for (char c : s) op(static_cast<uint8_t>(c));
    return *this;
  }
  B& end() { return op(OP_ENDPROC); }
};

// A running machine is needed because expected operands are handles from the live symbol table,
// the same ones the compiler writes.
class MacroCodegen : public cvtest::MachineTest {};

// The cases are built inside the test bodies, since sym() looks up its handles at the moment it is
// called.
struct Case {
  const char* text;
  Bytes expected;
};

// Folding must not change what the code would give at run time. Integer results that leave 32 bits
// turn into doubles, as 2147483647 + 1 does, and a product adds up the decimals of its factors:
// 1.25 * 1.5 has 2 + 1 = 3. Power, division by zero and string subtraction are left to the
// machine. Comparing strings with a single = is folded for two empty ones but not for "a" = "a". A
// constant condition drops the other branch, so y never appears in the code.
TEST_F(MacroCodegen, ConstantFolding) {
  const Case cases[] = {
      {"2 + 3 * 4", B().lng(14).end().b},
      {"10 - 4 - 3", B().lng(3).end().b},
      {"2 ^ 3 ^ 2", B().lng(2).lng(3).op(OP_POWER).lng(2).op(OP_POWER).end().b},
      {"-2 ^ 2", B().lng(-2).lng(2).op(OP_POWER).end().b},
      {"7 / 2", B().dbl(3.5, 255, 255).end().b},
      {"6 / 3", B().lng(2).end().b},
      {"1 / 0", B().lng(1).op(OP_ZERO).op(OP_DIVIDE).end().b},
      {"7 % 3", B().lng(1).end().b},
      {"0x80000000 / -1", B().dbl(2147483648.0, 255, 255).end().b},
      {"0x80000000 % -1", B().op(OP_ZERO).end().b},
      {"-0x80000000", B().dbl(2147483648.0, 255, 0).end().b},
      {"2147483647 + 1", B().dbl(2147483648.0, 255, 0).end().b},
      {"1.5 + 1", B().dbl(2.5, 255, 1).end().b},
      {"1.25 * 1.5", B().dbl(1.875, 255, 3).end().b},
      {"\"a\" + \"b\"", B().str("ab").end().b},
      {"\"a\" - \"b\"", B().str("a").str("b").op(OP_MINUS).end().b},
      {".NOT. 1 == 2", B().op(OP_TRUE).end().b},
      {"\"ab\" == \"ab\"", B().op(OP_TRUE).end().b},
      {"\"\" $ \"x\"", B().op(OP_TRUE).end().b},
      {"\"a\" = \"a\"", B().str("a").str("a").op(OP_EQUAL).end().b},
      {"\"\" = \"\"", B().op(OP_TRUE).end().b},
      {"NIL = NIL", B().op(OP_TRUE).end().b},
      {".T. .AND. .F.", B().op(OP_FALSE).end().b},
      {"IIF(.T., x, y)", B().sym(OP_MPUSHVARIABLE, "X").end().b},
      {"{1, 2, 3}[2]", B().lng(2).end().b},
      {"(5)", B().lng(5).end().b},
      {"CHR(65)", B().str("A").end().b},
      {"CHR(256)", B().str("").end().b},
  };
  for (const Case& c : cases) {
    const Compiled r = compile(c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.code, c.expected) << c.text;
  }
}

// Jump distances count from the jump opcode itself. In a .OR. b the jump (3), the push of b (5)
// and OP_OR (1) make 9, which lands just behind the operator with the duplicated left value as the
// result. In IIF the false jump skips 5 + 3 bytes beyond its own 3, giving 11, and the jump after
// the first branch skips 3 + 5 = 8. Assignments duplicate the value before storing it, so that one
// copy remains as the value of the expression.
TEST_F(MacroCodegen, Operators) {
  const Case cases[] = {
      {"a + b * c", B().sym(OP_MPUSHVARIABLE, "A").sym(OP_MPUSHVARIABLE, "B").sym(OP_MPUSHVARIABLE, "C")
                        .op(OP_MULT).op(OP_PLUS).end().b},
      {"a * b + c", B().sym(OP_MPUSHVARIABLE, "A").sym(OP_MPUSHVARIABLE, "B").op(OP_MULT)
                        .sym(OP_MPUSHVARIABLE, "C").op(OP_PLUS).end().b},
      {"-a == b", B().sym(OP_MPUSHVARIABLE, "A").op(OP_NEGATE).sym(OP_MPUSHVARIABLE, "B").op(OP_EXACTLYEQUAL).end().b},
      {".NOT. a .AND. b", B().sym(OP_MPUSHVARIABLE, "A").op(OP_NOT).op(OP_DUPLICATE).op(OP_JUMPFALSE).u16(9)
                              .sym(OP_MPUSHVARIABLE, "B").op(OP_AND).end().b},
      {"a .OR. b", B().sym(OP_MPUSHVARIABLE, "A").op(OP_DUPLICATE).op(OP_JUMPTRUE).u16(9)
                       .sym(OP_MPUSHVARIABLE, "B").op(OP_OR).end().b},
      {"x := 5", B().lng(5).op(OP_DUPLICATE).sym(OP_MPOPMEMVAR, "X").end().b},
      {"a := b := 1", B().lng(1).op(OP_DUPLICATE).sym(OP_MPOPMEMVAR, "B").op(OP_DUPLICATE)
                          .sym(OP_MPOPMEMVAR, "A").end().b},
      {"IIF(c, 1, 2)", B().sym(OP_MPUSHVARIABLE, "C").op(OP_JUMPFALSE).u16(11).lng(1).op(OP_JUMP).u16(8).lng(2).end().b},
      {"a[1, 2]", B().sym(OP_MPUSHVARIABLE, "A").lng(1).op(OP_ARRAYPUSH).lng(2).op(OP_ARRAYPUSH).end().b},
      {"o:x", B().sym(OP_MPUSHVARIABLE, "O").sym(OP_MMESSAGE, "X").op(OP_SENDSHORT).op(0).end().b},
      {"o:x := 1", B().sym(OP_MPUSHVARIABLE, "O").sym(OP_MMESSAGE, "_X").lng(1).op(OP_SENDSHORT).op(1).end().b},
      {"o:m(1)", B().sym(OP_MPUSHVARIABLE, "O").sym(OP_MMESSAGE, "M").lng(1).op(OP_SENDSHORT).op(1).end().b},
      {"{}", B().op(OP_ARRAYGEN).u16(0).end().b},
      {"{,}", B().op(OP_PUSHNIL).op(OP_PUSHNIL).op(OP_ARRAYGEN).u16(2).end().b},
      {"\"&x.y\"", B().str("&x.y").op(OP_MACROTEXT).end().b},
      {"\"a & b\"", B().str("a & b").end().b},
  };
  for (const Case& c : cases) {
    const Compiled r = compile(c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.code, c.expected) << c.text;
  }
}

TEST_F(MacroCodegen, CallsAndReservedNames) {
  // The shortened name resolves to SUBSTR. The OP_PUSHNIL after the symbol belongs to the call
  // itself and is not counted, so the operand is 3 for three arguments.
  Compiled r = compile("SUBS(c, 1, 2)");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "SUBSTR").op(OP_PUSHNIL).sym(OP_MPUSHVARIABLE, "C").lng(1).lng(2)
                        .op(OP_FUNCTIONSHORT).op(3).end().b);
  EXPECT_EQ(r.status & CV_MACRO_UDF, 0u);

  r = compile("MYFUNC()");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "MYFUNC").op(OP_PUSHNIL).op(OP_FUNCTIONSHORT).op(0).end().b);
  EXPECT_NE(r.status & CV_MACRO_UDF, 0u);

  // Of the three NILs, the first goes with the function symbol and the other two stand for the
  // empty arguments, hence the count of 2.
  r = compile("f(,)");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).op(OP_PUSHNIL).op(OP_PUSHNIL).op(OP_FUNCTIONSHORT).op(2).end().b);

  r = compile("f(@x, @g())");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).sym(OP_MPUSHMEMVARREF, "X").sym(OP_MPUSHSYM, "G")
                        .op(OP_FUNCPTR).op(OP_FUNCTIONSHORT).op(2).end().b);

  r = compile("&f(1)");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHVARIABLE, "F").op(OP_MACROSYMBOL).op(OP_PUSHNIL).lng(1).op(OP_FUNCTIONSHORT).op(1).end().b);

  // 300 arguments take the long form.
  std::string many = "F(";
  // The comma goes in front of every argument but the first, which gives exactly 300 arguments and
  // no empty one.
  for (int i = 0; i < 300; ++i) many += i ? ",1" : "1";
  many += ")";
  r = compile(many);
  ASSERT_TRUE(r.ok);
  ASSERT_GE(r.code.size(), 4u);
  // Counted from the end: the opcode, the low and high byte of the count, then OP_ENDPROC.
  EXPECT_EQ(r.code[r.code.size() - 4], OP_FUNCTION);
  EXPECT_EQ(r.code[r.code.size() - 3], 300 & 0xFF);
  EXPECT_EQ(r.code[r.code.size() - 2], 300 >> 8);
}

TEST_F(MacroCodegen, Codeblocks) {
  Compiled r = compile("{ |a| a + b }");
  ASSERT_TRUE(r.ok);
  // The parameter a becomes local number 1, while b, which is not a parameter, is still looked up
  // by name.
  Bytes body = B().op(OP_PUSHLOCAL).u16(1).sym(OP_MPUSHVARIABLE, "B").op(OP_PLUS).b;
  // The size operand covers the whole instruction: opcode, size and parameter count take 5 bytes,
  // then come the body and OP_ENDBLOCK. Here the body has 3 + 5 + 1 = 9 bytes, so the size is 15.
  // A wrong size would make a reader resume in the middle of the block.
  Bytes expected = B().op(OP_MPUSHBLOCK).u16(static_cast<uint32_t>(5 + body.size() + 1)).u16(1).b;
  expected.insert(expected.end(), body.begin(), body.end());
  expected.push_back(OP_ENDBLOCK);
  expected.push_back(OP_ENDPROC);
  EXPECT_EQ(r.code, expected);
  EXPECT_EQ(r.topKind, 4);

  r = compile("{ || Func1() }", CV_MACRO_PUSH | CV_MACRO_LISTS, 11);
  ASSERT_TRUE(r.ok);
  body = B().sym(OP_MPUSHSYM, "FUNC1").op(OP_PUSHNIL).op(OP_FUNCTIONSHORT).op(0).b;
  expected = B().op(OP_MPUSHBLOCK).u16(static_cast<uint32_t>(5 + body.size() + 1)).u16(0).b;
  expected.insert(expected.end(), body.begin(), body.end());
  expected.push_back(OP_ENDBLOCK);
  expected.push_back(OP_ENDPROC);
  EXPECT_EQ(r.code, expected);
  EXPECT_EQ(r.listCount, 0u);

  // Non-last expressions are discarded; with feature bit 1 a discarded operator only
  // evaluates its operands.
  r = compile("{|| f(), a + 1, 2}", CV_MACRO_PUSH, 9);
  ASSERT_TRUE(r.ok);
  // The discarded call uses OP_DOSHORT and needs no OP_POP after it. The discarded a + 1 pushes
  // and pops each operand without an OP_PLUS, and only the last expression leaves its value.
  body = B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).op(OP_DOSHORT).op(0).sym(OP_MPUSHVARIABLE, "A").op(OP_POP)
             .lng(1).op(OP_POP).lng(2).b;
  expected = B().op(OP_MPUSHBLOCK).u16(static_cast<uint32_t>(5 + body.size() + 1)).u16(0).b;
  expected.insert(expected.end(), body.begin(), body.end());
  expected.push_back(OP_ENDBLOCK);
  expected.push_back(OP_ENDPROC);
  EXPECT_EQ(r.code, expected);
}

// M and MEMV select memory variables and FIELD the current fields, each without pushing an alias.
// A FIELD prefix before a further alias adds no code, so FIELD->FIELD->cust->x compiles just like
// cust->x. A computed alias such as (n) takes the variable form instead of the field form, and a
// macro alias pushes the name behind the arrow as a string to be resolved at run time.
TEST_F(MacroCodegen, Aliases) {
  const Case cases[] = {
      {"1->x", B().lng(1).sym(OP_MPUSHALIASEDFIELD, "X").end().b},
      {"M->x", B().sym(OP_MPUSHMEMVAR, "X").end().b},
      {"MEMV->x", B().sym(OP_MPUSHMEMVAR, "X").end().b},
      {"FIELD->x", B().sym(OP_MPUSHFIELD, "X").end().b},
      {"FIELD->FIELD->cust->x", B().sym(OP_MPUSHSYM, "CUST").sym(OP_MPUSHALIASEDFIELD, "X").end().b},
      {"cust->x", B().sym(OP_MPUSHSYM, "CUST").sym(OP_MPUSHALIASEDFIELD, "X").end().b},
      {"(n)->x", B().sym(OP_MPUSHVARIABLE, "N").sym(OP_MPUSHALIASEDVAR, "X").end().b},
      {"&a->x", B().sym(OP_MPUSHVARIABLE, "A").str("X").op(OP_MACROPUSHALIASED).op(64).end().b},
      {"cust->(f())", B().op(OP_PUSHALIAS).sym(OP_MPUSHSYM, "CUST").op(OP_POPALIAS).sym(OP_MPUSHSYM, "F")
                          .op(OP_PUSHNIL).op(OP_FUNCTIONSHORT).op(0).op(OP_SWAPALIAS).end().b},
  };
  for (const Case& c : cases) {
    const Compiled r = compile(c.text);
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(r.code, c.expected) << c.text;
  }
  // In pop mode the same text stores instead of reads. The code pushes the alias but no value, so
  // the value has to be on the stack before it runs.
  const Compiled pop = compile("cust->x", CV_MACRO_POP);
  ASSERT_TRUE(pop.ok);
  EXPECT_EQ(pop.code, B().sym(OP_MPUSHSYM, "CUST").sym(OP_MPOPALIASEDFIELD, "X").end().b);
  // Here the alias is what the caller supplies: the code holds no push for it, and the bare name
  // takes the aliased form.
  const Compiled aliased = compile("x", CV_MACRO_PUSH | CV_MACRO_ALIASED);
  ASSERT_TRUE(aliased.ok);
  EXPECT_EQ(aliased.code, B().sym(OP_MPUSHALIASEDVAR, "X").end().b);
}

TEST_F(MacroCodegen, MacrosInListContexts) {
  // Feature bit 2: macros in arguments, array literals, indexes and codeblock bodies
  // take the list forms.
  Compiled r = compile("F(&x)", CV_MACRO_PUSH, 2);
  ASSERT_TRUE(r.ok);
  // The argument form is followed by a second push of the function symbol, which the plain form
  // further down does not have.
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).sym(OP_MPUSHVARIABLE, "X").op(OP_MACROPUSHARG).op(64)
                        .sym(OP_MPUSHSYM, "F").op(OP_FUNCTIONSHORT).op(1).end().b);
  r = compile("{&x, 3}", CV_MACRO_PUSH, 2);
  ASSERT_TRUE(r.ok);
  // The array count remains 2, the number of elements written in the source, even though a macro
  // may expand to several. The pair of list opcodes encloses the elements so that the difference
  // can be accounted for at run time.
  EXPECT_EQ(r.code, B().op(OP_MACROLIST).sym(OP_MPUSHVARIABLE, "X").op(OP_MACROPUSHLIST).op(64).lng(3)
                        .op(OP_MACROLISTEND).op(OP_ARRAYGEN).u16(2).end().b);
  r = compile("a[&(\"2,1\")]", CV_MACRO_PUSH, 2);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHVARIABLE, "A").str("2,1").op(OP_MACROPUSHINDEX).op(64).op(OP_ARRAYPUSH).end().b);
  // Without bit 2 they are plain macros.
  r = compile("F(&x)", CV_MACRO_PUSH, 8);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).sym(OP_MPUSHVARIABLE, "X").op(OP_MACROPUSH).op(64)
                        .op(OP_FUNCTIONSHORT).op(1).end().b);
  r = compile("&x := 1", CV_MACRO_PUSH, 8);
  ASSERT_TRUE(r.ok);
  // The value is computed and duplicated before the variable with the target's name is pushed, so
  // the macro text lies on top when OP_MACROPOP runs.
  EXPECT_EQ(r.code, B().lng(1).op(OP_DUPLICATE).sym(OP_MPUSHVARIABLE, "X").op(OP_MACROPOP).op(64).end().b);
}

TEST_F(MacroCodegen, Lists) {
  Compiled r = compile("1, 2, 3", CV_MACRO_PUSH | CV_MACRO_LISTS);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().lng(1).lng(2).lng(3).end().b);
  // listCount counts the commas, not the expressions: three values give 2, and a single expression
  // gives 0.
  EXPECT_EQ(r.listCount, 2u);
  r = compile("f(), 2", CV_MACRO_PUSH | CV_MACRO_LISTS | CV_MACRO_PARELIST);
  ASSERT_TRUE(r.ok);
  // With the parenthesised list mode, expressions before the last are discarded as in a codeblock,
  // so the call takes the form that leaves no value. Plain list mode above keeps all three values.
  EXPECT_EQ(r.code, B().sym(OP_MPUSHSYM, "F").op(OP_PUSHNIL).op(OP_DOSHORT).op(0).lng(2).end().b);
  // Without the list mode a comma at the top level is an error.
  EXPECT_FALSE(compile("a, b").ok);
}

TEST_F(MacroCodegen, ExtendedFormsNeedFeatureBit1) {
  EXPECT_FALSE(compile("x += 1", CV_MACRO_PUSH, 8).ok);
  EXPECT_FALSE(compile("x++", CV_MACRO_PUSH, 8).ok);
  EXPECT_FALSE(compile("--x", CV_MACRO_PUSH, 8).ok);
  Compiled r = compile("x += 1", CV_MACRO_PUSH, 11);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHVARIABLE, "X").lng(1).op(OP_PLUS).op(OP_DUPLICATE).sym(OP_MPOPMEMVAR, "X").end().b);
  r = compile("x++", CV_MACRO_PUSH, 11);
  ASSERT_TRUE(r.ok);
  // The order of OP_DUPLICATE and OP_INC is the whole difference between the two forms. Here the
  // old value is duplicated first and stays as the result; in ++x the increment comes first, so
  // the new value stays.
  EXPECT_EQ(r.code, B().sym(OP_MPUSHVARIABLE, "X").op(OP_DUPLICATE).op(OP_INC).sym(OP_MPOPMEMVAR, "X").end().b);
  r = compile("++x", CV_MACRO_PUSH, 11);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, B().sym(OP_MPUSHVARIABLE, "X").op(OP_INC).op(OP_DUPLICATE).sym(OP_MPOPMEMVAR, "X").end().b);
  EXPECT_TRUE(compile("a += b := 1", CV_MACRO_PUSH, 11).ok);
}

// Besides broken syntax, the list holds texts that parse but are rejected for their constants or
// targets: an index of 0 or beyond a literal array, a condition that is not logical, a repeated
// block parameter, and assignments to something that cannot be stored to.
TEST_F(MacroCodegen, SyntaxErrors) {
  const char* texts[] = {
      "", "1 +", "f(x)(y)", "a->b->c", "@x", "{ |a, a| a }", "a + b := c", "IIF(1, x, y)", "{1,2}[3]",
      "a[0]", "5[1]", "\"x\"[1]", "a[\"x\"]", "x := ", "(1", "{1", "1 2", "f(1", "o:", "&'x'", "IIF(a, b)",
      "{||}", "a\n b", "1.5->x", "x->1", "&a.b.c&", "::", ".NOT.", "- ", "a := 1 := 2", "NIL := 1",
  };
  for (const char* t : texts) EXPECT_FALSE(compile(t).ok) << "text: " << t;
}

// Deep input has to end in an ordinary failure and not in an exhausted call stack. Parentheses,
// operator chains and alias prefixes are tried separately because each nests in its own way. The
// limits may move, but 200 parentheses and a chain of 2000 additions must still compile.
TEST_F(MacroCodegen, NestingIsBounded) {
  const int deep = 100000;
  std::string parens(deep, '(');
  parens += "1";
  parens += std::string(deep, ')');
  EXPECT_FALSE(compile(parens).ok);
  std::string chain = "1";
  for (int i = 0; i < deep; ++i) chain += "+1";
  EXPECT_FALSE(compile(chain).ok);
  std::string minus(deep, '-');
  minus += "x";
  EXPECT_FALSE(compile(minus).ok);
  std::string fields;
  for (int i = 0; i < deep; ++i) fields += "FIELD->";
  fields += "x";
  EXPECT_FALSE(compile(fields).ok);
  // Reasonable depths compile.
  std::string fine(200, '(');
  fine += "1" + std::string(200, ')');
  EXPECT_TRUE(compile(fine).ok);
  std::string sum = "1";
  for (int i = 0; i < 2000; ++i) sum += "+x";
  EXPECT_TRUE(compile(sum).ok);
}

TEST_F(MacroCodegen, WideListsCompile) {
  // Long lists are built in linear time; a count beyond 16 bits is "too complex".
  std::string args = "F(";
  for (int i = 0; i < 60000; ++i) args += i ? ",1" : "1";
  // The closing parenthesis is added only to the copy that is compiled, so the loop below can
  // extend the same list from 60000 to 70000 arguments, past the 65535 that a 16-bit count can
  // hold.
  EXPECT_TRUE(compile(args + ")").ok);
  for (int i = 0; i < 10000; ++i) args += ",1";
  const Compiled r = compile(args + ")");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.status & CV_MACRO_COMPLEX, 0u);
  std::string array = "{";
  for (int i = 0; i < 70000; ++i) array += i ? ",1" : "1";
  EXPECT_FALSE(compile(array + "}").ok);
}

TEST_F(MacroCodegen, OperandsThatDoNotFit) {
  // A string literal longer than 65535 bytes.
  const std::string big = "\"" + std::string(70000, 'a') + "\"";
  Compiled r = compile(big);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.status & CV_MACRO_COMPLEX, 0u);
  // A codeblock whose instruction would exceed 16 bits.
  const std::string block = "{|| \"" + std::string(40000, 'a') + "\", \"" + std::string(40000, 'b') + "\"}";
  // Each string alone fits its 16-bit length. Together they make a block of over 80000 bytes,
  // which its size operand cannot hold.
  r = compile(block);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.status & CV_MACRO_COMPLEX, 0u);
  // An inline if whose branch is longer than a 16-bit jump.
  const std::string iif = "IIF(c, \"" + std::string(40000, 'a') + "\" + \"" + std::string(1, 'x') + "\" + d, \"" +
                          std::string(30000, 'b') + "\")";
  // Jumps are signed, so the limit is 32767 and not 65535: a string of 33000 bytes is a valid
  // literal but makes the branch too long to jump over. The variable x keeps the condition's
  // branch from being a plain constant.
  r = compile("IIF(c, x + \"" + std::string(33000, 'a') + "\", 1)");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.status & CV_MACRO_COMPLEX, 0u);
  (void)iif;
}

// Unknown names are reported through status bits while the compilation still succeeds. The symbol
// count is taken first, and the final lookup uses cv_dynsymFind, so the check does not itself add
// the name it is looking for.
TEST_F(MacroCodegen, TypeCheckModeCreatesNoSymbols) {
  const uint32_t before = cv_dynsymCount();
  Compiled r = compile("NOSUCHNAME_1 + NOSUCHFUNC_2()", CV_MACRO_PUSH | CV_MACRO_TYPECHECK);
  EXPECT_TRUE(r.ok);
  EXPECT_NE(r.status & (CV_MACRO_UNKN_SYM | CV_MACRO_UNKN_VAR), 0u);
  EXPECT_EQ(cv_dynsymCount(), before);
  EXPECT_EQ(cv_dynsymFind("NOSUCHNAME_1"), nullptr);
}

}  // namespace
