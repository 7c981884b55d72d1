// cvrc and the resource reader together: a script with every statement kind compiles,
// and the look-ups read each resource back; script errors name file and line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/rc/rc.h"
#include "platform/gdi/gdi.h"
#include "platform/win/user.h"
#include "platform/res/res.h"
#include "platform/win/record.h"

namespace {

// A scratch folder with the files a script names.
struct Folder {
  std::string path;
  Folder() {
    char tmpl[] = "/tmp/cvrc-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { std::system(("rm -rf " + path).c_str()); }
  std::string file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string p = path + "/" + name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string text(const std::string& name, const std::string& s) const {
    return file(name, std::vector<uint8_t>(s.begin(), s.end()));
  }
};

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// A packed 24-bit DIB of w x h, pixel (x, y) = colour(x, y), with the image height
// doubled and an AND mask when asIcon.
std::vector<uint8_t> dib24(int w, int h, uint32_t (*colour)(int, int), bool asIcon = false) {
  std::vector<uint8_t> d;
  put32(d, 40);
  put32(d, static_cast<uint32_t>(w));
  put32(d, static_cast<uint32_t>(asIcon ? 2 * h : h));
  put16(d, 1);
  put16(d, 24);
  for (int i = 0; i < 6; ++i) put32(d, 0);
  size_t stride = ((w * 3 + 3) / 4) * 4;
  for (int y = h - 1; y >= 0; --y) {
    size_t start = d.size();
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      d.push_back(c & 0xFF);
      d.push_back((c >> 8) & 0xFF);
      d.push_back((c >> 16) & 0xFF);
    }
    while (d.size() - start < stride) d.push_back(0);
  }
  if (asIcon) {
    size_t mstride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y)
      for (size_t k = 0; k < mstride; ++k) d.push_back(y == 0 ? 0xFF : 0);  // the top row transparent
  }
  return d;
}

std::vector<uint8_t> bmpFile(const std::vector<uint8_t>& dib) {
  std::vector<uint8_t> f{'B', 'M'};
  put32(f, static_cast<uint32_t>(14 + dib.size()));
  put32(f, 0);
  put32(f, 14 + 40);
  f.insert(f.end(), dib.begin(), dib.end());
  return f;
}

std::vector<uint8_t> iconFile(bool cursor, int w, int h, uint32_t (*colour)(int, int)) {
  std::vector<uint8_t> img = dib24(w, h, colour, true);
  std::vector<uint8_t> f;
  put16(f, 0);
  put16(f, cursor ? 2 : 1);
  put16(f, 1);
  f.push_back(static_cast<uint8_t>(w));
  f.push_back(static_cast<uint8_t>(h));
  f.push_back(0);
  f.push_back(0);
  put16(f, cursor ? 3 : 1);   // planes, or the hot spot's x
  put16(f, cursor ? 4 : 24);  // bits, or the hot spot's y
  put32(f, static_cast<uint32_t>(img.size()));
  put32(f, 22);
  f.insert(f.end(), img.begin(), img.end());
  return f;
}

uint32_t stripes(int x, int) { return x % 2 ? 0xFF0000 : 0x0000FF; }
// Stripes with a black top row (where icons show the screen, their image is black).
uint32_t stripesOpenTop(int x, int y) { return y == 0 ? 0 : stripes(x, y); }

const char* kScript = R"(#include <windows.h>
#include "ids.h"
#pragma code_page(1252)

IDD_ABOUT DIALOG DISCARDABLE 10, 20, 180, 60
STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
CAPTION "About ""Corvina"""
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT           "&Name:", IDC_STATIC, 5, 5, 40, 8
    EDITTEXT        IDC_NAME, 50, 4, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER
    DEFPUSHBUTTON   "OK", IDOK, 50, 40, 50, 14
    CONTROL         "Check", 300, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 20, 60, 10
    ICON            IDI_APP, -1, 150, 30
END

