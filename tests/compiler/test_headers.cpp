// The built-in headers: every rule of every header is a well-formed rule (cvc reads the
// rules of its own headers only when a statement reaches them, so a malformed one would
// otherwise show only when a program used it), and a program's statements expand the same
// whether the rules were read first or when reached.

#include <gtest/gtest.h>

#include <string>

#include "compiler/builtin.h"
#include "compiler/compile.h"
#include "compiler/preprocessor.h"

namespace {

TEST(BuiltinHeaders, EveryRuleIsWellFormed) {
  const auto names = cvc::cv_builtinHeaderNames();
  ASSERT_GE(names.size(), 8u);
  EXPECT_EQ(names.front(), "std.ch");
  for (std::string_view name : names) {
    const std::string_view* text = cvc::cv_builtinHeader(name);
    ASSERT_NE(text, nullptr) << name;
    // Read as a file of a program's own, so every rule is read at once.
    cvc::CompileOptions options;
    options.standardHeader = false;
    cvc::Diagnostics diag;
    cvc::TokenList tokens;
    std::string source(*text);
    ASSERT_TRUE(cvc::cv_preprocess(std::string(name), &source, options, tokens, diag));
    for (const std::string& m : diag.messages) ADD_FAILURE() << m;
    // Nothing but rules and defines: the header writes no statement.
    for (const cvc::Token& t : tokens)
      EXPECT_TRUE(t.kind == cvc::Tok::End || t.kind == cvc::Tok::Eol) << name << " writes " << t.text;
  }
}

TEST(BuiltinHeaders, ReadWhenReachedOrFirstTheSame) {
  const std::string program =
      "PROCEDURE Main()\n"
      "   SET EXACT ON\n   SET DATE BRITISH\n   STORE 1 TO a, b\n   ? a, b\n   RELEASE ALL LIKE x*\n"
      "   SET PATH TO /a;/b\n   COPY FILE x TO y\n   QUIT\nRETURN\n";
  // with the header built in (rules read when reached)
  cvc::CompileOptions options;
  cvc::Diagnostics lazyDiag;
  cvc::TokenList lazy;
  ASSERT_TRUE(cvc::cv_preprocess("p.prg", &program, options, lazy, lazyDiag));
  // with the header's text at the top of the program (rules read first)
  options.standardHeader = false;
  std::string whole = std::string(*cvc::cv_builtinHeader("std.ch")) + "\n" + program;
  cvc::Diagnostics eagerDiag;
  cvc::TokenList eager;
  ASSERT_TRUE(cvc::cv_preprocess("p.prg", &whole, options, eager, eagerDiag));
  EXPECT_EQ(lazyDiag.errors, 0);
  EXPECT_EQ(eagerDiag.errors, 0);
  auto text = [](const cvc::TokenList& t, int file) {
    std::string s = cvc::cv_ppText(t, file);
    return s.substr(s.find("PROCEDURE"));
  };
  EXPECT_EQ(text(lazy, lazyDiag.fileIndex("p.prg")), text(eager, eagerDiag.fileIndex("p.prg")));
}

}  // namespace
