// Message boxes, the colour dialog and beeps. The display answers them itself where it
// can (headless: the script, the terminal or the default); otherwise they are real
// dialogs made by the dialog manager with BUTTON and STATIC controls.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/dialog.h"
#include "platform/win/dlgbuild.h"
#include "platform/win/procs.h"
#include "platform/win/record.h"
#include "platform/win32.h"

namespace {

// Shows message boxes and a colour picker, and sounds beeps. The display is asked first; if it
// declines, a dialog template is built in memory and run modally, with a dialog procedure bound to
// state on the caller's stack. That state and the template bytes must outlive the dialog, which
// they do because the modal call returns only once it has ended. A message box answers with a
// button ID; the picker writes the caller's colour only when one was chosen.
constexpr WORD kButton = 0x80, kStatic = 0x82;
constexpr WORD kIconId = 0x7FF0, kTextId = 0xFFFF;

struct Buttons {
  int count;
  int ids[3];
  const char* labels[3];
};

// Used both by realBox to lay out the buttons and by boxProc to decide which IDs may end the
// dialog, so the two agree for a given style. Plain MB_OK and unlisted types take the default.
Buttons buttonsFor(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {3, {IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}};
    case MB_YESNO: return {2, {IDYES, IDNO}, {"&Yes", "&No"}};
    case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}};
    default: return {1, {IDOK}, {"OK"}};
  }
}

// 0 means no icon, and realBox then leaves out the icon's column as well.
WORD iconFor(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONWARNING: return IDI_EXCLAMATION;
    case MB_ICONINFORMATION: return IDI_ASTERISK;
    default: return 0;
  }
}

// The text's size in dialog units when wrapped at 200 units (400 pixels).
SIZE measure(const char* text) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  RECT r{0, 0, 400, 0};
  // DT_CALCRECT draws nothing; it sets r to the extent of the wrapped text, which may be narrower
  // than 400 pixels.
  DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // The old font goes back first, so the DC is not deleted with the stock font still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  // Two pixels make one unit, rounded up so nothing is cut off: 101 pixels give 51 units.
  return SIZE{(r.right + 1) / 2, (r.bottom + 1) / 2};
}

struct BoxState {
  UINT style;
};

LRESULT boxProc(uintptr_t data, HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  const auto* box = reinterpret_cast<const BoxState*>(data);
  switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      const Buttons b = buttonsFor(box->style);
      bool known = false;
      // IDs outside the box's own set are ignored, so Escape cannot end a Yes/No box.
      for (int i = 0; i < b.count; ++i) known |= b.ids[i] == id;
      // Escape and the close button answer Cancel, or OK in a box with OK alone.
      if (id == IDCANCEL && !known && b.count == 1) id = IDOK, known = true;
      if (known) EndDialog(hwnd, id);
      return 1;
    }
    default: return 0;
  }
}

int realBox(HWND owner, const char* text, const char* caption, UINT style) {
  const Buttons buttons = buttonsFor(style);
  const WORD icon = iconFor(style);
  const SIZE t = measure(text);
  const int iconWidth = icon ? 24 : 0;  // dialog units: a 32-pixel icon and a gap
  const int buttonWidth = 50, buttonHeight = 14, gap = 6;
  const int row = buttons.count * buttonWidth + (buttons.count - 1) * gap;
  const int textHeight = std::max(t.cy, icon ? 16 : 8);
  // The wider of text and button row decides, plus 10 units each side. OK and Cancel need 2 * 50 +
  // 6 = 106; with an icon and 60 units of text (84) the box is 126 wide.
  const int cx = std::max(static_cast<int>(iconWidth + t.cx), row) + 2 * 10;
  const int cy = 10 + textHeight + 10 + buttonHeight + 8;
  CvDlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, cx, cy, caption);
  if (icon) b.item(WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 16, 16, kIconId, kStatic, "#" + std::to_string(icon));
  b.item(WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 10 + iconWidth, 10 + (textHeight - t.cy) / 2, t.cx, t.cy,
         kTextId, kStatic, text);
  int defIndex = (style & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (style & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  // A default beyond the last button, such as MB_DEFBUTTON3 with two buttons, falls back to the
  // first.
  if (defIndex >= buttons.count) defIndex = 0;
  int x = (cx - row) / 2;
  for (int i = 0; i < buttons.count; ++i) {
    const DWORD kind = i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only the first button has WS_GROUP, which makes the row one group for the arrow keys.
    b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind, x, cy - 8 - buttonHeight, buttonWidth,
           buttonHeight, static_cast<WORD>(buttons.ids[i]), kButton, buttons.labels[i]);
    x += buttonWidth + gap;
  }
  std::vector<uint8_t> bytes = b.bytes();
  // The scope is declared after the bytes it refers to, so it ends before they are freed.
  CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  BoxState state{style};
  const DLGPROC proc = cv_procDialog(boxProc, reinterpret_cast<uintptr_t>(&state));
  MessageBeep(style & MB_ICONMASK);
  const int answer = DialogBoxIndirectParamA(0, scope.address(), owner, proc, 0);
  // Zero or a negative result means the dialog did not run properly; callers see that as Cancel.
  return answer > 0 ? answer : IDCANCEL;
}

// ---- The colour dialog ----------------------------------------------------------------------

constexpr int kBasic = 48, kCustom = 16;
// Swatch IDs are 100 plus the index into ColourState::colours, so 100 to 163; kPreview must stay
// outside that range.
constexpr WORD kFirstSwatch = 100, kPreview = 200;

// Six hues across, eight shades down: the usual basic colours of the dialog.
COLORREF basicColour(int i) {
  static const COLORREF table[kBasic] = {
      RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
      RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
      RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
      RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
      RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
      RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
      RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
      RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
      RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
      RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
  };
  return table[i];
}

