// MLCOUNT and MEMOLINE: one line-breaking walker for both.
//
// The walker keeps a display column (starting at 0) and the position and column just
// after the last blank or tab of the current line. A tab moves to the next multiple of
// the tab size; a carriage return takes no column; a line feed ends the line. When the
// column exceeds the width the line is broken after its last blank (word wrap), or else
// before the character that overflowed.
#include <cstring>
#include <vector>

#include "runtime/syslib.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"

namespace {

constexpr int kDefaultWidth = 79;
constexpr int kDefaultTab = 4;

struct Line {
  uint32_t start, end;  // the line's characters are text[start, end)
};

// Calls emit(line) for every line; emit answers false to stop. Answers the count.
template <class Emit>
uint32_t walk(const char* text, uint32_t length, int width, int tab, bool wrap, Emit emit) {
  uint32_t count = 0;
  uint32_t start = 0;
  int column = 0;
  bool blankSeen = false;
  uint32_t afterBlank = 0;  // position just after the last blank or tab
  for (uint32_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\n') {
      // The line ends before the feed and drops one carriage return just before it.
      uint32_t end = i;
      if (end > start && text[end - 1] == '\r') --end;
      ++count;
      if (!emit(Line{start, end})) return count;
      start = i + 1;
      column = 0;
      blankSeen = false;
      continue;
    }
    if (c == '\t') {
      column = tab * (column / tab) + tab;
      blankSeen = true;
      afterBlank = i + 1;
    } else if (c == '\r') {
      continue;
    } else {
      ++column;
      if (c == ' ') {
        blankSeen = true;
        afterBlank = i + 1;
      }
    }
    if (column <= width) continue;
    ++count;
    if (wrap && blankSeen && afterBlank != i + 1) {
      if (!emit(Line{start, afterBlank})) return count;
      start = afterBlank;
      column = 0;
      for (uint32_t k = start; k <= i; ++k)
        if (text[k] != '\r') ++column;
    } else {
      if (!emit(Line{start, i})) return count;
      start = i;
      column = c == '\t' ? tab : 1;
    }
    blankSeen = false;
  }
  if (column > 0 || start < length) {
    // A final partial line: only carriage returns make no line.
    bool visible = false;
    for (uint32_t k = start; k < length && !visible; ++k) visible = text[k] != '\r';
    if (visible) {
      ++count;
      emit(Line{start, length});
    }
  }
  return count;
}

struct Args {
  const char* text;
  uint32_t length;
  int width;
  int tab;
  bool wrap;
};

// Reads text, width, tab size and wrap flag from the given parameter numbers.
Args readArgs(int textParam, int widthParam, int tabParam, int wrapParam) {
  Args a{"", 0, kDefaultWidth, kDefaultTab, true};
  if (const CvItem* t = cv_param(textParam, ITEM_STRING)) {
    a.text = cv_itemGetCPtr(t);
    a.length = cv_itemGetCLen(t);
  }
  if (const CvItem* w = cv_param(widthParam, ITEM_NUMERIC)) {
    const long v = cv_itemGetNL(w);
    a.width = v < 4 || v > 254 ? kDefaultWidth : static_cast<int>(v);
  }
  if (const CvItem* t = cv_param(tabParam, ITEM_NUMERIC)) {
    const long v = cv_itemGetNL(t);
    // A tab size below 1 would stop the column moving (or divide by zero).
    a.tab = v < 1 ? kDefaultTab : v > 4096 ? 4096 : static_cast<int>(v);
  }
  if (a.tab > a.width) a.tab = a.width - 1;
  if (const CvItem* f = cv_param(wrapParam, ITEM_LOGICAL)) a.wrap = f->item.asLogical.value != 0;
  return a;
}

}  // namespace

uint32_t cv_mlCount(const char* text, uint32_t length, int width, int tabSize, bool wrap) {
  if (width < 4 || width > 254) width = kDefaultWidth;
  if (tabSize < 1) tabSize = kDefaultTab;
  if (tabSize > width) tabSize = width - 1;
  return walk(text, length, width, tabSize, wrap, [](Line) { return true; });
}

CV_FUNC(MLCOUNT) {
  const Args a = readArgs(1, 2, 3, 4);
  cv_retnl(static_cast<long>(walk(a.text, a.length, a.width, a.tab, a.wrap, [](Line) { return true; })));
}

CV_FUNC(MEMOLINE) {
  const Args a = readArgs(1, 2, 4, 5);
  long wanted = 1;
  if (const CvItem* n = cv_param(3, ITEM_NUMERIC)) wanted = cv_itemGetNL(n);
  if (wanted < 1) {
    cv_retc("");
    return;
  }
  bool found = false;
  Line line{0, 0};
  uint32_t number = 0;
  walk(a.text, a.length, a.width, a.tab, a.wrap, [&](Line l) {
    if (++number == static_cast<unsigned long>(wanted)) {
      line = l;
      found = true;
      return false;
    }
    return true;
  });
  // The empty text has one empty line.
  if (!found && a.length == 0 && wanted == 1) found = true;
  if (!found) {
    cv_retc("");
    return;
  }
  char* out = static_cast<char*>(cv_xgrab(static_cast<size_t>(a.width) + 1));
  std::memset(out, ' ', static_cast<size_t>(a.width));
  out[a.width] = '\0';
  // The output column follows the walker's columns: a tab moves it to the next tab stop
  // and a carriage return takes no place.
  int column = 0;
  for (uint32_t k = line.start; k < line.end && column < a.width; ++k) {
    const char c = a.text[k];
    if (c == '\t')
      column = a.tab * (column / a.tab) + a.tab;
    else if (c != '\r')
      out[column++] = c;
  }
  cv_retcAdopt(out, static_cast<uint32_t>(a.width));
}

