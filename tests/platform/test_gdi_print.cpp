// The built-in printer (pages as PNG files in the job folder) and metafiles (recorded
// calls played back give the pixels of the same calls made directly).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/record.h"

namespace {

// Owns a fresh temporary directory for one test. Removal is recursive, so files written inside
// need no cleanup of their own, and nothing may use the path after the scope ends.
struct Folder {
  std::string path;
  Folder() {
    // Must be a writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/gdi-print-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Folder() { std::system(("rm -rf " + path).c_str()); }
};

// A file that cannot be opened gives an empty vector, so two missing files would compare equal;
// the print test checks that the pages exist before it compares their bytes.
std::vector<uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A DEVMODEA record (the fields the printer reads, at their 32-bit offsets).
std::vector<uint8_t> devmode(int paper, int orientation, int copies) {
  std::vector<uint8_t> d(156, 0);
  std::strcpy(reinterpret_cast<char*>(d.data()), "Corvina Printer");
  cv_put16(d.data(), 36, 156);                       // dmSize
  // These bits mark which of the values below count as set.
  cv_put32(d.data(), 40, 0x1 | 0x2 | 0x100);         // orientation, paper size, copies
  cv_put16(d.data(), 44, static_cast<uint32_t>(orientation));
  cv_put16(d.data(), 46, static_cast<uint32_t>(paper));
  cv_put16(d.data(), 54, static_cast<uint32_t>(copies));
  return d;
}

TEST(GdiPrint, PagesBecomePngFilesAndCopiesRepeatThem) {
  Folder dir;
  // The environment is process-wide and has to be set before the DC is created, since the expected
  // resolution and page size follow from it.
  setenv("CV_PRINT_DIR", dir.path.c_str(), 1);
  setenv("CV_PRINT_DPI", "30", 1);
  std::vector<uint8_t> dm = devmode(11, 2, 2);  // A5, landscape, two copies
  HDC dc = CreateDCA("WINSPOOL", "Corvina Printer", nullptr, dm.data());
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 30);
  // 210 / 25.4 * 30 = 248.03 gives 248, and the 148 mm side gives 174.8, rounded to 175.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 248);  // 210 mm at 30 dpi, landscape
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 175);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
  int code = GETPHYSPAGESIZE;
  // QUERYESCSUPPORT takes a pointer to the escape number and answers 1 or 0 without running that
  // escape.
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, &code, nullptr), 1);
  code = PASSTHROUGH;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, &code, nullptr), 0);
  // The offset starts at 1 so that reading 0 later proves the escape wrote to it.
  POINT size{}, offset{1, 1};
  EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 1);
  EXPECT_EQ(size.x, 248);
  EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document yet
  std::string pdf = dir.path + "/report.pdf";
  DOCINFOA di{sizeof(DOCINFOA), "Report", pdf.c_str(), nullptr, 0};
  EXPECT_GT(StartDocA(dc, &di), 0);
  EXPECT_EQ(std::string(cv_printJobFolder()), dir.path);
  ASSERT_GT(StartPage(dc), 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{10, 10, 50, 30};
  FillRect(dc, &r, red);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 100, 100);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  // Two pages times two copies make four files. Copies are collated, 1 2 1 2, which is why page 3
  // must match page 1 and differ from page 2.
  for (int i = 1; i <= 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/page%04d.png", i);
    EXPECT_TRUE(exists(dir.path + name)) << name;
  }
  EXPECT_FALSE(exists(dir.path + "/page0005.png"));
  EXPECT_EQ(bytesOf(dir.path + "/page0001.png"), bytesOf(dir.path + "/page0003.png"));
  EXPECT_NE(bytesOf(dir.path + "/page0001.png"), bytesOf(dir.path + "/page0002.png"));
  // The PDF: four pages (two, twice), A5 landscape in points, and an xref where it says.
  std::vector<uint8_t> doc = bytesOf(pdf);
  std::string text(doc.begin(), doc.end());
  EXPECT_EQ(text.compare(0, 8, "%PDF-1.4"), 0);
  EXPECT_NE(text.find("/Count 4"), std::string::npos);
  // The box comes from the pixel size: 248 * 72 / 30 = 595.20 and 175 * 72 / 30 = 420.00.
  EXPECT_NE(text.find("/MediaBox [0 0 595.20 420.00]"), std::string::npos);
  size_t sx = text.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  // Skips the 10 characters of the keyword and its newline; the number after it is a byte offset
  // from the start of the file.
  long xref = std::atol(text.c_str() + sx + 10);
  EXPECT_EQ(text.compare(static_cast<size_t>(xref), 4, "xref"), 0);
  CvSurface page;
  if (cv_pngRead((dir.path + "/page0001.png").c_str(), page)) {
    EXPECT_EQ(page.width(), 248);
    // The red fill covers x from 10 to 49, so x = 50 is still white paper.
    EXPECT_EQ(page.pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(page.pixel(50, 10), 0xFFFFFFu);
  }
  // A new paper through ResetDC, between pages.
  std::vector<uint8_t> a4 = devmode(9, 1, 1);
  EXPECT_EQ(ResetDCA(dc, a4.data()), dc);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 248);
  // 297 mm at 30 dpi is 350.8, rounded to 351. The width is 248 for both papers, so the height is
  // what shows the change.
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 351);
  // An aborted job leaves no pages.
  Folder other;
  setenv("CV_PRINT_DIR", other.path.c_str(), 1);
  // The structure is reused, and without this the second job would name report.pdf again.
  di.lpszOutput = nullptr;
  EXPECT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  // The page is on disk as soon as it ends, so aborting has to delete a file that already exists.
  EXPECT_TRUE(exists(other.path + "/page0001.png"));
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(exists(other.path + "/page0001.png"));
  DeleteObject(red);
  EXPECT_TRUE(DeleteDC(dc));
  // Later tests in the same process would otherwise inherit these settings.
  unsetenv("CV_PRINT_DIR");
  unsetenv("CV_PRINT_DPI");
  EXPECT_EQ(CreateDCA("WINSPOOL", "Some Other Printer", nullptr, nullptr), 0u);
  // Each name takes a 64-byte slot, so the fourth starts at byte 192.
  char names[6 * 64];
  EXPECT_EQ(DeviceCapabilitiesA("Corvina Printer", nullptr, 16, names, nullptr), 6);
  EXPECT_STREQ(names + 3 * 64, "A4");
}

