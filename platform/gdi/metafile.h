// Metafiles: a metafile DC records the calls made on it as WMF records; playing a
// metafile back makes the same calls on another DC.
//
// Byte layout (little-endian, in 16-bit words):
//   header, 9 words: type (1 memory, 2 disk), header size 9, version 0x0300,
//     size of the whole file in words (32 bits), number of object slots,
//     largest record in words (32 bits), 0
//   records: size in words including these 3 (32 bits), function number, parameters
//     (most functions store their arguments last-first: LINETO is y, x)
//   the last record is META_EOF (size 3, function 0).
// Objects created in the metafile take the lowest free slot, which SELECTOBJECT and
// DELETEOBJECT name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gdi/gdi.h"

struct CvDC;

enum : uint16_t {
  META_EOF = 0x0000, META_SAVEDC = 0x001E, META_REALIZEPALETTE = 0x0035, META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107, META_SETTEXTCHAREXTRA = 0x0108, META_RESTOREDC = 0x0127,
  META_SELECTCLIPREGION = 0x012C, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
  META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F, META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213, META_MOVETO = 0x0214, META_OFFSETCLIPRGN = 0x0220, META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418, META_FLOODFILL = 0x0419, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F,
  META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_EXTFLOODFILL = 0x0548, META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D, META_ESCAPE = 0x0626, META_DIBBITBLT = 0x0940, META_EXTTEXTOUT = 0x0A32,
  META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43
};

// A record with 16-bit parameters, given in record order.
void cv_metaRecord(CvDC* dc, uint16_t function, std::initializer_list<int16_t> params);
void cv_metaRecordWords(CvDC* dc, uint16_t function, const std::vector<uint16_t>& params);
// A record whose one parameter is 32 bits (a colour).
void cv_metaRecord32(CvDC* dc, uint16_t function, uint32_t value);
// Selecting an object: records its creation the first time, then META_SELECTOBJECT.
void cv_metaSelect(CvDC* dc, HGDIOBJ obj);
bool cv_metaSelectClip(CvDC* dc, HRGN rgn);
// DeleteObject of an object that open metafile DCs recorded: they record its deletion.
void cv_metaObjectDeleted(HGDIOBJ obj);
// DeleteDC of a metafile DC that was never closed.
void cv_metaAbandon(CvDC* dc);
// Appends packed words of bytes (odd lengths padded with 0).
void cv_metaPutBytes(std::vector<uint16_t>& words, const void* bytes, size_t size);
