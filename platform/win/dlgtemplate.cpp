// The dialog template parser.

#include "platform/win/dlgtemplate.h"

#include "platform/win/codepage.h"

namespace {

// The item count is a 16-bit number, but each item takes at least 18 bytes, so no real
// template comes near this; it bounds the work a lying count can ask for.
constexpr size_t kMaxItems = 65535;

// A cursor over the template bytes with a lasting failure flag. Once a read does not fit, ok_
// stays false and later reads give 0 or nothing, so the parser can read a run of fields and test
// ok() once at the end. pos_ never exceeds size_.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }

  uint32_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
  uint32_t u16() { return take(2) ? data_[pos_ - 2] | data_[pos_ - 1] << 8 : 0; }
  uint32_t u32() {
    if (!take(4)) return 0;
    const uint8_t* p = data_ + pos_ - 4;
    // The casts matter: a uint8_t promotes to int, and a high byte shifted by 24 could overflow
    // it.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  }
  // 0xFFFB becomes -5.
  int s16() { return static_cast<int16_t>(u16()); }

  std::string text() {
    std::vector<uint16_t> units;
    for (;;) {
      const uint32_t c = u16();
      // A failed read also gives 0, so text without a terminator still ends the loop.
      if (!ok_ || c == 0) break;
      units.push_back(static_cast<uint16_t>(c));
    }
    return cv_utf16To1252(units.data(), units.size());
  }

  CvDlgName name() {
    CvDlgName n;
    const uint32_t first = u16();
    if (!ok_ || first == 0) return n;
    if (first == 0xFFFF) {
      n.isOrdinal = true;
      n.ordinal = static_cast<WORD>(u16());
      return n;
    }
    // The word just read was already the first character, so it is put back for text() to read.
    pos_ -= 2;
    n.text = text();
    return n;
  }

  void align4() {
    // Rounds up from the template's start, not from the memory address: 45 becomes 48, and 48
    // stays.
    const size_t aligned = (pos_ + 3) & ~size_t{3};
    // The padding after the last item may be missing at the end of the data.
    pos_ = aligned <= size_ ? aligned : size_;
  }

  std::vector<uint8_t> bytes(size_t n) {
    if (!take(n)) return {};
    return std::vector<uint8_t>(data_ + pos_ - n, data_ + pos_);
  }

 private:
  bool take(size_t n) {
    // Comparing with the bytes left avoids pos_ + n, which could wrap for a large n.
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return false;
    }
    pos_ += n;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string CvDlgItem::className() const {
  if (!cls.isOrdinal) return cls.text;
  switch (cls.ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    // An unlisted ordinal keeps its number in decimal: 0x86 gives "#134".
    default: return "#" + std::to_string(cls.ordinal);
  }
}

bool cv_dlgParse(const uint8_t* data, size_t size, CvDlgTemplate* out) {
  if (!data || !out) return false;
  Reader r(data, size);
  CvDlgTemplate t;
  const uint32_t first = r.u32();
  // The version and signature words together read as 0xFFFF0001. Any other first value is taken as
  // the style of a plain template.
  t.extended = (first & 0xFFFF) == 1 && (first >> 16) == 0xFFFF;
  size_t count;
  if (t.extended) {
    t.helpId = r.u32();
    t.exStyle = r.u32();
    t.style = r.u32();
  } else {
    t.style = first;
    t.exStyle = r.u32();
  }
  count = r.u16();
  t.x = r.s16();
  t.y = r.s16();
  t.cx = r.s16();
  t.cy = r.s16();
  t.menu = r.name();
  t.cls = r.name();
  t.title = r.text();
  if (t.style & 0x40 /* DS_SETFONT */) {
    t.hasFont = true;
    t.pointSize = static_cast<int>(r.u16());
    if (t.extended) {
      t.weight = static_cast<int>(r.u16());
      t.italic = r.u8() != 0;
      t.charset = static_cast<int>(r.u8());
    }
    t.face = r.text();
  }
  if (!r.ok() || count > kMaxItems) return false;
  // Reserves for 256 items at most, so a large count in short data cannot claim much memory up
  // front.
  t.items.reserve(count < 256 ? count : 256);
  for (size_t i = 0; i < count; ++i) {
    r.align4();
    CvDlgItem item;
    if (t.extended) {
      item.helpId = r.u32();
      item.exStyle = r.u32();
      item.style = r.u32();
    } else {
      item.style = r.u32();
      item.exStyle = r.u32();
    }
    item.x = r.s16();
    item.y = r.s16();
    item.cx = r.s16();
    item.cy = r.s16();
    // The id is 32 bits wide in the extended layout and 16 in the plain one; the wrong width would
    // shift every field after it.
    item.id = t.extended ? r.u32() : r.u16();
    item.cls = r.name();
    item.title = r.name();
    const uint32_t extra = r.u16();
    item.data = r.bytes(extra);
    // Checking per item stops at the first one that runs past the data, before *out has been
    // assigned.
    if (!r.ok()) return false;
    t.items.push_back(std::move(item));
  }
  *out = std::move(t);
  return true;
}