// Draws the same scene on any DC.
void scene(HDC dc, HDC bitmapDC) {
  // Pairs with RestoreDC at the end, which puts back the mapping and colours so that the scene
  // leaves no state behind.
  int saved = SaveDC(dc);
  SetMapMode(dc, MM_ANISOTROPIC);
  // 200 logical units map to 100 pixels, so the scene fills a 100 by 100 canvas at half scale. The
  // extents take effect only because the anisotropic mode was set first.
  SetWindowExtEx(dc, 200, 200, nullptr);
  SetViewportExtEx(dc, 100, 100, nullptr);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 200));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
  HFONT font = CreateFontA(-24, 0, 0, 0, FW_BOLD, 0, 1, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, hatch), of = SelectObject(dc, font);
  // The background mode is still opaque for the shapes, so this colour fills the gaps in the
  // dotted pen and the hatch.
  SetBkColor(dc, RGB(250, 240, 230));
  Rectangle(dc, 4, 4, 100, 60);
  Ellipse(dc, 110, 10, 190, 70);
  POINT pts[4] = {{10, 150}, {60, 80}, {110, 150}, {60, 120}};
  Polygon(dc, pts, 4);
  SetTextColor(dc, RGB(200, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 120, 90, "Meta", 4);
  RECT r{120, 130, 196, 160};
  // ETO_OPAQUE paints the rectangle in the background colour even though the text mode is now
  // transparent.
  ExtTextOutA(dc, 122, 132, ETO_OPAQUE | ETO_CLIPPED, &r, "clipped text", 12, nullptr);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 190, nullptr);
  LineTo(dc, 199, 170);
  // The 4 by 2 tile becomes 40 by 20 units, or 20 by 10 pixels. Playback is given no source DC, so
  // the recording has to carry the bitmap itself.
  StretchBlt(dc, 150, 170, 40, 20, bitmapDC, 0, 0, 4, 2, SRCCOPY);
  // The original objects go back first, because a pen, brush or font must not be deleted while it
  // is selected.
  SelectObject(dc, op);
  SelectObject(dc, ob);
  SelectObject(dc, of);
  RestoreDC(dc, saved);
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(font);
}

