// The argument errors of the text-side library functions: which calls raise, with
// which generic code, subcode, operation and argument list, and whether the error
// block's value becomes the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/textlib.h"
#include "tests/support/machine.h"
#include "vm/item.h"

namespace {

using cvtest::Item;

class TextErrorTest : public cvtest::MachineTest {
 protected:
  // Registers the text functions before the base fixture's set-up runs, so that they are already
  // known when it does its work. Both tests below rely on this order, because they call the
  // functions by name.
  void SetUp() override {
    cv_runtimeTextRegister();
    cvtest::MachineTest::SetUp();
  }
};

// Builds a date item in place: cv_itemPutD writes through the pointer that get() returns into the
// fresh item, which is then returned.
Item date(int y, int m, int d) {
  Item out;
  cv_itemPutD(out.get(), y, m, d);
  return out;
}

// One expected error. argCount is the length of the error's own argument list, which can exceed
// the number of arguments passed: STR called with one text still reports three. substitutable
// tells whether the handler's value must come back as the function's result.
struct Case {
  const char* function;
  std::vector<Item> args;
  bool substitutable;
  uint16_t genCode, subCode;
  const char* operation;
  size_t argCount;
};

// Spells out each argument count because the list handed to cvtest::call is written in braces and
// cannot be built from a vector. Four is the limit: a longer row would lose its remaining
// arguments, so extend the switch before adding one.
Item callWith(const char* name, const std::vector<Item>& args) {
  switch (args.size()) {
    case 0: return cvtest::call(name);
    case 1: return cvtest::call(name, {args[0]});
    case 2: return cvtest::call(name, {args[0], args[1]});
    case 3: return cvtest::call(name, {args[0], args[1], args[2]});
    default: return cvtest::call(name, {args[0], args[1], args[2], args[3]});
  }
}

TEST_F(TextErrorTest, ArgumentErrorsByFunction) {
  const Item n = Item::number(1), s = Item::text("x"), d = date(2001, 12, 24), nil;
  // The operation column is the name the error reports, not always the name called: RTRIM reports
  // TRIM, and ARRAY reports "array dimension". REPLICATE appears twice because its errors differ:
  // two numbers are the wrong kinds (1/1106), while two characters repeated 3e9 times would need
  // 6e9 bytes, more than a 32-bit length holds (3/1234).
  const Case cases[] = {
      {"STR", {s}, true, 1, 1099, "STR", 3},
      {"STR", {n, s}, true, 1, 1099, "STR", 3},
      {"STRZERO", {s}, true, 1, 9999, "STRZERO", 3},
      {"VAL", {n}, true, 1, 1098, "VAL", 1},
      {"TRANSFORM", {Item::array({})}, true, 1, 1122, "TRANSFORM", 2},
      {"TRANSFORM", {n, n}, true, 1, 1122, "TRANSFORM", 2},
      {"WORD", {s}, true, 1, 1091, "WORD", 1},
      {"TRIM", {n}, true, 1, 1100, "TRIM", 1},
      {"RTRIM", {n}, true, 1, 1100, "TRIM", 1},
      {"LTRIM", {n}, true, 1, 1101, "LTRIM", 1},
      {"UPPER", {n}, true, 1, 1102, "UPPER", 1},
      {"LOWER", {n}, true, 1, 1103, "LOWER", 1},
      {"CHR", {s}, true, 1, 1104, "CHR", 1},
      {"SPACE", {s}, true, 1, 1105, "SPACE", 1},
      {"REPLICATE", {n, n}, true, 1, 1106, "REPLICATE", 2},
      {"REPLICATE", {Item::text("ab"), Item::real(3e9, 0)}, true, 3, 1234, "REPLICATE", 2},
      {"ASC", {n}, true, 1, 1107, "ASC", 1},
      {"AT", {s, n}, true, 1, 1108, "AT", 2},
      {"SUBSTR", {s, n, nil}, true, 1, 1110, "SUBSTR", 3},
      {"SUBSTR", {n, n}, true, 1, 1110, "SUBSTR", 3},
      {"LEN", {n}, true, 1, 1111, "LEN", 1},
      {"LEN", {}, true, 1, 1111, "LEN", 1},
      {"LEFT", {n, n}, true, 1, 1124, "LEFT", 2},
      {"STRTRAN", {n, s}, true, 1, 1126, "STRTRAN", 3},
      {"ALLTRIM", {n}, true, 1, 2022, "ALLTRIM", 1},
      {"YEAR", {s}, true, 1, 1112, "YEAR", 1},
      {"MONTH", {s}, true, 1, 1113, "MONTH", 1},
      {"DAY", {s}, true, 1, 1114, "DAY", 1},
      {"DOW", {s}, true, 1, 1115, "DOW", 1},
      {"CMONTH", {s}, true, 1, 1116, "CMONTH", 1},
      {"CDOW", {s}, true, 1, 1117, "CDOW", 1},
      {"DTOC", {s}, true, 1, 1118, "DTOC", 1},
      {"CTOD", {d}, true, 1, 1119, "CTOD", 1},
      {"DTOS", {n}, true, 1, 1120, "DTOS", 1},
      {"AADD", {s, n}, true, 1, 1123, "AADD", 2},
      {"AADD", {Item::array({})}, false, 2, 1187, "AADD", 2},
      {"ASIZE", {Item::array({})}, false, 1, 2023, "ASIZE", 2},
      {"AEVAL", {Item::array({}), n}, false, 1, 2017, "AEVAL", 4},
      {"ARRAY", {Item::number(2), Item::number(-1)}, false, 2, 1131, "array dimension", 1},
  };
  for (const Case& c : cases) {
    errors().clear();
    // The handler answers with a text that stands out, so a result of "sub" shows that the error's
    // value was passed through. It is set for the non-substitutable rows too, where the result
    // must still be NIL.
    errors().onSubst = [](const cvtest::RaisedError&) { return std::optional<Item>(Item::text("sub")); };
    Item r = callWith(c.function, c.args);
    // An assertion, not an expectation, because last() below needs a recorded error. A failure
    // here ends the test, and the later rows are not run.
    ASSERT_EQ(errors().count(), 1u) << c.function;
    const cvtest::RaisedError& e = errors().last();
    EXPECT_EQ(e.substitutable, c.substitutable) << c.function;
    EXPECT_EQ(e.subsystem, "BASE") << c.function;
    EXPECT_EQ(e.genCode, c.genCode) << c.function;
    EXPECT_EQ(e.subCode, c.subCode) << c.function;
    EXPECT_EQ(e.operation, c.operation) << c.function;
    EXPECT_FALSE(e.hasDescription) << c.function;
    EXPECT_EQ(e.args.size(), c.argCount) << c.function;
    if (c.substitutable) {
      EXPECT_EQ(r.c(), "sub") << c.function;
    } else {
      EXPECT_EQ(r.type(), ITEM_NIL) << c.function;
      EXPECT_EQ(e.flags, 0) << c.function;
    }
    // The argument list holds the parameters as passed, NIL for missing ones.
    for (size_t i = 0; i < e.args.size(); ++i) {
      // The list of this error holds one chosen value instead of the parameters by position, so it
      // is left to the separate check after the loop. The std::string makes this a comparison of
      // contents, not of pointers.
      if (c.operation == std::string("array dimension")) break;
      // For STR called with only "x", entry 0 must be a text, and entries 1 and 2 must be NIL.
      if (i < c.args.size()) {
        EXPECT_EQ(e.args[i].type(), c.args[i].type()) << c.function << " arg " << i + 1;
      } else {
        EXPECT_EQ(e.args[i].type(), ITEM_NIL) << c.function << " arg " << i + 1;
      }
    }
  }
  // ARRAY's argument is its first parameter, whichever one was negative.
  errors().clear();
  cvtest::call("ARRAY", {Item::number(2), Item::number(-1)});
  ASSERT_EQ(errors().count(), 1u);
  ASSERT_EQ(errors().last().args.size(), 1u);
  // The negative dimension was the second one, yet the reported value is 2, the first.
  EXPECT_EQ(errors().last().args[0].nl(), 2);
}

// Counterpart of the test above: these calls also get wrong or missing arguments, but must return
// without recording an error.
TEST_F(TextErrorTest, WrongKindsThatGiveResultsWithoutErrors) {
  const Item n = Item::number(1), s = Item::text("abc");
  struct Quiet {
    const char* function;
    std::vector<Item> args;
    const char* text;  // expected string result, or none for NIL / numbers
  } cases[] = {
      {"RIGHT", {n, n}, ""},        {"RAT", {n, s}, nullptr},   {"PADR", {Item::logical(true), n}, ""},
      {"PADL", {s, s}, ""},         {"PADC", {Item::nil(), n}, ""}, {"ISALPHA", {n}, nullptr},
      {"ISDIGIT", {n}, nullptr},    {"EMPTY", {}, nullptr},     {"ATAIL", {s}, nullptr},
      {"AINS", {s, n}, nullptr},    {"ADEL", {s, n}, nullptr},  {"ASCAN", {s, n}, nullptr},
      {"ASORT", {s}, nullptr},      {"ARRAY", {n, s}, nullptr}, {"BIN2I", {n}, nullptr},
      {"BIN2L", {n}, nullptr},      {"I2BIN", {s}, nullptr},    {"L2BIN", {s}, nullptr},
      {"STRZERO", {}, nullptr},     {"ARRAY", {}, nullptr},
  };
  for (const Quiet& c : cases) {
    errors().clear();
    Item r = callWith(c.function, c.args);
    EXPECT_EQ(errors().count(), 0u) << c.function;
    // A null text leaves the result unchecked, so such a row proves only that no error was raised.
    // An empty text is a real expectation: the function must return an empty string.
    if (c.text) {
      EXPECT_EQ(r.c(), c.text) << c.function;
    }
  }
}

}  // namespace
