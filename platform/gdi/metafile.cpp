// Metafiles: recording on a metafile DC, the metafile objects, and playback.

#include "platform/gdi/metafile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/win/record.h"

// State of one open metafile DC, owned through dc->meta from CreateMetaFileA until endRecording
// deletes it. A non-null dc->meta is what makes GDI calls record themselves. Records pile up in
// words without a header; serialise adds the header and the end record at closing, when the slot
// count and the largest record are known.
struct CvMetaRecorder {
  std::string file;              // "" for a memory metafile
  std::vector<uint16_t> words;   // the records so far
  std::vector<HGDIOBJ> slots;    // object table (0: free)
  // In words, counting the three-word head of the record.
  uint32_t maxRecord = 0;
};

namespace {

struct MetaFile {
  std::vector<uint8_t> bytes;  // header and records
};

// Metafile DCs still open, so that deleting an object can reach the recorders that hold it. A DC
// must leave this list before its recorder is deleted.
std::vector<CvDC*> s_recording;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

// All recorded calls end up here, which keeps maxRecord right. The size counts the head as well: a
// LINETO with two parameters is stored as 5, 0, function, y, x. The caller must make sure that
// dc->meta is set.
void put(CvDC* dc, uint16_t function, const uint16_t* params, size_t n) {
  CvMetaRecorder* m = dc->meta;
  uint32_t size = static_cast<uint32_t>(3 + n);
  m->words.push_back(static_cast<uint16_t>(size & 0xFFFF));
  m->words.push_back(static_cast<uint16_t>(size >> 16));
  m->words.push_back(function);
  m->words.insert(m->words.end(), params, params + n);
  m->maxRecord = std::max(m->maxRecord, size);
}

// obj must not be 0, because free slots hold 0 and would match.
int slotFor(CvMetaRecorder* m, HGDIOBJ obj) {
  for (size_t i = 0; i < m->slots.size(); ++i)
    if (m->slots[i] == obj) return static_cast<int>(i);
  return -1;
}

// Creation records carry no slot number, so this choice of the lowest free slot must stay the same
// as in Player::add, or later selections would name the wrong object. The table never shrinks, so
// its size is the highest number of slots in use at once, which is what the header needs.
int freeSlot(CvMetaRecorder* m) {
  for (size_t i = 0; i < m->slots.size(); ++i)
    if (!m->slots[i]) return static_cast<int>(i);
  m->slots.push_back(0);
  return static_cast<int>(m->slots.size() - 1);
}

uint16_t lo(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
uint16_t hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

// The creation record of an object; false for what a metafile cannot hold.
bool recordCreate(CvDC* dc, HGDIOBJ obj) {
  CvGdiObject* o = cv_gdiObject(obj);
  if (!o) return false;
  std::vector<uint16_t> w;
  switch (o->kind) {
    case CvHandleKind::Pen: {
      auto* p = static_cast<CvPen*>(o);
      // The width is stored as a point whose y is unused, hence the 0; playback skips that word
      // and takes the colour from the fourth and fifth.
      w = {static_cast<uint16_t>(p->style), static_cast<uint16_t>(p->width), 0, lo(p->color), hi(p->color)};
      cv_metaRecordWords(dc, META_CREATEPENINDIRECT, w);
      return true;
    }
    case CvHandleKind::Brush: {
      auto* b = static_cast<CvBrush*>(o);
      // A system colour is resolved now, so playback shows the colour in force at recording even
      // if the system colours change later.
      COLORREF c = b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color;
      if (b->style == BS_PATTERN || b->style == BS_DIBPATTERN) {
        // The tile as a 24-bit DIB (META_DIBCREATEPATTERNBRUSH: style, usage, DIB).
        const CvSurface& t = b->pattern;
        // Rows of a DIB are padded to four bytes. An 8 by 8 tile needs 24 bytes a row, so the DIB
        // is 40 + 192 = 232 bytes and the whole record 3 + 2 + 116 = 121 words.
        size_t stride = cv_dibStride(t.width(), 24);
        std::vector<uint8_t> dib(40 + stride * t.height(), 0);
        BITMAPINFOHEADER bi{};
        bi.biSize = 40;
        bi.biWidth = t.width();
        bi.biHeight = t.height();
        bi.biPlanes = 1;
        bi.biBitCount = 24;
        std::memcpy(dib.data(), &bi, 40);
        cv_dibEncodeRows(t, 0, t.height(), 24, nullptr, 0, dib.data() + 40, dib.size() - 40);
        // BS_PATTERN is written as BS_DIBPATTERN too, because the record now carries the pixels
        // themselves and not a bitmap handle.
        w = {static_cast<uint16_t>(BS_DIBPATTERN), static_cast<uint16_t>(DIB_RGB_COLORS)};
        cv_metaPutBytes(w, dib.data(), dib.size());
        cv_metaRecordWords(dc, 0x0142, w);
        return true;
      }
      w = {static_cast<uint16_t>(b->style), lo(c), hi(c), static_cast<uint16_t>(b->hatch)};
      cv_metaRecordWords(dc, META_CREATEBRUSHINDIRECT, w);
      return true;
    }
    case CvHandleKind::Font: {
      auto* f = static_cast<CvFontObj*>(o);
      const LOGFONTA& lf = f->log;
      w = {static_cast<uint16_t>(lf.lfHeight), static_cast<uint16_t>(lf.lfWidth), static_cast<uint16_t>(lf.lfEscapement),
           static_cast<uint16_t>(lf.lfOrientation), static_cast<uint16_t>(lf.lfWeight)};
      // The eight single-byte fields and the face name follow the five words as packed bytes. With
      // a 32-byte name that is 40 bytes or 20 words, so a font record is 28 words long.
      uint8_t tail[8 + LF_FACESIZE] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                                       lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
      std::memcpy(tail + 8, lf.lfFaceName, LF_FACESIZE);
      // Forces an end to the name, even if the LOGFONT filled its whole array.
      tail[8 + LF_FACESIZE - 1] = 0;
      cv_metaPutBytes(w, tail, sizeof tail);
      cv_metaRecordWords(dc, META_CREATEFONTINDIRECT, w);
      return true;
    }
    case CvHandleKind::Palette: {
      auto* p = static_cast<CvPalette*>(o);
      // 0x300 is the version a LOGPALETTE carries. Each entry then takes two words, red and green
      // in the first, blue and flags in the second, which lets playback copy the words straight
      // into PALETTEENTRY order.
      w = {0x300, static_cast<uint16_t>(p->entries.size())};
      for (const PALETTEENTRY& e : p->entries) {
        w.push_back(static_cast<uint16_t>(e.peRed | e.peGreen << 8));
        w.push_back(static_cast<uint16_t>(e.peBlue | e.peFlags << 8));
      }
      cv_metaRecordWords(dc, META_CREATEPALETTE, w);
      return true;
    }
    default:
      // Nothing has been recorded at this point, so cv_metaSelect can drop the selection without
      // leaving a slot out of step.
      return false;
  }
}

// Builds the finished file image from a const recorder. With a single LINETO recorded, the total
// is 9 + 5 + 3 = 17 words, giving 34 bytes, and the largest record is 5.
std::vector<uint8_t> serialise(const CvMetaRecorder& m, bool disk) {
  std::vector<uint16_t> all(9);
  std::vector<uint16_t> records = m.words;
  // The end record is added to a copy and bypasses put, so maxRecord does not know of it. That is
  // why the header takes at least 3 as the largest record: in an empty metafile the end record is
  // the only one.
  records.insert(records.end(), {3, 0, META_EOF});
  uint32_t total = static_cast<uint32_t>(9 + records.size());
  all[0] = disk ? 2 : 1;
  all[1] = 9;
  all[2] = 0x0300;
  all[3] = lo(total);
  all[4] = hi(total);
  all[5] = static_cast<uint16_t>(m.slots.size());
  all[6] = lo(std::max<uint32_t>(m.maxRecord, 3));
  all[7] = hi(std::max<uint32_t>(m.maxRecord, 3));
  all[8] = 0;
  all.insert(all.end(), records.begin(), records.end());
  std::vector<uint8_t> bytes(all.size() * 2);
  for (size_t i = 0; i < all.size(); ++i) cv_put16(bytes.data(), 2 * i, all[i]);
  return bytes;
}

// A metafile's bytes are acceptable: a header that says what follows, records that stay
// inside. Placeable files (the 22-byte header first) are taken from after that header.
bool validate(std::vector<uint8_t>& bytes) {
  // The vector is changed in place: the placeable header is cut off here and bytes beyond the
  // declared size are cut below, so what is stored starts at the standard header. Only the header
  // is checked in this function; PlayMetaFile checks the size of each record as it reaches it.
  if (bytes.size() >= 22 && cv_get32(bytes.data(), 0) == kPlaceableKey) bytes.erase(bytes.begin(), bytes.begin() + 22);
  if (bytes.size() < 18) return false;
  uint32_t type = cv_get16(bytes.data(), 0), header = cv_get16(bytes.data(), 2), version = cv_get16(bytes.data(), 4);
  if ((type != 1 && type != 2) || header != 9 || (version != 0x0300 && version != 0x0100)) return false;
  // The header counts words. Doubling in 64 bits keeps a huge count from wrapping round to a small
  // one that would pass the next check.
  uint64_t total = uint64_t(cv_get32(bytes.data(), 6)) * 2;
  if (total < 18 || total > bytes.size()) return false;
  bytes.resize(static_cast<size_t>(total));
  return true;
}

// On success the handle owns the MetaFile, and DeleteMetaFile frees it. If no handle can be had,
// the object is deleted here and the caller gets 0.
HMETAFILE addMeta(std::vector<uint8_t> bytes) {
  auto* m = new MetaFile{std::move(bytes)};
  HMETAFILE h = cv_handleNew(CvHandleKind::MetaFile, m);
  if (!h) delete m;
  return h;
}

MetaFile* metaOf(HMETAFILE h) { return cv_handleAs<MetaFile>(h, CvHandleKind::MetaFile); }

// The DC leaves the list first, so cv_metaObjectDeleted cannot meet a deleted recorder. Clearing
// dc->meta afterwards stops later calls on the DC from recording.
void endRecording(CvDC* dc) {
  s_recording.erase(std::remove(s_recording.begin(), s_recording.end(), dc), s_recording.end());
  delete dc->meta;
  dc->meta = nullptr;
}

}  // namespace

// ---- Recording -----------------------------------------------------------------------------

void cv_metaRecord(CvDC* dc, uint16_t function, std::initializer_list<int16_t> params) {
  std::vector<uint16_t> w;
  for (int16_t v : params) w.push_back(static_cast<uint16_t>(v));
  put(dc, function, w.data(), w.size());
}

void cv_metaRecordWords(CvDC* dc, uint16_t function, const std::vector<uint16_t>& params) {
  put(dc, function, params.data(), params.size());
}

void cv_metaRecord32(CvDC* dc, uint16_t function, uint32_t value) {
  // Low word first, the order in which playback joins the two again.
  uint16_t w[2] = {lo(value), hi(value)};
  put(dc, function, w, 2);
}

// The first byte of each pair goes into the low half of the word: bytes AA BB CC become 0xBBAA and
// 0x00CC. bytesOf is the reverse.
void cv_metaPutBytes(std::vector<uint16_t>& words, const void* bytes, size_t size) {
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < size; i += 2)
    words.push_back(static_cast<uint16_t>(b[i] | (i + 1 < size ? b[i + 1] << 8 : 0)));
}

