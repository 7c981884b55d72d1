// The template builder.

#include "platform/win/dlgbuild.h"

#include "platform/win/codepage.h"

// Writes a DLGTEMPLATE as little-endian bytes into one growing vector. The constructor lays down
// the header with an item count of 0; item() then pads to a 4-byte boundary, appends its fields
// and rewrites the count in place. The template is therefore complete after the constructor and
// after each item() call, and calls can be chained.
constexpr DWORD kSetFont = 0x40;

CvDlgBuilder::CvDlgBuilder(DWORD style, DWORD exStyle, int x, int y, int cx, int cy, const std::string& title,
                           const std::string& face, int pointSize) {
  // The bit has to be in the style before it is written, since a reader uses it to decide whether
  // a point size and face follow the title.
  if (!face.empty()) style |= kSetFont;
  dword(style);
  dword(exStyle);
  word(0);  // the item count, filled in by item()
  word(static_cast<uint32_t>(x));
  word(static_cast<uint32_t>(y));
  word(static_cast<uint32_t>(cx));
  word(static_cast<uint32_t>(cy));
  word(0);  // no menu
  word(0);  // the standard dialog class
  text(title);
  if (!face.empty()) {
    word(static_cast<uint32_t>(pointSize));
    text(face);
  }
}

// Low byte first; bits above 16 are dropped, so a coordinate of -5 is stored as FB FF and reads
// back as a signed 16-bit -5.
void CvDlgBuilder::word(uint32_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void CvDlgBuilder::dword(uint32_t v) {
  word(v & 0xFFFF);
  word(v >> 16);
}

void CvDlgBuilder::text(const std::string& s) {
  for (unsigned char c : s) word(cv_cpToUnicode(CP_1252, c));
  word(0);
}

void CvDlgBuilder::align() {
  while (bytes_.size() % 4) bytes_.push_back(0);
}

void CvDlgBuilder::begin(DWORD style, int x, int y, int cx, int cy, WORD id) {
  align();
  dword(style);
  dword(0);
  word(static_cast<uint32_t>(x));
  word(static_cast<uint32_t>(y));
  word(static_cast<uint32_t>(cx));
  word(static_cast<uint32_t>(cy));
  word(id);
  ++count_;
  // The count sits at offset 8, after the two 4-byte styles; 258 items give the bytes 02 01.
  bytes_[8] = static_cast<uint8_t>(count_);
  bytes_[9] = static_cast<uint8_t>(count_ >> 8);
}

CvDlgBuilder& CvDlgBuilder::item(DWORD style, int x, int y, int cx, int cy, WORD id, WORD classOrdinal,
                                 const std::string& title) {
  begin(style, x, y, cx, cy, id);
  word(0xFFFF);
  word(classOrdinal);
  text(title);
  word(0);  // no creation data
  return *this;
}

CvDlgBuilder& CvDlgBuilder::item(DWORD style, int x, int y, int cx, int cy, WORD id, const std::string& className,
                                 const std::string& title) {
  begin(style, x, y, cx, cy, id);
  text(className);
  text(title);
  word(0);
  return *this;
}
