// The readers of outside bytes: .res files, DIBs, icon images and metafiles. Truncated,
// lying and scrambled input is refused whole (or read only as far as it is sound) and
// never read past its end (the asan preset runs these).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compiler/rc/rc.h"
#include "platform/gdi/dib.h"
#include "platform/win/user.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/win/record.h"
#include "platform/win32.h"

namespace {

// Builds small inputs in memory, damages them, and checks what the readers accept. compiled()
// turns a fixed script into .res bytes that the resource tests parse, cut, patch or scramble, with
// boundaries() telling where each entry starts; dib() and decode() do the same for packed bitmaps,
// and the metafile test records its own seed. The random generators have fixed seeds, so a failing
// round comes back on the next run. Scrambled bytes are copied into a vector of their exact size
// before a reader gets them, since a shrunk vector keeps its capacity and could hide an overrun.
std::vector<uint8_t> compiled() {
  const char* script =
      "STRINGTABLE\nBEGIN\n 1, \"one\"\n 2, \"two\"\n 40, \"forty\"\nEND\n"
      "9 RCDATA\nBEGIN\n 1, 2, 3, \"bytes\"\nEND\n"
      "Box DIALOG 0, 0, 50, 20\nCAPTION \"Box\"\nBEGIN\n PUSHBUTTON \"OK\", 1, 2, 2, 20, 10\nEND\n";
  std::string text(script);
  cvc::Diagnostics diag;
  std::vector<uint8_t> res;
  // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void; after a
  // failure the caller goes on with whatever res holds.
  EXPECT_TRUE(cvrc::compile("/tmp/in-memory.rc", &text, cvrc::Options{}, res, diag));
  return res;
}

// The offsets at which entries start (and the end).
std::vector<size_t> boundaries(const std::vector<uint8_t>& res) {
  std::vector<size_t> at;
  size_t p = 0;
  while (p < res.size()) {
    at.push_back(p);
    // An entry starts with its data size, then its header size, and the next one starts at the
    // following multiple of 4: a 32-byte header with 11 bytes of data ends at 43, so the next
    // begins at 44. The sizes are taken as they stand, so only sound files may come in here.
    p += cv_get32(res.data(), p + 4) + cv_get32(res.data(), p);
    p = (p + 3) & ~size_t(3);
  }
  // The end closes the last entry, so that callers can use at[k + 1] for each entry k.
  at.push_back(res.size());
  return at;
}

TEST(ResReader, ParsesWhatCvrcWrites) {
  std::vector<uint8_t> res = compiled();
  CvResFile f;
  ASSERT_TRUE(f.parse(res.data(), res.size()));
  // Strings are stored in blocks of 16 ids: 1 and 2 share the first block, 40 lies in the third.
  // The empty marker entry at the start of the file is not counted.
  EXPECT_EQ(f.entries().size(), 4u);  // two string blocks, the data, the dialog
  CvResId type = cv_resId(MAKEINTRESOURCEA(10)), name = cv_resId("#9");
  ASSERT_TRUE(f.find(type, name));
  // Three 16-bit numbers and five characters without a terminator: 3 * 2 + 5 = 11.
  EXPECT_EQ(f.find(type, name)->size, 11u);
  EXPECT_TRUE(f.find(cv_resId(MAKEINTRESOURCEA(5)), cv_resId("box")));
}

TEST(ResReader, TruncatedFilesLoadNothing) {
  std::vector<uint8_t> res = compiled();
  std::vector<size_t> starts = boundaries(res);
  for (size_t n = 0; n < res.size(); ++n) {
    CvResFile f;
    // A whole entry followed by part of its padding still is whole.
    bool atBoundary = false;
    // With data ending at 43 and the next entry at 44, cuts at both 43 and 44 are whole files. A
    // cut right after the marker is one too, though it holds no resources.
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
      size_t dataEnd = starts[k] + cv_get32(res.data(), starts[k] + 4) + cv_get32(res.data(), starts[k]);
      atBoundary |= n >= dataEnd && n <= starts[k + 1];
    }
    EXPECT_EQ(f.parse(res.data(), n), atBoundary) << n;
    // Refusal is all or nothing: the entries before the cut must not stay behind.
    if (!atBoundary) {
      EXPECT_TRUE(f.entries().empty());
    }
  }
}