Options DIALOGEX 0, 0, 100, 50, 77
EXSTYLE WS_EX_CONTEXTHELP
CAPTION "Options"
FONT 9, "Tahoma", 700, 1, 0
MENU IDM_MAIN
BEGIN
    PUSHBUTTON "Cancel", IDCANCEL, 5, 30, 40, 14, WS_GROUP, 0, 1234
END

IDB_PIC BITMAP "pic.bmp"
IDI_APP ICON "app.ico"
Hand CURSOR "hand.cur"

IDM_MAIN MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", 101
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 102, GRAYED
    END
    MENUITEM "&Help", 103, HELP
END

STRINGTABLE
BEGIN
    IDS_HELLO, "Hello\tworld"
    17 "caf\xe9 \x80"
END

IDA_KEYS ACCELERATORS
BEGIN
    "^O", 101
    VK_F1, 103, VIRTKEY
    "x", 102, VIRTKEY, ALT, NOINVERT
END

7 RCDATA
BEGIN
    1, 2, "ab", 0x10000L
END
)";

const char* kIds = R"(#define IDD_ABOUT 100
#define IDC_NAME 201
#define IDB_PIC 5
#define IDI_APP 6
#define IDM_MAIN 7
#define IDS_HELLO 1
#define IDA_KEYS 8
)";

class ResCompile : public ::testing::Test {
 protected:
  static constexpr HMODULE kModule = 0x7A00;  // a module number of the test's own
  void SetUp() override {
    dir.text("ids.h", kIds);
    dir.file("pic.bmp", bmpFile(dib24(4, 3, stripes)));
    dir.file("app.ico", iconFile(false, 16, 16, stripesOpenTop));
    dir.file("hand.cur", iconFile(true, 16, 16, stripesOpenTop));
    std::string rc = dir.text("app.rc", kScript);
    cvc::Diagnostics diag;
    ok = cvrc::compile(rc, nullptr, cvrc::Options{}, res, diag);
    for (auto& m : diag.messages) ADD_FAILURE() << m;
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cv_resAttach(kModule, res.data(), res.size()));
  }
  void TearDown() override { cv_resDetach(kModule); }
  Folder dir;
  std::vector<uint8_t> res;
  bool ok = false;
};

std::string utf16(const uint8_t* p, size_t& at) {
  std::string s;
  while (uint32_t c = cv_get16(p, at)) {
    s += static_cast<char>(c < 0x100 ? c : '?');
    at += 2;
  }
  at += 2;
  return s;
}

