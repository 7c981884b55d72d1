// cvc compiles an expression to the code the macro compiler gives the same text, apart
// from what differs by design: symbol indexes of the module instead of dynamic-symbol
// handles, the shortest instruction forms, OP_POPVARIABLE for an undeclared name where
// the macro compiler stores a memory variable, and cvc's flag byte on macro opcodes.
// Both outputs are read into one normal form and compared, expression by expression.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "macro/context.h"
#include "macro/parser.h"
#include "macro/reserved.h"
#include "vm/pcode.h"
#include "vm/symbol.h"

namespace {

using Names = std::vector<std::string>;  // symbol index -> name (cvc); empty for macro code

// Reduces an opcode to the name of its family, so that short, far and macro-only forms of one
// operation compare equal. A name that is not in the table passes through unchanged, so a new
// short form needs an entry here or it will show up as a difference.
std::string base(uint8_t op) {
  std::string n = cv_opcodeInfo[op].name + 3;  // without "OP_"
  static const std::map<std::string, std::string> kSame = {
      {"PUSHSYMNEAR", "PUSHSYM"}, {"MPUSHSYM", "PUSHSYM"}, {"MMESSAGE", "MESSAGE"},
      {"MPUSHVARIABLE", "PUSHVARIABLE"}, {"MPUSHMEMVAR", "PUSHMEMVAR"}, {"MPOPMEMVAR", "POPMEMVAR"},
      {"POPVARIABLE", "POPMEMVAR"}, {"MPUSHMEMVARREF", "PUSHMEMVARREF"}, {"MPUSHFIELD", "PUSHFIELD"},
      {"MPOPFIELD", "POPFIELD"}, {"MPUSHALIASEDFIELD", "PUSHALIASEDFIELD"}, {"PUSHALIASEDFIELDNEAR", "PUSHALIASEDFIELD"},
      {"MPOPALIASEDFIELD", "POPALIASEDFIELD"}, {"POPALIASEDFIELDNEAR", "POPALIASEDFIELD"},
      {"MPUSHALIASEDVAR", "PUSHALIASEDVAR"}, {"MPOPALIASEDVAR", "POPALIASEDVAR"},
      {"PUSHLOCALNEAR", "PUSHLOCAL"}, {"POPLOCALNEAR", "POPLOCAL"}, {"FUNCTIONSHORT", "FUNCTION"},
      {"DOSHORT", "DO"}, {"SENDSHORT", "SEND"}, {"PUSHSTRSHORT", "PUSHSTR"},
      {"JUMPNEAR", "JUMP"}, {"JUMPFAR", "JUMP"}, {"JUMPFALSENEAR", "JUMPFALSE"}, {"JUMPFALSEFAR", "JUMPFALSE"},
      {"JUMPTRUENEAR", "JUMPTRUE"}, {"JUMPTRUEFAR", "JUMPTRUE"}};
  auto it = kSame.find(n);
  return it == kSame.end() ? n : it->second;
}

// One instruction per entry; jump targets as instruction numbers; block bodies inline.
std::vector<std::string> normal(const uint8_t* pc, size_t len, const Names& names) {
  std::vector<std::string> out;
  // Holds the byte offset of each instruction at this level; its index is the instruction number
  // used for jump targets. A block counts once here although it adds several lines to out, so the
  // two vectors can differ in length and a pending jump has to remember its line in out
  // separately.
  std::vector<size_t> starts;
  struct Pending {
    size_t entry;
    size_t target;
  };
  std::vector<Pending> jumps;
  // Symbol operands are compared by name because the raw values cannot match: cvc writes an index
  // into its module's table and the macro compiler a handle. Macro code is passed an empty name
  // list, so an index form appearing there would make at() throw.
  auto symName = [&](const uint8_t* p, CvOperands kind) -> std::string {
    switch (kind) {
      case CvOperands::Sym8: return names.at(p[0]);
      case CvOperands::Sym16: return names.at(cv_pcU16(p));
      case CvOperands::Dyn32: return cv_dynsymByHandle(cv_pcU32(p))->symbol->name;
      default: return "?";
    }
  };
  size_t i = 0;
  while (i < len) {
    const uint8_t* p = pc + i;
    uint8_t op = p[0];
    uint32_t n = cv_pcodeLength(p);
    // A length of zero means the instruction cannot be measured. Stopping is necessary, since i
    // would not advance and the loop would never end.
    if (!n) {
      out.push_back("BAD");
      break;
    }
    starts.push_back(i);
    CvOperands kind = cv_opcodeInfo[op].operands;
    std::string e;
    switch (op) {
      // All integer pushes become the same text, whatever their width: 2 reads as "INT 2" from
      // OP_PUSHBYTE and from OP_PUSHLONG alike.
      case OP_ZERO: e = "INT 0"; break;
      case OP_ONE: e = "INT 1"; break;
      case OP_PUSHBYTE: e = "INT " + std::to_string(p[1]); break;
      case OP_PUSHINT: e = "INT " + std::to_string(cv_pcU16(p + 1)); break;
      case OP_PUSHLONG: e = "INT " + std::to_string(cv_pcS32(p + 1)); break;
      case OP_PUSHSTR: case OP_PUSHSTRSHORT: {
        size_t off = op == OP_PUSHSTR ? 3 : 2;
        e = "PUSHSTR " + std::string(reinterpret_cast<const char*>(p + off), n - off);
        break;
      }
      case OP_PUSHBLOCKSHORT: case OP_PUSHBLOCK: case OP_MPUSHBLOCK: {
        // Finds where the body starts. The short form has a 2-byte header, the macro form 5, and
        // the full form 7 plus 2 for each captured local, so one captured local puts the body at
        // 9. The captured list itself is left out of the result.
        size_t off = op == OP_PUSHBLOCKSHORT ? 2 : op == OP_MPUSHBLOCK ? 5 : 7 + 2 * cv_pcU16(p + 5);
        int params = op == OP_PUSHBLOCKSHORT ? 0 : cv_pcU16(p + 3);
        out.push_back("BLOCK " + std::to_string(params));
        // The body is normalised on its own, so its jump targets are numbered from the start of
        // the body, and the indent keeps its lines apart from those of the enclosing code. The
        // entries are already in out, hence the continue below.
        for (std::string& s : normal(p + off, n - off, names)) out.push_back("  " + s);
        i += n;
        continue;
      }
      case OP_MACROPUSHARG:
        // This instruction embeds a second one: byte 1 is the flag, which is ignored, byte 2 a
        // symbol-push opcode and the symbol starts at byte 3. The embedded opcode decides how wide
        // the symbol is.
        e = "MACROPUSHARG " + (p[2] == OP_MPUSHSYM ? symName(p + 3, CvOperands::Dyn32)
                               : p[2] == OP_PUSHSYMNEAR ? symName(p + 3, CvOperands::Sym8)
                                                        : symName(p + 3, CvOperands::Sym16));
        break;
      default:
        e = base(op);
        switch (kind) {
          case CvOperands::Sym8: case CvOperands::Sym16: case CvOperands::Dyn32: e += " " + symName(p + 1, kind); break;
          case CvOperands::S8: case CvOperands::S16:
            // Locals and jumps share the same operand kinds, so the opcode range tells them apart.
            // This relies on the jump opcodes lying together between OP_JUMPNEAR and
            // OP_JUMPTRUEFAR.
            if (op < OP_JUMPNEAR || op > OP_JUMPTRUEFAR) {  // a local's number
              e += " " + std::to_string(kind == CvOperands::S8 ? static_cast<int8_t>(p[1]) : cv_pcS16(p + 1));
              break;
            }
            [[fallthrough]];
          case CvOperands::S24: {
            long d = kind == CvOperands::S8 ? static_cast<int8_t>(p[1]) : kind == CvOperands::S16 ? cv_pcS16(p + 1) : cv_pcS24(p + 1);
            // The offset counts from the jump opcode. A negative one wraps when converted to
            // size_t, and the addition wraps back to the right position. The target is resolved
            // later because a forward jump points at an instruction not yet read.
            jumps.push_back({out.size(), i + static_cast<size_t>(d)});
            break;
          }
          case CvOperands::U16: e += " " + std::to_string(cv_pcU16(p + 1)); break;
          case CvOperands::U8:
            // The flag byte of these opcodes is left out of the text because the two compilers set
            // it differently by design; for other opcodes a one-byte operand is compared.
            if (op != OP_MACROPUSH && op != OP_MACROPOP && op != OP_MACROPUSHLIST && op != OP_MACROPUSHINDEX &&
                op != OP_MACROPUSHPARE && op != OP_MACROPUSHALIASED && op != OP_MACROPOPALIASED)
              e += " " + std::to_string(p[1]);
            break;
          case CvOperands::Double: {
            char buf[64];
            // Seventeen significant digits tell any two different doubles apart, so a small
            // folding difference is not hidden. The two bytes after the value are compared as
            // well.
            std::snprintf(buf, sizeof buf, " %.17g %u %u", cv_pcDouble(p + 1), p[9], p[10]);
            e += buf;
            break;
          }
          default: break;
        }
    }
    out.push_back(e);
    i += n;
  }
  // The end of the code counts as one more position, so that a jump past the last instruction gets
  // a number. In "a .AND. b" the cvc code has instructions 0 to 4 and its jump reads "JUMPFALSE
  // @5".
  starts.push_back(len);
  for (const Pending& j : jumps) {
    size_t k = 0;
    while (k < starts.size() && starts[k] != j.target) ++k;
    out[j.entry] += " @" + std::to_string(k);
  }
  return out;
}

// The code is turned into strings before the context is freed, and the free is reached on failure
// too. The closing ENDPROC is removed because viaCvc cuts its own ending off. Both functions
// report failure with the same word, so an expression that both compilers reject compares as
// equal.
std::vector<std::string> viaMacro(const std::string& text) {
  CvMacro macro;
  cv_macroContextInit(&macro, text.data(), static_cast<uint32_t>(text.size()), CV_MACRO_PUSH, 11);
  int rc = cv_macroParse(&macro);
  std::vector<std::string> r;
  if (rc == 0 && cv_macroOk(&macro)) {
    r = normal(macro.code->data, macro.code->length, {});
    if (!r.empty() && r.back() == "ENDPROC") r.pop_back();
  } else {
    r.push_back("FAILED");
  }
  cv_macroContextFree(&macro);
  return r;
}

std::vector<std::string> viaCvc(const std::string& text) {
  // F declares no parameters or locals, so every name outside a block parameter is undeclared, as
  // it is for the macro compiler. It also means that no frame instruction comes before OP_LINE.
  std::string src = "FUNCTION F\nRETURN " + text + "\n";
  cvc::CompiledModule mod;
  cvc::Diagnostics diag;
  if (!cvc::cv_compile("p.prg", &src, {}, mod, diag)) return {"FAILED"};
  Names names;
  for (auto& s : mod.symbols) names.push_back(s.name);
  const auto& pc = mod.functions[0].pcode;
  // drop OP_LINE 2 at the front and OP_RETVALUE OP_ENDPROC at the end
  std::vector<std::string> r = normal(pc.data() + 3, pc.size() - 5, names);
  return r;
}

TEST(MacroParity, Expressions) {
  // literals longer than a width or decimals byte holds
  const std::string kLongReal = "1." + std::string(300, '5');
  const std::string kLongInt = std::string(300, '9');
  const std::string kLongMacro = "&" + std::string(70, 'v');  // a name past 63 characters
  const char* cases[] = {
      "2 + 3 * 4", "7 / 2", "1 / 0", "\"a\" + \"b\"", "-2 ^ 2", ".NOT. 1 == 2", "a - b - c",
      "a + b * c", "a * b + c", "a ^ b ^ c", "a == b .OR. c < 2", "a .AND. b .AND. c", ".NOT. a .AND. b",
      "a := b := 5", "a += 2", "a++", "--a", "IIF( a, 1, 2 )", "IIF( .T., a, b )", "IF( a, , 2 )",
      "{|x| x + a }", "{|| 1 }", "{|x, y| x := y, y }", "{|| {|z| z } }", "Str( &a )", "&( \"x\" )",
      "{ &a, 1 }", "\"Hi &name\"", "x", "a[ 1, 2 ]", "a[ i ][ j ] := 3", "a:Name", "a:Name := 3",
      "a:Name += 3", "a:Count++", "a:Go( 1, 2 ):Stop()", "F( @Str(), @x )", "SUBS( a, 1, 2 )", "F( , )",
      "F()", "M->x", "MEMVAR->x", "FIELD->x", "cust->x", "3->x", "( a )->x", "cust->( F() )",
      "&cAlias->x", "cust->&cName", "{}", "{ , }", "{ 1, 2, 3 }[ 2 ]", "CHR( 65 )", "NIL = NIL",
      "a = b", "a != b", "a $ b", "a % 3", "QSelf()", "1.50", "3000000000", "0x1F", "0x100000000", "0xFFFFFFFFFF", kLongReal.c_str(), kLongInt.c_str(), kLongMacro.c_str(), "( a, b, c )",
      "( a, &b, c )", "a[ &b ]", "&cFunc( 1 )", "&cVar := 1", "x := &( y )", ".T. .AND. a", "a .OR. .F.",
      "\"\" == \"\"", "\"ab\" $ \"abc\"", "1.5 * 2.25",
      // discarded expressions in a block body: operands only, calls and stores always
      "{|| a + b, -c, .NOT. d, e }", "{|| a := 1, a++, F(), o:M(), o:P := 2, a += 1, 5 }",
      "{|| a .AND. F(), IIF( a, F(), G() ), x[ 1 ], 1 }", "{|| ( F(), a ), ( a, &b ), 2 }",
      "{|| IIF( a, , b ), {| p | p }, { 1 }, .T. }", "{|| M->x, cust->y, &c, 1 }",
      // more idioms: assignments and increments of every target kind, folding, reserved
      // abbreviations, strings with "&", Self
      "a[1]++",
      "a:b[2] := 3",
      "-a",
      "+a",
      "!a",
      "a <> b",
      "a # b",
      "a ** 2",
      "cust->(b)",
      "{|| &a }",
      "x[1,2]++",
      "(a)",
      "((a))",
      "-(-1)",
      "- -1",
      "1 - -1",
      "a ^= 2",
      "a %= 2",
      "a -= 1",
      "a *= 2",
      "a /= 2",
      "--a[1]",
      ".T. .OR. F()",
      ".F. .AND. F()",
      "a == NIL",
      "'a' + 'b' + c",
      "IIF( .F., 1, 2 )",
      "Str( 10, 5, 2 )",
      "Chr( 0 )",
      "Chr( 321 )",
      "Chr( 65.7 )",
      "3 % 0",
      "2 ^ 3",
      "'b' < 'a'",
      "1 < 2",
      "1.5 == 1.5",
      ".T. == .F.",
      "NIL == NIL",
      "1.5 + 2",
      "2 * 1.25",
      "1.50 - 0.5",
      "10 / 4",
      "a := { 1, { 2, 3 } }",
      "o:a:b:c := 1",
      "o:a++",
      "++o:a",
      "o:a += 1",
      "a[ 1 ][ 2 ]++",
      "M->a := 1",
      "FIELD->a := 2",
      "cust->a := 3",
      "(b)->a := 4",
      "&c := 5",
      "a[ &b ] := 1",
      "F( &a, &b )",
      "{ &a }",
      "F( a, @b, @F() )",
      "LEN( a )",
      "UPPE( a )",
      "TRAN( a, b )",
      "\"&a.b\"",
      "\"& a\"",
      "'x&'",
      ".NOT. .T.",
      "!.F.",
      ".T. .AND. .F.",
      "a .AND. .T.",
      ".F. .OR. a",
      "1 = 1",
      "'' = ''",
      "'a' = 'a'",
      "1 != 1",
      "'' != ''",
      "a = b .AND. c != d",
      "a < b .OR. b > c .AND. d",
      "x := IIF( a, b, c )",
      "{|a| a := 1 }",
      "QSelf():a",
      "Self",
      "::a",
      "::a := 1",
      "::F( 1 )",
  };
  for (const char* c : cases) EXPECT_EQ(viaCvc(c), viaMacro(c)) << c;
}

// Where the macro compiler's folding gives another item than the operation gives at run
// time, cvc folds to the run-time item (or leaves the operation to the run time): a
// whole quotient is a double with SET DECIMALS, a whole result past 32 bits takes the
// double width rule and SET DECIMALS, a remainder's kind depends on SET DECIMALS, CHR is
// always one byte, and an empty text is found nowhere.
TEST(MacroParity, CvcFoldsToTheRunTimeItem) {
  const struct {
    const char* text;
    std::vector<std::string> cvc, macro;
  } cases[] = {
      {"6 / 3", {"PUSHDOUBLE 2 255 255"}, {"INT 2"}},
      {"100000 * 100000", {"PUSHDOUBLE 10000000000 20 255"}, {"PUSHDOUBLE 10000000000 255 0"}},
      {"2147483647 + 1", {"PUSHDOUBLE 2147483648 10 255"}, {"PUSHDOUBLE 2147483648 255 0"}},
      {"Chr( 256 )", {std::string("PUSHSTR \0", 9)}, {"PUSHSTR "}},
      {"5 % 2", {"INT 5", "INT 2", "MODULUS"}, {"INT 1"}},
      {"'' $ 'a'", {"FALSE"}, {"TRUE"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viaCvc(c.text), c.cvc) << c.text;
    EXPECT_EQ(viaMacro(c.text), c.macro) << c.text;
  }
}

// Every reserved name, written out and abbreviated to each length from four letters on,
// in lower case: a whole reserved name calls that function (SETPOS is not SETPOSBS),
// and cvc reads every abbreviation as the macro compiler does (where the macro grammar
// takes the text at all: FIEL and FIELD begin its FIELD-> alias there).
TEST(MacroParity, ReservedNames) {
  for (std::string_view r : cv_reservedNames) {
    std::string whole(r);
    std::vector<std::string> got = viaCvc(whole + "( a )");
    ASSERT_FALSE(got.empty()) << whole;
    EXPECT_EQ(got.front(), "PUSHSYM " + whole);
    EXPECT_EQ(got, viaMacro(whole + "( a )")) << whole;
    for (size_t n = 4; n < r.size(); ++n) {
      std::string call = std::string(r.substr(0, n)) + "( a )";
      for (char& ch : call) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::vector<std::string> macro = viaMacro(call);
      if (macro.front() != "FAILED") {
        EXPECT_EQ(viaCvc(call), macro) << call;
      }
    }
  }
  // names shorter than four letters are never abbreviations; a name that begins a
  // reserved one but is longer than it is not one either
  for (const char* c : {"SUB( a )", "SETPOSX( a )", "LENGTH( a )", "SETPOSBSX( a )"}) {
    std::vector<std::string> got = viaCvc(c);
    std::string name(c, std::string_view(c).find('('));
    while (name.back() == ' ') name.pop_back();
    EXPECT_EQ(got.front(), "PUSHSYM " + name) << c;
    EXPECT_EQ(got, viaMacro(c)) << c;
  }
}

}  // namespace
