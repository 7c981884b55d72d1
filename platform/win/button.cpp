// The BUTTON class: push buttons (plain and default), check boxes, three-state boxes,
// radio buttons, group boxes and owner-drawn buttons, in the classic look.
//
// A press is a mouse button down and up on the button (the capture follows the pointer
// in between) or the space bar down and up; it checks automatic boxes and radio buttons
// and sends BN_CLICKED to the parent.

#include "platform/gdi/gdi.h"
#include "platform/win/controls.h"
#include "platform/win/queue.h"

namespace {

// Keeps one state record per button window and turns mouse, key and BM_ messages into a pressed
// look, check changes and notifications. cv_buttonProc creates the record on the first message
// that finds none. Mouse and space bar presses change their look through setPushed and end in
// click, which sends BM_SETCHECK to the button itself before it notifies. WM_PAINT passes paint to
// cv_ctlPaint, and paint picks the drawing by the button's type. The record belongs to the window,
// so handlers fetch it again after some calls that may destroy the window.
struct Button : CvWindow::Data {
  UINT check = BST_UNCHECKED;
  bool pushed = false;   // drawn pressed
  bool tracking = false; // the mouse holds it
  bool space = false;    // the space bar holds it
  bool focused = false;
  HFONT font = 0;
  HANDLE image = 0;
  UINT imageType = 0;
};

constexpr int kBox = 13;  // check boxes and radio buttons

// Gives nullptr when the window is gone, has no record yet or holds a record of another type, so
// callers test the result.
Button* data(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w ? dynamic_cast<Button*>(w->data.get()) : nullptr;
}

UINT kind(DWORD style) { return style & BS_TYPEMASK; }
bool isPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }
bool isCheck(UINT k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool isRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// BS_CENTER is the left and right bits together, so it serves as both mask and value; BS_VCENTER
// does the same for top and bottom. With no horizontal bit set, push buttons centre their text and
// the others stay at the left. With no vertical bit set, the text is centred vertically.
UINT textFormat(DWORD style, UINT k) {
  UINT f = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
  const DWORD h = style & BS_CENTER;
  if (h == BS_LEFT) f |= DT_LEFT;
  else if (h == BS_RIGHT) f |= DT_RIGHT;
  else if (h == BS_CENTER || (h == 0 && isPush(k))) f |= DT_CENTER;
  const DWORD v = style & BS_VCENTER;
  if (v == BS_TOP) f |= DT_TOP;
  else if (v == BS_BOTTOM) f |= DT_BOTTOM;
  else f |= DT_VCENTER;
  return f;
}

void paintPush(HWND hwnd, HDC hdc, Button* b, DWORD style, const RECT& client, const std::string& text) {
  const bool isDefault = kind(style) == BS_DEFPUSHBUTTON;
  const bool disabled = style & WS_DISABLED;
  RECT r = client;
  // The default button gets a one-pixel frame, and the button itself is drawn inside it.
  if (isDefault) {
    FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(hdc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | cv_flagIf(b->pushed, DFCS_PUSHED));
  // Measured from client and not from r, so the text keeps its place when a button gains or loses
  // the default frame.
  RECT area = client;
  InflateRect(&area, -4, -3);
  if (b->pushed) OffsetRect(&area, 1, 1);
  SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
  cv_ctlText(hdc, text, area, textFormat(style, kind(style)), disabled);
  if (b->focused) {
    RECT f = client;
    InflateRect(&f, isDefault ? -4 : -3, isDefault ? -4 : -3);
    DrawFocusRect(hdc, &f);
  }
  (void)hwnd;
}

void paintCheck(HWND hwnd, HDC hdc, Button* b, DWORD style, const RECT& client, const std::string& text) {
  HBRUSH brush = cv_ctlColour(hwnd, hdc, WM_CTLCOLORSTATIC);
  FillRect(hdc, &client, brush);
  const UINT k = kind(style);
  const bool right = style & BS_LEFTTEXT;
  // Centres the box vertically: in a client area 21 high, (21 - 13) / 2 = 4, so the box runs from
  // 4 to 17.
  const int top = client.top + (client.bottom - client.top - kBox) / 2;
  RECT box = right ? RECT{client.right - kBox, top, client.right, top + kBox} : RECT{client.left, top, client.left + kBox, top + kBox};
  // The indeterminate look applies only to the three-state types; BST_CHECKED adds its own flag
  // below.
  UINT state = isRadio(k) ? DFCS_BUTTONRADIO : (k == BS_3STATE || k == BS_AUTO3STATE) && b->check == BST_INDETERMINATE
                                                   ? DFCS_BUTTON3STATE | DFCS_CHECKED
                                                   : DFCS_BUTTONCHECK;
  if (b->check == BST_CHECKED) state |= DFCS_CHECKED;
  if (b->pushed) state |= DFCS_PUSHED;
  if (style & WS_DISABLED) state |= DFCS_INACTIVE;
  DrawFrameControl(hdc, &box, DFC_BUTTON, state);
  RECT area = right ? RECT{client.left, client.top, box.left - 4, client.bottom}
                    : RECT{box.right + 4, client.top, client.right, client.bottom};
  const RECT taken = cv_ctlText(hdc, text, area, textFormat(style, k), style & WS_DISABLED);
  if (b->focused && !text.empty()) {
    RECT f = taken;
    InflateRect(&f, 1, 1);
    // Cut to the client area, because the rectangle was just widened by a pixel on each side.
    IntersectRect(&f, &f, &client);
    DrawFocusRect(hdc, &f);
  }
}

void paintGroup(HWND hwnd, HDC hdc, DWORD style, const RECT& client, const std::string& text) {
  HBRUSH brush = cv_ctlColour(hwnd, hdc, WM_CTLCOLORSTATIC);
  TEXTMETRICA tm{};
  GetTextMetricsA(hdc, &tm);
  RECT frame = client;
  // The frame starts half a text line down, so its top edge runs through the middle of the label:
  // 8 pixels down for text 16 high.
  frame.top += tm.tmHeight / 2;
  DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
  if (text.empty()) return;
  RECT measured{0, 0, 0, 0};
  DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
  // The label leaves two pixels on each side of the text. Text 50 wide gives a label from 8 to 62,
  // with the text starting at 10.
  RECT label{client.left + 8, client.top, client.left + 8 + (measured.right - measured.left) + 4, client.top + tm.tmHeight};
  if (label.right > client.right) label.right = client.right;
  // Wipes out the stretch of frame behind the label, so this must come after DrawEdge and before
  // the text.
  FillRect(hdc, &label, brush);
  RECT area{label.left + 2, label.top, label.right, label.bottom};
  cv_ctlText(hdc, text, area, DT_SINGLELINE | DT_LEFT | DT_TOP, style & WS_DISABLED);
}

void paint(HWND hwnd, HDC hdc) {
  Button* b = data(hwnd);
  CvWindow* w = cv_win(hwnd);
  if (!b || !w) return;
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = w->style;
  const UINT k = kind(style);
  // Owner-drawn buttons get only the state flags; no font is selected and nothing else is drawn
  // here.
  if (k == BS_OWNERDRAW) {
    UINT state = (b->pushed ? ODS_SELECTED : 0) | (b->focused ? ODS_FOCUS : 0) | (style & WS_DISABLED ? ODS_DISABLED : 0);
    cv_ctlDrawItem(hwnd, hdc, ODT_BUTTON, ODA_DRAWENTIRE, state);
    return;
  }
  HGDIOBJ oldFont = SelectObject(hdc, cv_ctlFont(b->font));
  if (isPush(k)) {
    cv_ctlColour(hwnd, hdc, WM_CTLCOLORBTN);
    paintPush(hwnd, hdc, b, style, client, w->text);
  } else if (k == BS_GROUPBOX) {
    paintGroup(hwnd, hdc, style, client, w->text);
  } else {
    paintCheck(hwnd, hdc, b, style, client, w->text);
  }
  // Puts back the font the device context came with, so the control's font does not stay selected.
  SelectObject(hdc, oldFont);
}

void redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, 0);
  // Paints at once instead of waiting for the message loop, so a press is visible before the click
  // is handled.
  UpdateWindow(hwnd);
}

