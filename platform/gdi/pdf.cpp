// The PDF writer: a catalog, a page tree, and for each page a content stream that draws
// one image XObject over the whole page (size in points: pixels * 72 / dpi).

#include "platform/gdi/pdf.h"

#include <cstdio>
#include <fstream>

#ifdef CV_HAVE_ZLIB
#include <zlib.h>
#endif

// Turns page surfaces into image data and writes them out as one PDF. cv_pdfPage unpacks a surface
// into RGB bytes and deflates them if it can; the deflated flag travels with the data so that
// cv_pdfWrite names the matching filter. cv_pdfWrite numbers objects by the order in which they
// are emitted, and counts bytes as it goes because the cross-reference table at the end needs each
// object's offset. Whatever is written to the stream must therefore also be added to that count.
CvPdfPage cv_pdfPage(const CvSurface& page, int dpi) {
  CvPdfPage p;
  p.width = page.width();
  p.height = page.height();
  p.dpi = dpi;
  std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    const uint32_t* row = page.row(y);
    uint8_t* o = rgb.data() + static_cast<size_t>(y) * p.width * 3;
    for (int x = 0; x < p.width; ++x) {
      o[3 * x] = (row[x] >> 16) & 0xFF;
      o[3 * x + 1] = (row[x] >> 8) & 0xFF;
      o[3 * x + 2] = row[x] & 0xFF;
    }
  }
#ifdef CV_HAVE_ZLIB
  uLongf size = compressBound(static_cast<uLong>(rgb.size()));
  p.data.resize(size);
  if (compress2(p.data.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 6) == Z_OK) {
    // compressBound gave an upper limit; compress2 has since put the real length in size, so the
    // buffer is cut to it. If compression fails, the raw rows replace the buffer below.
    p.data.resize(size);
    p.deflated = true;
    return p;
  }
#endif
  p.data = std::move(rgb);
  return p;
}

bool cv_pdfWrite(const std::string& path, const std::vector<CvPdfPage>& pages, int copies) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  std::vector<long> offsets(1, 0);  // object 0 is the free head
  long at = 0;
  auto emit = [&](const std::string& s) {
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    at += static_cast<long>(s.size());
  };
  auto object = [&](const std::string& body) {
    offsets.push_back(at);
    emit(std::to_string(offsets.size() - 1) + " 0 obj\n" + body + "\nendobj\n");
  };
  char buf[256];
  emit("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  if (copies < 1) copies = 1;
  int n = static_cast<int>(pages.size());
  // Objects: 1 catalog, 2 page tree, then per page its content (3 + 2i) and image
  // (4 + 2i), then the page objects (one per copy of each page).
  int firstPage = 3 + 2 * n;
  std::string kids;
  for (int k = 0; k < n * copies; ++k) kids += std::to_string(firstPage + k) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n * copies) + " >>");
  std::vector<std::string> sizes;
  for (int i = 0; i < n; ++i) {
    const CvPdfPage& p = pages[i];
    // A width of 2480 pixels at 300 dpi gives 595.2 points. The image fills a unit square, which
    // the matrix below scales to this size.
    double w = p.width * 72.0 / p.dpi, h = p.height * 72.0 / p.dpi;
    std::snprintf(buf, sizeof buf, "q %.2f 0 0 %.2f 0 0 cm /Im0 Do Q\n", w, h);
    std::string content = buf;
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    std::snprintf(buf, sizeof buf,
                  "<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                  "/BitsPerComponent 8%s /Length %zu >>\nstream\n",
                  p.width, p.height, p.deflated ? " /Filter /FlateDecode" : "", p.data.size());
    offsets.push_back(at);
    emit(std::to_string(offsets.size() - 1) + " 0 obj\n" + buf);
    out.write(reinterpret_cast<const char*>(p.data.data()), static_cast<std::streamsize>(p.data.size()));
    at += static_cast<long>(p.data.size());
    emit("\nendstream\nendobj\n");
    std::snprintf(buf, sizeof buf, "[0 0 %.2f %.2f]", w, h);
    sizes.push_back(buf);
  }
  for (int copy = 0; copy < copies; ++copy)
    for (int i = 0; i < n; ++i)
      object("<< /Type /Page /Parent 2 0 R /MediaBox " + sizes[i] + " /Resources << /XObject << /Im0 " +
             std::to_string(4 + 2 * i) + " 0 R >> >> /Contents " + std::to_string(3 + 2 * i) + " 0 R >>");
  long xref = at;
  emit("xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n");
  for (size_t i = 1; i < offsets.size(); ++i) {
    // An entry must be exactly 20 bytes, hence the ten padded digits and the space before the
    // newline.
    std::snprintf(buf, sizeof buf, "%010ld 00000 n \n", offsets[i]);
    emit(buf);
  }
  emit("trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
       "\n%%EOF\n");
  return static_cast<bool>(out);
}
