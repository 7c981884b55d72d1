// Item creation rules: widths and decimals of numbers, string ownership, type letters.

#include <gtest/gtest.h>

#include <cstring>

#include "vm/array.h"
#include "vm/item.h"
#include "vm/memory.h"
#include "vm/set.h"

namespace {

// Checks how items are built, converted, shared and named by type. The number test runs a table:
// each row holds an item already built by one setter, next to the type, width and decimals
// expected when it is read back. The string test follows a single text through copy, write, resize
// and clear, so its steps depend on their order and on a block count taken near the start. The
// last test expects the process to end.
struct Width {
  const char* what;
  CvItem item;
  uint16_t type;
  int width;
  int decimals;
};

TEST(Items, NumberWidthsAndDecimals) {
  cv_setDefaults();  // decimals 2
  CvItem nil{};
  auto putNI = [](int v) { CvItem i{}; cv_itemPutNI(&i, v); return i; };
  auto putNL = [](long v) { CvItem i{}; cv_itemPutNL(&i, v); return i; };
  auto putND = [](double v) { CvItem i{}; cv_itemPutND(&i, v); return i; };
  auto constNL = [](int32_t v) { CvItem i{}; cv_itemPutNLConst(&i, v); return i; };
  auto constND = [](double v, uint8_t w, uint8_t d) { CvItem i{}; cv_itemPutNDConst(&i, v, w, d); return i; };
  auto nLen = [](double v, int w, int d) { CvItem i{}; cv_itemPutNLen(&i, v, w, d); return i; };
  auto ndLen = [](double v, int w, int d) { CvItem i{}; cv_itemPutNDLen(&i, v, w, d); return i; };
  auto niLen = [](int v, int w) { CvItem i{}; cv_itemPutNILen(&i, v, w); return i; };
  (void)nil;
  // The limits are not symmetric: -1e9 already takes width 20, while -999999999 still takes 10. A
  // pcode double honours its given width for 1234567890 (14 stays 14) but not for 12.5 (33 becomes
  // 10). Where decimals are 255 or negative, the default of 2 applies.
  const Width cases[] = {
      {"integer", putNI(5), ITEM_INTEGER, 10, 0},
      {"long", putNL(70000), ITEM_LONG, 10, 0},
      {"double small", putND(1.5), ITEM_DOUBLE, 10, 2},
      {"double 1e10", putND(10000000000.0), ITEM_DOUBLE, 20, 2},
      {"double -1e9", putND(-1000000000.0), ITEM_DOUBLE, 20, 2},
      {"double just above -1e9", putND(-999999999.0), ITEM_DOUBLE, 10, 2},
      {"pcode long 1e9", constNL(1000000000), ITEM_LONG, 11, 0},
      {"pcode long -1e9", constNL(-1000000000), ITEM_LONG, 20, 0},
      {"pcode long small", constNL(12345), ITEM_LONG, 10, 0},
      {"pcode double 255 width, 0 dec", constND(1234567890.0, 255, 0), ITEM_DOUBLE, 11, 0},
      {"pcode double 255 width, 2 dec", constND(1234567890.0, 255, 2), ITEM_DOUBLE, 10, 2},
      {"pcode double given width", constND(1234567890.0, 14, 1), ITEM_DOUBLE, 14, 1},
      {"pcode double small ignores width", constND(12.5, 33, 1), ITEM_DOUBLE, 10, 1},
      {"pcode double 255 decimals", constND(12.5, 255, 255), ITEM_DOUBLE, 10, 2},
      {"NLen long", nLen(40000, 7, 0), ITEM_LONG, 7, 0},
      {"NLen integer", nLen(-3.7, 4, 0), ITEM_INTEGER, 4, 0},
      {"NLen big", nLen(5000000000.0, 0, 0), ITEM_DOUBLE, 10, 0},
      {"NLen decimals", nLen(12.5, 0, 1), ITEM_DOUBLE, 10, 1},
      {"NLen negative decimals", nLen(12.5, 6, -1), ITEM_DOUBLE, 6, 2},
      {"NDLen width out of range", ndLen(1e12, 100, 3), ITEM_DOUBLE, 20, 3},
      {"NILen width out of range", niLen(3, 0), ITEM_INTEGER, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.item.type, c.type);
    // Starting at -1 makes a getter that writes nothing fail the comparison.
    int w = -1, d = -1;
    cv_itemGetNLen(&c.item, &w, &d);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(d, c.decimals);
  }
  // With no decimals the value is cut toward zero, so -3.7 gives -3, not -4.
  CvItem truncated = nLen(-3.7, 4, 0);
  EXPECT_EQ(cv_itemGetNI(&truncated), -3);
  cv_setFreeTexts();
}

TEST(Items, GettersConvertAndSaturate) {
  CvItem d{};
  cv_itemPutNDLen(&d, 3.9, 10, 1);
  EXPECT_EQ(cv_itemGetNI(&d), 3);
  cv_itemPutNDLen(&d, -3.9, 10, 1);
  EXPECT_EQ(cv_itemGetNL(&d), -3);
  // 1e30 fits no int, and a plain cast would be undefined, so the getter has to clamp.
  cv_itemPutNDLen(&d, 1e30, 10, 1);
  EXPECT_EQ(cv_itemGetNI(&d), INT32_MAX);
  EXPECT_TRUE(cv_itemGetL(&d));
  CvItem date{};
  cv_itemPutDL(&date, 2451545);
  EXPECT_EQ(cv_itemGetNL(&date), 2451545);
  // A date yields its day number through the long getter only; the int getter gives 0.
  EXPECT_EQ(cv_itemGetNI(&date), 0);
  EXPECT_EQ(cv_dblToInt32(0.0 / 0.0), 0);
}

TEST(Items, StringCopySharesItsTextUntilWritten) {
  CvItem a{}, b{}, c{};
  cv_itemPutC(&a, "hello");
  // Counted after the first text exists, so later differences come from copies and writes alone.
  const long blocks = cv_xstats().blocks;
  cv_itemCopy(&b, &a);
  cv_itemCopy(&c, &b);
  EXPECT_EQ(a.item.asString.value, b.item.asString.value);
  EXPECT_EQ(cv_xstats().blocks, blocks) << "a copy takes no block";
  // A write goes through the accessor, which copies a shared text first.
  char* text = cv_itemUnshareC(&b);
  // Stops the test here if the text is still shared, because the write below would then change a
  // and c too.
  ASSERT_NE(text, a.item.asString.value);
  text[0] = 'J';
  EXPECT_STREQ(cv_itemGetCPtr(&a), "hello");
  EXPECT_STREQ(cv_itemGetCPtr(&c), "hello");
  EXPECT_STREQ(cv_itemGetCPtr(&b), "Jello");
  EXPECT_EQ(cv_xstats().blocks, blocks + 1);
  // The last holder writes in place; a resize keeps the text.
  cv_itemClear(&c);
  EXPECT_EQ(cv_itemUnshareC(&a), a.item.asString.value);
  // Growing from 5 to 7 leaves indexes 5 and 6 to fill; the string comparison also relies on a
  // zero byte at index 7.
  cv_itemResizeC(&a, 7);
  a.item.asString.value[5] = '!';
  a.item.asString.value[6] = '?';
  EXPECT_STREQ(cv_itemGetCPtr(&a), "hello!?");
  cv_itemClear(&b);
  cv_itemPutCL(&a, "a\0b", 3);
  // The length is the stored one: strlen would stop at the embedded zero and give 1.
  EXPECT_EQ(cv_itemGetCLen(&a), 3u);
  EXPECT_EQ(a.item.asString.value[3], '\0');
  cv_itemClear(&a);
  // b was cleared above, so this also clears an item that is already empty.
  cv_itemClear(&b);
  EXPECT_EQ(a.type, ITEM_NIL);
}

TEST(Items, TypeLetters) {
  CvItem s{}, memo{}, array{}, nil{};
  cv_itemPutC(&s, "x");
  cv_itemCopy(&memo, &s);
  // Only the copy becomes a memo; s shares the text and still reports C.
  cv_itemSetMemo(&memo);
  EXPECT_STREQ(cv_itemTypeLetter(&s), "C");
  EXPECT_STREQ(cv_itemTypeLetter(&memo), "M");
  EXPECT_TRUE(CV_IS_STRING(&memo));
  cv_arrayNew(&array, 1);
  EXPECT_STREQ(cv_itemTypeLetter(&array), "A");
  // A nonzero class handle in the body turns the letter into O while the item stays an array.
  array.item.asArray.value->classHandle = 3;
  EXPECT_STREQ(cv_itemTypeLetter(&array), "O");
  array.item.asArray.value->classHandle = 0;
  EXPECT_STREQ(cv_itemTypeLetter(&nil), "U");
  EXPECT_STREQ(cv_itemTypeLetter(nullptr), "U");
  cv_itemClear(&s);
  cv_itemClear(&memo);
  cv_itemClear(&array);
}

// The body runs in a child process, so its exit leaves the other tests running. Even an empty item
// must be refused.
TEST(Items, CopyOntoItselfIsFatal) {
  EXPECT_EXIT(
      {
        CvItem a{};
        cv_itemCopy(&a, &a);
      },
      testing::ExitedWithCode(1), "Unrecoverable error 9020: An item was going to be copied to itself from cv_itemCopy\\(\\)");
}

}  // namespace