// The creation record is written before the slot is taken, since it may turn out that the object
// cannot be held. Selecting the same object again finds its slot and adds only the short selection
// record.
void cv_metaSelect(CvDC* dc, HGDIOBJ obj) {
  CvMetaRecorder* m = dc->meta;
  int slot = slotFor(m, obj);
  if (slot < 0) {
    if (!recordCreate(dc, obj)) return;
    slot = freeSlot(m);
    m->slots[slot] = obj;
  }
  // Palettes share the slot table with the other objects but have a selection record of their own,
  // as playback must call SelectPalette for them.
  bool palette = cv_handleKind(obj) == CvHandleKind::Palette;
  cv_metaRecord(dc, palette ? META_SELECTPALETTE : META_SELECTOBJECT, {static_cast<int16_t>(slot)});
}

bool cv_metaSelectClip(CvDC* dc, HRGN rgn) {
  (void)dc;
  // A metafile keeps clipping only as rectangles (IntersectClipRect, ExcludeClipRect).
  return rgn == 0;
}

// Clearing the slot lets the next creation reuse it, just as playback does on META_DELETEOBJECT.
// It also stops a later object that happens to get the same handle value from being taken for this
// one.
void cv_metaObjectDeleted(HGDIOBJ obj) {
  for (CvDC* dc : s_recording) {
    int slot = slotFor(dc->meta, obj);
    if (slot < 0) continue;
    cv_metaRecord(dc, META_DELETEOBJECT, {static_cast<int16_t>(slot)});
    dc->meta->slots[slot] = 0;
  }
}