// A memory DC with its own 32-bit bitmap, painted white because a bitmap created without bits has
// undefined content. The destructor deselects the bitmap before deleting it.
struct Canvas {
  HDC dc;
  HBITMAP bmp, old;
  Canvas(int w, int h) {
    dc = CreateCompatibleDC(0);
    bmp = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

TEST(GdiMetafile, PlaybackDrawsWhatTheCallsDraw) {
  Canvas tile(4, 2);
  // All eight colours differ, so a flipped or shifted blit would show up in the comparison.
  for (int i = 0; i < 8; ++i) SetPixel(tile.dc, i % 4, i / 4, RGB(i * 30, 255 - i * 30, 7));
  Canvas direct(100, 100), played(100, 100);
  scene(direct.dc, tile.dc);
  Folder dir;
  std::string file = dir.path + "/scene.wmf";
  HDC rec = CreateMetaFileA(file.c_str());
  ASSERT_TRUE(rec);
  EXPECT_EQ(GetDeviceCaps(rec, TECHNOLOGY), DT_METAFILE);
  scene(rec, tile.dc);
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  EXPECT_FALSE(DeleteDC(rec));  // closing ended the DC
  // This frees only the handle; the file on disk stays and is read next.
  DeleteMetaFile(mf);
  // From the file, as a disk metafile.
  std::vector<uint8_t> bytes = bytesOf(file);
  ASSERT_GT(bytes.size(), 18u);
  EXPECT_EQ(cv_get16(bytes.data(), 0), 2u);
  // The header stores the file size in 16-bit words, hence the doubling.
  EXPECT_EQ(cv_get32(bytes.data(), 6) * 2, bytes.size());
  HMETAFILE loaded = GetMetaFileA(file.c_str());
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(PlayMetaFile(played.dc, loaded));
  int differ = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) differ += GetPixel(direct.dc, x, y) != GetPixel(played.dc, x, y);
  EXPECT_EQ(differ, 0);
  // Playback leaves the DC as it found it.
  EXPECT_EQ(GetMapMode(played.dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  // A placeable file (its 22-byte header first) reads the same.
  std::vector<uint8_t> placeable(22, 0);
  // Only the key is filled in; the rest of the header, checksum included, stays zero and the file
  // must still load.
  cv_put32(placeable.data(), 0, 0x9AC6CDD7);
  placeable.insert(placeable.end(), bytes.begin(), bytes.end());
  // The temporary stream closes at the end of this statement, so the data is flushed before the
  // file is opened again.
  std::ofstream(dir.path + "/placeable.wmf", std::ios::binary)
      .write(reinterpret_cast<const char*>(placeable.data()), static_cast<std::streamsize>(placeable.size()));
  HMETAFILE p = GetMetaFileA((dir.path + "/placeable.wmf").c_str());
  ASSERT_TRUE(p);
  // A null buffer asks for the size, which shows that the 22 extra bytes were dropped.
  EXPECT_EQ(GetMetaFileBitsEx(p, 0, nullptr), bytes.size());
  DeleteMetaFile(p);
  DeleteMetaFile(loaded);
  EXPECT_FALSE(DeleteMetaFile(loaded));
}

}  // namespace
