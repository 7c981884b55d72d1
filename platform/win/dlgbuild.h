// Builds DLGTEMPLATE bytes in memory (the window system's own boxes use it, and so do
// the tests). Coordinates are dialog units; texts are Windows-1252, written as UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

class CvDlgBuilder {
 public:
  // The header; the item count is filled in as items are added. A font (DS_SETFONT is
  // then added to the style) when face is not empty.
  CvDlgBuilder(DWORD style, DWORD exStyle, int x, int y, int cx, int cy, const std::string& title,
               const std::string& face = "", int pointSize = 0);
  // An item of a built-in class by its ordinal (0x80 BUTTON ... 0x85 COMBOBOX).
  CvDlgBuilder& item(DWORD style, int x, int y, int cx, int cy, WORD id, WORD classOrdinal, const std::string& text);
  // An item of a class given by name.
  CvDlgBuilder& item(DWORD style, int x, int y, int cx, int cy, WORD id, const std::string& className,
                     const std::string& text);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void word(uint32_t v);
  void dword(uint32_t v);
  void text(const std::string& s);
  void align();
  void begin(DWORD style, int x, int y, int cx, int cy, WORD id);

  std::vector<uint8_t> bytes_;
  uint16_t count_ = 0;
};
