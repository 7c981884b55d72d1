// The native function interface seen from a native function called by pcode: the
// parameter readers with their neutral results, the return setters and the stores into
// arguments passed by reference or arrays passed by value.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/assembler.h"
#include "tests/support/machine.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/stack.h"
#include "vm/vm.h"

using cvasm::Assembler;
using cvasm::Module;
using cvtest::Item;

namespace {

int s_ran = 0;

// PROBE(@text, number, 3.9, -3.9, 0.0, 2, array, date): checks the readers.
void probe() {
  ++s_ran;
  EXPECT_EQ(cv_parinfo(0), cv_pcount());
  EXPECT_EQ(cv_pcount(), 8);
  EXPECT_EQ(cv_parinfo(1), ITEM_BYREF | ITEM_STRING);
  EXPECT_EQ(cv_parinfo(2), ITEM_INTEGER);
  EXPECT_EQ(cv_parinfo(9), 0);
  EXPECT_STREQ(cv_parc(1), "abc");
  EXPECT_EQ(cv_parclen(1), 3u);
  EXPECT_EQ(cv_parcsiz(1), 4u);  // by reference: length + 1
  ASSERT_NE(cv_parc(2), nullptr);
  EXPECT_STREQ(cv_parc(2), "");
  EXPECT_EQ(cv_parcsiz(7, 1), 0u);  // an array passed by value
  EXPECT_EQ(cv_parni(3), 3);
  EXPECT_EQ(cv_parni(4), -3);
  EXPECT_EQ(cv_parnl(4), -3);
  EXPECT_DOUBLE_EQ(cv_parnd(3), 3.9);
  EXPECT_FALSE(cv_parl(5));
  EXPECT_TRUE(cv_parl(6));
  EXPECT_FALSE(cv_parl(1));
  EXPECT_EQ(cv_parinfa(7, 0), 3u);
  EXPECT_EQ(cv_parinfa(7, 2), ITEM_STRING);
  EXPECT_EQ(cv_parinfa(7, 4), 0u);
  EXPECT_EQ(cv_parinfa(2, 0), 0u);
  EXPECT_EQ(cv_parni(7, 1), 10);
  EXPECT_STREQ(cv_parc(7, 2), "el");
  EXPECT_STREQ(cv_parc(7, 0), "");
  EXPECT_EQ(cv_parnl(8), 2451545);
  EXPECT_STREQ(cv_pards(8), "20000101");
  const char* first = cv_pards(8);
  const char* second = cv_pards(7, 3);  // element 3 is a date too
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "20000102");
  EXPECT_STREQ(cv_pards(2), "        ");
  char buffer[9];
  EXPECT_STREQ(cv_pardsbuff(buffer, 8), "20000101");

  EXPECT_NE(cv_param(1, ITEM_STRING), nullptr);
  EXPECT_EQ(cv_param(1, ITEM_NUMERIC), nullptr);
  EXPECT_EQ(cv_param(9, ITEM_ANY), nullptr);
  EXPECT_EQ(cv_param(0, ITEM_ANY), nullptr);
  const CvItem* missing = cv_paramError(9);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->type, ITEM_NIL);
  CvItem* copy = cv_itemParam(1);
  EXPECT_EQ(copy->type, ITEM_STRING);  // the value, not the reference
  cv_itemRelease(copy);

  // Stores: by reference changes the caller's variable, by value does not, an array
  // passed by value has its element changed.
  cv_storc("new", 1);
  cv_storni(5, 2);
  cv_storni(5, 7, 2);
  cv_storni(5, 7, 9);  // out of range: nothing
  cv_storni(5, 12);    // no such parameter: nothing
  EXPECT_STREQ(cv_parc(1), "new");
  EXPECT_EQ(cv_parni(2), 4);
  cv_retl(7);
}

