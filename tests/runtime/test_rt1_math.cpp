// Kinds, widths and decimals of the numeric functions' results (which a program sees
// only through formatting), the math errors, and the memo-line walker on a table of texts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "runtime/numround.h"
#include "runtime/syslib.h"
#include "tests/support/machine.h"
#include "vm/item.h"

namespace {

using cvtest::Item;

// Registers the system functions and then sets up the machine, so that the tests can call them by
// name through cvtest::call and look at the raw result items.
class MathTest : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    cv_runtimeSysRegister();
    cvtest::MachineTest::SetUp();
  }
};

// The type word is masked so that other bits in it cannot disturb the comparison of kinds.
uint16_t kind(const Item& i) { return i.type() & ITEM_MASK_KIND; }
// The width sits in a different member for each kind. Anything that is not a double is read as an
// integer, so do not pass other kinds.
int widthOf(const Item& i) {
  const CvItem* p = i.get();
  return CV_IS_DOUBLE(p) ? p->item.asDouble.length : p->item.asInteger.length;
}
// Anything but a double counts as having no decimals, so a 0 here says nothing about the kind.
int decimalsOf(const Item& i) { return CV_IS_DOUBLE(i.get()) ? i.get()->item.asDouble.decimal : 0; }

// Sets the width explicitly, so that a test can tell a kept width from the default one.
Item integer(int v, int width) {
  Item out;
  cv_itemPutNILen(out.get(), v, width);
  return out;
}

TEST(NumRound, HalfAwayFromZeroAndNeverNaN) {
  // Negative decimals round to the left of the point: -1250 with -2 is -12.5 hundreds, which goes
  // away from zero to -13 and gives -1300. The rows with 400 and -400 need a power of ten no
  // double can hold; the value then comes back unchanged or as 0.
  struct Case {
    double value;
    int decimals;
    double result;
  } cases[] = {
      {2.5, 0, 3},          {-2.5, 0, -3},       {1234, -2, 1200},     {-1250, -2, -1300},
      {0.125, 2, 0.13},     {-0.125, 2, -0.13},  {0, 5, 0},            {1.5e300, 2, 1.5e300},
      {123.456, 400, 123.456}, {123.456, -400, 0}, {1e-300, 310, 1e-300}, {5e307, -307, 5e307},
      {2.675, 1, 2.7},      {9.5, 0, 10},
  };
  for (const Case& c : cases) {
    const double r = cv_numRound(c.value, c.decimals);
    EXPECT_FALSE(std::isnan(r)) << c.value << " " << c.decimals;
    EXPECT_DOUBLE_EQ(r, c.result) << c.value << " " << c.decimals;
  }
  EXPECT_FALSE(std::isnan(cv_numRound(1e308, -308)));
  // An infinite value has no digits to round and stays infinite.
  EXPECT_TRUE(std::isinf(cv_numRound(HUGE_VAL, 2)));
}

