// The text drivers "SDF" and "DELIM": tables as text files, one record per line, for
// COPY TO and APPEND FROM. Their areas take their fields from the table they transfer
// with (a text file holds no structure).
//
//   SDF    every field at its fixed width, in field order;
//   DELIM  character fields between delimiters ('"' unless another is given), trailing
//          blanks dropped; numbers without leading blanks; dates as eight digits (empty
//          date: nothing); logicals T or F; fields separated by ",". The delimiter
//          "BLANK" writes no delimiters and separates fields by one blank.
//   Both: memo fields are not written (and read as ""), lines end with CR LF, the file
//   ends with 0x1A. Reading splits lines at LF (a CR before it is dropped) and stops at
//   0x1A; a short line leaves the missing fields blank.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "rdd/dbf.h"
#include "rdd/textdrv.h"
#include "rdd/workarea.h"
#include "runtime/fs.h"
#include "vm/extend.h"
#include "vm/memory.h"
#include "vm/vmerror.h"

namespace {

// Holds the state of one open text file and implements the driver methods on it. An area either
// writes (textCreate) or reads (textOpen), never both. Both directions meet in one fixed-width
// record buffer: readLine parses a line into it, textPutValue fills it and writeRecord turns it
// into a line. Writing is delayed: textAppend marks the record changed, and textGoCold writes it
// before the next move, flush or close. Reading only runs forward, so going back starts again at
// the first line. The fields must be set before the file is created or opened.
struct TextArea {
  CvArea area;
  CvDbFile* file;
  char* fileName;
  bool delimited;
  char quote;      // 0: none
  char separator;
  bool writing;
  char* record;    // the fields as fixed-width texts, in field order
  uint32_t* offsets;
  uint32_t recordLength;
  uint32_t recNo;
  uint32_t count;   // records written, or lines counted (countKnown)
  bool countKnown;
  // The record holds an appended line that is not yet in the file.
  bool changed;
  // Where the next line goes; it grows only after a successful write.
  uint64_t writeAt;
  // reading
  uint8_t* buffer;
  uint64_t bufferAt;  // file offset of buffer[0]
  uint32_t bufferLength;
  uint64_t lineAt;    // offset of the next line to read
  // Once set, readLine answers false until textGoTop or textGoTo rewinds.
  bool atEnd;
};

static_assert(sizeof(TextArea) <= CV_AREA_BYTES, "the text area fits the area record");

constexpr uint32_t kBuffer = 64 * 1024;

// Valid because area is the first member, so both pointers have the same address; the assertion
// above makes sure the area's block has room for the rest.
TextArea* text(CvArea* area) { return reinterpret_cast<TextArea*>(area); }

// The inherited methods, filled in by cv_rddProvide when each driver is registered; the two
// drivers have separate copies because each has its own provider call.
CvRddMethods s_sdfSuper, s_delimSuper;

const CvRddMethods& super(CvArea* area) { return text(area)->delimited ? s_delimSuper : s_sdfSuper; }

// Fields of lengths 10, 5 and 8 get the offsets 0, 10 and 15 and a record of 23 characters. Memo
// fields take their room too, though nothing is put there.
void layout(TextArea* t) {
  CvArea* area = &t->area;
  t->offsets = static_cast<uint32_t*>(cv_xgrab(sizeof(uint32_t) * (area->fieldCount + 1u)));
  uint32_t offset = 0;
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    t->offsets[i] = offset;
    offset += area->fields[i].length;
  }
  t->recordLength = offset;
  t->record = static_cast<char*>(cv_xgrab(offset + 1));
  std::memset(t->record, ' ', offset);
}

void blank(TextArea* t) { std::memset(t->record, ' ', t->recordLength); }

uint16_t raise(TextArea* t, uint16_t genCode, uint16_t subCode, int osCode) {
  // Only an open error, code 21, offers the handler retry and default.
  return cv_waError(&t->area, genCode, subCode, t->fileName, static_cast<uint16_t>(osCode),
                    genCode == 21 ? CV_EF_CANRETRY | CV_EF_CANDEFAULT : 0);
}

// ---------------------------------------------------------------- reading

// The byte at offset, through the buffer; -1 at the end of the file.
int byteAt(TextArea* t, uint64_t offset) {
  // A miss refills the buffer starting at the wanted byte, so reading in sequence costs one file
  // read per 64 KB, and a jump backwards simply misses and reads again.
  if (offset < t->bufferAt || offset >= t->bufferAt + t->bufferLength) {
    if (!t->buffer) t->buffer = static_cast<uint8_t*>(cv_xgrab(kBuffer));
    size_t done = 0;
    cv_dbRead(t->file, t->buffer, kBuffer, offset, &done);
    t->bufferAt = offset;
    t->bufferLength = static_cast<uint32_t>(done);
    if (done == 0) return -1;
  }
  return t->buffer[offset - t->bufferAt];
}