TEST(ResReader, LyingHeadersLoadNothing) {
  std::vector<uint8_t> res = compiled();
  // Offsets from e: the data size at 0, the header size at 4, the type at 8.
  size_t e = boundaries(res)[1];  // the first real entry
  struct Lie {
    const char* what;
    size_t offset;
    uint32_t value;
    int width;
  } lies[] = {
      {"data size past the end", e, 0xFFFFFFF0u, 4},
      {"data size one too many", e, cv_get32(res.data(), e) + static_cast<uint32_t>(res.size()), 4},
      {"header size too small", e + 4, 8, 4},
      {"header size past the end", e + 4, 0x7FFFFFFF, 4},
      {"header size wraps", e + 4, 0xFFFFFFFF, 4},
      {"an ordinal with its number cut", e + 8, 0xFFFF, 2},
  };
  for (const Lie& l : lies) {
    std::vector<uint8_t> bad = res;
    if (l.width == 4) cv_put32(bad.data(), l.offset, l.value);
    else cv_put16(bad.data(), l.offset, l.value);
    // The file now ends right after the 0xFFFF that announces an ordinal, so the number itself is
    // missing.
    if (std::string(l.what) == "an ordinal with its number cut") bad.resize(e + 10);
    CvResFile f;
    EXPECT_FALSE(f.parse(bad.data(), bad.size())) << l.what;
  }
  // A name whose end lies outside its header.
  std::vector<uint8_t> bad = res;
  // Overwrites the type, the name and the rest of the header, so no 16-bit zero is left to end the
  // string. The two sizes before it stay true.
  for (size_t i = e + 8; i < e + cv_get32(res.data(), e + 4); ++i) bad[i] = 'A';
  CvResFile f;
  EXPECT_FALSE(f.parse(bad.data(), bad.size()));
  // Not a 32-bit .res at all.
  EXPECT_FALSE(cv_resLooksLikeRes(reinterpret_cast<const uint8_t*>("MZ\x90"), 3));
}

TEST(ResReader, ScrambledFilesNeverReadPastTheirEnd) {
  std::vector<uint8_t> res = compiled();
  std::mt19937 rng(1234);
  constexpr HMODULE kModule = 0x7B00;
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = res;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      size_t at = 32 + rng() % (bad.size() - 32);  // keep the marker: then the entries are read
      bad[at] = static_cast<uint8_t>(rng());
    }
    // About one round in four is also cut short, down to the bare 32-byte marker at the least.
    if (rng() % 4 == 0) bad.resize(32 + rng() % (bad.size() - 32));
    // The copy is all the reader may see (asan checks the bounds).
    std::vector<uint8_t> exact(bad.begin(), bad.end());
    // A refused file leaves nothing to detach. An accepted one is detached below, because the next
    // round uses the same module number.
    if (!cv_resAttach(kModule, exact.data(), exact.size())) continue;
    ++accepted;
    char buf[16];
    // 41 is not in the script but shares the block of 40 and comes right after it, so a damaged
    // length in front of it matters to the look-up. The results go unchecked, as a scramble may
    // have changed them.
    for (UINT id : {1u, 2u, 40u, 41u}) LoadStringA(kModule, id, buf, sizeof buf);
    const uint8_t* b;
    uint32_t n;
    cv_resFind(kModule, "BOX", MAKEINTRESOURCEA(5), &b, &n);
    cv_resDetach(kModule);
  }
  // Without this floor the test would still pass if each scramble were refused and no look-up ever
  // ran.
  EXPECT_GT(accepted, 100);  // many scrambles only touch data, which is still read safely
}

TEST(ResReader, ResourceFilesLoadAsDataModules) {
  std::vector<uint8_t> res = compiled();
  char dir[] = "/tmp/res-module-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string good = std::string(dir) + "/strings.res", bad = std::string(dir) + "/liar.res";
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(res.data()), static_cast<std::streamsize>(res.size()));
  std::vector<uint8_t> lie = res;
  // Only the data size of the first real entry is false; the marker stays intact, so the file
  // still looks like a .res.
  cv_put32(lie.data(), boundaries(res)[1], 0x7FFFFFFF);
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(lie.data()), static_cast<std::streamsize>(lie.size()));
  HMODULE m = LoadLibraryA(good.c_str());
  ASSERT_TRUE(m);
  char buf[16];
  EXPECT_EQ(LoadStringA(m, 40, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "forty");
  EXPECT_EQ(GetProcAddress(m, "main"), nullptr);  // data modules export nothing
  // A second load gives the same handle and counts one more use, which is why two FreeLibrary
  // calls follow before the strings are gone.
  EXPECT_EQ(LoadLibraryA(good.c_str()), m);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(LoadStringA(m, 40, buf, sizeof buf), 0);
  EXPECT_EQ(LoadLibraryA(bad.c_str()), 0u);  // a lying file loads nothing
  std::system((std::string("rm -rf ") + dir).c_str());
}

