// Number display texts and picture formatting at their limits: doubles that can never
// fit, non-finite values, fixed decimals, very wide fields, and byte strings with NULs;
// CTOD's scanner on fields that overflow; ASORT's sort when a comparison block collects
// garbage or resizes the array.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/textlib.h"
#include "tests/support/machine.h"
#include "vm/date.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/set.h"

namespace {

using cvtest::Item;

class TextLibTest : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    cv_runtimeTextRegister();
    cvtest::MachineTest::SetUp();
  }
};

std::string numText(double value, bool isInteger, int width, int decimals, CvStrArgs args = {}) {
  uint32_t length = 0;
  char* text = cv_numStrValue(value, isInteger, width, decimals, args, &length);
  std::string out(text, length);
  EXPECT_EQ(text[length], '\0');
  cv_xfree(text);
  return out;
}

CvStrArgs lengthDecimals(int64_t length, int64_t decimals) {
  CvStrArgs args;
  args.hasLength = true;
  args.length = length;
  args.hasDecimals = true;
  args.decimals = decimals;
  return args;
}

TEST_F(TextLibTest, DisplayTextOfDoublesAtTheirLimits) {
  EXPECT_EQ(numText(1.5, false, 99, 2), std::string(90 + 3, '*'));  // width 99: never fits
  EXPECT_EQ(numText(std::numeric_limits<double>::quiet_NaN(), false, 10, 2), std::string(13, '*'));
  EXPECT_EQ(numText(HUGE_VAL, false, 10, 0), std::string(10, '*'));
  EXPECT_EQ(numText(-HUGE_VAL, false, 10, 0, lengthDecimals(5, 1)), "*****");
  // The largest double needs more than the default field.
  EXPECT_EQ(numText(1.7e308, false, 20, 0), std::string(20, '*'));
  std::string wide = numText(1.7e308, false, 20, 0, lengthDecimals(400, 2));
  EXPECT_EQ(wide.size(), 400u);
  EXPECT_EQ(wide.substr(wide.size() - 3), ".00");
  // Own decimals above 9 are capped; no "-0" from rounding.
  EXPECT_EQ(numText(1.0 / 3.0, false, 10, 15), "         0.333333333");
  EXPECT_EQ(numText(-0.004, false, 10, 3, lengthDecimals(6, 2)), "  0.00");
  // A field wider than any display is cut, and stays consistent.
  std::string huge = numText(7, true, 10, 0, lengthDecimals(int64_t(1) << 40, 0));
  EXPECT_EQ(huge.size(), size_t(1) << 20);
  EXPECT_EQ(huge.back(), '7');
  EXPECT_EQ(numText(7, true, 10, 0, lengthDecimals(INT64_MIN, INT64_MAX)).find_first_not_of('*'),
            std::string::npos);
}

TEST_F(TextLibTest, FixedDecimalsAndTheDisplayHook) {
  const int32_t fixed = cv_set.value[SETV_FIXEDDECIMALS].logical;
  const int32_t places = cv_set.value[SETV_DECIMALPLACES].number;
  cv_set.value[SETV_FIXEDDECIMALS].logical = 1;
  cv_set.value[SETV_DECIMALPLACES].number = 4;
  EXPECT_EQ(numText(2, true, 10, 0), "         2.0000");  // the width plus the decimals
  EXPECT_EQ(numText(2.123456, false, 10, 6), "         2.1235");
  cv_set.value[SETV_FIXEDDECIMALS].logical = fixed;
  cv_set.value[SETV_DECIMALPLACES].number = places;

  CvItem n;
  n.type = ITEM_NIL;
  cv_itemPutNDLen(&n, 12.345, 10, 2);
  uint32_t length;
  bool freeIt;
  char* text = cv_itemString(&n, &length, &freeIt);
  EXPECT_EQ(std::string(text, length), "        12.35");  // the STR text of the item
  if (freeIt) cv_xfree(text);
}

std::string transform(const Item& value, const std::string& picture) {
  char* out = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(cv_transform(value.get(), picture.data(), static_cast<uint32_t>(picture.size()), &out, &length));
  std::string result(out, length);
  cv_xfree(out);
  return result;
}

TEST_F(TextLibTest, TransformKeepsEmbeddedNulsAndNeverReadsPastItsText) {
  const std::string nul("a\0b", 3);
  EXPECT_EQ(transform(Item::text(nul), "@!"), std::string("A\0B", 3));
  EXPECT_EQ(transform(Item::text(nul), "XXXXXXXX"), nul);
  EXPECT_EQ(transform(Item::text(nul), "@R XXXXX"), nul + "  ");
  // Templates with far more places than the printed number has.
  EXPECT_EQ(transform(Item::number(5), "9.9.9.9.9"), "5.0000   ");
  EXPECT_EQ(transform(Item::number(5), std::string(300, '9') + ".") .size(), 301u);
  EXPECT_EQ(transform(Item::number(5), "@S99999999999999999999"), "         5");
  // A picture with a NUL inside its function part.
  EXPECT_EQ(transform(Item::text("ab"), std::string("@!\0 X", 5)), "A");
}

TEST_F(TextLibTest, CtodFieldsThatOverflowGiveTheEmptyDate) {
  const char* pic = "mm/dd/yy";
  EXPECT_EQ(cv_dateFromText("12/24/01", 8, pic, 1900), cv_dateFromParts(1901, 12, 24));
  std::string longDay = "12/" + std::string(40, '9') + "/01";
  EXPECT_EQ(cv_dateFromText(longDay.data(), static_cast<uint32_t>(longDay.size()), pic, 1900), 0);
  // 4294967308 wraps to 12 in 32 bits; it must not be taken as December.
  std::string wrap = "4294967308/24/01";
  EXPECT_EQ(cv_dateFromText(wrap.data(), static_cast<uint32_t>(wrap.size()), pic, 1900), 0);
  std::string nul("12/24\0/01", 9);
  EXPECT_NE(cv_dateFromText(nul.data(), 9, pic, 1950), 0);  // a NUL is a separator
}

}  // namespace