TEST_F(MathTest, AbsKeepsKindsAndTheLongMinimumBecomesADouble) {
  Item r = cvtest::call("ABS", {integer(-5, 3)});
  EXPECT_EQ(kind(r), ITEM_INTEGER);
  EXPECT_EQ(r.nl(), 5);
  EXPECT_EQ(widthOf(r), 10);  // negated: the default width
  r = cvtest::call("ABS", {integer(7, 3)});
  EXPECT_EQ(widthOf(r), 3);   // non-negative: its own width
  // The positive counterpart, 2147483648, is one above the largest 32-bit signed value,
  // 2147483647, so the result has to change its kind. The next number up, -2147483647, still fits
  // and stays a long.
  r = cvtest::call("ABS", {Item::number(-2147483648L)});
  EXPECT_EQ(kind(r), ITEM_DOUBLE);
  EXPECT_DOUBLE_EQ(r.nd(), 2147483648.0);
  r = cvtest::call("ABS", {Item::number(-2147483647L)});
  EXPECT_EQ(kind(r), ITEM_LONG);
  EXPECT_EQ(r.nl(), 2147483647L);
  r = cvtest::call("ABS", {Item::real(-1.25, 3)});
  EXPECT_EQ(kind(r), ITEM_DOUBLE);
  EXPECT_EQ(decimalsOf(r), 3);
  EXPECT_DOUBLE_EQ(r.nd(), 1.25);
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(MathTest, IntRoundMaxMinKinds) {
  // INT cuts towards zero: -3.7 gives -3, where rounding down would give -4.
  Item r = cvtest::call("INT", {Item::real(-3.7, 1)});
  EXPECT_EQ(r.nl(), -3);
  EXPECT_EQ(decimalsOf(r), 0);
  r = cvtest::call("ROUND", {Item::real(2.5, 1), Item::number(0)});
  EXPECT_EQ(r.nl(), 3);
  EXPECT_EQ(decimalsOf(r), 0);
  // 0.125 is exact in binary, so this is a true half; it goes up to 0.13 and the result carries
  // the two decimals asked for.
  r = cvtest::call("ROUND", {Item::real(0.125, 3), Item::number(2)});
  EXPECT_DOUBLE_EQ(r.nd(), 0.13);
  EXPECT_EQ(decimalsOf(r), 2);
  r = cvtest::call("ROUND", {Item::number(1234), Item::number(-2)});
  EXPECT_EQ(r.nl(), 1200);
  EXPECT_EQ(decimalsOf(r), 0);
  // With mixed kinds the winner brings its own decimals, here the 2 of 1.5.
  r = cvtest::call("MAX", {Item::number(1), Item::real(1.5, 2)});
  EXPECT_EQ(kind(r), ITEM_DOUBLE);
  EXPECT_EQ(decimalsOf(r), 2);
  // The values are equal, so the decimals tell which argument was taken: 0 belongs to the first, 1
  // would be the second.
  r = cvtest::call("MAX", {integer(2, 10), Item::real(2.0, 1)});
  EXPECT_EQ(kind(r), ITEM_DOUBLE);  // a tie chooses the first, as a floating value
  EXPECT_EQ(decimalsOf(r), 0);
  EXPECT_DOUBLE_EQ(r.nd(), 2.0);
  // The integer wins, but an integer compared with a long gives a long; only two integers give an
  // integer, as the next call shows.
  r = cvtest::call("MIN", {integer(4, 10), Item::number(9)});
  EXPECT_EQ(kind(r), ITEM_LONG);
  EXPECT_EQ(r.nl(), 4);
  r = cvtest::call("MIN", {integer(4, 10), integer(-9, 10)});
  EXPECT_EQ(kind(r), ITEM_INTEGER);
  EXPECT_EQ(r.nl(), -9);
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(MathTest, ArgumentAndMathErrorsAreSubstitutable) {
  // Answers every error with -99, a value none of these functions would give for the arguments
  // below. Finding it in the result proves that the substitute was used.
  errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::number(-99)); };
  struct Case {
    const char* function;
    std::vector<Item> args;
    uint16_t genCode, subCode;
  };
  // A number outside the domain, as in LOG(0) or SQRT(-4), raises the same codes as an argument of
  // the wrong type. EXP(1000) is a valid argument whose result is too large for a double, hence
  // its other general code.
  const Case cases[] = {
      {"ABS", {Item::text("x")}, 1, 1089},     {"INT", {Item::nil()}, 1, 1090},
      {"ROUND", {Item::number(1), Item::text("2")}, 1, 1094},
      {"MAX", {Item::number(1), Item::text("2")}, 1, 1093},
      {"MIN", {Item::text("a"), Item::text("b")}, 1, 1092},
      {"LOG", {Item::number(0)}, 1, 1095},     {"LOG", {Item::number(-1)}, 1, 1095},
      {"LOG", {Item::text("1")}, 1, 1095},     {"SQRT", {Item::number(-4)}, 1, 1097},
      {"EXP", {Item::number(1000)}, 4, 1096},  {"EXP", {Item::logical(true)}, 1, 1096},
  };
  for (const Case& c : cases) {
    // Without this the count of one below would include the errors of earlier rows.
    errors().clear();
    Item r;
    // cvtest::call is given its arguments as a written-out list, so the stored ones are spread by
    // count. A row with three arguments would need another branch.
    if (c.args.size() == 1)
      r = cvtest::call(c.function, {c.args[0]});
    else
      r = cvtest::call(c.function, {c.args[0], c.args[1]});
    ASSERT_EQ(errors().count(), 1u) << c.function;
    const auto& e = errors().last();
    EXPECT_TRUE(e.substitutable) << c.function;
    EXPECT_EQ(e.subsystem.empty() ? "BASE" : e.subsystem, "BASE");
    EXPECT_EQ(e.genCode, c.genCode) << c.function;
    EXPECT_EQ(e.subCode, c.subCode) << c.function;
    EXPECT_EQ(e.operation, c.function);
    EXPECT_EQ(e.args.size(), c.args.size()) << c.function;
    EXPECT_EQ(r.nl(), -99) << c.function;
  }
  // Once raised, the math error is no longer pending.
  EXPECT_EQ(cv_mathErrorPending(), 0);
  // The handler is still installed, so only the empty error list at the end shows that these
  // results were computed and not substituted.
  errors().clear();
  EXPECT_NEAR(cvtest::call("EXP", {Item::number(1)}).nd(), 2.718281828, 1e-9);
  EXPECT_DOUBLE_EQ(cvtest::call("SQRT", {Item::number(16)}).nd(), 4.0);
  EXPECT_NEAR(cvtest::call("LOG", {Item::number(10)}).nd(), 2.302585093, 1e-9);
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(MathTest, MemoLinesOnATableOfTexts) {
  const std::string crlf = "\r\n";
  // Tabs run to the next multiple of the tab size: "a", a tab and "b" with size 4 puts three
  // blanks after the a. Without wrapping a line is cut at the width, so "aaaa bbbb " keeps its
  // tenth character, the blank; with wrapping the break falls on the blank and drops it.
  struct Case {
    std::string text;
    long width, tab;
    bool wrap;
    std::vector<std::string> lines;  // the MEMOLINE of each line, unpadded
  };
  const Case cases[] = {
      {"", 10, 4, true, {}},
      {"abc", 10, 4, true, {"abc"}},
      {"aaaa bbbb cccc", 10, 4, true, {"aaaa bbbb", "cccc"}},
      {std::string(25, 'x'), 10, 4, true, {std::string(10, 'x'), std::string(10, 'x'), std::string(5, 'x')}},
      {"ab" + crlf + "cd", 10, 4, true, {"ab", "cd"}},
      {"ab\ncd\n", 10, 4, true, {"ab", "cd"}},       // line feeds alone lose no characters
      {"a\r\r\nb", 10, 4, true, {"a\r", "b"}},       // one carriage return is dropped
      {"\n\nx", 10, 4, true, {"", "", "x"}},
      {"aaaa bbbb cccc", 10, 4, false, {"aaaa bbbb ", "cccc"}},
      {"a\tb", 10, 4, true, {"a   b"}},
      {"\tb", 10, 4, true, {"    b"}},
      {"ab\tc\td", 10, 0, true, {"ab  c   d"}},     // a tab size below 1 is 4
      {"ab\tc", 10, 20, true, {"ab       c"}},     // a tab size above the width is width - 1
      {"x\tyyyyyyyyy", 10, 4, true, {"x", "yyyyyyyyy"}},
      {"abc", 3, 4, true, {"abc"}},                // widths outside 4..254 are 79
  };
  for (const Case& c : cases) {
    Item text = Item::text(c.text);
    Item count = cvtest::call("MLCOUNT", {text, Item::number(c.width), Item::number(c.tab), Item::logical(c.wrap)});
    EXPECT_EQ(count.nl(), static_cast<long>(c.lines.size())) << c.text;
    const long width = c.width < 4 || c.width > 254 ? 79 : c.width;
    // Runs one step past the last line on purpose, to ask for a line that does not exist.
    for (size_t i = 0; i <= c.lines.size(); ++i) {
      Item line = cvtest::call("MEMOLINE", {text, Item::number(c.width), Item::number(static_cast<long>(i + 1)),
                                            Item::number(c.tab), Item::logical(c.wrap)});
      if (i < c.lines.size()) {
        std::string want = c.lines[i];
        // A lone carriage return inside a line takes no column and is not copied.
        std::erase(want, '\r');
        // MEMOLINE fills each line to the full width: "abc" at width 10 is followed by seven
        // blanks.
        want.resize(static_cast<size_t>(width), ' ');
        EXPECT_EQ(line.c(), want) << c.text << " line " << i + 1;
      } else if (!c.text.empty()) {
        // The empty text is left out here because its first line is blank but present; it is
        // tested after the loop.
        EXPECT_EQ(line.c(), "") << c.text << " line " << i + 1;
      }
    }
  }
  // The empty text has one blank line to show, and no second one.
  EXPECT_EQ(cvtest::call("MEMOLINE", {Item::text(""), Item::number(10)}).c(), std::string(10, ' '));
  EXPECT_EQ(cvtest::call("MEMOLINE", {Item::text(""), Item::number(10), Item::number(2)}).c(), "");
  // A value that is not a text counts as having no lines.
  EXPECT_EQ(cvtest::call("MLCOUNT", {Item::number(5)}).nl(), 0);
  EXPECT_EQ(cvtest::call("MEMOLINE", {Item::text("abc"), Item::number(300)}).len(), 79u);
}

}  // namespace