// ---- DIBs ----

std::vector<uint8_t> dib(int w, int h, int bits, const std::vector<uint32_t>& table, const std::vector<uint8_t>& rows,
                         DWORD compression = BI_RGB, uint32_t sizeImage = 0) {
  // Forty zero bytes, so the header fields not set below stay 0.
  std::vector<uint8_t> d(40);
  cv_put32(d.data(), 0, 40);
  cv_put32(d.data(), 4, static_cast<uint32_t>(w));
  cv_put32(d.data(), 8, static_cast<uint32_t>(h));
  cv_put16(d.data(), 12, 1);
  cv_put16(d.data(), 14, static_cast<uint32_t>(bits));
  cv_put32(d.data(), 16, compression);
  cv_put32(d.data(), 20, sizeImage);
  cv_put32(d.data(), 32, static_cast<uint32_t>(table.size()));
  // Colours are given as 0xRRGGBB and stored blue first with a zero byte after them: 0x123456
  // becomes 56 34 12 00.
  for (uint32_t c : table) {
    d.push_back(c & 0xFF);
    d.push_back((c >> 8) & 0xFF);
    d.push_back((c >> 16) & 0xFF);
    d.push_back(0);
  }
  // The rows go in untouched: the caller pads each to a multiple of 4 bytes and puts the bottom
  // one first.
  d.insert(d.end(), rows.begin(), rows.end());
  return d;
}

bool decode(const std::vector<uint8_t>& d, CvSurface& out) {
  CvDib info;
  const uint8_t* bits;
  size_t n;
  // The && matters: info, bits and n are used only after the parse has succeeded. A failure of
  // either step gives false.
  return cv_dibParsePacked(d.data(), d.size(), info, &bits, &n) && cv_dibDecode(info, bits, n, out);
}

TEST(DibReader, DepthsAndOrientation) {
  // 2 x 2 images; bottom row first in the bits.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t topLeft, bottomRight;
  } cases[] = {
      {"1 bit", dib(2, 2, 1, {0x000000, 0xFF0000}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}), 0xFF0000, 0xFF0000},
      {"4 bit", dib(2, 2, 4, {0, 0x00FF00, 0x0000FF}, {0x02, 0, 0, 0, 0x10, 0, 0, 0}), 0x00FF00, 0x0000FF},
      {"8 bit", dib(2, 2, 8, {0, 0x123456}, {0, 1, 0, 0, 1, 0, 0, 0}), 0x123456, 0x123456},
      {"24 bit", dib(2, 2, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), 0x090807, 0x060504},
      {"32 bit", dib(2, 2, 32, {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}), 0x090807, 0x060504},
      {"16 bit 5-5-5", dib(2, 2, 16, {}, {0, 0, 0x1F, 0, 0, 0x7C, 0, 0}), 0xFF0000, 0x0000FF},
      {"RLE8", dib(2, 2, 8, {0, 0xABCDEF}, {2, 1, 0, 0, 1, 0, 1, 1, 0, 1}, BI_RLE8, 10), 0x000000, 0xABCDEF},
  };
  // In the RLE8 case, 2,1 fills the bottom row with colour 1 and 0,0 ends the line; 1,0 and 1,1
  // give the top row colours 0 and 1, and 0,1 ends the image. So the top left is black and the
  // bottom right 0xABCDEF. In the 16-bit case, 0x7C00 is full red and 0x001F full blue.
  for (const Case& c : cases) {
    CvSurface s;
    ASSERT_TRUE(decode(c.bytes, s)) << c.what;
    EXPECT_EQ(s.pixel(0, 0), c.topLeft) << c.what;
    EXPECT_EQ(s.pixel(1, 1), c.bottomRight) << c.what;
  }
  // A negative height is top-down.
  std::vector<uint8_t> td = dib(1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0});
  // Now the first stored row is the top one, so 1, 2, 3 reads as 0x030201; bottom-up it would be
  // 0x060504.
  cv_put32(td.data(), 8, static_cast<uint32_t>(-2));
  CvSurface s;
  ASSERT_TRUE(decode(td, s));
  EXPECT_EQ(s.pixel(0, 0), 0x030201u);
}

