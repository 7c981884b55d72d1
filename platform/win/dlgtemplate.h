// Dialog templates: the DLGTEMPLATE and DLGTEMPLATEEX byte layouts, read by one parser
// for templates in memory and in resources.
//
// DLGTEMPLATE (little-endian, 16-bit words):
//   style 4, exStyle 4, item count 2, x 2, y 2, cx 2, cy 2 (dialog units),
//   menu, class (each: 0x0000 none | 0xFFFF ordinal | UTF-16 text with its 0),
//   title (UTF-16 text), with DS_SETFONT: point size 2, face (UTF-16 text);
//   then each item on a 4-byte boundary: style 4, exStyle 4, x 2, y 2, cx 2, cy 2,
//   id 2, class (0xFFFF ordinal 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC, 0x83 LISTBOX,
//   0x84 SCROLLBAR, 0x85 COMBOBOX | text), title (0xFFFF ordinal | text),
//   creation data size 2 followed by that many bytes.
// DLGTEMPLATEEX: version 2 (1), signature 2 (0xFFFF), help id 4, exStyle 4, style 4,
//   item count 2, x, y, cx, cy, menu, class, title, with DS_SETFONT: point size 2,
//   weight 2, italic 1, charset 1, face; items on 4-byte boundaries: help id 4,
//   exStyle 4, style 4, x, y, cx, cy, id 4, class, title, creation data size 2 + bytes.
// Coordinates are signed 16-bit numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

struct CvDlgName {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::string text;  // Windows-1252
  bool empty() const { return !isOrdinal && text.empty(); }
};

struct CvDlgItem {
  DWORD style = 0, exStyle = 0, helpId = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT id = 0;
  CvDlgName cls, title;
  std::vector<uint8_t> data;
  // The class as a name: ordinals 0x80 - 0x85 become BUTTON, EDIT, ...
  std::string className() const;
};

struct CvDlgTemplate {
  bool extended = false;
  DWORD style = 0, exStyle = 0, helpId = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  CvDlgName menu, cls;
  std::string title;
  bool hasFont = false;
  int pointSize = 0, weight = 0, charset = 0;
  bool italic = false;
  std::string face;
  std::vector<CvDlgItem> items;
};

// False (and out untouched in part) when the bytes are no complete template: every read
// is checked against size, so a short or lying template is refused, never overrun.
bool cv_dlgParse(const uint8_t* data, size_t size, CvDlgTemplate* out);
