// The dialog manager: dialogs from templates, the modal loop, EndDialog, the dialog
// class's default procedure and the dialog item calls.

#include "platform/win/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/procs.h"
#include "platform/win/queue.h"

namespace {

// Dialog base units: 8 by 16 pixels, so one dialog unit is 2 pixels either way.
constexpr int kBaseX = 8, kBaseY = 16;
// 50 dialog units across become 50 * 8 / 4 = 100 pixels; multiplying first keeps the integer
// division exact.
int unitsX(int x) { return x * kBaseX / 4; }
int unitsY(int y) { return y * kBaseY / 8; }

DLGPROC procOf(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  // The window's extra bytes come first when the class has room for the four-byte value, so a
  // procedure changed with SetWindowLongA takes effect. Other classes use the one kept in
  // CvDialog.
  if (w->extra.size() >= static_cast<size_t>(DWL_DLGPROC) + 4) return static_cast<DLGPROC>(GetWindowLongA(hwnd, DWL_DLGPROC));
  CvDialog* d = cv_dlg(hwnd);
  return d ? d->proc : 0;
}

// For these messages the dialog procedure's return value is itself the result; for the others it
// only says whether the message was handled, and the result is in DWL_MSGRESULT.
bool returnsDirectly(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
         message == WM_VKEYTOITEM || message == WM_CHARTOITEM || message == WM_QUERYDRAGICON ||
         message == WM_INITDIALOG;
}

bool isChildOf(HWND dialog, HWND hwnd) { return hwnd && IsChild(dialog, hwnd); }

void restoreFocus(HWND hwnd) {
  CvDialog* d = cv_dlg(hwnd);
  if (d && d->ownFocus) {
    // The first activation after a WM_INITDIALOG that set the focus itself (or chose to
    // leave it) keeps that focus; without one inside, the dialog itself takes it.
    if (!isChildOf(hwnd, GetFocus())) SetFocus(hwnd);  // its WM_SETFOCUS comes back here
    // Cleared only after SetFocus, so the nested WM_SETFOCUS also takes this branch and does not
    // jump to the first tab stop. The lookup is repeated because focus messages can destroy the
    // dialog.
    if ((d = cv_dlg(hwnd))) d->ownFocus = false;
    return;
  }
  // The remembered control is used only if it is still inside, visible and enabled; otherwise the
  // first tab stop takes the focus.
  HWND target = d && isChildOf(hwnd, d->focus) && IsWindowVisible(d->focus) && IsWindowEnabled(d->focus)
                    ? d->focus
                    : GetNextDlgTabItem(hwnd, 0, 0);
  if (target) cv_dlgSetFocus(hwnd, target);
}

void saveFocus(HWND hwnd) {
  if (CvDialog* d = cv_dlg(hwnd)) {
    HWND f = GetFocus();
    // Focus outside the dialog is not recorded, so the last control remembered inside it survives.
    if (isChildOf(hwnd, f)) d->focus = f;
  }
}

bool isPushButton(HWND hwnd) {
  return SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

LRESULT defaultDialog(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CvDialog* d = cv_dlg(hwnd);
  switch (message) {
    case WM_ERASEBKGND: {
      // The dialog asks itself for the brush, which lets its dialog procedure choose the
      // background.
      HBRUSH brush = static_cast<HBRUSH>(SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(hwnd)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(static_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case WM_CLOSE: {
      // Closing is turned into a posted Cancel click, and the dialog's procedure decides what
      // follows; nothing is destroyed here. A disabled Cancel button blocks closing with a beep.
      // Without such a button the command is still posted, with a null control.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessageA(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) saveFocus(hwnd);
      else restoreFocus(hwnd);
      return 0;
    case WM_SETFOCUS: restoreFocus(hwnd); return 0;
    case WM_SHOWWINDOW:
      if (!wParam) saveFocus(hwnd);
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case DM_GETDEFID:
      if (d && d->defId) return static_cast<LRESULT>(MAKELONG(d->defId, DC_HASDEFID));
      return 0;
    case DM_SETDEFID:
      if (d) {
        d->defId = wParam;
        // The buttons are restyled at once, because the default one may have changed while the
        // focus stayed put.
        cv_dlgFocusMoved(hwnd, GetFocus());
      }
      return 1;
    case WM_NEXTDLGCTL: {
      // With lParam set, wParam is the control itself; otherwise it is a direction, where nonzero
      // means the previous tab stop.
      HWND target = lParam ? static_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
      if (target) cv_dlgSetFocus(hwnd, target);
      return 0;
    }
    case WM_GETFONT: return d ? static_cast<LRESULT>(d->font) : 0;
    case WM_SETFONT:
      if (d) d->font = static_cast<HFONT>(wParam);
      return 0;
    case WM_INITDIALOG: return 1;
    // For a list box, -1 means that it should carry out its own action for the key.
    case WM_VKEYTOITEM: case WM_CHARTOITEM: return -1;
    case WM_NCDESTROY:
      if (d && d->ownFont && d->font) DeleteObject(d->font), d->font = 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_COMMAND: return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Sets own only for a font made here with CreateFontA; stock fonts are shared and must not be
// deleted by the dialog.
HFONT templateFont(const CvDlgTemplate& t, bool* own) {
  *own = false;
  if (!t.hasFont || t.pointSize == 0x7FFF) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  if (t.style & DS_FIXEDSYS) return static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  *own = true;
  // Points become pixels at 96 per inch, with half of 72 added for rounding: 8 points give -(768 +
  // 36) / 72 = -11. The negative sign asks for character height, not cell height.
  const int height = -(t.pointSize * 96 + 36) / 72;
  return CreateFontA(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, 0, 0,
                     static_cast<DWORD>(t.charset), 0, 0, 0, 0, t.face.c_str());
}

// No class means the standard dialog class, and an ordinal becomes text such as "#123".
std::string className(const CvDlgName& n) {
  if (n.empty()) return "#32770";
  if (n.isOrdinal) {
    char name[16];
    std::snprintf(name, sizeof name, "#%u", n.ordinal);
    return name;
  }
  return n.text;
}

}  // namespace

CvDialog* cv_dlg(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  // Gives null for a dead window, for one without data and for one whose data is of another kind,
  // so callers can use it as the test for a dialog.
  return w ? dynamic_cast<CvDialog*>(w->data.get()) : nullptr;
}

LRESULT cv_dialogClassProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!cv_win(hwnd)) return 0;
  if (DLGPROC proc = procOf(hwnd)) {
    // Cleared before the call, so a result left by an earlier message is not returned for this
    // one.
    if (cv_win(hwnd)->extra.size() >= static_cast<size_t>(DWL_MSGRESULT) + 4) SetWindowLongA(hwnd, DWL_MSGRESULT, 0);
    const LRESULT handled = cv_procCall(proc, CvProcKind::Dialog, hwnd, message, wParam, lParam);
    if (message == WM_INITDIALOG) return handled;  // FALSE: the procedure sees to the focus
    if (handled) {
      if (returnsDirectly(message)) return handled;
      // The procedure may have destroyed the window, so the result is read only if it still
      // exists.
      return cv_win(hwnd) ? GetWindowLongA(hwnd, DWL_MSGRESULT) : 0;
    }
    if (!cv_win(hwnd)) return 0;
  }
  return defaultDialog(hwnd, message, wParam, lParam);
}

void cv_dlgSetFocus(HWND dialog, HWND control) {
  if (!IsWindow(control)) return;
  // Controls that report DLGC_HASSETSEL get their whole text selected, so typing after a move with
  // Tab replaces it.
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  // Handlers can send the focus elsewhere or end the dialog, so the control is remembered only if
  // it kept the focus.
  if (CvDialog* d = cv_dlg(dialog); d && GetFocus() == control) d->focus = control;
}

void cv_dlgFocusMoved(HWND dialog, HWND control) {
  CvDialog* d = cv_dlg(dialog);
  if (!d) return;
  if (isChildOf(dialog, control)) d->focus = control;
  // A focused push button is the default while it has the focus; otherwise the button with defId
  // is. With OK as defId, focusing Cancel moves the mark to Cancel, and focusing an edit field
  // gives it back to OK.
  const bool button = control && GetParent(control) == dialog && isPushButton(control);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const LRESULT code = SendMessageA(c, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    const bool shouldBeDefault = button ? c == control : static_cast<UINT>(GetDlgCtrlID(c)) == d->defId;
    const bool isDefault = code & DLGC_DEFPUSHBUTTON;
    // Only buttons whose state differs are told, so moving between two edit fields redraws none.
    if (shouldBeDefault != isDefault) SendMessageA(c, BM_SETSTYLE, shouldBeDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
  }
}

HWND cv_dlgCreate(HINSTANCE instance, const CvDlgTemplate& t, HWND owner, DLGPROC proc, LPARAM init, bool modal) {
  DWORD style = t.style, exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  if (style & DS_CONTROL) {
    // A dialog used as a page inside another loses its caption and popup styles, and
    // WS_EX_CONTROLPARENT lets Tab reach its controls.
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  // Checked before the font is made, so this return has nothing to free.
  if (style & WS_CHILD && !IsWindow(owner)) return 0;
  bool ownFont = false;
  HFONT font = templateFont(t, &ownFont);

  RECT r{0, 0, unitsX(t.cx), unitsY(t.cy)};
  // The template gives the client size; the frame is added around it to get the window size.
  AdjustWindowRectEx(&r, style, 0, exStyle);
  const int width = r.right - r.left, height = r.bottom - r.top;
  POINT at{unitsX(t.x), unitsY(t.y)};
  if (!(style & WS_CHILD)) {
    if (style & DS_CENTER || (style & DS_CENTERMOUSE)) {
      RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (owner && !(style & DS_CENTER)) GetWindowRect(owner, &area);
      // In an area 640 wide, a dialog 200 wide starts 220 from the left edge.
      at = POINT{area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
    } else if (owner && !(style & DS_ABSALIGN)) {
      // Template positions count from the owner's client area unless DS_ABSALIGN makes them screen
      // positions.
      ClientToScreen(owner, &at);
    }
    // A top-level dialog stays on the screen.
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (at.x + width > sw) at.x = sw - width;
    if (at.y + height > sh) at.y = sh - height;
    // The left and top limits come last, so a dialog larger than the screen keeps its upper left
    // corner visible: 640 - 700 = -60 becomes 0.
    if (at.x < 0) at.x = 0;
    if (at.y < 0) at.y = 0;
  }
  const std::string cls = className(t.cls);
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has run.
  HWND hwnd = CreateWindowExA(exStyle, cls.c_str(), t.title.c_str(), style & ~WS_VISIBLE, at.x, at.y, width, height,
                              owner, 0, instance, 0);
  if (!hwnd) {
    // No CvDialog holds the font yet, so it has to be deleted here.
    if (ownFont) DeleteObject(font);
    return 0;
  }
  CvWindow* w = cv_win(hwnd);
  auto data = std::make_unique<CvDialog>();
  CvDialog* d = data.get();
  w->data = std::move(data);
  d->proc = proc;
  d->modal = modal;
  d->font = font;
  d->ownFont = ownFont;
  // procOf looks in the extra bytes first, so the procedure must be stored there too when the
  // class has them.
  if (w->extra.size() >= static_cast<size_t>(DWL_DLGPROC) + 4) SetWindowLongA(hwnd, DWL_DLGPROC, static_cast<LONG>(proc));
  if (t.hasFont) SendMessageA(hwnd, WM_SETFONT, font, 0);

  for (const CvDlgItem& item : t.items) {
    // Creating a control can run the program's code, which may destroy the dialog between two
    // items.
    if (!IsWindow(hwnd)) return 0;
    std::string title = item.title.isOrdinal ? "#" + std::to_string(item.title.ordinal) : item.title.text;
    const std::string itemClass = item.className();
    // The creation data is copied into a local that outlives the scope over it, so the address
    // passed to the control holds during CreateWindowExA. Without data the control gets 0.
    std::vector<uint8_t> bytes = item.data;
    CvAddrScope data(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    HWND child = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), title.c_str(),
                                 (item.style | WS_CHILD) & ~WS_POPUP, unitsX(item.x), unitsY(item.y), unitsX(item.cx),
                                 unitsY(item.cy), hwnd, item.id, instance,
                                 bytes.empty() ? 0 : static_cast<LPARAM>(data.address()));
    if (!child) {
      // DS_NOFAILCREATE leaves out a control that cannot be created; otherwise one failure gives
      // up the whole dialog.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(hwnd);
      return 0;
    }
    SendMessageA(child, WM_SETFONT, font, 0);
    // The first item with the default push button style sets defId, and later ones do not replace
    // it.
    if (!d->defId && itemClass == "BUTTON" && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) d->defId = item.id;
  }
  if (!IsWindow(hwnd)) return 0;
  HWND first = GetNextDlgTabItem(hwnd, 0, 0);
  const LRESULT setFocus = SendMessageA(hwnd, WM_INITDIALOG, first, init);
  // WM_INITDIALOG may have ended or destroyed the dialog, so both the window and its data are
  // looked up again.
  if (!IsWindow(hwnd) || !(d = cv_dlg(hwnd))) return 0;
  // A nonzero answer leaves the focus to the first tab stop, which restoreFocus sets on
  // activation. Zero means the procedure chose for itself, and ownFocus protects that choice.
  if (setFocus) {
    if (first) d->focus = first;
  } else {
    d->ownFocus = true;
    if (isChildOf(hwnd, GetFocus())) d->focus = GetFocus();
  }
  // A modal dialog is shown by cv_dlgRunModal, after its owner has been disabled.
  if (style & WS_VISIBLE && !modal) ShowWindow(hwnd, SW_SHOWNORMAL);
  return IsWindow(hwnd) ? hwnd : 0;
}

int cv_dlgRunModal(HWND hwnd, HWND owner) {
  CvDialog* d = cv_dlg(hwnd);
  if (!d) return -1;
  CvWindow* ownerTop = owner ? cv_winTopLevel(cv_win(owner)) : nullptr;
  const HWND top = ownerTop ? ownerTop->handle : 0;
  // An owner that was already disabled, for example by an outer dialog, stays disabled afterwards.
  const bool reenable = top && IsWindowEnabled(top);
  if (reenable) EnableWindow(top, 0);
  char caption[256];
  // The caption and style are kept now, because the window is gone by the time dialogClosed
  // reports them.
  GetWindowTextA(hwnd, caption, sizeof caption);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  cv_display().dialogOpened(hwnd, caption, style);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  {
    CvLoopScope loop(hwnd);
    // The data is looked up on every round, since any message can destroy the dialog. EndDialog
    // only sets a flag, so the loop ends after the current message has returned.
    while ((d = cv_dlg(hwnd)) && !d->ended && !cv_loopUnwinding()) {
      MSG msg;
      if (!GetMessageA(&msg, 0, 0, 0)) {
        // WM_QUIT is posted again so that the outer message loop sees it too; this dialog then
        // gives -1 unless it had ended.
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!IsDialogMessageA(hwnd, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // Read before DestroyWindow, because the result lives in data the window owns.
  const int result = (d = cv_dlg(hwnd)) && d->ended ? d->result : -1;
  // The owner is enabled before the dialog goes, since a disabled window could not take over the
  // activation.
  if (reenable && IsWindow(top)) EnableWindow(top, 1);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  cv_display().dialogClosed(caption, style, result);
  return result;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc, LPARAM init) {
  const auto* bytes = static_cast<const uint8_t*>(cv_addrResolve(tmpl, 0));
  CvDlgTemplate t;
  if (!bytes || !cv_dlgParse(bytes, cv_addrAvailable(tmpl), &t)) return 0;
  return cv_dlgCreate(instance, t, owner, proc, init, false);
}

int DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc, LPARAM init) {
  const auto* bytes = static_cast<const uint8_t*>(cv_addrResolve(tmpl, 0));
  CvDlgTemplate t;
  // Parsing is limited to the memory available at the template's address. Failure is -1 here,
  // because 0 is a valid dialog result, while the modeless call returns 0 as a null window.
  if (!bytes || !cv_dlgParse(bytes, cv_addrAvailable(tmpl), &t)) return -1;
  HWND hwnd = cv_dlgCreate(instance, t, owner, proc, init, true);
  if (!hwnd) return -1;
  return cv_dlgRunModal(hwnd, owner);
}

BOOL EndDialog(HWND hwnd, int result) {
  CvDialog* d = cv_dlg(hwnd);
  if (!d) return 0;
  // Only the flag and result are set; the modal loop destroys the window. A modeless dialog is
  // hidden and stays alive until the program destroys it.
  d->ended = true;
  d->result = result;
  if (!d->modal) ShowWindow(hwnd, SW_HIDE);
  return 1;
}

HWND GetDlgItem(HWND dialog, int id) {
  // Searches direct children only, and the first match wins when several share an id.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
  }
  return 0;
}

LONG GetDialogBaseUnits() { return static_cast<LONG>(MAKELONG(kBaseX, kBaseY)); }

BOOL MapDialogRect(HWND, RECT* rect) {
  if (!rect) return 0;
  *rect = RECT{unitsX(rect->left), unitsY(rect->top), unitsX(rect->right), unitsY(rect->bottom)};
  return 1;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) { return SetWindowTextA(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  // The same bits print differently: 0xFFFFFFFF is "-1" when signed and "4294967295" when not.
  if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64] = {};
  // Failure is assumed first, so each early return reports it and a caller can tell a real 0 from
  // an error.
  if (translated) *translated = 0;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  GetWindowTextA(item, text, sizeof text);
  char* p = text;
  while (*p == ' ') ++p;
  char* end = nullptr;
  // Parsed as 64 bits, so values outside the 32-bit range can be recognised and refused. "12 " is
  // accepted; "12a", an empty text and an unsigned "-1" are not.
  const long long v = std::strtoll(p, &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || end == p || *end || (!isSigned && (v < 0 || v > 0xFFFFFFFFLL)) ||
      (isSigned && (v < INT32_MIN || v > INT32_MAX))) {
    return 0;
  }
  if (translated) *translated = 1;
  return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return 1;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Both ends are included and missing ids are skipped. A check id outside the range clears the
  // whole group.
  for (int id = first; id <= last; ++id) {
    if (HWND item = GetDlgItem(dialog, id)) SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return 1;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  // A missing control gives 0, which looks the same as a control that answers 0.
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}
