// The built-in printer: page surfaces written as PNG files, one per page.
//
// The job folder is CV_PRINT_DIR when it is set (made when missing; pages of every job go
// there), otherwise a private folder made with mkdtemp under TMPDIR (or /tmp) per job.
// Pages are "page0001.png", "page0002.png", ... in the order printed; with several
// copies the whole document is repeated after the last page (copy 2 continues the
// numbering). The resolution is 300 dpi, or CV_PRINT_DPI (10 to 1200) so that tests can
// print small pages. A document whose DOCINFO output file ends in ".pdf" is also written
// there as a PDF of one image a page (and, with CV_PRINT_PDF set, as document.pdf in the
// job folder).

#include "platform/gdi/print.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/pdf.h"
#include "platform/win/record.h"

// Carries a printer DC from creation through its documents to its end. The job record hangs on the
// DC and holds the paper settings and the state of the current document, with started and inPage
// guarding the order StartDoc, StartPage, EndPage, EndDoc. StartPage makes a white surface for the
// DC to draw on, and EndPage writes it out and takes it away again. EndDoc adds the further copies
// and the PDF, while AbortDoc removes the page files instead. The calls that take a DC handle find
// the job through printerDC, which gives null for other kinds of DC.
struct CvPrintJob {
  int paper = 9;        // DMPAPER_A4
  int orientation = 1;  // 1 portrait, 2 landscape
  int widthMm10 = 2100, heightMm10 = 2970;
  int copies = 1;
  int bin = 7;          // DMBIN_AUTO
  bool started = false, inPage = false;
  int pages = 0;
  std::string folder;
  std::string document;
  std::vector<std::string> files;
  CvSurface page;
  std::string pdfPath;               // "" when no PDF is wanted
  std::vector<CvPdfPage> pdfPages;
};