void cv_metaAbandon(CvDC* dc) { endRecording(dc); }

HDC CreateMetaFileA(const char* file) {
  auto* dc = new CvDC;
  dc->kind = CvDCKind::Meta;
  cv_gdiScreenSize(&dc->devWidth, &dc->devHeight);
  // The fixed mapping modes derive their extents from these values, so a metafile DC maps as the
  // screen would.
  dc->dpiX = dc->dpiY = cv_gdiScreenDpi();
  dc->s.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->s.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->s.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->s.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // Keeps the selection counts in step with the four handles just put into the DC state.
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font, dc->s.palette}) ++cv_gdiObject(h)->selections;
  dc->meta = new CvMetaRecorder;
  if (file) dc->meta->file = file;
  CvMetaRecorder* m = dc->meta;
  if (!cv_dcAdd(dc)) {
    delete m;
    return 0;
  }
  // Listed only once the DC has its handle, so the failure path above has nothing to take back.
  s_recording.push_back(dc);
  return dc->handle;
}

// The order matters: the bytes are built while the recorder still exists, and recording ends
// before DeleteDC, which therefore sees a DC without a recorder. The DC is gone afterwards even if
// writing the file failed and 0 is returned.
HMETAFILE CloseMetaFile(HDC hdc) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !dc->meta) return 0;
  bool disk = !dc->meta->file.empty();
  std::vector<uint8_t> bytes = serialise(*dc->meta, disk);
  bool ok = true;
  if (disk) {
    std::ofstream out(dc->meta->file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False if the file could not be opened or the write failed.
    ok = static_cast<bool>(out);
  }
  endRecording(dc);
  DeleteDC(hdc);
  return ok ? addMeta(std::move(bytes)) : 0;
}