// Puts one field's text (from a line) into the record.
void putText(TextArea* t, uint16_t field, const char* value, size_t length) {
  const CvField& f = t->area.fields[field];
  char* dest = t->record + t->offsets[field];
  if (f.type == ITEM_MEMO) return;
  // A longer text is cut to the field; a shorter one is padded, so "ab" in a field of 5 becomes
  // "ab" and three blanks.
  if (length > f.length) length = f.length;
  std::memset(dest, ' ', f.length);
  std::memcpy(dest, value, length);
}

void parseSdf(TextArea* t, const char* line, size_t length) {
  size_t at = 0;
  for (uint16_t i = 0; i < t->area.fieldCount; ++i) {
    const CvField& f = t->area.fields[i];
    // Does not advance at, because writeRecord leaves no gap for a memo field either.
    if (f.type == ITEM_MEMO) continue;
    // With widths 10 and 5 and a line of 12 characters, the second field takes the 2 that are
    // left, and later fields take none.
    const size_t take = at < length ? std::min<size_t>(f.length, length - at) : 0;
    putText(t, i, line + at, take);
    at += f.length;
  }
}

// Example with the default delimiter: in "Ann",42 (8 characters) the first field takes 3
// characters, at moves to the comma at 5 and then to 6. The second finds no separator, takes the
// last 2, and at ends at 9, past the line.
void parseDelim(TextArea* t, const char* line, size_t length) {
  size_t at = 0;
  for (uint16_t i = 0; i < t->area.fieldCount; ++i) {
    if (t->area.fields[i].type == ITEM_MEMO) continue;
    // Equal to length is allowed: the line ended with a separator, and the last field is empty.
    if (at > length) break;
    const char* start = line + at;
    size_t n = 0;
    // Quoting is judged by the text, not by the field's type; with "BLANK" quote is 0 and this
    // branch is never taken.
    if (t->quote && at < length && line[at] == t->quote) {
      const char* close = static_cast<const char*>(std::memchr(start + 1, t->quote, length - at - 1));
      // Without a closing delimiter the field takes the rest of the line; at then lands beyond
      // length and the loop ends.
      n = close ? static_cast<size_t>(close - start - 1) : length - at - 1;
      putText(t, i, start + 1, n);
      at += n + 2;
      while (at < length && line[at] != t->separator) ++at;
    } else {
      const char* sep = static_cast<const char*>(std::memchr(start, t->separator, length - at));
      n = sep ? static_cast<size_t>(sep - start) : length - at;
      // Numbers and dates as written: right-aligned numbers read the same.
      putText(t, i, start, n);
      at += n;
    }
    ++at;  // the separator
  }
}

// Reads the line at t->lineAt into the record; false at the end of the text.
bool readLine(TextArea* t) {
  if (t->atEnd) return false;
  std::vector<char, CvXAllocator<char>> line;
  uint64_t at = t->lineAt;
  int c = byteAt(t, at);
  // The end mark counts only at the start of a line here. One that follows text ends that line,
  // and lineAt stays on it, so the next call stops at this test.
  if (c < 0 || c == 0x1A) {
    t->atEnd = true;
    return false;
  }
  while (c >= 0 && c != '\n' && c != 0x1A) {
    line.push_back(static_cast<char>(c));
    c = byteAt(t, ++at);
  }
  if (c == '\n') ++at;
  t->lineAt = at;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Cleared first, so that fields a short line does not reach do not keep the previous line's
  // text.
  blank(t);
  if (t->delimited)
    parseDelim(t, line.data(), line.size());
  else
    parseSdf(t, line.data(), line.size());
  return true;
}

void phantom(TextArea* t) {
  // The blank record stands one past the last: after 4 counted lines its number is 5. While the
  // count is unknown, it follows the current number.
  t->recNo = (t->countKnown ? t->count : t->recNo) + 1;
  t->area.eof = t->area.bof = true;
  blank(t);
}

// ---------------------------------------------------------------- writing

