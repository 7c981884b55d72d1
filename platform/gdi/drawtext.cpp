// DrawText: lines, word wrapping, tabs, alignment, "&" prefixes, ellipses and the
// measuring form (DT_CALCRECT), over ExtTextOut.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"

namespace {

// Lays text out in stages and then draws it with the ordinary text calls. DrawTextA splits the
// string into paragraphs, strips the "&" marks, wraps and shortens the lines, and then either
// stores the measured size or draws line by line. A Line carries its underline index through these
// stages, so each stage that cuts text must rebase or drop it. The helpers measure through width
// with the shared Ctx, which keeps wrapping, alignment and drawing in agreement about tabs.
struct Line {
  std::string text;
  int prefix = -1;  // index in text of the character to underline, -1 for none
};

struct Ctx {
  HDC hdc;
  UINT format;
  int tabWidth;  // logical units
  bool expandTabs;
};

int width(const Ctx& c, const std::string& s) {
  if (s.empty()) return 0;
  // The tabbed call packs height and width into one value, width in the low word. The single tab
  // stop repeats at its multiples.
  if (c.expandTabs && s.find('\t') != std::string::npos)
    return LOWORD(GetTabbedTextExtentA(c.hdc, s.data(), static_cast<int>(s.size()), 1, &c.tabWidth));
  SIZE sz{};
  GetTextExtentPoint32A(c.hdc, s.data(), static_cast<int>(s.size()), &sz);
  return sz.cx;
}

// Removes the "&" prefixes; returns the index of the marked character.
int stripPrefix(std::string& s) {
  std::string out;
  int mark = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      if (s[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      // The index refers to the stripped text: "a&&b&c" becomes "a&bc" with mark 3. With several
      // marks the last one wins.
      mark = static_cast<int>(out.size());
      continue;
    }
    if (s[i] == '&') continue;  // a lone "&" at the end
    out += s[i];
  }
  s = out;
  return mark;
}

// Splits a paragraph into lines no wider than limit at blanks (greedy). A word wider
// than the limit stays on its own line, broken only with DT_EDITCONTROL.
void wrap(const Ctx& c, const Line& para, int limit, std::vector<Line>& out) {
  const std::string& s = para.text;
  size_t start = 0;
  while (start <= s.size()) {
    // The whole rest fits. An empty paragraph has width 0 and so still yields one empty line,
    // which keeps blank lines in the output.
    if (width(c, s.substr(start)) <= limit) {
      out.push_back({s.substr(start), para.prefix >= static_cast<int>(start) ? para.prefix - static_cast<int>(start) : -1});
      return;
    }
    // The longest run of whole words that fits.
    size_t best = std::string::npos;
    // Tries each blank as a break and stops at the first run that is too wide. If seven characters
    // fit, "aaa bbb ccc" breaks at index 7 and continues at 8.
    for (size_t i = start; i < s.size(); ++i) {
      if (s[i] != ' ') continue;
      if (width(c, s.substr(start, i - start)) > limit) break;
      best = i;
    }
    size_t end, next;
    if (best != std::string::npos && best > start) {
      end = best;
      next = best;
      while (next < s.size() && s[next] == ' ') ++next;
    } else {
      // One long word.
      size_t blank = s.find(' ', start);
      end = blank == std::string::npos ? s.size() : blank;
      if (c.format & DT_EDITCONTROL) {
        // At least one character is taken even if it is wider than limit; otherwise start would
        // not advance and the loop would not end.
        size_t k = start + 1;
        while (k < end && width(c, s.substr(start, k + 1 - start)) <= limit) ++k;
        end = k;
      }
      next = end;
      while (next < s.size() && s[next] == ' ') ++next;
    }
    // The mark moves to this line's own numbering, or is dropped when it lies outside the line.
    int p = para.prefix >= static_cast<int>(start) && para.prefix < static_cast<int>(end) ? para.prefix - static_cast<int>(start) : -1;
    out.push_back({s.substr(start, end - start), p});
    // Blanks at the end of the paragraph are swallowed and add no empty line.
    if (next >= s.size()) return;
    start = next;
  }
}

// For paths, keeps everything from the last slash and trims the directory before it, so
// "C:\one\two\f.txt" can become "C:\one...\f.txt". If even "..." plus that tail is too wide, it
// trims from the end like other text. The last resort is "...", even when that exceeds limit.
std::string ellipsis(const Ctx& c, const std::string& s, int limit, bool path) {
  if (width(c, s) <= limit) return s;
  if (path) {
    size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) {
      std::string tail = s.substr(slash);
      for (size_t keep = slash; keep > 0; --keep) {
        std::string t = s.substr(0, keep) + "..." + tail;
        if (width(c, t) <= limit) return t;
      }
      if (width(c, "..." + tail) <= limit) return "..." + tail;
    }
  }
  for (size_t keep = s.size(); keep > 0; --keep) {
    std::string t = s.substr(0, keep - 1) + "...";
    if (width(c, t) <= limit) return t;
  }
  return "...";
}

}  // namespace