// NILPROBE(NIL): NIL is accepted by the mask 0xFFFF only.
void nilProbe() {
  ++s_ran;
  EXPECT_EQ(cv_pcount(), 1);
  EXPECT_NE(cv_param(1, ITEM_ANY), nullptr);
  EXPECT_EQ(cv_param(1, ITEM_STRING | ITEM_NUMERIC | ITEM_ARRAY), nullptr);
  EXPECT_EQ(cv_parinfo(1), ITEM_NIL);
  cv_reta(2);
  cv_storc("a", -1, 1);  // the return item is an array: its element
  cv_storni(9, -1, 2);
}

class ExtendTest : public cvtest::MachineTest {
 protected:
  Module m;  // outlives the machine run: shutdown still reads its symbol records
};

TEST_F(ExtendTest, ParameterReadersAndStores) {
  m.native("PROBE", CV_FS_PUBLIC, probe);
  // CALLER(date1, date2) with locals 3 text, 4 number, 5 array {10, "el", date2}.
  Assembler caller;
  caller.op(OP_FRAME, {3, 2})
      .op(OP_PUSHSTRSHORT, {"abc"})
      .op(OP_POPLOCALNEAR, {3})
      .op(OP_PUSHBYTE, {4})
      .op(OP_POPLOCALNEAR, {4})
      .op(OP_PUSHBYTE, {10})
      .op(OP_PUSHSTRSHORT, {"el"})
      .op(OP_PUSHLOCALNEAR, {2})
      .op(OP_ARRAYGEN, {3})
      .op(OP_POPLOCALNEAR, {5})
      .op(OP_PUSHSYM, {m.sym("PROBE")})
      .op(OP_PUSHNIL)
      .op(OP_PUSHLOCALREF, {3})
      .op(OP_PUSHLOCALNEAR, {4})
      .op(OP_PUSHDOUBLE, {3.9, 255, 1})
      .op(OP_PUSHDOUBLE, {-3.9, 255, 1})
      .op(OP_PUSHDOUBLE, {0.0, 255, 1})
      .op(OP_PUSHBYTE, {2})
      .op(OP_PUSHLOCALNEAR, {5})
      .op(OP_PUSHLOCALNEAR, {1})
      .op(OP_FUNCTIONSHORT, {8})
      .op(OP_PUSHLOCALNEAR, {3})
      .op(OP_PUSHLOCALNEAR, {4})
      .op(OP_PUSHLOCALNEAR, {5})
      .op(OP_ARRAYGEN, {4})
      .op(OP_RETVALUE)
      .op(OP_ENDPROC);
  m.function("CALLER", CV_FS_PUBLIC, caller);
  m.native("NILPROBE", CV_FS_PUBLIC, nilProbe);
  m.install();

  s_ran = 0;
  Item day1;
  cv_itemPutDL(day1.get(), 2451545);
  Item day2;
  cv_itemPutDL(day2.get(), 2451546);
  Item r = cvtest::call("CALLER", {day1, day2});
  EXPECT_EQ(s_ran, 1);
  ASSERT_EQ(r.len(), 4u);
  EXPECT_TRUE(r.at(1).l());  // cv_retl(7)
  EXPECT_EQ(r.at(2).c(), "new");
  EXPECT_EQ(r.at(3).nl(), 4);
  EXPECT_EQ(r.at(4).at(2).nl(), 5);
  EXPECT_EQ(r.at(4).at(1).nl(), 10);

  Item n = cvtest::call("NILPROBE", {Item()});
  EXPECT_EQ(s_ran, 2);
  ASSERT_EQ(n.len(), 2u);
  EXPECT_EQ(n.at(1).c(), "a");
  EXPECT_EQ(n.at(2).nl(), 9);
}