CvErrCode writeRecord(TextArea* t) {
  std::vector<char, CvXAllocator<char>> line;
  CvArea* area = &t->area;
  bool first = true;
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    const CvField& f = area->fields[i];
    if (f.type == ITEM_MEMO) continue;
    const char* value = t->record + t->offsets[i];
    size_t n = f.length;
    if (!t->delimited) {
      line.insert(line.end(), value, value + n);
      continue;
    }
    // Tested with first rather than the field index, since a skipped memo at the start would
    // otherwise leave a leading separator.
    if (!first) line.push_back(t->separator);
    first = false;
    while (n && value[n - 1] == ' ') --n;  // trailing blanks go
    // Character fields keep their leading blanks. A number held as three blanks and 42 is written
    // as 42, and an empty date leaves nothing between its separators.
    if (f.type == ITEM_STRING) {
      if (t->quote) line.push_back(t->quote);
      line.insert(line.end(), value, value + n);
      if (t->quote) line.push_back(t->quote);
    } else {
      size_t s = 0;
      while (s < n && value[s] == ' ') ++s;  // and leading ones of numbers
      line.insert(line.end(), value + s, value + n);
    }
  }
  line.push_back('\r');
  line.push_back('\n');
  if (int e = cv_dbWriteAll(t->file, line.data(), line.size(), t->writeAt)) {
    raise(t, 24, 1011, e);
    return CV_FAILURE;
  }
  t->writeAt += line.size();
  return CV_SUCCESS;
}

// ---------------------------------------------------------------- methods

CvErrCode textGoCold(CvArea* area) {
  TextArea* t = text(area);
  if (!t->changed) return CV_SUCCESS;
  // Cleared before the write, so a record that failed is not tried again by a later flush or
  // close.
  t->changed = false;
  return writeRecord(t);
}

CvErrCode textGoHot(CvArea* area) {
  TextArea* t = text(area);
  // An area opened for reading refuses changes here, which also stops textPutValue.
  if (!t->writing) return cv_waUnsupported(area);
  t->changed = true;
  return CV_SUCCESS;
}

CvErrCode textGoTop(CvArea* area) {
  TextArea* t = text(area);
  if (textGoCold(area) != CV_SUCCESS) return CV_FAILURE;
  area->top = true;
  area->bottom = false;
  area->found = false;
  // Written lines are not read back, so a writing area can only stand on the blank record.
  if (t->writing) {
    phantom(t);
    return CV_SUCCESS;
  }
  t->lineAt = 0;
  t->atEnd = false;
  t->recNo = 1;
  if (readLine(t)) {
    area->bof = area->eof = false;
  } else {
    // Not even one line could be read, so the count is known to be 0 and the blank record gets
    // number 1.
    t->count = 0;
    t->countKnown = true;
    phantom(t);
  }
  return SELF_SKIPFILTER(area, 1);
}

CvErrCode textGoTo(CvArea* area, uint32_t n) {
  TextArea* t = text(area);
  if (t->writing) {
    if (textGoCold(area) != CV_SUCCESS) return CV_FAILURE;
    phantom(t);
    return CV_SUCCESS;
  }
  if (n == t->recNo && !area->eof) return CV_SUCCESS;
  // From record 5, going to 3 rewinds and reads three lines, while going to 7 reads just two more.
  // The blank record at the end also forces a rewind, as its number belongs to no line.
  if (n < t->recNo || area->eof) {
    t->lineAt = 0;
    t->atEnd = false;
    t->recNo = 0;
  }
  area->bof = area->eof = false;
  while (t->recNo < n) {
    if (!readLine(t)) {
      // The lines ran out, so recNo is now the true count. In a file of 4 lines, going to 9 stops
      // here with 4 and stands on the blank record 5.
      t->count = t->recNo;
      t->countKnown = true;
      phantom(t);
      return CV_SUCCESS;
    }
    ++t->recNo;
  }
  if (n == 0) phantom(t);
  return CV_SUCCESS;
}

CvErrCode textSkipRaw(CvArea* area, long count) {
  TextArea* t = text(area);
  if (count == 0) return CV_SUCCESS;
  // Signed 64-bit arithmetic keeps a skip before the start from wrapping: record 2 skipped by -5
  // gives -3, which is passed on as 0.
  const int64_t target = static_cast<int64_t>(t->recNo) + count;
  return textGoTo(area, target < 1 ? 0 : static_cast<uint32_t>(target));
}

CvErrCode textGoBottom(CvArea* area) {
  uint32_t count = 0;
  // The count may scan the whole file, but it leaves lineAt and the record alone, so textGoTo can
  // still continue from the current line.
  SELF_RECCOUNT(area, &count);
  area->top = false;
  area->bottom = true;
  if (textGoTo(area, count) != CV_SUCCESS) return CV_FAILURE;
  return SELF_SKIPFILTER(area, -1);
}