TEST_F(ResCompile, DialogTemplates) {
  HRSRC h = FindResourceA(kModule, MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(RT_DIALOG));
  ASSERT_TRUE(h);
  const uint8_t* t = static_cast<const uint8_t*>(LockResource(LoadResource(kModule, h)));
  DWORD size = SizeofResource(kModule, h);
  ASSERT_GT(size, 18u);
  // DLGTEMPLATE: style, exstyle, count, x, y, cx, cy, menu, class, title, font.
  EXPECT_EQ(cv_get32(t, 0), 0x80C800C0u);  // DS_MODALFRAME|WS_POPUP|WS_SYSMENU + CAPTION + FONT
  EXPECT_EQ(cv_get16(t, 8), 5u);
  EXPECT_EQ(cv_get16(t, 10), 10u);
  EXPECT_EQ(cv_get16(t, 12), 20u);
  size_t at = 18;
  EXPECT_EQ(cv_get16(t, at), 0u);  // no menu
  EXPECT_EQ(cv_get16(t, at + 2), 0u);  // no class
  at += 4;
  EXPECT_EQ(utf16(t, at), "About \"Corvina\"");
  EXPECT_EQ(cv_get16(t, at), 8u);
  at += 2;
  EXPECT_EQ(utf16(t, at), "MS Sans Serif");
  // First item, aligned to 4: the static (class 0x82) with WS_GROUP.
  at = (at + 3) & ~size_t(3);
  EXPECT_EQ(cv_get32(t, at), 0x50020000u);
  EXPECT_EQ(cv_getS16(t, at + 16), -1);
  EXPECT_EQ(cv_get16(t, at + 18), 0xFFFFu);
  EXPECT_EQ(cv_get16(t, at + 20), 0x82u);
  size_t q = at + 22;
  EXPECT_EQ(utf16(t, q), "&Name:");
  // The edit: defaults with WS_BORDER taken away.
  at = (q + 2 + 3) & ~size_t(3);
  EXPECT_EQ(cv_get32(t, at), 0x50010080u);
  EXPECT_EQ(cv_get16(t, at + 16), 201u);
  // The same bytes through the template call the dialog manager uses.
  const uint8_t* b;
  uint32_t n;
  ASSERT_TRUE(cv_resFind(kModule, MAKEINTRESOURCEA(100), MAKEINTRESOURCEA(RT_DIALOG), &b, &n));
  EXPECT_EQ(b, t);
  EXPECT_EQ(n, size);
  // DIALOGEX by name, any case: version 1, 0xFFFF, help id, exstyle, style.
  ASSERT_TRUE(cv_resFind(kModule, "options", MAKEINTRESOURCEA(RT_DIALOG), &b, &n));
  EXPECT_EQ(cv_get16(b, 0), 1u);
  EXPECT_EQ(cv_get16(b, 2), 0xFFFFu);
  EXPECT_EQ(cv_get32(b, 4), 77u);
  EXPECT_EQ(cv_get32(b, 8), 0x400u);
  EXPECT_EQ(cv_get16(b, 16), 1u);
  at = 26;
  EXPECT_EQ(cv_get16(b, at), 0xFFFFu);  // menu by ordinal
  EXPECT_EQ(cv_get16(b, at + 2), 7u);
  at += 6;                               // and no class
  EXPECT_EQ(utf16(b, at), "Options");
  EXPECT_EQ(cv_get16(b, at), 9u);
  EXPECT_EQ(cv_get16(b, at + 2), 700u);
  EXPECT_EQ(b[at + 4], 1u);
  at += 6;
  EXPECT_EQ(utf16(b, at), "Tahoma");
  at = (at + 3) & ~size_t(3);
  EXPECT_EQ(cv_get32(b, at), 1234u);  // help id
  EXPECT_EQ(cv_get32(b, at + 8), 0x50030000u);
  EXPECT_EQ(cv_get32(b, at + 20), 2u);  // 32-bit id
}