HMETAFILE GetMetaFileA(const char* file) {
  if (!file) return 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) return 0;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!validate(bytes)) return 0;
  return addMeta(std::move(bytes));
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  if (!data || size == 0) return 0;
  // Works on a copy, so the caller keeps its buffer and validate may trim freely.
  std::vector<uint8_t> bytes(data, data + size);
  if (!validate(bytes)) return 0;
  return addMeta(std::move(bytes));
}

UINT GetMetaFileBitsEx(HMETAFILE meta, UINT size, void* data) {
  MetaFile* m = metaOf(meta);
  if (!m) return 0;
  // A null buffer asks for the size; otherwise at most size bytes are copied and the number copied
  // is returned.
  if (!data) return static_cast<UINT>(m->bytes.size());
  UINT n = std::min<UINT>(size, static_cast<UINT>(m->bytes.size()));
  std::memcpy(data, m->bytes.data(), n);
  return n;
}

HMETAFILE CopyMetaFileA(HMETAFILE meta, const char* file) {
  MetaFile* m = metaOf(meta);
  if (!m) return 0;
  std::vector<uint8_t> bytes = m->bytes;
  if (file) {
    // Marks the copy as a disk metafile before it is written. The source metafile keeps its own
    // type, and a copy made without a file name keeps the type of its source.
    cv_put16(bytes.data(), 0, 2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return 0;
  }
  return addMeta(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE meta) {
  // Freeing the handle only hands back the pointer; the object itself is deleted here.
  auto* m = static_cast<MetaFile*>(cv_handleFree(meta, CvHandleKind::MetaFile));
  if (!m) return 0;
  delete m;
  return 1;
}

// ---- Playback ------------------------------------------------------------------------------

namespace {

// State of one playback. The table repeats the slot numbering of the recorder, while created lists
// the objects to delete at the end, whatever has happened to their slots since.
struct Player {
  HDC hdc;
  int base;  // the DC's save level when playback began: the records cannot restore below it
  std::vector<HGDIOBJ> table;
  std::vector<HGDIOBJ> created;

  // Every creation record takes a slot, even when the object could not be made.
  static constexpr HGDIOBJ kFailed = 0xFFFFFFFF;  // a slot taken by an object not made
  // Fills the lowest free slot, as freeSlot does. If a pen in slot 0 fails and a brush follows,
  // the brush must still land in slot 1; without the kFailed mark it would take slot 0 and every
  // later number would be off.
  void add(HGDIOBJ h) {
    if (h) created.push_back(h);
    for (HGDIOBJ& slot : table)
      if (!slot) {
        slot = h ? h : kFailed;
        return;
      }
    // More objects than the header said: a lying file; the object is still deleted at
    // the end but cannot be named.
  }
  // Gives 0 for a number out of range, a free slot or a failed object, and the selection is then
  // skipped.
  HGDIOBJ at(unsigned i) const { return i < table.size() && table[i] != kFailed ? table[i] : 0; }
};

// Parameters are held unsigned, so coordinates need their sign back: 0xFFF6 is -10.
int16_t s16(uint16_t v) { return static_cast<int16_t>(v); }

// A DIB at the end of a record (bounded), drawn stretched.
void playDib(HDC hdc, const uint8_t* dib, size_t size, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
             uint8_t rop) {
  CvDC* dc = cv_dc(hdc);
  CvDib info;
  const uint8_t* bits;
  size_t bitsSize;
  if (!dc || !cv_dibParsePacked(dib, size, info, &bits, &bitsSize)) return;
  CvSurface pixels;
  if (!cv_dibDecode(info, bits, bitsSize, pixels)) return;
  // Both corners are mapped and then subtracted, which gives the size in device units. It can be
  // negative where the mapping mode flips an axis.
  POINT a = dc->toDev(x, y), c = dc->toDev(x + w, y + h);
  CvBlitSource src;
  src.surface = &pixels;
  src.x = sx;
  // For a bottom-up DIB the source y counts from the bottom row, while the decoded surface is
  // addressed from the top. With height 100, sy 10 and sh 20, the block starts at row 70.
  src.y = info.topDown ? sy : info.height - sy - sh;
  src.width = sw;
  src.height = sh;
  cv_blit(dc, a.x, a.y, c.x - a.x, c.y - a.y, &src, rop);
}

// Stops at whichever ends first, the byte count or the words. For 3 bytes in 2 words the padding
// half of the second word is left out.
std::string bytesOf(const uint16_t* p, size_t words, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i / 2 < words; ++i) s += static_cast<char>(i & 1 ? p[i / 2] >> 8 : p[i / 2] & 0xFF);
  return s;
}

// Replays one record, with n counting the parameter words without the head. Most cases read their
// arguments backwards, so p[0] is often the last argument of the call. A record too short for its
// function is skipped and playback goes on.
void play(Player& pl, uint16_t fn, const uint16_t* p, size_t n) {
  HDC hdc = pl.hdc;
  auto need = [&](size_t k) { return n >= k; };
  switch (fn) {
    case META_SAVEDC: SaveDC(hdc); break;
    case META_RESTOREDC: {
      if (!need(1)) break;
      CvDC* dc = cv_dc(hdc);
      // Here n is the requested level and hides the word count of the same name.
      int level = static_cast<int>(dc->saved.size()), n = s16(p[0]);
      // A negative n counts back from the current level, a positive one from the base. With base 1
      // and one SAVEDC played, the level is 2: both -1 and 1 give target 2 and are carried out,
      // while -2 gives 1, the level PlayMetaFile itself needs, and is ignored.
      int target = n < 0 ? level + n + 1 : pl.base + n;  // absolute levels count from playback's own
      if (target > pl.base && target <= level) RestoreDC(hdc, target);
      break;
    }
    case META_SETBKMODE: if (need(1)) SetBkMode(hdc, p[0]); break;
    case META_SETMAPMODE: if (need(1)) SetMapMode(hdc, p[0]); break;
    case META_SETROP2: if (need(1)) SetROP2(hdc, p[0]); break;
    case META_SETPOLYFILLMODE: if (need(1)) SetPolyFillMode(hdc, p[0]); break;
    case META_SETSTRETCHBLTMODE: if (need(1)) SetStretchBltMode(hdc, p[0]); break;
    case META_SETTEXTCHAREXTRA: if (need(1)) SetTextCharacterExtra(hdc, s16(p[0])); break;
    case META_SETTEXTALIGN: if (need(1)) SetTextAlign(hdc, p[0]); break;
    case META_SETBKCOLOR: if (need(2)) SetBkColor(hdc, p[0] | uint32_t(p[1]) << 16); break;
    case META_SETTEXTCOLOR: if (need(2)) SetTextColor(hdc, p[0] | uint32_t(p[1]) << 16); break;
    case META_SETWINDOWORG: if (need(2)) SetWindowOrgEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_SETWINDOWEXT: if (need(2)) SetWindowExtEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_SETVIEWPORTORG: if (need(2)) SetViewportOrgEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_SETVIEWPORTEXT: if (need(2)) SetViewportExtEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_OFFSETWINDOWORG: if (need(2)) OffsetWindowOrgEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_OFFSETVIEWPORTORG: if (need(2)) OffsetViewportOrgEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_OFFSETCLIPRGN: if (need(2)) OffsetClipRgn(hdc, s16(p[1]), s16(p[0])); break;
    case META_LINETO: if (need(2)) LineTo(hdc, s16(p[1]), s16(p[0])); break;
    case META_MOVETO: if (need(2)) MoveToEx(hdc, s16(p[1]), s16(p[0]), nullptr); break;
    case META_EXCLUDECLIPRECT: if (need(4)) ExcludeClipRect(hdc, s16(p[3]), s16(p[2]), s16(p[1]), s16(p[0])); break;
    case META_INTERSECTCLIPRECT: if (need(4)) IntersectClipRect(hdc, s16(p[3]), s16(p[2]), s16(p[1]), s16(p[0])); break;
    case META_RECTANGLE: if (need(4)) Rectangle(hdc, s16(p[3]), s16(p[2]), s16(p[1]), s16(p[0])); break;
    case META_ELLIPSE: if (need(4)) Ellipse(hdc, s16(p[3]), s16(p[2]), s16(p[1]), s16(p[0])); break;
    case META_ROUNDRECT:
      if (need(6)) RoundRect(hdc, s16(p[5]), s16(p[4]), s16(p[3]), s16(p[2]), s16(p[1]), s16(p[0]));
      break;
    case META_SETPIXEL: if (need(4)) SetPixel(hdc, s16(p[3]), s16(p[2]), p[0] | uint32_t(p[1]) << 16); break;
    case META_EXTFLOODFILL:
      // The fill type comes first, then the colour in two words, then y and x.
      if (need(5)) ExtFloodFill(hdc, s16(p[4]), s16(p[3]), p[1] | uint32_t(p[2]) << 16, p[0]);
      break;
    case META_FLOODFILL: if (need(4)) FloodFill(hdc, s16(p[3]), s16(p[2]), p[0] | uint32_t(p[1]) << 16); break;
    case META_PATBLT:
      if (need(6)) PatBlt(hdc, s16(p[5]), s16(p[4]), s16(p[3]), s16(p[2]), p[0] | uint32_t(p[1]) << 16);
      break;
    case META_POLYGON:
    case META_POLYLINE: {
      if (!need(1)) break;
      size_t count = p[0];
      // The count comes from the record, so it is checked against the words present before any
      // point is read. Points are stored as x, y in drawing order, not reversed.
      if (n < 1 + 2 * count || count < 2) break;
      std::vector<POINT> pts(count);
      for (size_t i = 0; i < count; ++i) pts[i] = POINT{s16(p[1 + 2 * i]), s16(p[2 + 2 * i])};
      if (fn == META_POLYGON)
        Polygon(hdc, pts.data(), static_cast<int>(count));
      else
        Polyline(hdc, pts.data(), static_cast<int>(count));
      break;
    }
    case META_POLYPOLYGON: {
      if (!need(1)) break;
      size_t polys = p[0];
      if (n < 1 + polys || polys == 0) break;
      std::vector<int> counts(polys);
      size_t total = 0;
      for (size_t k = 0; k < polys; ++k) total += counts[k] = p[1 + k];
      // The record holds the number of polygons, one point count for each, then all points in one
      // run. Polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
      if (n < 1 + polys + 2 * total) break;
      std::vector<POINT> pts(total);
      for (size_t i = 0; i < total; ++i) pts[i] = POINT{s16(p[1 + polys + 2 * i]), s16(p[2 + polys + 2 * i])};
      PolyPolygon(hdc, pts.data(), counts.data(), static_cast<int>(polys));
      break;
    }
    case META_TEXTOUT: {
      if (!need(1)) break;
      size_t count = p[0], sw = (count + 1) / 2;
      // The position follows the text, so its place depends on the length: 5 characters fill 3
      // words, y is p[4], x is p[5], and 6 words are needed.
      if (n < 1 + sw + 2) break;
      std::string s = bytesOf(p + 1, sw, count);
      TextOutA(hdc, s16(p[1 + sw + 1]), s16(p[1 + sw]), s.data(), static_cast<int>(count));
      break;
    }
    case META_EXTTEXTOUT: {
      if (!need(4)) break;
      int y = s16(p[0]), x = s16(p[1]);
      size_t count = p[2];
      UINT options = p[3];
      size_t at = 4;
      RECT r{};
      // The rectangle is in the record only when one of these options is set; without it the text
      // starts four words earlier.
      bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
      if (hasRect) {
        if (!need(8)) break;
        r = RECT{s16(p[4]), s16(p[5]), s16(p[6]), s16(p[7])};
        at = 8;
      }
      size_t sw = (count + 1) / 2;
      if (n < at + sw) break;
      std::string s = bytesOf(p + at, sw, count);
      std::vector<int> dx;
      // The character spacing is optional and is used only if there is a value for every
      // character; otherwise the font's own spacing applies.
      if (n >= at + sw + count && count) {
        for (size_t i = 0; i < count; ++i) dx.push_back(s16(p[at + sw + i]));
      }
      ExtTextOutA(hdc, x, y, options, hasRect ? &r : nullptr, s.data(), static_cast<UINT>(count),
                  dx.empty() ? nullptr : dx.data());
      break;
    }
    case META_SELECTOBJECT:
    case META_SELECTPALETTE:
      if (need(1))
        if (HGDIOBJ h = pl.at(p[0])) fn == META_SELECTPALETTE ? (void)SelectPalette(hdc, h, 0) : (void)SelectObject(hdc, h);
      break;
    case META_REALIZEPALETTE: RealizePalette(hdc); break;
    case META_DELETEOBJECT:
      // A slot marked kFailed is not 0, so it is freed as well, which keeps the numbering equal to
      // that of the recorder.
      if (need(1) && p[0] < pl.table.size() && pl.table[p[0]]) {
        // Deleted at the end (it may still be selected); the slot is free again.
        pl.table[p[0]] = 0;
      }
      break;
    case META_CREATEPENINDIRECT:
      if (need(5)) pl.add(CreatePen(p[0], s16(p[1]), p[3] | uint32_t(p[4]) << 16));
      break;
    case META_CREATEBRUSHINDIRECT:
      if (need(4)) {
        LOGBRUSH lb{p[0], p[1] | uint32_t(p[2]) << 16, p[3]};
        // Pattern brushes name bitmaps that a metafile cannot carry this way.
        pl.add(lb.lbStyle == BS_PATTERN ? 0 : CreateBrushIndirect(&lb));
      }
      break;
    case 0x0142: {  // META_DIBCREATEPATTERNBRUSH
      if (!need(2)) break;
      std::vector<uint8_t> dib((n - 2) * 2);
      // Turns the words back into the byte sequence of the DIB, since a packed DIB is parsed as
      // bytes.
      for (size_t i = 2; i < n; ++i) cv_put16(dib.data(), 2 * (i - 2), p[i]);
      CvDib info;
      const uint8_t* bits;
      size_t bitsSize;
      HBRUSH b = 0;
      // CreateDIBPatternBrushPt receives no length, so the DIB is parsed against its real size
      // first. If that fails, b stays 0 and the slot is still taken.
      if (cv_dibParsePacked(dib.data(), dib.size(), info, &bits, &bitsSize)) b = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
      pl.add(b);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      if (!need(9)) break;
      LOGFONTA lf{};
      lf.lfHeight = s16(p[0]);
      lf.lfWidth = s16(p[1]);
      lf.lfEscapement = s16(p[2]);
      lf.lfOrientation = s16(p[3]);
      lf.lfWeight = s16(p[4]);
      std::string tail = bytesOf(p + 5, n - 5, (n - 5) * 2);
      // Bytes beyond the end of a short record read as 0.
      auto b = [&](size_t i) { return i < tail.size() ? static_cast<BYTE>(tail[i]) : BYTE(0); };
      lf.lfItalic = b(0);
      lf.lfUnderline = b(1);
      lf.lfStrikeOut = b(2);
      lf.lfCharSet = b(3);
      lf.lfOutPrecision = b(4);
      lf.lfClipPrecision = b(5);
      lf.lfQuality = b(6);
      lf.lfPitchAndFamily = b(7);
      // Stops one short of the array, so the zeroed last byte always ends the name.
      for (size_t i = 0; i + 1 < LF_FACESIZE && 8 + i < tail.size(); ++i) lf.lfFaceName[i] = tail[8 + i];
      pl.add(CreateFontIndirectA(&lf));
      break;
    }
    case META_CREATEPALETTE: {
      if (!need(2)) break;
      size_t count = p[1];
      if (count == 0 || n < 2 + 2 * count) break;
      // Laid out as a LOGPALETTE: two bytes of version, two of count, then four for each entry.
      // Two entries need 6 parameter words and fill 12 bytes here.
      std::vector<uint8_t> buf(4 + 4 * count);
      cv_put16(buf.data(), 0, 0x300);
      cv_put16(buf.data(), 2, static_cast<uint32_t>(count));
      for (size_t i = 0; i < count; ++i) {
        cv_put16(buf.data(), 4 + 4 * i, p[2 + 2 * i]);
        cv_put16(buf.data(), 6 + 4 * i, p[3 + 2 * i]);
      }
      LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
      pl.add(CreatePalette(lp));
      break;
    }
    case META_DIBSTRETCHBLT: {
      if (!need(10)) break;
      // The operation takes two words, followed by source height, width, y and x, then destination
      // height, width, y and x. The DIB starts at word 10. Only bits 16 to 23 of the operation go
      // to the blit, so SRCCOPY, 0x00CC0020, arrives as 0xCC.
      uint32_t rop = p[0] | uint32_t(p[1]) << 16;
      std::vector<uint8_t> dib((n - 10) * 2);
      for (size_t i = 10; i < n; ++i) cv_put16(dib.data(), 2 * (i - 10), p[i]);
      playDib(hdc, dib.data(), dib.size(), s16(p[9]), s16(p[8]), s16(p[7]), s16(p[6]), s16(p[5]), s16(p[4]),
              s16(p[3]), s16(p[2]), static_cast<uint8_t>(rop >> 16));
      break;
    }
    case META_DIBBITBLT: {
      if (!need(8)) break;
      uint32_t rop = p[0] | uint32_t(p[1]) << 16;
      std::vector<uint8_t> dib((n - 8) * 2);
      for (size_t i = 8; i < n; ++i) cv_put16(dib.data(), 2 * (i - 8), p[i]);
      // This record has one width and height, used for both source and destination; the
      // destination pair still goes through the mapping mode.
      int w = s16(p[5]), h = s16(p[4]);
      playDib(hdc, dib.data(), dib.size(), s16(p[7]), s16(p[6]), w, h, s16(p[3]), s16(p[2]), w, h,
              static_cast<uint8_t>(rop >> 16));
      break;
    }
    case META_STRETCHDIB: {
      if (!need(11)) break;
      uint32_t rop = p[0] | uint32_t(p[1]) << 16;
      // Like META_DIBSTRETCHBLT, but with one more word after the operation, so each later
      // argument and the DIB sit one word further on.
      std::vector<uint8_t> dib((n - 11) * 2);
      for (size_t i = 11; i < n; ++i) cv_put16(dib.data(), 2 * (i - 11), p[i]);
      playDib(hdc, dib.data(), dib.size(), s16(p[10]), s16(p[9]), s16(p[8]), s16(p[7]), s16(p[6]), s16(p[5]),
              s16(p[4]), s16(p[3]), static_cast<uint8_t>(rop >> 16));
      break;
    }
    default:
      break;  // records our device has no use for (escapes, regions) are skipped
  }
}

}  // namespace

// Plays between a SaveDC and its RestoreDC, so the caller's state comes back whatever the records
// did. A damaged record ends the loop, yet what was drawn stays and the result is still 1.
BOOL PlayMetaFile(HDC hdc, HMETAFILE meta) {
  MetaFile* m = metaOf(meta);
  if (!m || !cv_dc(hdc)) return 0;
  const std::vector<uint8_t>& b = m->bytes;
  int saved = SaveDC(hdc);
  // Byte offset 10 is the header's slot count. The table starts with that many zeroes, all of them
  // free.
  Player pl{hdc, saved, std::vector<HGDIOBJ>(cv_get16(b.data(), 10)), {}};
  size_t at = 18;
  std::vector<uint16_t> params;
  while (at + 6 <= b.size()) {
    uint64_t size = uint64_t(cv_get32(b.data(), at)) * 2;
    uint16_t fn = static_cast<uint16_t>(cv_get16(b.data(), at + 4));
    // The size must cover at least the head, as a size of 0 would keep the loop in the same place
    // for ever, and it must not reach past the end. The loop condition keeps at below b.size(), so
    // the subtraction cannot wrap.
    if (fn == META_EOF || size < 6 || size > b.size() - at) break;
    // A LINETO of 5 words is 10 bytes, which leaves (10 - 6) / 2 = 2 parameters.
    size_t n = static_cast<size_t>((size - 6) / 2);
    params.resize(n);
    for (size_t i = 0; i < n; ++i) params[i] = static_cast<uint16_t>(cv_get16(b.data(), at + 6 + 2 * i));
    play(pl, fn, params.data(), n);
    at += static_cast<size_t>(size);
  }
  // Restoring first also drops save levels the records left open and selects the caller's objects
  // again, so the created ones are no longer in use by this DC when they are deleted.
  RestoreDC(hdc, saved);
  for (HGDIOBJ h : pl.created) DeleteObject(h);
  return 1;
}