CvErrCode textRecCount(CvArea* area, uint32_t* out) {
  TextArea* t = text(area);
  if (!t->writing && !t->countKnown) {
    // Count the lines once, without moving.
    uint32_t lines = 0;
    uint64_t at = 0;
    int c = byteAt(t, at);
    while (c >= 0 && c != 0x1A) {
      while (c >= 0 && c != '\n' && c != 0x1A) c = byteAt(t, ++at);
      // Counts by the same rule as readLine: a last line without LF still counts, while an LF at
      // the very end starts no further line.
      ++lines;
      if (c == '\n') c = byteAt(t, ++at);
    }
    t->count = lines;
    t->countKnown = true;
  }
  *out = t->count;
  return CV_SUCCESS;
}

CvErrCode textRecNo(CvArea* area, CvItem* out) {
  cv_itemPutNL(out, static_cast<long>(text(area)->recNo));
  return CV_SUCCESS;
}

// A text line carries no deletion mark, so no record ever counts as deleted.
CvErrCode textDeleted(CvArea*, bool* out) {
  *out = false;
  return CV_SUCCESS;
}

CvErrCode textAppend(CvArea* area, bool) {
  TextArea* t = text(area);
  if (!t->writing) return cv_waUnsupported(area);
  // Must precede blank, since the pending line is still in the same record buffer.
  if (textGoCold(area) != CV_SUCCESS) return CV_FAILURE;
  blank(t);
  t->recNo = ++t->count;
  t->changed = true;
  area->bof = area->eof = area->found = false;
  return CV_SUCCESS;
}

CvErrCode textGetValue(CvArea* area, uint16_t n, CvItem* out) {
  TextArea* t = text(area);
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  const CvField* f = area->fields + (n - 1);
  if (f->type == ITEM_MEMO) {
    cv_itemPutCL(out, "", 0);
    cv_itemSetMemo(out);
    return CV_SUCCESS;
  }
  cv_dbfTextToItem(f, t->record + t->offsets[n - 1], out);
  return CV_SUCCESS;
}

CvErrCode textPutValue(CvArea* area, uint16_t n, const CvItem* value) {
  TextArea* t = text(area);
  if (n < 1 || n > area->fieldCount) return CV_FAILURE;
  // On the blank record a value is dropped without an error.
  if (area->eof) return CV_SUCCESS;
  if (!t->changed && SELF_GOHOT(area) != CV_SUCCESS) return CV_FAILURE;
  const CvField* f = area->fields + (n - 1);
  if (f->type == ITEM_MEMO) return CV_SUCCESS;
  // A conversion failure returns the general error code itself, which is raised as it is.
  if (const int code = cv_dbfItemToText(f, t->record + t->offsets[n - 1], value)) {
    raise(t, static_cast<uint16_t>(code), code == 34 ? 1021 : 1020, 0);
    return CV_FAILURE;
  }
  return CV_SUCCESS;
}

CvErrCode textCreate(CvArea* area, const CvOpenInfo* info) {
  TextArea* t = text(area);
  // The file cannot supply a structure, so the caller must have created the fields already, as
  // transferArea does.
  if (area->fieldCount == 0) return CV_FAILURE;
  t->fileName = cv_xstrdup(info->name, std::strlen(info->name));
  for (;;) {
    const int e = cv_dbOpen(t->fileName, CV_DB_CREATE | CV_DB_WRITE, &t->file);
    if (!e) break;
    if (raise(t, 20, 1004, e) != 1) return CV_FAILURE;
  }
  layout(t);
  t->writing = true;
  // Until the first append the area stands on the blank record, so values put before it are
  // ignored.
  phantom(t);
  return CV_SUCCESS;
}

CvErrCode textOpen(CvArea* area, const CvOpenInfo* info) {
  TextArea* t = text(area);
  if (area->fieldCount == 0) return CV_FAILURE;
  t->fileName = cv_xstrdup(info->name, std::strlen(info->name));
  for (;;) {
    const int e = cv_dbOpen(t->fileName, info->shared ? CV_DB_SHARED : CV_DB_READ, &t->file);
    if (!e) break;
    // An answer of 1 tries the same file again; any other ends the open.
    if (raise(t, 21, 1001, e) != 1) return CV_FAILURE;
  }
  layout(t);
  return SELF_GOTOP(area);
}

CvErrCode textFlush(CvArea* area) {
  TextArea* t = text(area);
  if (textGoCold(area) != CV_SUCCESS) return CV_FAILURE;
  if (t->file && t->writing) cv_dbSync(t->file);
  return CV_SUCCESS;
}