void setPushed(HWND hwnd, Button* b, bool pushed) {
  // Without this test, each mouse move during a press would repaint the button.
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  redraw(hwnd);
}

// The press is complete: automatic buttons change, the parent hears BN_CLICKED.
void click(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  Button* b = data(hwnd);
  if (!w || !b) return;
  const UINT k = kind(w->style);
  if (k == BS_AUTOCHECKBOX) {
    // Sent as a message, not set directly, so a replaced window procedure sees the change too.
    SendMessageA(hwnd, BM_SETCHECK, b->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (k == BS_AUTO3STATE) {
    // Goes round unchecked, checked, indeterminate: 0 to 1, 1 to 2, and 2 back to 0.
    SendMessageA(hwnd, BM_SETCHECK, (b->check + 1) % 3, 0);
  } else if (k == BS_AUTORADIOBUTTON) {
    // The other automatic radio buttons of the group go off.
    HWND first = hwnd;
    // Walks back through the siblings to the one that carries WS_GROUP, or to the very first if
    // none does.
    while (!(GetWindowLongA(first, GWL_STYLE) & WS_GROUP)) {
      HWND prev = GetWindow(first, GW_HWNDPREV);
      if (!prev) break;
      first = prev;
    }
    for (HWND c = first; c; c = GetWindow(c, GW_HWNDNEXT)) {
      // The next WS_GROUP begins another group. The first window is exempt because it normally
      // carries the flag itself.
      if (c != first && GetWindowLongA(c, GWL_STYLE) & WS_GROUP) break;
      char cls[16];
      GetClassNameA(c, cls, sizeof cls);
      // The type bits have this meaning only for buttons, so the first letter of the class name is
      // tested as well.
      if (c != hwnd && (GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
          (cls[0] == 'B' || cls[0] == 'b')) {
        SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
    // Comes after the others are cleared, so two buttons of the group are not shown checked in
    // between.
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  }
  // Sent last, so a parent that asks for the check state while handling it gets the new value.
  cv_ctlNotify(hwnd, BN_CLICKED);
}

// Tells the dialog code how to treat the button. An owner-drawn button counts as a push button
// that is not the default, and a group box as static text.
LRESULT dialogCode(CvWindow* w) {
  const UINT k = kind(w->style);
  if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (isPush(k) || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (k == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

}  // namespace

LRESULT cv_buttonProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (!w->data) w->data = std::make_unique<Button>();
  Button* b = data(hwnd);
  // The window holds a record of another type, so only default handling is possible.
  if (!b) return DefWindowProcA(hwnd, message, wParam, lParam);
  const UINT k = kind(w->style);
  switch (message) {
    case WM_PAINT: cv_ctlPaint(hwnd, paint); return 0;
    // Reports the background as done, so no separate erase comes before the painting.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
      // Lets the mouse through to the controls that the group box surrounds.
      if (k == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return dialogCode(w);
    case WM_SETFONT:
      b->font = static_cast<HFONT>(wParam);
      if (lParam) redraw(hwnd);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(b->font);
    case WM_SETTEXT: {
      // The default handling stores the new text first; redrawing before it would show the old
      // one.
      LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
      redraw(hwnd);
      return r;
    }
    case WM_ENABLE: redraw(hwnd); return 0;
    case WM_SETFOCUS:
      b->focused = true;
      redraw(hwnd);
      if (w->style & BS_NOTIFY) cv_ctlNotify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Losing the focus cancels a space bar press without a click. A press held by the mouse
      // stays, since the capture decides about that one.
      b->space = false;
      if (b->pushed && !b->tracking) b->pushed = false;
      redraw(hwnd);
      // Redrawing can run other code, so the window is looked up again before w is used.
      if (cv_win(hwnd) && w->style & BS_NOTIFY) cv_ctlNotify(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (k == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // SetFocus sends messages whose handlers may destroy the window, so the record is fetched
      // afresh.
      if (!(b = data(hwnd))) return 0;
      b->tracking = true;
      SetCapture(hwnd);
      setPushed(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT r;
        GetClientRect(hwnd, &r);
        // Leaving the button releases its look but not the tracking, so moving back in presses it
        // again.
        setPushed(hwnd, b, PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        // Both values must be settled before ReleaseCapture: the WM_CAPTURECHANGED it causes would
        // otherwise take this for a cancelled press.
        const bool inside = b->pushed;
        b->tracking = false;
        ReleaseCapture();
        if (!(b = data(hwnd))) return 0;
        setPushed(hwnd, b, false);
        // A release outside the button ends the press without a click.
        if (inside) click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends with no click.
      if (b->tracking && static_cast<HWND>(lParam) != hwnd) {
        b->tracking = false;
        setPushed(hwnd, b, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && k != BS_GROUPBOX) {
        b->space = true;
        setPushed(hwnd, b, true);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      // Only a press that began here counts; if the focus was lost in between, space is already
      // false.
      if (wParam == VK_SPACE && b->space) {
        b->space = false;
        setPushed(hwnd, b, false);
        click(hwnd);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case BM_GETCHECK: return static_cast<LRESULT>(b->check);
    case BM_SETCHECK: {
      // Types without a third state take any nonzero value as checked, so 2 sent to a plain check
      // box stores BST_CHECKED.
      const UINT v = wParam == BST_INDETERMINATE && (k == BS_3STATE || k == BS_AUTO3STATE) ? BST_INDETERMINATE
                     : wParam ? BST_CHECKED : BST_UNCHECKED;
      if (v != b->check) {
        b->check = v;
        // Other types store the value too, but their look does not depend on it.
        if (isCheck(k) || isRadio(k)) redraw(hwnd);
      }
      return 0;
    }
    case BM_GETSTATE:
      // The check value fills the low two bits and the flags lie above it: checked with the focus
      // gives 1 + 8 = 9.
      return static_cast<LRESULT>(b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0));
    case BM_SETSTATE: setPushed(hwnd, b, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button's own styles, are replaced; the window styles above them
      // stay.
      w->style = (w->style & ~0xFFFFu) | (wParam & 0xFFFF);
      if (lParam) redraw(hwnd);
      return 0;
    case BM_CLICK:
      // Clicks directly, without the pressed look or any change of focus.
      if (!(w->style & WS_DISABLED)) click(hwnd);
      return 0;
    case BM_GETIMAGE: return static_cast<LRESULT>(wParam == b->imageType ? b->image : 0);
    case BM_SETIMAGE: {
      // The button deletes no image; the old handle goes back to the sender.
      const HANDLE old = b->image;
      b->image = static_cast<HANDLE>(lParam);
      b->imageType = wParam;
      redraw(hwnd);
      return static_cast<LRESULT>(old);
    }
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
