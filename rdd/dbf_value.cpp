// DBF field values: getValue and putValue of the driver, through the field texts of
// rdd/dbf_text.cpp and the memo file.
#include <cstdio>
#include <cstring>

#include "rdd/dbf_methods.h"

// Moves single field values between items and the current record's buffer, where field numbers
// start at 1. Each method calls cv_dbfHonour before it looks at the buffer, and a record not yet
// valid is loaded by cv_dbfReadCurrent before its bytes are used. A put changes only the buffer,
// apart from memo texts, which go through cv_dbtWrite; the record itself is stored later by
// cv_dbfGoCold.
CvErrCode cv_dbfGetValue(CvArea* area, uint16_t n, CvItem* out) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  if (!a->valid && cv_dbfReadCurrent(a) != CV_SUCCESS) return CV_FAILURE;
  const CvField* field = area->fields + (n - 1);
  const char* text = reinterpret_cast<const char*>(a->record) + a->fieldOffsets[n - 1];
  switch (field->type) {
    case ITEM_STRING:
    case ITEM_DOUBLE:
    case ITEM_DATE:
    case ITEM_LOGICAL:
      cv_dbfTextToItem(field, text, out);
      return CV_SUCCESS;
    case ITEM_MEMO:
      return cv_dbtRead(a, cv_dbfMemoBlock(text), out);
    default:
      cv_dbfError(a, 33, 1020);
      return CV_FAILURE;
  }
}

CvErrCode cv_dbfGetVarLen(CvArea* area, uint16_t n, uint32_t* out) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  *out = 0;
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  if (!a->hasMemo) return CV_SUCCESS;
  if (!a->valid && cv_dbfReadCurrent(a) != CV_SUCCESS) return CV_FAILURE;
  const CvField* field = area->fields + (n - 1);
  if (field->type != ITEM_MEMO) {
    *out = field->length;
    return CV_SUCCESS;
  }
  return cv_dbtLength(a, cv_dbfMemoBlock(reinterpret_cast<const char*>(a->record) + a->fieldOffsets[n - 1]), out);
}

CvErrCode cv_dbfPutValue(CvArea* area, uint16_t n, const CvItem* value) {
  CvDbfArea* a = cv_dbf(area);
  cv_dbfHonour(a);
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  if (!a->valid && cv_dbfReadCurrent(a) != CV_SUCCESS) return CV_FAILURE;
  if (!a->positioned) return CV_SUCCESS;  // the empty record past the end takes nothing
  // Must come before the first byte changes: cv_dbfGoHot copies the record to before, which
  // undoStore writes back if storing fails.
  if (!a->changed && SELF_GOHOT(area) != CV_SUCCESS) return CV_FAILURE;
  const CvField* field = area->fields + (n - 1);
  char* text = reinterpret_cast<char*>(a->record) + a->fieldOffsets[n - 1];
  if (field->type != ITEM_MEMO) {
    if (const int code = cv_dbfItemToText(field, text, value)) {
      // 34 is a number too wide for its field, which putNumber has already filled with asterisks:
      // 1234.5 with length 5 and 2 decimals needs 7 characters.
      if (code == 34)
        cv_dbfError(a, 34, 1021);
      else
        cv_dbfError(a, 33, 1020);
      return CV_FAILURE;
    }
  } else {
    if (!CV_IS_STRING(value)) {
      cv_dbfError(a, 33, 1020);
      return CV_FAILURE;
    }
    const uint32_t size = cv_itemGetCLen(value);
    const char* source = cv_itemGetCPtr(value);
    if (size == 0) {
      // Ten blanks read back as block 0 in cv_dbfMemoBlock.
      std::memset(text, ' ', 10);
    } else {
      // A text holding the end mark would read back cut at it.
      if (std::memchr(source, 0x1A, size)) {
        cv_dbfError(a, 33, 1020);
        return CV_FAILURE;
      }
      uint32_t block = 0;
      if (cv_dbtWrite(a, source, size, cv_dbfMemoBlock(text), &block) != CV_SUCCESS) return CV_FAILURE;
      char digits[16];
      // Right-aligned, so block 12 becomes eight blanks and "12"; the largest uint32_t has exactly
      // ten digits.
      std::snprintf(digits, sizeof digits, "%10u", block);
      std::memcpy(text, digits, 10);
    }
  }
  a->record[0] = a->deleted ? '*' : ' ';
  return CV_SUCCESS;
}
