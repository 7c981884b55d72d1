// Libraries from the inside: the module layer's handles and reference counts, and the
// library registry of SETRESOURCES / FREELIBRARY / FREERESOURCES, whose "loaded once per
// name" only a reference count shows. The module library test.dll serves as the library;
// this process does not export the machine's two entry points, so loading it registers
// nothing.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "gui/gui.h"
#include "platform/win32.h"
#include "tests/support/machine.h"
#include "vm/symbol.h"

namespace {

using cvtest::Item;

const std::string kLibrary = CV_TEST_DLL;  // absolute path of test.dll

// Whether the module layer still holds a reference to test.dll.
bool loaded() { return GetModuleHandleA("test.dll") != 0; }

// Drops every reference the module layer holds to test.dll, whatever a test left.
void unloadAll() {
  while (HMODULE h = GetModuleHandleA("test.dll")) {
    if (!FreeLibrary(h)) break;
  }
}

TEST(ModuleLayer, HandlesAreSharedAndCountedPerFile) {
  unloadAll();
  const std::string folder = kLibrary.substr(0, kLibrary.rfind('/'));
  HMODULE h = LoadLibraryA(kLibrary.c_str());
  ASSERT_GT(h, 32u);
  // The same file under another case (of the name and of the folders), without its
  // extension, with the other separator and a drive prefix: the same module, one more
  // reference each.
  std::string upperFolder = folder;
  for (char& c : upperFolder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string variants[] = {folder + "/TEST.DLL", folder + "/test", "C:" + folder + "\\test.dll",
                                  upperFolder + "\\Test"};
  for (const std::string& name : variants) EXPECT_EQ(LoadLibraryA(name.c_str()), h) << name;
  EXPECT_EQ(GetModuleHandleA("TEST"), h);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(loaded()) << i;
    EXPECT_TRUE(FreeLibrary(h)) << i;
  }
  EXPECT_FALSE(loaded());
  EXPECT_FALSE(FreeLibrary(h));
  EXPECT_EQ(GetProcAddress(h, "DllEntryPoint"), nullptr);
  // Loading again after the last release gives the same handle back.
  EXPECT_EQ(LoadLibraryA(kLibrary.c_str()), h);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(ModuleLayer, ANameWithoutAFolderFindsTheLoadedModuleOfThatNameFirst) {
  // A copy under a name found in none of the searched folders.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "cv_loaded_first";
  fs::create_directories(folder);
  const fs::path copy = folder / "LoadedFirst.dll";
  fs::copy_file(kLibrary, copy, fs::copy_options::overwrite_existing);
  EXPECT_EQ(LoadLibraryA("loadedfirst"), 0u);
  HMODULE h = LoadLibraryA(copy.c_str());
  ASSERT_GT(h, 32u);
  EXPECT_EQ(LoadLibraryA("LOADEDFIRST.DLL"), h);
  EXPECT_EQ(LoadLibraryA("loadedfirst"), h);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FreeLibrary(h)) << i;
  EXPECT_EQ(GetModuleHandleA("loadedfirst.dll"), 0u);
  EXPECT_EQ(LoadLibraryA("loadedfirst"), 0u);
  fs::remove_all(folder);
}

TEST(ModuleLayer, MissingLibrariesAndTheProcessImage) {
  for (const char* name : {"", "no_such_library.dll", "/no/such/folder/test.dll"}) {
    EXPECT_EQ(LoadLibraryA(name), 0u) << name;
  }
  EXPECT_EQ(LoadLibraryA(nullptr), 0u);
  HMODULE image = GetModuleHandleA(nullptr);
  EXPECT_GT(image, 32u);
  EXPECT_EQ(GetModuleHandleA(nullptr), image);
  EXPECT_FALSE(FreeLibrary(image));  // the process image is never released
  EXPECT_EQ(GetModuleHandleA(nullptr), image);
  EXPECT_FALSE(FreeLibrary(0));
}

TEST(ModuleLayer, TheLibraryEntryAnswersTrueAndItsRoutinesStayHidden) {
  HMODULE h = LoadLibraryA(kLibrary.c_str());
  ASSERT_GT(h, 32u);
  using Entry = int (*)(void*, unsigned, void*);
  auto entry = reinterpret_cast<Entry>(GetProcAddress(h, "DllEntryPoint"));
  ASSERT_NE(entry, nullptr);
  for (unsigned reason = 0; reason < 4; ++reason) EXPECT_EQ(entry(nullptr, reason, nullptr), 1) << reason;
  EXPECT_EQ(GetProcAddress(h, "_Z14cv_module_TESTv"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "no_such_function"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Atoms, CountedCaseInsensitiveNames) {
  uint16_t a = GlobalAddAtomA("Some.Library");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("SOME.library"), a);
  EXPECT_EQ(GlobalFindAtomA("some.LIBRARY"), a);
  char buffer[8];
  EXPECT_EQ(GlobalGetAtomNameA(a, buffer, sizeof buffer), 7u);  // cut to the buffer, terminated
  EXPECT_STREQ(buffer, "Some.Li");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("Some.Library"), a);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("Some.Library"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // a failed delete answers the atom
  EXPECT_EQ(GlobalGetAtomNameA(a, buffer, sizeof buffer), 0u);
  EXPECT_EQ(GlobalAddAtomA(""), 0);
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'x').c_str()), 0);
  EXPECT_EQ(GlobalFindAtomA(nullptr), 0);
}

