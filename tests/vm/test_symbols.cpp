// Module registration and the dynamic symbol table.

#include <gtest/gtest.h>

#include <cstring>

#include "vm/symbol.h"

namespace {

void fnA() {}
void fnB() {}

// Gives a name's position in table order, or -1 if absent. The bytes must match exactly, so
// callers pass the name as it is stored.
int indexOf(const char* name) {
  for (uint32_t i = 0; i < cv_dynsymCount(); ++i) {
    if (std::strcmp(cv_dynsymAt(i)->symbol->name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The table is shared and may already hold names from other tests, so positions are compared with
// each other and not with fixed indexes.
TEST(Symbols, TableIsInDescendingByteOrder) {
  // Tables of records are static because the dynamic symbols keep pointers to them, which must
  // stay valid after the test returns.
  static CvSymbol table[] = {
      {"ORDER_B", CV_FS_PUBLIC, {nullptr}, nullptr},
      {"ORDER_A", CV_FS_PUBLIC, {nullptr}, nullptr},
      {"ORDER_C", CV_FS_PUBLIC, {nullptr}, nullptr},
      {"ORDER_\xE9", CV_FS_PUBLIC, {nullptr}, nullptr},
  };
  cv_vmProcessSymbols(table, 4);
  int a = indexOf("ORDER_A"), b = indexOf("ORDER_B"), c = indexOf("ORDER_C"), e = indexOf("ORDER_\xE9");
  ASSERT_GE(a, 0);
  EXPECT_LT(e, c);  // unsigned comparison: 0xE9 sorts above 'C'
  EXPECT_LT(c, b);
  EXPECT_LT(b, a);
  // Strictly greater between neighbours also rules out a name stored twice.
  for (uint32_t i = 1; i < cv_dynsymCount(); ++i) {
    EXPECT_GT(std::strcmp(cv_dynsymAt(i - 1)->symbol->name, cv_dynsymAt(i)->symbol->name), 0);
  }
}

TEST(Symbols, NormalisationAndLookup) {
  static CvSymbol table[] = {{"NORMNAME", CV_FS_PUBLIC, {fnA}, nullptr}};
  cv_vmProcessSymbols(table, 1);
  // Lookup ignores case and stops at the first blank or tab, so all three spellings reach
  // NORMNAME.
  EXPECT_EQ(cv_dynsymFind("normname"), table[0].dynsym);
  EXPECT_EQ(cv_dynsymFind("NormName extra words"), table[0].dynsym);
  EXPECT_EQ(cv_dynsymFind("normname\tx"), table[0].dynsym);
  EXPECT_EQ(cv_dynsymFindExact("normname"), nullptr);
  char longName[100];
  // The 80 characters are cut to 63. The second request is cut the same way, so it returns the
  // entry made by the first.
  std::memset(longName, 'q', 80);
  longName[80] = '\0';
  CvDynSymbol* cut = cv_dynsymGet(longName);
  EXPECT_EQ(std::strlen(cut->symbol->name), 63u);
  EXPECT_EQ(cut->symbol->scope, CV_FS_RUNTIME);
  EXPECT_EQ(cv_dynsymGet(longName), cut);
  EXPECT_EQ(cv_dynsymByHandle(cut->handle), cut);
}

TEST(Symbols, FirstRegisteredFunctionWins) {
  static CvSymbol first[] = {{"SAMEFN", CV_FS_PUBLIC, {fnA}, nullptr}, {"LATEFN", CV_FS_PUBLIC, {nullptr}, nullptr}};
  static CvSymbol second[] = {{"SAMEFN", CV_FS_PUBLIC, {fnB}, nullptr}, {"LATEFN", CV_FS_PUBLIC, {fnB}, nullptr}};
  cv_vmProcessSymbols(first, 2);
  // Order decides here: SAMEFN keeps fnA because it already had a function, while LATEFN had none
  // and takes fnB together with the record that supplied it.
  cv_vmProcessSymbols(second, 2);
  EXPECT_EQ(first[0].dynsym, second[0].dynsym);
  EXPECT_EQ(first[0].dynsym->function, fnA);
  EXPECT_EQ(second[0].value.function, fnB);  // each module still calls its own record
  EXPECT_EQ(first[1].dynsym->function, fnB);  // a plain reference first, the function later
  EXPECT_EQ(first[1].dynsym->symbol, &second[1]);
}

TEST(Symbols, StaticAndInitFunctionsStayOutOfTheTable) {
  static CvSymbol table[] = {
      {"ONLYSTATIC", CV_FS_STATIC, {fnA}, nullptr},
      {"ONLYINIT", CV_FS_INIT, {fnA}, nullptr},
      {"(_INITSTATICS)", CV_FS_INITEXIT, {fnA}, nullptr},
      {"MSGSTATIC", CV_FS_STATIC | CV_FS_MESSAGE, {fnA}, nullptr},
  };
  cv_vmProcessSymbols(table, 4);
  EXPECT_EQ(cv_dynsymFind("ONLYSTATIC"), nullptr);
  EXPECT_EQ(cv_dynsymFind("ONLYINIT"), nullptr);
  EXPECT_EQ(cv_dynsymFind("(_INITSTATICS)"), nullptr);
  // The message flag brings the name into the table although the function is static.
  CvDynSymbol* msg = cv_dynsymFind("MSGSTATIC");
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->function, nullptr);  // a static function's pointer never enters
}

TEST(Symbols, StartSymbolIsTheFirstFirstFunction) {
  static CvSymbol initFirst[] = {{"INITFIRST", CV_FS_FIRST | CV_FS_INIT, {fnA}, nullptr}};
  static CvSymbol app[] = {{"APPMAIN_T", CV_FS_FIRST, {fnA}, nullptr}};
  static CvSymbol later[] = {{"LATERMAIN", CV_FS_FIRST, {fnB}, nullptr}};
  // The start symbol is global and may be left from earlier registrations, so it is reset first.
  cv_vmSetStartSymbol(nullptr);
  cv_vmProcessSymbols(initFirst, 1);
  // A FIRST record that is also INIT is passed over.
  EXPECT_EQ(cv_vmStartSymbol(), nullptr);
  cv_vmProcessSymbols(app, 1);
  cv_vmProcessSymbols(later, 1);
  EXPECT_EQ(cv_vmStartSymbol(), &app[0]);
}

TEST(Symbols, LinkFillsPlainNamesFromTheTable) {
  static CvSymbol caller[] = {{"LINKCALLER", CV_FS_PUBLIC, {fnA}, nullptr}, {"LINKEDFN", CV_FS_PUBLIC, {nullptr}, nullptr}};
  static CvSymbol provider[] = {{"LINKEDFN", CV_FS_PUBLIC, {fnB}, nullptr}};
  cv_vmProcessSymbols(caller, 2);
  cv_vmProcessSymbols(provider, 1);
  // Registering the provider does not touch the caller's own record, which stays null until the
  // link step fills it.
  EXPECT_EQ(caller[1].value.function, nullptr);
  cv_vmLinkSymbols();
  EXPECT_EQ(caller[1].value.function, fnB);
}

// Asking twice for one function gives the same handle, and 0 stands for no function.
TEST(Symbols, FunctionHandles) {
  uint32_t a = cv_funcHandle(fnA);
  EXPECT_NE(a, 0u);
  EXPECT_EQ(cv_funcHandle(fnA), a);
  EXPECT_EQ(cv_funcByHandle(a), fnA);
  EXPECT_EQ(cv_funcByHandle(a + 1000), nullptr);
  EXPECT_EQ(cv_funcByHandle(0), nullptr);
}

}  // namespace