int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  CvDC* dc = cv_dc(hdc);
  if (!dc || !rect || !text) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  TEXTMETRICA tm;
  GetTextMetricsA(hdc, &tm);
  int tabChars = 8;
  // With DT_TABSTOP, bits 8 to 15 are a tab width and overlap other flags: a width of 4 is 0x400,
  // the same bit as DT_CALCRECT. They must be cleared before format is tested further.
  if (format & DT_TABSTOP) {
    tabChars = (format >> 8) & 0xFF;
    format &= ~0xFF00u;
  }
  Ctx c{hdc, format, std::max(1, tabChars) * tm.tmAveCharWidth, (format & DT_EXPANDTABS) != 0};
  int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  bool prefixes = !(format & DT_NOPREFIX);

  // Paragraphs, then lines.
  std::vector<Line> paras;
  std::string all(text, static_cast<size_t>(count));
  if (format & DT_SINGLELINE) {
    paras.push_back({all, -1});
  } else {
    size_t i = 0;
    // "\r\n" counts as one break. A break at the very end adds no line, so "a\n" is one paragraph
    // while "a\n\nb" is three.
    while (true) {
      size_t e = all.find_first_of("\r\n", i);
      paras.push_back({all.substr(i, e == std::string::npos ? std::string::npos : e - i), -1});
      if (e == std::string::npos) break;
      i = e + 1;
      if (all[e] == '\r' && i < all.size() && all[i] == '\n') ++i;
      if (i >= all.size()) break;
    }
  }
  // Stripping comes before wrapping so that the removed "&" characters do not count in any width.
  if (prefixes)
    for (Line& p : paras) p.prefix = stripPrefix(p.text);
  int limit = rect->right - rect->left;
  std::vector<Line> lines;
  for (const Line& p : paras) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      wrap(c, p, limit, lines);
    else
      lines.push_back(p);
  }
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (Line& l : lines) {
      std::string e = ellipsis(c, l.text, limit, (format & DT_PATH_ELLIPSIS) != 0);
      // Shortening moves characters, so the underline mark is given up rather than left on a wrong
      // one.
      if (e != l.text) l = {e, -1};
    }

  int textHeight = static_cast<int>(lines.size()) * lineHeight;
  if (format & DT_CALCRECT) {
    int w = 0;
    for (const Line& l : lines) w = std::max(w, width(c, l.text));
    rect->right = rect->left + w;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  // Positions below are top-left corners, so the DC's own alignment is set aside and put back
  // after the loop.
  UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  UINT clip = (format & DT_NOCLIP) ? 0u : UINT(ETO_CLIPPED);
  for (const Line& l : lines) {
    int w = width(c, l.text);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (limit - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    if (!(format & DT_PREFIXONLY)) {
      if (c.expandTabs && l.text.find('\t') != std::string::npos) {
        // Tabs: the pieces one by one, clipped like the rest.
        int save = SaveDC(hdc);
        if (clip) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
        TabbedTextOutA(hdc, x, y, l.text.data(), static_cast<int>(l.text.size()), 1, &c.tabWidth, x);
        RestoreDC(hdc, save);
      } else {
        ExtTextOutA(hdc, x, y, clip, rect, l.text.data(), static_cast<UINT>(l.text.size()), nullptr);
      }
    }
    if (l.prefix >= 0 && !(format & DT_HIDEPREFIX) && l.prefix < static_cast<int>(l.text.size())) {
      // The underline spans the difference between the widths before and after the marked
      // character, one unit below the baseline.
      int x0 = x + width(c, l.text.substr(0, static_cast<size_t>(l.prefix)));
      int x1 = x + width(c, l.text.substr(0, static_cast<size_t>(l.prefix) + 1));
      RECT u{x0, y + tm.tmAscent + 1, x1, y + tm.tmAscent + 2};
      // FillRect does not clip to rect, so an underline reaching above or below it is left out.
      if (!clip || (u.top >= rect->top && u.bottom <= rect->bottom)) {
        HBRUSH b = CreateSolidBrush(GetTextColor(hdc));
        FillRect(hdc, &u, b);
        DeleteObject(b);
      }
    }
    y += lineHeight;
  }
  SetTextAlign(hdc, align);
  // Measured from the top of rect, not of the text: height 40 with a 16-unit centred line starts
  // at 12 and returns 28.
  if (format & (DT_VCENTER | DT_BOTTOM)) return y - rect->top;
  return textHeight;
}