TEST_F(ResCompile, StringsBitmapsMenusAccelerators) {
  char buf[64];
  EXPECT_EQ(LoadStringA(kModule, 1, buf, sizeof buf), 11);
  EXPECT_STREQ(buf, "Hello\tworld");
  EXPECT_EQ(LoadStringA(kModule, 17, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "caf\xe9 \x80");  // Windows-1252 there and back
  EXPECT_EQ(LoadStringA(kModule, 17, buf, 4), 3);
  EXPECT_STREQ(buf, "caf");
  EXPECT_EQ(LoadStringA(kModule, 2, buf, sizeof buf), 0);
  EXPECT_EQ(LoadStringA(kModule, 999, buf, sizeof buf), 0);

  HBITMAP bmp = LoadBitmapA(kModule, MAKEINTRESOURCEA(5));
  ASSERT_TRUE(bmp);
  BITMAP bm;
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 3);
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, bmp);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);

  const uint8_t* m;
  uint32_t n;
  ASSERT_TRUE(cv_resFind(kModule, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(RT_MENU), &m, &n));
  EXPECT_EQ(cv_get32(m, 0), 0u);        // header
  EXPECT_EQ(cv_get16(m, 4), 0x10u);     // POPUP, not the last
  size_t at = 6;
  EXPECT_EQ(utf16(m, at), "&File");
  EXPECT_EQ(cv_get16(m, at), 0u);
  EXPECT_EQ(cv_get16(m, at + 2), 101u);
  at += 4;
  EXPECT_EQ(utf16(m, at), "&Open...\tCtrl+O");
  EXPECT_EQ(cv_get32(m, at), 0u);  // separator: flags 0, id 0, ""
  at += 6;
  EXPECT_EQ(cv_get16(m, at), 0x81u);  // GRAYED, last of the popup
  at += 4;
  EXPECT_EQ(utf16(m, at), "E&xit");
  EXPECT_EQ(cv_get16(m, at), 0x4080u);  // HELP, the last item

  ASSERT_TRUE(cv_resFind(kModule, MAKEINTRESOURCEA(8), MAKEINTRESOURCEA(RT_ACCELERATOR), &m, &n));
  ASSERT_EQ(n, 24u);
  EXPECT_EQ(cv_get16(m, 0), 0u);
  EXPECT_EQ(cv_get16(m, 2), 15u);  // ^O
  EXPECT_EQ(cv_get16(m, 8), 1u);   // VIRTKEY
  EXPECT_EQ(cv_get16(m, 10), 0x70u);
  EXPECT_EQ(cv_get16(m, 16), 0x80u | 0x13u);  // last, ALT|NOINVERT|VIRTKEY
  EXPECT_EQ(cv_get16(m, 18), 'X');

  ASSERT_TRUE(cv_resFind(kModule, "#7", MAKEINTRESOURCEA(RT_RCDATA), &m, &n));
  ASSERT_EQ(n, 10u);
  EXPECT_EQ(cv_get16(m, 0), 1u);
  EXPECT_EQ(m[4], 'a');
  EXPECT_EQ(cv_get32(m, 6), 0x10000u);
}

TEST_F(ResCompile, IconsAndCursors) {
  HICON icon = LoadIconA(kModule, MAKEINTRESOURCEA(6));
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIconA(kModule, MAKEINTRESOURCEA(6)), icon);  // shared
  const CvIconImage* img = cv_iconImage(icon);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 16);
  EXPECT_EQ(img->andMask.pixel(0, 0), 0xFFFFFFu);  // the top row shows the screen
  EXPECT_EQ(img->andMask.pixel(0, 1), 0u);
  EXPECT_EQ(img->color.pixel(1, 1), 0xFF0000u);
  HCURSOR cur = LoadCursorA(kModule, "HAND");
  ASSERT_TRUE(cur);
  img = cv_iconImage(cur);
  EXPECT_TRUE(img->cursor);
  EXPECT_EQ(img->hotX, 3);
  EXPECT_EQ(img->hotY, 4);
  EXPECT_TRUE(DestroyIcon(icon));  // shared icons stay
  EXPECT_TRUE(cv_iconImage(icon));
  // Drawing: the mask keeps the screen where it is set.
  HDC dc = CreateCompatibleDC(0);
  HBITMAP b = CreateBitmap(20, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  RECT all{0, 0, 20, 20};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DrawIcon(dc, 2, 2, icon);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  // The built-in ones, from module 0.
  EXPECT_TRUE(LoadCursorA(0, MAKEINTRESOURCEA(IDC_ARROW)));
  EXPECT_TRUE(LoadIconA(0, MAKEINTRESOURCEA(IDI_EXCLAMATION)));
  EXPECT_FALSE(LoadIconA(kModule, MAKEINTRESOURCEA(IDI_EXCLAMATION)));
  EXPECT_FALSE(LoadCursorA(0, MAKEINTRESOURCEA(12345)));
}

struct ErrorCase {
  const char* script;
  const char* message;  // expected "FILE(LINE) Error: ..." with FILE the script
};