// The return setters build the kinds and widths of the item rules.
TEST_F(ExtendTest, ReturnSetters) {
  struct Case {
    const char* name;
    CvFunc setter;
    uint16_t type;
    double value;
    int width, decimals;
  } const cases[] = {
      {"RETNI", [] { cv_retni(-7); }, ITEM_INTEGER, -7, 10, 0},
      {"RETNL", [] { cv_retnl(40000); }, ITEM_LONG, 40000, 10, 0},
      {"RETNILEN", [] { cv_retnilen(3, 4); }, ITEM_INTEGER, 3, 4, 0},
      {"RETNLLEN", [] { cv_retnllen(3, 200); }, ITEM_LONG, 3, 10, 0},
      {"RETNLEN1", [] { cv_retnlen(40000, 8, 0); }, ITEM_LONG, 40000, 8, 0},
      {"RETNLEN2", [] { cv_retnlen(12.5, 0, 1); }, ITEM_DOUBLE, 12.5, 10, 1},
      {"RETNLEN3", [] { cv_retnlen(5000000000.0, 0, 0); }, ITEM_DOUBLE, 5000000000.0, 10, 0},
      {"RETNDLEN", [] { cv_retndlen(2.25, 6, 2); }, ITEM_DOUBLE, 2.25, 6, 2},
      {"RETL", [] { cv_retl(7); }, ITEM_LOGICAL, 1, 0, 0},
      {"RETDL", [] { cv_retdl(2451545); }, ITEM_DATE, 2451545, 0, 0},
      {"RETDS", [] { cv_retds("20000101"); }, ITEM_DATE, 2451545, 0, 0},
      {"RETD", [] { cv_retd(2000, 1, 1); }, ITEM_DATE, 2451545, 0, 0},
      {"RET", [] { cv_retni(1); cv_ret(); }, ITEM_NIL, 0, 0, 0},
  };
  for (const Case& c : cases) m.native(c.name, CV_FS_PUBLIC, c.setter);
  m.native("RETC", CV_FS_PUBLIC, [] { cv_retc(nullptr); });
  m.native("RETCLEN", CV_FS_PUBLIC, [] { cv_retclen("ab\0cd", 5); });
  m.native("RETA", CV_FS_PUBLIC, [] { cv_reta(3); });
  m.install();
  for (const Case& c : cases) {
    Item r = cvtest::call(c.name);
    EXPECT_EQ(r.type(), c.type) << c.name;
    if (c.type == ITEM_LOGICAL) {
      EXPECT_TRUE(r.l()) << c.name;
    } else if (c.type == ITEM_DATE) {
      EXPECT_EQ(cv_itemGetDL(r.get()), c.value) << c.name;
    } else if (c.type != ITEM_NIL) {
      EXPECT_EQ(r.nd(), c.value) << c.name;
      int width = 0, decimals = 0;
      cv_itemGetNLen(r.get(), &width, &decimals);
      EXPECT_EQ(width, c.width) << c.name;
      EXPECT_EQ(decimals, c.decimals) << c.name;
    }
  }
  EXPECT_EQ(cvtest::call("RETC").type(), ITEM_STRING);
  EXPECT_EQ(cvtest::call("RETC").c(), "");
  EXPECT_EQ(cvtest::call("RETCLEN").c(), std::string("ab\0cd", 5));
  Item a = cvtest::call("RETA");
  EXPECT_EQ(a.type(), ITEM_ARRAY);
  EXPECT_EQ(a.len(), 3u);
}

// A native function that sets nothing returns NIL: the caller cleared the return item.
TEST_F(ExtendTest, NativeThatSetsNothingReturnsNil) {
  m.native("QUIET", CV_FS_PUBLIC, [] {});
  m.native("LOUD", CV_FS_PUBLIC, [] { cv_retni(3); });
  Assembler t;
  t.op(OP_PUSHSYM, {m.sym("LOUD")}).op(OP_PUSHNIL).op(OP_DOSHORT, {0});
  t.op(OP_PUSHSYM, {m.sym("QUIET")}).op(OP_PUSHNIL).op(OP_FUNCTIONSHORT, {0});
  t.op(OP_RETVALUE).op(OP_ENDPROC);
  m.function("T", CV_FS_PUBLIC, t);
  m.install();
  EXPECT_EQ(cvtest::call("T").type(), ITEM_NIL);
}

}  // namespace