namespace {

struct Paper {
  int id;
  const char* name;
  int w, h;  // tenths of a millimetre
};
constexpr Paper kPapers[] = {
    {1, "Letter", 2159, 2794}, {5, "Legal", 2159, 3556}, {8, "A3", 2970, 4200},
    {9, "A4", 2100, 2970},     {11, "A5", 1480, 2100},   {13, "B5 (JIS)", 1820, 2570},
};

std::string s_lastFolder;
int s_jobs = 0;

int dpi() {
  if (const char* e = std::getenv("CV_PRINT_DPI")) {
    // Text that is not a number reads as 0, which is out of range, so the default is used.
    int v = std::atoi(e);
    if (v >= 10 && v <= 1200) return v;
  }
  return 300;
}

// Reads the fields of a DEVMODEA record that the printer honours (offsets of the 32-bit
// record; the record's own dmSize, at 36, bounds what is read).
void applyDevmode(CvPrintJob& job, const void* devmode) {
  if (!devmode) return;
  const unsigned char* p = static_cast<const unsigned char*>(devmode);
  uint32_t size = cv_get16(p, 36);
  // The last field read starts at 56 and is two bytes long, so 60 bytes cover the reads below.
  if (size < 60) return;
  uint32_t fields = cv_get32(p, 40);
  if (fields & 0x1) job.orientation = cv_getS16(p, 44) == 2 ? 2 : 1;
  if (fields & 0x2) {
    int id = cv_getS16(p, 46);
    for (const Paper& pp : kPapers)
      if (pp.id == id) {
        job.paper = id;
        job.widthMm10 = pp.w;
        job.heightMm10 = pp.h;
      }
  }
  int length = (fields & 0x4) ? cv_getS16(p, 48) : 0, width = (fields & 0x8) ? cv_getS16(p, 50) : 0;
  // An explicit length or width overrides the named paper, one side at a time: A4 with width 1000
  // keeps height 2970. 256 is not an id in kPapers, so paper no longer names a listed size.
  if (length > 0) job.heightMm10 = length, job.paper = 256;
  if (width > 0) job.widthMm10 = width, job.paper = 256;
  if (fields & 0x100) {
    int c = cv_getS16(p, 54);
    job.copies = c < 1 ? 1 : c > 999 ? 999 : c;
  }
  if (fields & 0x200) job.bin = cv_getS16(p, 56);
}

void applyGeometry(CvDC* dc) {
  CvPrintJob& job = *dc->job;
  int d = dpi();
  int w = job.widthMm10, h = job.heightMm10;
  // Swaps local copies, so the job keeps its portrait sizes and a second call does not turn the
  // page back. 254 is an inch in tenths of a millimetre: A4's 2100 at 300 dpi is about 2480
  // pixels.
  if (job.orientation == 2) std::swap(w, h);
  dc->dpiX = dc->dpiY = d;
  dc->devWidth = cv_mulDiv(w, d, 254);
  dc->devHeight = cv_mulDiv(h, d, 254);
}

bool makeFolder(std::string& folder) {
  if (const char* dir = std::getenv("CV_PRINT_DIR"); dir && *dir) {
    folder = dir;
    // An existing path is accepted here, but it may be a plain file, so stat then checks for a
    // directory.
    if (::mkdir(dir, 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    return ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corvina-print-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp fills in the X characters in place, so it needs a writable, terminated buffer.
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return false;
  folder = buf.data();
  return true;
}

std::string pageName(const std::string& folder, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/page%04d.png", n);
  return folder + name;
}

CvDC* printerDC(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  return dc && dc->kind == CvDCKind::Printer && dc->job ? dc : nullptr;
}

}  // namespace

bool cv_printIsPrinter(const char* driver, const char* device) {
  // A device name decides alone; the driver is looked at only when the device is null or empty.
  if (device && *device) return strcasecmp(device, kCvPrinterName) == 0;
  return driver && (strcasecmp(driver, "WINSPOOL") == 0 || strcasecmp(driver, kCvPrinterName) == 0);
}

HDC cv_printCreateDC(const void* devmode) {
  auto* dc = new CvDC;
  dc->kind = CvDCKind::Printer;
  dc->job = new CvPrintJob;
  applyDevmode(*dc->job, devmode);
  applyGeometry(dc);
  dc->s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->s.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font, dc->s.palette}) ++cv_gdiObject(h)->selections;
  // Taken beforehand so that the failure path does not read dc after cv_dcAdd has refused it.
  CvPrintJob* job = dc->job;
  HDC h = cv_dcAdd(dc);
  if (!h) delete job;
  return h;
}

void cv_printDestroy(CvDC* dc) {
  // Must come before the job is deleted: AbortDoc finds the DC by its handle and reads the job's
  // file list to remove the pages of the unfinished document.
  if (dc->job && dc->job->started) AbortDoc(dc->handle);
  dc->surface = nullptr;
  delete dc->job;
  dc->job = nullptr;
}

const char* cv_printJobFolder() { return s_lastFolder.c_str(); }

int StartDocA(HDC hdc, const DOCINFOA* info) {
  CvDC* dc = printerDC(hdc);
  if (!dc || dc->job->started) return SP_ERROR;
  CvPrintJob& job = *dc->job;
  // Done before the job is marked started, so after a folder failure StartDocA can be called
  // again.
  if (!makeFolder(job.folder)) return SP_ERROR;
  job.document = info && info->lpszDocName ? info->lpszDocName : "";
  job.pdfPath.clear();
  job.pdfPages.clear();
  std::string output = info && info->lpszOutput ? info->lpszOutput : "";
  if (output.size() > 4 && strcasecmp(output.c_str() + output.size() - 4, ".pdf") == 0)
    job.pdfPath = output;
  else if (const char* pdf = std::getenv("CV_PRINT_PDF"); pdf && *pdf)
    job.pdfPath = job.folder + "/document.pdf";
  job.started = true;
  job.pages = 0;
  job.files.clear();
  s_lastFolder = job.folder;
  return ++s_jobs;
}

int StartPage(HDC hdc) {
  CvDC* dc = printerDC(hdc);
  if (!dc || !dc->job->started || dc->job->inPage) return SP_ERROR;
  applyGeometry(dc);
  dc->job->page = CvSurface(dc->devWidth, dc->devHeight, 0xFFFFFF);
  if (dc->job->page.empty()) return SP_ERROR;
  // The DC draws straight into the job's page, so page must outlive this pointer; EndPage and
  // AbortDoc clear the pointer before they empty the page.
  dc->surface = &dc->job->page;
  dc->hasVisible = false;
  dc->invalidateClip();
  dc->job->inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  CvDC* dc = printerDC(hdc);
  if (!dc || !dc->job->inPage) return SP_ERROR;
  CvPrintJob& job = *dc->job;
  job.inPage = false;
  // The number is used up even if the write fails, and the file is listed either way, so AbortDoc
  // also tries to remove a half-written page.
  std::string file = pageName(job.folder, ++job.pages);
  bool ok = cv_pngWrite(file.c_str(), job.page, job.page.bounds());
  job.files.push_back(file);
  if (!job.pdfPath.empty()) job.pdfPages.push_back(cv_pdfPage(job.page, dc->dpiY));
  dc->surface = nullptr;
  dc->invalidateClip();
  job.page = CvSurface();
  return ok ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
  CvDC* dc = printerDC(hdc);
  if (!dc || !dc->job->started) return SP_ERROR;
  CvPrintJob& job = *dc->job;
  if (job.inPage) EndPage(hdc);
  int n = static_cast<int>(job.files.size());
  bool ok = true;
  for (int copy = 1; copy < job.copies; ++copy)
    for (int i = 0; i < n; ++i) {
      std::ifstream in(job.files[i], std::ios::binary);
      // With 3 pages, copy 1 writes pages 4, 5 and 6, and copy 2 writes 7, 8 and 9.
      std::ofstream out(pageName(job.folder, copy * n + i + 1), std::ios::binary | std::ios::trunc);
      out << in.rdbuf();
      ok = ok && static_cast<bool>(out);
    }
  // The writer stands before the && so that the PDF is still written when copying a page failed.
  if (!job.pdfPath.empty()) ok = cv_pdfWrite(job.pdfPath, job.pdfPages, job.copies) && ok;
  job.pdfPages.clear();
  job.started = false;
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  CvDC* dc = printerDC(hdc);
  if (!dc || !dc->job->started) return SP_ERROR;
  CvPrintJob& job = *dc->job;
  for (const std::string& f : job.files) std::remove(f.c_str());
  const char* env = std::getenv("CV_PRINT_DIR");
  // Removes the folder made for this job but leaves one named by CV_PRINT_DIR. rmdir works on an
  // empty folder only, so the page files go first.
  if (!env || !*env) ::rmdir(job.folder.c_str());
  job.files.clear();
  job.pdfPages.clear();
  job.started = job.inPage = false;
  dc->surface = nullptr;
  dc->invalidateClip();
  job.page = CvSurface();
  return 1;
}

int Escape(HDC hdc, int escape, int inSize, const void* in, void* out) {
  CvDC* dc = printerDC(hdc);
  if (!dc) return 0;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!in || inSize < 2) return 0;
      // The number asked about may come as 16 or 32 bits, and inSize tells which.
      int asked = inSize >= 4 ? static_cast<int>(cv_get32(static_cast<const unsigned char*>(in), 0))
                              : static_cast<int>(cv_get16(static_cast<const unsigned char*>(in), 0));
      return asked == NEWFRAME || asked == ABORTDOC || asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE ||
             asked == GETPRINTINGOFFSET;
    }
    case GETPHYSPAGESIZE:
      if (!out) return 0;
      *static_cast<POINT*>(out) = POINT{dc->devWidth, dc->devHeight};
      return 1;
    case GETPRINTINGOFFSET:
      if (!out) return 0;
      *static_cast<POINT*>(out) = POINT{0, 0};  // the whole page is printable
      return 1;
    case NEWFRAME:
      // Needs an open page. If writing it fails, the call stops here with that page closed and no
      // new one open.
      if (EndPage(hdc) <= 0) return SP_ERROR;
      return StartPage(hdc);
    case ABORTDOC: return AbortDoc(hdc);
    default: return 0;
  }
}