class Registry : public cvtest::MachineTest {
 protected:
  void SetUp() override {
    unloadAll();
    cv_guiRegister();
    cvtest::MachineTest::SetUp();
  }
  void TearDown() override {
    cvtest::call("FREERESOURCES");
    cvtest::MachineTest::TearDown();
    unloadAll();
  }
  static long call(const char* name, const Item& arg) { return cvtest::call(name, {arg}).nl(); }
};

TEST_F(Registry, ALibraryIsLoadedOncePerNameAndFreedByNameOrHandle) {
  for (const char* freeing : {"FREELIBRARY", "FREELIB32"}) {
    for (bool byHandle : {false, true}) {
      SCOPED_TRACE(std::string(freeing) + (byHandle ? " by handle" : " by name"));
      const long h = call("SETRESOURCES", Item::text(kLibrary));
      ASSERT_GT(h, 32);
      EXPECT_EQ(call("SETRESOURCES", Item::text(kLibrary)), h);
      EXPECT_EQ(cvtest::call("GETRESOURCES").nl(), h);
      EXPECT_TRUE(loaded());
      EXPECT_EQ(cvtest::call(freeing, {byHandle ? Item::number(h) : Item::text(kLibrary)}).type(), ITEM_NIL);
      EXPECT_FALSE(loaded());  // one load, one release
      // Freed twice: the registry no longer holds it, nothing happens.
      cvtest::call(freeing, {byHandle ? Item::number(h) : Item::text(kLibrary)});
      EXPECT_FALSE(loaded());
    }
  }
  EXPECT_EQ(errors().count(), 0u);
}

TEST_F(Registry, NamesThatDifferOnlyInCaseShareTheirSlot) {
  std::string upper = kLibrary.substr(0, kLibrary.rfind('/')) + "/TEST.DLL";
  const long h = call("SETRESOURCES", Item::text(kLibrary));
  EXPECT_EQ(call("SETRESOURCES", Item::text(upper)), h);
  cvtest::call("FREELIBRARY", {Item::text(upper)});
  EXPECT_FALSE(loaded());
}

TEST_F(Registry, ALibraryFromLoadLibraryIsNotTheRegistrysToFree) {
  for (const char* loading : {"LOADLIBRARY", "LOADLIB32"}) {
    SCOPED_TRACE(loading);
    const long h = call(loading, Item::text(kLibrary));
    ASSERT_GT(h, 32);
    cvtest::call("FREELIBRARY", {Item::number(h)});
    cvtest::call("FREELIBRARY", {Item::text(kLibrary)});
    EXPECT_TRUE(loaded());
    unloadAll();
  }
  EXPECT_EQ(call("LOADLIBRARY", Item::text("no_such_library.dll")), 0);
  EXPECT_EQ(cvtest::call("LOADLIBRARY").nl(), 0);
}

TEST_F(Registry, FreeResourcesReleasesEveryLibraryAndTheResourceModule) {
  const long instance = cvtest::call("GETRESOURCES").nl();
  EXPECT_EQ(instance, static_cast<long>(GetModuleHandleA(nullptr)));
  // Before the registry exists, freeing does nothing.
  cvtest::call("FREELIBRARY", {Item::text("never.dll")});
  cvtest::call("FREELIBRARY", {Item::number(instance)});
  const long h = call("SETRESOURCES", Item::text(kLibrary));
  ASSERT_GT(h, 32);
  // A number becomes the resource module without touching the registry.
  EXPECT_EQ(call("SETRESOURCES", Item::number(77)), 77);
  EXPECT_EQ(cvtest::call("GETRESOURCES").nl(), 77);
  EXPECT_EQ(cvtest::call("SETRESOURCES").nl(), 77);  // no argument: unchanged
  EXPECT_TRUE(loaded());
  EXPECT_EQ(cvtest::call("FREERESOURCES").type(), ITEM_NIL);
  EXPECT_FALSE(loaded());
  EXPECT_EQ(cvtest::call("GETRESOURCES").nl(), instance);
  // The registry starts again from nothing.
  EXPECT_EQ(call("SETRESOURCES", Item::text(kLibrary)), h);
  EXPECT_TRUE(loaded());
}

TEST_F(Registry, AHandleFreesItsLibraryWhateverTheLengthOfItsName) {
  // A name longer than the 128 characters an atom's name is read back with.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("cv_" + std::string(150, 'd'));
  fs::create_directories(folder);
  const fs::path copy = folder / "longlib.dll";
  fs::copy_file(kLibrary, copy, fs::copy_options::overwrite_existing);
  ASSERT_GT(copy.string().size(), 128u);
  ASSERT_LT(copy.string().size(), 256u);
  const long h = call("SETRESOURCES", Item::text(copy.string()));
  ASSERT_GT(h, 32);
  EXPECT_NE(GetModuleHandleA("longlib.dll"), 0u);
  cvtest::call("FREELIBRARY", {Item::number(h)});
  EXPECT_EQ(GetModuleHandleA("longlib.dll"), 0u);
  // The slot is free again: loading the name again loads it again.
  EXPECT_EQ(call("SETRESOURCES", Item::text(copy.string())), h);
  EXPECT_NE(GetModuleHandleA("longlib.dll"), 0u);
  cvtest::call("FREERESOURCES");
  EXPECT_EQ(GetModuleHandleA("longlib.dll"), 0u);
  fs::remove_all(folder);
}

TEST_F(Registry, TheLibraryRegistersNothingWithoutTheHostsExports) {
  EXPECT_GT(call("LOADLIBRARY", Item::text(kLibrary)), 32);
  EXPECT_EQ(cv_dynsymFind("FUNC1"), nullptr);
}

}  // namespace
