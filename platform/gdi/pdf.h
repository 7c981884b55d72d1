// A small PDF writer for printed documents: one image a page (the page surface as 8-bit
// RGB, Flate-compressed when zlib is there), for people who want a file to look at or
// send. The pages are not searchable text: they are the printer's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

struct CvPdfPage {
  int width = 0, height = 0;  // pixels
  int dpi = 300;
  bool deflated = false;      // data is a zlib stream (else raw RGB rows)
  std::vector<uint8_t> data;
};

// The page's pixels, compressed when zlib is there.
CvPdfPage cv_pdfPage(const CvSurface& page, int dpi);
// Writes the pages (each repeated copies times after the last) to path; false when the
// file cannot be written.
bool cv_pdfWrite(const std::string& path, const std::vector<CvPdfPage>& pages, int copies);