HDC ResetDCA(HDC hdc, const void* devmode) {
  CvDC* dc = printerDC(hdc);
  // Refused while a page is open, because its surface already has the old size. Fields that the
  // new record does not flag keep their earlier values.
  if (!dc || dc->job->inPage) return 0;
  applyDevmode(*dc->job, devmode);
  applyGeometry(dc);
  return hdc;
}

int DeviceCapabilitiesA(const char* device, const char* port, WORD capability, char* output, const void* devmode) {
  (void)port;
  (void)devmode;
  if (!cv_printIsPrinter(nullptr, device)) return -1;
  constexpr int n = sizeof kPapers / sizeof kPapers[0];
  switch (capability) {
    case 2:  // DC_PAPERS: WORD ids
      // A null output asks for the count alone, so a caller can size its buffer: six papers need
      // 12 bytes here, 48 for the sizes and 384 for the names.
      if (output)
        for (int i = 0; i < n; ++i) cv_put16(reinterpret_cast<unsigned char*>(output), 2 * i, kPapers[i].id);
      return n;
    case 3:  // DC_PAPERSIZE: POINT in tenths of a millimetre
      if (output)
        for (int i = 0; i < n; ++i) {
          cv_put32(reinterpret_cast<unsigned char*>(output), 8 * i, kPapers[i].w);
          cv_put32(reinterpret_cast<unsigned char*>(output), 8 * i + 4, kPapers[i].h);
        }
      return n;
    case 16:  // DC_PAPERNAMES: 64 characters each
      if (output)
        for (int i = 0; i < n; ++i) {
          std::memset(output + 64 * i, 0, 64);
          std::strncpy(output + 64 * i, kPapers[i].name, 63);
        }
      return n;
    case 6:  // DC_BINS
      if (output) cv_put16(reinterpret_cast<unsigned char*>(output), 0, 7);
      return 1;
    case 12:  // DC_BINNAMES: 24 characters each
      if (output) {
        std::memset(output, 0, 24);
        std::strncpy(output, "Automatic", 23);
      }
      return 1;
    case 17: return 90;   // DC_ORIENTATION: landscape turns by 90 degrees
    case 18: return 999;  // DC_COPIES
    default: return -1;
  }
}
