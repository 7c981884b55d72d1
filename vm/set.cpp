// The settings block and its defaults.
#include "vm/set.h"

#include <cstring>

#include "vm/memory.h"

// Keeps the process-wide settings record and a compile-time table giving each setting number its
// kind and default. Kind lookups and the reset in cv_setDefaults read the same table, so the two
// cannot disagree. Text values are heap copies owned by the record, replaced through cv_setPutText
// and released by cv_setFreeTexts.
CvSettings cv_set;

namespace {

struct SetDefault {
  CvSetKind kind;
  int32_t value;       // logical or numeric default
  // An empty string is a real value and gets its own one-byte buffer; null leaves the slot's
  // pointer null.
  const char* text;    // text default; none: absent
};

constexpr int kSlots = 102;

// One row per setting number; rows left empty are not settings.
constexpr auto kTable = [] {
  struct Table {
    // The braces zero every row, so a number given no entry below, such as 48, reads as None.
    SetDefault row[kSlots]{};
  } t;
  auto L = [&](int n, bool v) { t.row[n] = {CvSetKind::Logical, v ? 1 : 0, nullptr}; };
  auto N = [&](int n, int32_t v) { t.row[n] = {CvSetKind::Numeric, v, nullptr}; };
  auto T = [&](int n, const char* v) { t.row[n] = {CvSetKind::Text, 0, v}; };
  L(1, false); L(2, false); N(3, 2); T(4, "mm/dd/yy"); N(5, 1900); T(6, ""); T(7, "");
  L(8, true); L(9, false); L(10, false); L(11, false); L(12, true); L(13, true);
  N(14, 50);
  t.row[15] = {CvSetKind::Color, 0, nullptr};
  N(16, 1);
  L(17, true); L(18, false); T(19, nullptr); T(20, "SCREEN"); L(21, false); T(22, nullptr);
  L(23, false); T(24, "PRN"); N(25, 0);
  L(26, false); L(27, false); L(28, true); L(29, false); L(30, false); L(31, true);
  L(32, true); L(33, false); T(34, "::"); L(35, false); N(36, 0); L(37, false);
  L(38, true); N(39, 128); N(40, 0); N(41, 0); T(42, ""); L(43, false); L(44, false);
  L(45, false); L(46, false); N(47, 0);
  // The language registry keeps setting 100 ("EN" at start-up); the block holds no copy
  // that could go stale.
  T(100, nullptr);
  L(101, true);
  return t;
}();

constexpr const char kDefaultColors[] = "W/N,N/W,N/N,N/N,N/W";
constexpr size_t kMaxText = 65535;

}  // namespace

CvSetKind cv_setKind(int n) {
  // cv_setPutText relies on this range test before it indexes the record.
  if (n < 0 || n >= kSlots) return CvSetKind::None;
  return kTable.row[n].kind;
}

void cv_setPutText(int n, const char* text, size_t length) {
  if (cv_setKind(n) != CvSetKind::Text) return;
  CvSetValue& slot = cv_set.value[n];
  if (!text) {
    if (slot.text) cv_xfree(slot.text);
    slot.text = nullptr;
    return;
  }
  if (length > kMaxText) length = kMaxText;
  // A fresh buffer first: text may point into the old one.
  char* buffer = static_cast<char*>(cv_xgrab(length + 1));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  // Freed only after the copy, so a setting can be given part of its own current text.
  if (slot.text) cv_xfree(slot.text);
  slot.text = buffer;
}

void cv_setDefaults() {
  // Must come first: the loop below overwrites the text pointers, which would leak the old
  // buffers.
  cv_setFreeTexts();
  for (int n = 0; n < kSlots; ++n) {
    const SetDefault& d = kTable.row[n];
    CvSetValue& slot = cv_set.value[n];
    slot.logical = d.kind == CvSetKind::Logical ? d.value : 0;
    slot.number = d.kind == CvSetKind::Numeric ? d.value : 0;
    slot.text = nullptr;
    if (d.kind == CvSetKind::Text && d.text) cv_setPutText(n, d.text, std::strlen(d.text));
  }
  std::memset(cv_set.colors, 0, sizeof cv_set.colors);
  // The size counts the terminating NUL: 20 of the 64 bytes.
  std::memcpy(cv_set.colors, kDefaultColors, sizeof kDefaultColors);
  cv_set.outputAlternate = -1;
  cv_set.outputExtra = -1;
  cv_set.outputPrint = -1;
  cv_set.century = false;
}

void cv_setFreeTexts() {
  for (CvSetValue& slot : cv_set.value) {
    if (slot.text) cv_xfree(slot.text);
    slot.text = nullptr;
  }
}