CvErrCode textClose(CvArea* area) {
  TextArea* t = text(area);
  super(area).close(area);
  if (!t->file) return CV_SUCCESS;
  // The pending line has to go out before the end mark, because writing it moves writeAt.
  textGoCold(area);
  if (t->writing) {
    const uint8_t mark = 0x1A;
    // After 120 bytes of lines the mark goes to offset 120, and the file is cut to 121 bytes.
    if (cv_dbWriteAll(t->file, &mark, 1, t->writeAt) == 0) cv_dbTruncate(t->file, t->writeAt + 1);
    cv_dbSync(t->file);
  }
  cv_dbClose(t->file);
  // Keeps textRelease from closing the file a second time.
  t->file = nullptr;
  return CV_SUCCESS;
}

CvErrCode textRelease(CvArea* area) {
  TextArea* t = text(area);
  // Reached only if textClose did not run; the file is closed without the pending line or an end
  // mark.
  if (t->file) cv_dbClose(t->file);
  for (void* p : {static_cast<void*>(t->fileName), static_cast<void*>(t->record), static_cast<void*>(t->offsets),
                  static_cast<void*>(t->buffer)})
    if (p) cv_xfree(p);
  return super(area).release(area);
}

CvErrCode textInfo(CvArea* area, uint16_t code, CvItem* out) {
  if (code == 9) {
    cv_itemPutC(out, ".txt");
    return CV_SUCCESS;
  }
  return super(area).info(area, code, out);
}

CvErrCode textDrop(CvRddNode*, const CvItem* table) {
  char name[CV_PATH_MAX + 1];
  cv_rddFileName(table, ".txt", name);
  // An empty name after building the path counts as a failure, here and in textExists.
  return name[0] && cv_dbRemove(name) == 0 ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode textExists(CvRddNode*, const CvItem* table, const CvItem*) {
  char name[CV_PATH_MAX + 1];
  cv_rddFileName(table, ".txt", name);
  return name[0] && cv_fsFile(name) ? CV_SUCCESS : CV_FAILURE;
}

CvErrCode sdfNewArea(CvArea* area) {
  text(area)->separator = ',';
  return s_sdfSuper.newArea(area);
}

CvErrCode delimNewArea(CvArea* area) {
  TextArea* t = text(area);
  // Set before the inherited newArea runs, because super chooses the parent's methods by it.
  t->delimited = true;
  t->quote = '"';
  t->separator = ',';
  return s_delimSuper.newArea(area);
}

CvRddMethods makeOwn(bool delimited) {
  // Entries left null are inherited when cv_rddInherit merges this table with its parent.
  CvRddMethods m{};
  m.goTop = textGoTop;
  m.goTo = textGoTo;
  m.goBottom = textGoBottom;
  m.skipRaw = textSkipRaw;
  m.recCount = textRecCount;
  m.recNo = textRecNo;
  m.deleted = textDeleted;
  m.append = textAppend;
  m.getValue = textGetValue;
  m.putValue = textPutValue;
  m.goCold = textGoCold;
  m.goHot = textGoHot;
  m.create = textCreate;
  m.open = textOpen;
  m.flush = textFlush;
  m.close = textClose;
  m.release = textRelease;
  m.info = textInfo;
  m.drop = textDrop;
  m.exists = textExists;
  m.newArea = delimited ? delimNewArea : sdfNewArea;
  return m;
}

void provide(bool delimited) {
  static const CvRddMethods sdf = makeOwn(false), delim = makeOwn(true);
  cv_rddProvide(delimited ? &delim : &sdf, delimited ? &s_delimSuper : &s_sdfSuper, nullptr);
}

}  // namespace

void cv_textSetDelimiter(CvArea* area, const char* delimiter) {
  TextArea* t = text(area);
  // SDF areas and an empty delimiter change nothing, so DELIM keeps its default quote.
  if (!t->delimited || !delimiter || !*delimiter) return;
  // Clearing bit 0x20 ignores case, so "blank" matches too. The length must be exactly 5: "BLANKS"
  // falls through and makes B the delimiter.
  if (std::strlen(delimiter) == 5 && (delimiter[0] & ~0x20) == 'B' && (delimiter[1] & ~0x20) == 'L' &&
      (delimiter[2] & ~0x20) == 'A' && (delimiter[3] & ~0x20) == 'N' && (delimiter[4] & ~0x20) == 'K') {
    t->quote = 0;
    t->separator = ' ';
    return;
  }
  t->quote = delimiter[0];
}

CV_FUNC(SDF_GETFUNCTABLE) { provide(false); }
CV_FUNC(DELIM_GETFUNCTABLE) { provide(true); }