TEST(ResCompileErrors, NameFileAndLine) {
  Folder dir;
  dir.text("bad.h", "#define OK_ID 5\n#include \"missing.h\"\n");
  ErrorCase cases[] = {
      {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"x\", 1, 2, 3\nEND\n", "t.rc(3) Error: expected ','"},
      {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "t.rc(4) Error: string id 1 is defined twice"},
      {"\n\n5 BITMAP \"nothere.bmp\"\n", "t.rc(3) Error: cannot open file \"nothere.bmp\""},
      {"1 MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", "t.rc(3) Error: expected MENUITEM or POPUP"},
      {"1 DIALOG 0, 0, WIDTH, 10\n", "t.rc(1) Error: undefined symbol WIDTH"},
      {"1 ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", "t.rc(3) Error: an accelerator key is one character"},
      {"1 MENUEX\nBEGIN\nEND\n", "t.rc(1) Error: MENUEX resources are not supported"},
      {"1 DIALOG 0,0,1,1\nBEGIN\n", "t.rc(2) Error: expected END"},
      {"#include \"bad.h\"\n", "bad.h(2) Error: Cannot open include file \"missing.h\""},
  };
  for (const ErrorCase& c : cases) {
    std::string rc = dir.text("t.rc", c.script);
    cvc::Diagnostics diag;
    std::vector<uint8_t> res;
    EXPECT_FALSE(cvrc::compile(rc, nullptr, cvrc::Options{}, res, diag)) << c.script;
    ASSERT_FALSE(diag.messages.empty()) << c.script;
    std::string m = diag.messages.front();
    std::string got = m.substr(m.rfind('/') + 1);
    EXPECT_EQ(got, c.message);
  }
}

}  // namespace

namespace {

void setTime(const std::string& path, time_t seconds) {
  struct timespec t[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

// cvrun's rule: FILE.rc beside FILE.prg is compiled unless a FILE.res at least as new is
// there; a .res that is not sound is an error.
TEST(ResBeside, ScriptOrResFileBesideTheProgram) {
  Folder dir;
  std::string prg = dir.text("app.prg", "? 1\n");
  cvc::Diagnostics none;
  EXPECT_TRUE(cvrc::bindBeside(prg, none));  // nothing beside: nothing to do
  dir.text("app.rc", "STRINGTABLE\nBEGIN\n 900, \"from the script\"\nEND\n");
  cvc::Diagnostics d1;
  ASSERT_TRUE(cvrc::bindBeside(prg, d1));
  char buf[32];
  EXPECT_EQ(LoadStringA(0, 900, buf, sizeof buf), 15);
  // A newer .res wins over the script.
  std::string text = "STRINGTABLE\nBEGIN\n 900, \"from the res\"\nEND\n";
  cvc::Diagnostics d2;
  std::vector<uint8_t> res;
  ASSERT_TRUE(cvrc::compile(dir.path + "/other.rc", &text, cvrc::Options{}, res, d2));
  setTime(dir.path + "/app.rc", 1000000);
  setTime(dir.file("app.res", res), 1000010);
  cvc::Diagnostics d3;
  ASSERT_TRUE(cvrc::bindBeside(prg, d3));
  EXPECT_EQ(LoadStringA(0, 900, buf, sizeof buf), 12);  // bound later, found first
  EXPECT_STREQ(buf, "from the res");
  // Errors: in the script (when it is the newer one) and in the .res.
  setTime(dir.text("app.rc", "STRINGTABLE\nBEGIN\n 900 \"unterminated\nEND\n"), 1000020);
  cvc::Diagnostics d4;
  EXPECT_FALSE(cvrc::bindBeside(prg, d4));
  ASSERT_FALSE(d4.messages.empty());
  EXPECT_NE(d4.messages[0].find("app.rc(3) Error"), std::string::npos) << d4.messages[0];
  std::remove((dir.path + "/app.rc").c_str());
  dir.file("app.res", std::vector<uint8_t>(res.begin(), res.begin() + 40));
  cvc::Diagnostics d5;
  EXPECT_FALSE(cvrc::bindBeside(prg, d5));
  EXPECT_NE(d5.messages[0].find("not a sound resource file"), std::string::npos);
}

}  // namespace