// ---------------------------------------------------------------- positions
//
// MLPOS, MLCTOPOS and MPOSTOLC read the lines of MEMOLINE's walker. Positions are 1-based
// character positions of the text; columns are 0-based display columns (a tab moves to
// its next stop, a carriage return takes none). The empty text has one empty line, and
// a text ending in a line feed has an empty line after it.

namespace {

std::vector<Line> linesOf(const Args& a) {
  std::vector<Line> lines;
  walk(a.text, a.length, a.width, a.tab, a.wrap, [&](Line l) {
    lines.push_back(l);
    return true;
  });
  if (a.length == 0 || a.text[a.length - 1] == '\n') lines.push_back(Line{a.length, a.length});
  return lines;
}

// The first line that position p (0-based) falls in, counting the line end that follows
// a line as part of it.
size_t lineAt(const std::vector<Line>& lines, uint32_t p) {
  size_t i = 0;
  while (i + 1 < lines.size() && lines[i + 1].start <= p) ++i;
  return i;
}

int columnOf(const Args& a, uint32_t from, uint32_t to) {
  int column = 0;
  for (uint32_t k = from; k < to; ++k) {
    const char c = a.text[k];
    if (c == '\t') column = a.tab * (column / a.tab) + a.tab;
    else if (c != '\r' && c != '\n') ++column;
  }
  return column;
}

long numberParam(int n, long fallback) {
  const CvItem* p = cv_param(n, ITEM_NUMERIC);
  return p ? cv_itemGetNL(p) : fallback;
}

}  // namespace

// MLPOS( cText, nWidth, nLine, [nTab], [lWrap] ) -> where line nLine starts; Len + 1 for a
// line after the last, 1 for a line before the first.
CV_FUNC(MLPOS) {
  const Args a = readArgs(1, 2, 4, 5);
  const long wanted = numberParam(3, 1);
  const std::vector<Line> lines = linesOf(a);
  if (wanted < 1) return cv_retnl(1);
  if (static_cast<unsigned long>(wanted) > lines.size()) return cv_retnl(static_cast<long>(a.length) + 1);
  cv_retnl(static_cast<long>(lines[static_cast<size_t>(wanted - 1)].start) + 1);
}

// MLCTOPOS( cText, nWidth, nLine, nCol, [nTab], [lWrap] ) -> the position of column nCol
// of line nLine: the first character at or beyond the column, or the position after the
// line's last character when the line is shorter; Len + 1 after the last line.
CV_FUNC(MLCTOPOS) {
  const Args a = readArgs(1, 2, 5, 6);
  long wanted = numberParam(3, 1);
  long column = numberParam(4, 0);
  if (wanted < 1) wanted = 1;
  if (column < 0) column = 0;
  const std::vector<Line> lines = linesOf(a);
  if (static_cast<unsigned long>(wanted) > lines.size()) return cv_retnl(static_cast<long>(a.length) + 1);
  const Line& l = lines[static_cast<size_t>(wanted - 1)];
  int at = 0;  // the column of the character at k
  for (uint32_t k = l.start; k < l.end; ++k) {
    const char c = a.text[k];
    if (c == '\r') continue;
    if (at >= column) return cv_retnl(static_cast<long>(k) + 1);
    at = c == '\t' ? a.tab * (at / a.tab) + a.tab : at + 1;
  }
  cv_retnl(static_cast<long>(l.end) + 1);
}

// MPOSTOLC( cText, nWidth, nPos, [nTab], [lWrap] ) -> { nLine, nCol } of position nPos
// (held between 1 and Len + 1).
CV_FUNC(MPOSTOLC) {
  const Args a = readArgs(1, 2, 4, 5);
  long pos = numberParam(3, 1);
  if (pos < 1) pos = 1;
  if (pos > static_cast<long>(a.length) + 1) pos = static_cast<long>(a.length) + 1;
  const uint32_t p = static_cast<uint32_t>(pos - 1);
  const std::vector<Line> lines = linesOf(a);
  const size_t i = lineAt(lines, p);
  const Line& l = lines[i];
  CvItem* result = cv_itemArrayNew(2);
  cv_itemPutNL(cv_arrayGetItemPtr(result, 1), static_cast<long>(i) + 1);
  cv_itemPutNL(cv_arrayGetItemPtr(result, 2), columnOf(a, l.start, p < l.start ? l.start : p));
  cv_itemReturn(result);
  cv_itemRelease(result);
}
