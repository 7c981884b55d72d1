// The wrappers' argument and result rules (gui/args.h).

#include "gui/args.h"

#include <cmath>
#include <cstring>

#include "vm/array.h"
#include "vm/stack.h"

// Converts call parameters to 32-bit numbers, text, rectangles and points, and writes results back
// as arrays or by-reference values. Parameters and array elements share one number rule: logicals
// give 1 or 0, and missing, non-numeric or non-finite values give 0. Arrays hold the vertical
// coordinate first, except in cv_guiRetXY. The rectangle and point readers return false and leave
// the output untouched when the array is missing or too short.
uint32_t cv_guiItemU32(const CvItem* item) {
  if (!item) return 0;
  if (CV_IS_LOGICAL(item)) return item->item.asLogical.value ? 1 : 0;
  if (!CV_IS_NUMERIC(item)) return 0;
  if (CV_IS_DOUBLE(item)) {
    const double d = item->item.asDouble.value;
    if (!std::isfinite(d)) return 0;
    // Whole numbers modulo 2^32: 4294967295 and -1 are the same 32 bits.
    const double whole = std::trunc(std::fmod(d, 4294967296.0));
    // Going through int64_t keeps negatives defined: -1.0 becomes 0xFFFFFFFF, whereas a direct
    // cast of a negative double to unsigned is undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(whole));
  }
  return static_cast<uint32_t>(cv_itemGetNL(item));
}

uint32_t cv_guiU32(int n) { return cv_guiItemU32(cv_param(n, ITEM_ANY)); }

bool cv_guiIsNum(int n) { return cv_param(n, ITEM_NUMERIC | ITEM_LOGICAL) != nullptr; }

// The view points into the item's own storage, so it must not outlive that string. It may contain
// zero bytes.
std::string_view cv_guiText(int n) {
  const CvItem* item = cv_param(n, ITEM_STRING);
  if (!item) return {};
  return std::string_view(item->item.asString.value, item->item.asString.length);
}

// Copies, and stops at the first zero byte: "ab\0cd" gives "ab".
std::string cv_guiString(int n) {
  const std::string_view text = cv_guiText(n);
  const size_t nul = text.find('\0');
  return std::string(nul == std::string_view::npos ? text : text.substr(0, nul));
}

bool cv_guiItemRect(const CvItem* array, RECT* rect) {
  if (!array || !CV_IS_ARRAY(array) || cv_arrayLen(array) < 4) return false;
  auto at = [&](uint32_t i) { return static_cast<LONG>(cv_guiItemU32(cv_arrayGetItemPtr(array, i))); };
  rect->top = at(1);
  rect->left = at(2);
  rect->bottom = at(3);
  rect->right = at(4);
  return true;
}

bool cv_guiRect(int n, RECT* rect) { return cv_guiItemRect(cv_param(n, ITEM_ARRAY), rect); }

bool cv_guiPoint(int n, POINT* p) {
  const CvItem* array = cv_param(n, ITEM_ARRAY);
  if (!array || cv_arrayLen(array) < 2) return false;
  p->y = static_cast<LONG>(cv_guiItemU32(cv_arrayGetItemPtr(array, 1)));
  p->x = static_cast<LONG>(cv_guiItemU32(cv_arrayGetItemPtr(array, 2)));
  return true;
}

void cv_guiPutNumbers(CvItem* item, const long* values, uint32_t count) {
  cv_arrayNew(item, count);
  // Array items count from 1, so values[0] lands in item 1.
  for (uint32_t i = 0; i < count; ++i) cv_itemPutNL(cv_arrayGetItemPtr(item, i + 1), values[i]);
}

void cv_guiRetRect(const RECT& rect) {
  const long v[4] = {rect.top, rect.left, rect.bottom, rect.right};
  cv_guiPutNumbers(cv_stackReturn(), v, 4);
}

void cv_guiRetPoint(POINT p) {
  const long v[2] = {p.y, p.x};
  cv_guiPutNumbers(cv_stackReturn(), v, 2);
}

void cv_guiRetXY(POINT p) {
  const long v[2] = {p.x, p.y};
  cv_guiPutNumbers(cv_stackReturn(), v, 2);
}

void cv_guiStorNum(double value, int n) {
  if (!(cv_parinfo(n) & ITEM_BYREF)) return;
  // 3.0 is stored as an integer; 3.5, 2147483648.0 and NaN fail a test and are stored as doubles.
  if (value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value)) {
    cv_stornl(static_cast<long>(value), n);
  } else {
    cv_stornd(value, n);
  }
}