// colours holds the 48 basic colours, then the 16 custom ones. current follows the last swatch
// clicked and reaches choose only on OK.
struct ColourState {
  CHOOSECOLORA* choose;
  COLORREF colours[kBasic + kCustom];
  COLORREF current;
};

LRESULT colourProc(uintptr_t data, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<ColourState*>(data);
  switch (message) {
    case WM_INITDIALOG:
      // The caller's hook sees this message and those that reach the default case, but not the
      // drawing and command messages handled here. Its result is dropped for this one.
      if (s->choose->Flags & CC_ENABLEHOOK && s->choose->lpfnHook) {
        cv_procCall(s->choose->lpfnHook, CvProcKind::Hook, hwnd, message, wParam, lParam);
      }
      return 1;
    case WM_DRAWITEM: {
      // lParam is the pseudo-address of a 32-bit DRAWITEMSTRUCT of 48 bytes: control ID at 4, DC
      // at 24, rectangle at 28.
      const auto* p = static_cast<const unsigned char*>(cv_addrResolve(static_cast<uint32_t>(lParam), 48));
      if (!p) return 0;
      const UINT id = cv_get32(p, 4);
      const HDC hdc = cv_get32(p, 24);
      RECT r{cv_getS32(p, 28), cv_getS32(p, 32), cv_getS32(p, 36), cv_getS32(p, 40)};
      const COLORREF c = id == kPreview ? s->current : s->colours[id - kFirstSwatch];
      // BF_ADJUST shrinks r to the inside of the edge, so the fill below does not paint over it.
      DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      HBRUSH brush = CreateSolidBrush(c);
      FillRect(hdc, &r, brush);
      DeleteObject(brush);
      // Marks by colour, not by position: RGB(64, 0, 64) is in the basic table twice, and both
      // swatches get the mark. The preview is left out because it would match every time.
      if (id != kPreview && c == s->current) {
        InflateRect(&r, -1, -1);
        DrawFocusRect(hdc, &r);
      }
      return 1;
    }
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      if (id >= kFirstSwatch && id < kFirstSwatch + kBasic + kCustom) {
        s->current = s->colours[id - kFirstSwatch];
        // Both the mark and the preview depend on current, so the whole dialog is invalidated.
        InvalidateRect(hwnd, nullptr, 0);
        return 1;
      }
      if (id == IDOK || id == IDCANCEL) EndDialog(hwnd, id);
      return 1;
    }
    default:
      if (s->choose->Flags & CC_ENABLEHOOK && s->choose->lpfnHook) {
        return cv_procCall(s->choose->lpfnHook, CvProcKind::Hook, hwnd, message, wParam, lParam);
      }
      return 0;
  }
}

bool realColourDialog(CHOOSECOLORA* choose) {
  ColourState s{choose, {}, choose->Flags & CC_RGBINIT ? choose->rgbResult : RGB(0, 0, 0)};
  for (int i = 0; i < kBasic; ++i) s.colours[i] = basicColour(i);
  // lpCustColors, when given, must hold 16 entries. They are only read; nothing is written back.
  for (int i = 0; i < kCustom; ++i) s.colours[kBasic + i] = choose->lpCustColors ? choose->lpCustColors[i] : RGB(255, 255, 255);
  const int cell = 12, cols = 8;
  CvDlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 8 + cols * cell + 8,
                 180, "Color");
  b.item(WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 4, 90, 8, 0xFFFF, kStatic, "&Basic colors:");
  for (int i = 0; i < kBasic + kCustom; ++i) {
    // Custom colours start at row 7, leaving row 6 for their label. For i = 48, y is 14 + 7 * 12 +
    // 4 = 102.
    const int row = i < kBasic ? i / cols : 6 + 1 + (i - kBasic) / cols;
    const int y = 14 + row * cell + (i < kBasic ? 0 : 4);
    b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 8 + (i % cols) * cell, y, cell - 1, cell - 1,
           static_cast<WORD>(kFirstSwatch + i), kButton, "");
  }
  b.item(WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 14 + 6 * cell + 2, 90, 8, 0xFFFF, kStatic, "&Custom colors:");
  b.item(WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 8, 142, 30, 14, kPreview, kStatic, "");
  b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 44, 142, 26, 14, IDOK, kButton, "OK");
  b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 74, 142, 30, 14, IDCANCEL, kButton, "Cancel");
  std::vector<uint8_t> bytes = b.bytes();
  CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  const DLGPROC proc = cv_procDialog(colourProc, reinterpret_cast<uintptr_t>(&s));
  const int answer = DialogBoxIndirectParamA(0, scope.address(), choose->hwndOwner, proc, 0);
  // Cancel and a failed dialog both leave rgbResult as it was.
  if (answer != IDOK) return false;
  choose->rgbResult = s.current;
  return true;
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  if (!text) text = "";
  // Only a null caption becomes "Error"; an empty one stays empty.
  if (!caption) caption = "Error";
  int answer = IDOK;
  if (cv_display().messageBox(text, caption, style, &answer)) return answer;
  return realBox(owner, text, caption, style);
}

BOOL ChooseColorA(CHOOSECOLORA* choose) {
  if (!choose) return 0;
  bool chosen = false;
  COLORREF result = 0;
  // The return value says whether the display handled the request; chosen says whether a colour
  // was picked. A cancelled choice therefore does not bring up the second dialog.
  if (cv_display().chooseColor(choose->rgbResult, choose->Flags, &chosen, &result)) {
    if (chosen) choose->rgbResult = result;
    return chosen;
  }
  return realColourDialog(choose);
}

BOOL MessageBeep(UINT type) {
  cv_display().beep(type);
  return 1;
}