TEST(DibReader, LiesAreRefused) {
  std::vector<uint8_t> good = dib(3, 2, 8, {0, 1, 2}, std::vector<uint8_t>(8, 1));
  CvSurface s;
  ASSERT_TRUE(decode(good, s));
  // The image is 40 + 3 * 4 + 2 * 4 = 60 bytes with no slack, so each shorter length lacks
  // something needed.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_FALSE(decode(cut, s)) << n;
  }
  struct Lie {
    const char* what;
    size_t offset;
    uint32_t value;
    int width;
  } lies[] = {{"colours beyond the depth", 32, 257, 4},   {"bit count 7", 14, 7, 2},
              {"width 0", 4, 0, 4},                        {"a huge width", 4, 0x7FFFFFFF, 4},
              {"height 0", 8, 0, 4},                       {"header size 41", 0, 41, 4},
              {"unknown compression", 16, 9, 4},           {"RLE4 on 8 bits", 16, BI_RLE4, 4}};
  for (const Lie& l : lies) {
    std::vector<uint8_t> bad = good;
    if (l.width == 4) cv_put32(bad.data(), l.offset, l.value);
    else cv_put16(bad.data(), l.offset, l.value);
    EXPECT_FALSE(decode(bad, s)) << l.what;
  }
}

TEST(DibReader, ScrambledInputStaysInBounds) {
  // Two plain images and two run-length ones, the latter with jumps (0,2,x,y) and literal runs,
  // where a damaged byte can move the writing position.
  std::vector<std::vector<uint8_t>> seeds = {
      dib(5, 3, 8, {0, 0xFF, 0xFF00}, std::vector<uint8_t>(24, 2)),
      dib(7, 4, 4, {0, 0xFFFFFF}, std::vector<uint8_t>(16, 0x11)),
      dib(6, 6, 8, {0, 0x123456}, {3, 1, 0, 0, 0, 2, 2, 1, 0, 4, 1, 1, 1, 1, 0, 1}, BI_RLE8, 16),
      dib(6, 6, 4, {0, 0x123456}, {3, 0x11, 0, 0, 0, 2, 2, 1, 0, 5, 0x11, 0x10, 0, 0, 0, 1}, BI_RLE4, 16),
  };
  std::mt19937 rng(99);
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bad = seeds[rng() % seeds.size()];
    // The header is fair game here, so sizes, depth and compression get damaged too.
    for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
    if (rng() % 3 == 0) bad.resize(rng() % bad.size());
    std::vector<uint8_t> exact(bad);
    CvSurface s;
    decode(exact, s);
    // The same bytes also go through the icon reader. Handles are freed at once so that they don't
    // pile up over 4000 rounds.
    HICON icon = CreateIconFromResourceEx(exact.data(), static_cast<DWORD>(exact.size()), 1, 0x30000, 0, 0, 0);
    if (icon) DestroyIcon(icon);
  }
}

// ---- Metafiles from outside ----

TEST(MetaReader, ScrambledMetafilesPlayWithoutHarm) {
  HDC rec = CreateMetaFileA(nullptr);
  HFONT f = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(rec, f);
  HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(rec, b);
  Rectangle(rec, 1, 1, 20, 20);
  POINT pts[3] = {{0, 0}, {10, 5}, {3, 9}};
  Polygon(rec, pts, 3);
  TextOutA(rec, 2, 2, "abc", 3);
  RECT r{0, 0, 30, 10};
  ExtTextOutA(rec, 0, 0, ETO_OPAQUE, &r, "xy", 2, nullptr);
  SelectObject(rec, old);
  HMETAFILE mf = CloseMetaFile(rec);
  DeleteObject(f);
  DeleteObject(b);
  ASSERT_TRUE(mf);
  // The first call, without a buffer, returns the size needed; the second fills the vector.
  std::vector<uint8_t> bytes(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteMetaFile(mf);
  HDC dc = CreateCompatibleDC(0);
  HBITMAP bmp = CreateBitmap(40, 40, 1, 32, nullptr);
  HGDIOBJ ob = SelectObject(dc, bmp);
  std::mt19937 rng(5);
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> bad = bytes;
    // The first 18 bytes are the metafile header and stay intact, so the damage falls on the
    // records.
    for (int k = 0; k < 3; ++k) bad[18 + rng() % (bad.size() - 18)] = static_cast<uint8_t>(rng());
    if (rng() % 3 == 0) bad.resize(18 + rng() % (bad.size() - 18));
    std::vector<uint8_t> exact(bad);
    if (HMETAFILE m = SetMetaFileBitsEx(static_cast<UINT>(exact.size()), exact.data())) {
      PlayMetaFile(dc, m);
      DeleteMetaFile(m);
    }
  }
  SelectObject(dc, ob);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
