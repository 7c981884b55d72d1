// Fonts: the face table, realised fonts (a face at a pixel size, with its metrics and
// glyphs) and the pinned font files.
//
// Face table: "System", "MS Sans Serif", "Tahoma", "Arial" and unknown names -> DejaVu
// Sans; "Courier New", "Terminal", "Fixedsys" -> DejaVu Sans Mono; "Times New Roman" ->
// DejaVu Serif (the DejaVu names themselves map to their own families). Size: a negative
// height is the em in pixels, a positive one the cell (em = cell * unitsPerEm /
// (winAscent + winDescent), rounded), 0 a 16-pixel cell. Weight >= 600 takes the bold
// file, italic the oblique/italic file. Metrics follow the font's OS/2 table: ascent and
// descent are winAscent and winDescent at the em size, the cell is their sum.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

struct CvGlyph {
  bool loaded = false;
  int advanceX = 0, advanceY = 0;  // 26.6 fixed point, device axes (y down)
  int left = 0, top = 0;           // bitmap origin relative to the pen, top is upwards
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;   // width * height, 0..255
};

struct CvFontFile;

class CvRealFont {
 public:
  ~CvRealFont();
  // Metrics in device pixels.
  int height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0, weight = FW_NORMAL;
  int underlinePos = 0, underlineSize = 1;  // below the baseline
  int strikePos = 0, strikeSize = 1;        // above the baseline
  bool italic = false, underline = false, strikeOut = false;
  bool fixedPitch = false, mono = false;
  int family = FF_SWISS;
  int escapement = 0;  // tenths of a degree
  BYTE charSet = ANSI_CHARSET;
  std::string face;    // what GetTextFace answers

  // The glyph of a Windows-1252 byte.
  const CvGlyph& glyph(uint8_t byte);
  // Advance of a byte along the text direction in whole pixels (unrotated text).
  int advance(uint8_t byte) { return (glyph(byte).advanceX + 32) >> 6; }

 private:
  friend CvRealFont* cv_fontRealize(const LOGFONTA& lf, int deviceHeight, int deviceWidth);
  void* ftFace_ = nullptr;
  bool synthBold_ = false;
  CvGlyph glyphs_[256];
};

// The realised font for a logical font whose height and width are already in device
// pixels (signed as in LOGFONT). Cached; never null (falls back to fixed metrics without
// font files, saying so once on the error output).
CvRealFont* cv_fontRealize(const LOGFONTA& lf, int deviceHeight, int deviceWidth);
// The realised font selected into a DC.
struct CvDC;
CvRealFont* cv_fontOf(CvDC* dc);
// Where the pinned files were found ("" when they were not), for reports and tests.
std::string cv_fontDirectory();
