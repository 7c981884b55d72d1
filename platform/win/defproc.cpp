// The default window procedure.

#include <algorithm>
#include <cstring>

#include "platform/display/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/win/address.h"
#include "platform/win/messages.h"
#include "platform/win/nonclient.h"
#include "platform/win/window.h"

namespace {

// Alt or F10 went down with no other key after it: its release opens the menu.
bool s_menuKeyAlone = false;

// Falls back to the window itself when no top-level window is found, so the key commands below
// have a target.
HWND rootOf(CvWindow* w) {
  CvWindow* top = cv_winTopLevel(w);
  return top ? top->handle : w->handle;
}

LRESULT setText(CvWindow* w, LPARAM lParam) {
  w->text = lParam ? cv_addrString(static_cast<uint32_t>(lParam)) : "";
  // WS_CAPTION is two bits, so both are compared; a window with only a border has one of them and
  // no title to repaint.
  if ((w->style & WS_CAPTION) == WS_CAPTION && cv_winShown(w)) cv_ncPaint(w);
  if (cv_winIsTopLevel(w)) cv_display().surfaceTitle(w->handle, w->text);
  return 1;
}

LRESULT getText(CvWindow* w, WPARAM size, LPARAM lParam) {
  if (size == 0) return 0;
  auto* out = static_cast<char*>(cv_addrResolveWritable(static_cast<uint32_t>(lParam), 1));
  if (!out) return 0;
  // The copy is limited by the caller's size and by the memory available at the address, with one
  // byte kept for the terminator. A text of 12 characters with size 10 copies 9 and returns 9.
  const uint32_t room = std::min<uint32_t>(size, cv_addrAvailable(static_cast<uint32_t>(lParam)));
  const size_t n = std::min<size_t>(w->text.size(), room - 1);
  std::memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT eraseBackground(CvWindow* w, HDC hdc) {
  HBRUSH brush = w->cls->background;
  // Returning 0 tells the sender that the background was not erased.
  if (!brush) return 0;
  // A class may give a system colour plus one instead of a brush, so COLOR_WINDOW + 1 becomes the
  // brush of COLOR_WINDOW. Zero has already left above, so the subtraction cannot go below the
  // first colour.
  if (brush <= static_cast<HBRUSH>(COLOR_COUNT)) brush = GetSysColorBrush(static_cast<int>(brush) - 1);
  RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(hdc, &r, brush);
  return 1;
}

HCURSOR sizingCursor(int hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return LoadCursorA(0, MAKEINTRESOURCEA(IDC_SIZEWE));
    case HTTOP: case HTBOTTOM: return LoadCursorA(0, MAKEINTRESOURCEA(IDC_SIZENS));
    case HTTOPLEFT: case HTBOTTOMRIGHT: return LoadCursorA(0, MAKEINTRESOURCEA(IDC_SIZENWSE));
    case HTTOPRIGHT: case HTBOTTOMLEFT: return LoadCursorA(0, MAKEINTRESOURCEA(IDC_SIZENESW));
    default: return 0;
  }
}

LRESULT setCursor(CvWindow* w, WPARAM wParam, LPARAM lParam) {
  // The hit code is sign-extended because HTERROR is negative and would not match as an unsigned
  // word.
  const int hit = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(lParam)));
  const UINT mouse = HIWORD(static_cast<uint32_t>(lParam));
  if (w->style & WS_CHILD && w->parent) {
    if (SendMessageA(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return 1;
  }
  if (hit == HTERROR) {
    // Only a button press beeps; mere movement over such a window stays silent.
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
    return 0;
  }
  if (hit == HTCLIENT) {
    if (w->cls->cursor) SetCursor(w->cls->cursor);
    return 1;
  }
  const CvNcLayout l = cv_ncLayout(w);
  // Sizing arrows need a sizable frame that is not maximized. Every other non-client part gets the
  // plain arrow, since sizingCursor returns 0 for it.
  HCURSOR c = l.sizing && !(w->style & WS_MAXIMIZE) ? sizingCursor(hit) : 0;
  SetCursor(c ? c : LoadCursorA(0, MAKEINTRESOURCEA(IDC_ARROW)));
  return 1;
}

// The colours are set in the device context as well as returned as a brush, so text the control
// draws next matches the area it fills.
HBRUSH controlColour(HDC hdc, UINT message) {
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  if (message == WM_CTLCOLORSCROLLBAR) {
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_SCROLLBAR);
  }
  SetTextColor(hdc, GetSysColor(message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT sysCommand(CvWindow* w, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = w->handle;
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The low four bits carry the hit detail and are masked off, so SC_MOVE | HTCAPTION still
  // selects SC_MOVE.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: return SendMessageA(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE: cv_trackMove(w, at); return 0;
    // Undoes the edge numbering of ncButtonDown: 1 becomes HTLEFT again and 8 becomes
    // HTBOTTOMRIGHT.
    case SC_SIZE: cv_trackSize(w, static_cast<int>(wParam & 0xF) - 1 + HTLEFT, at); return 0;
    case SC_VSCROLL: cv_scrollTrack(w, true, at); return 0;
    case SC_HSCROLL: cv_scrollTrack(w, false, at); return 0;
    default: return 0;  // the menu commands come with the menus
  }
}

LRESULT ncButtonDown(CvWindow* w, WPARAM hit, LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const HWND hwnd = w->handle;
  switch (static_cast<int>(hit)) {
    // The press is sent as WM_SYSCOMMAND instead of calling the tracking directly, so the window's
    // own procedure can see the command and refuse it.
    case HTCAPTION: SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); return 0;
    case HTCLOSE: case HTMINBUTTON: case HTMAXBUTTON: case HTHELP: {
      const CvNcLayout l = cv_ncLayout(w);
      // A press on a disabled button, or on the close box of a CS_NOCLOSE class, is swallowed
      // without tracking.
      if ((hit == HTMINBUTTON && !l.minEnabled) || (hit == HTMAXBUTTON && !l.maxEnabled)) return 0;
      if (hit == HTCLOSE && w->cls->style & CS_NOCLOSE) return 0;
      cv_trackCaptionButton(w, static_cast<int>(hit));
      return 0;
    }
    case HTVSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam); return 0;
    case HTHSCROLL: SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam); return 0;
    default:
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // Edges are numbered from 1 in the command's low bits: HTBOTTOMRIGHT is 17 and HTLEFT 10,
        // so it is sent as 8.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lParam);
      }
      (void)at;
      return 0;
  }
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      CvCreateStruct cs;
      if (cv_readCreateStruct(lParam, &cs)) w->text = cs.name;
      if (cv_winIsTopLevel(w)) cv_display().surfaceTitle(hwnd, w->text);
      w->vscroll.shown = w->style & WS_VSCROLL;
      w->hscroll.shown = w->style & WS_HSCROLL;
      // Win32 creation takes 0 from this message as a refusal, so a procedure that handles it must
      // also return nonzero.
      return 1;
    }
    case WM_NCCALCSIZE: {
      auto* p = static_cast<unsigned char*>(cv_addrResolveWritable(static_cast<uint32_t>(lParam), kRectSize));
      if (!p) return 0;
      const RECT r = cv_getRect(p, 0);
      // The client area is worked out for a window at the origin and then moved to the proposed
      // position, replacing the window rectangle in place.
      RECT c = cv_ncClientFor(w, r.right - r.left, r.bottom - r.top);
      OffsetRect(&c, r.left, r.top);
      cv_putRect(p, 0, c);
      return 0;
    }
    case WM_NCHITTEST: return cv_ncHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: cv_ncPaint(w); return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      if (cv_winShown(w)) cv_ncPaint(w);
      return 1;
    case WM_NCLBUTTONDOWN: return ncButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      // A double click on the caption switches between maximized and restored. Where it has no
      // meaning of its own, it acts as another single press, so quick clicks on a scroll bar or
      // button are not lost.
      if (wParam == HTCAPTION && w->style & WS_MAXIMIZEBOX) {
        SendMessageA(hwnd, WM_SYSCOMMAND, w->style & WS_MAXIMIZE ? SC_RESTORE : SC_MAXIMIZE, lParam);
      } else if (wParam == HTSYSMENU) {
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      } else {
        return ncButtonDown(w, wParam, lParam);
      }
      return 0;
    case WM_SETTEXT: return setText(w, lParam);
    case WM_GETTEXT: return getText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair marks the window as painted; without it WM_PAINT would keep coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return eraseBackground(w, static_cast<HDC>(wParam));
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return sysCommand(w, wParam, lParam);
    case WM_SETCURSOR: return setCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->style & WS_CHILD && w->parent) {
        // A nonzero answer from the parent wins; the question climbs as long as each procedure
        // passes it on.
        if (LRESULT r = SendMessageA(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // The high word tells that the window is minimized, and then it takes no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      return static_cast<LRESULT>(controlColour(static_cast<HDC>(wParam), message));
    case WM_WINDOWPOSCHANGED: {
      const auto* p = static_cast<const unsigned char*>(cv_addrResolve(static_cast<uint32_t>(lParam), kWindowPosSize));
      if (!p) return 0;
      const UINT flags = cv_get32(p, 24);
      // WM_MOVE and WM_SIZE are made here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself
      // does not get them from this code. The move gives the client origin: a window at 100 with a
      // client offset of 4 reports 104.
      if (!(flags & SWP_NOMOVE)) {
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      }
      // The WM_MOVE handler may have destroyed the window, so it is looked up again before its
      // size is read.
      if (!(flags & SWP_NOSIZE) && (w = cv_win(hwnd))) {
        const UINT type = w->style & WS_MINIMIZE ? SIZE_MINIMIZED : w->style & WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, type, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      }
      return 0;
    }
    case WM_SETICON: {
      // The reference picks the slot to exchange, and the old icon goes back to the caller. Any
      // value other than ICON_SMALL means the big one, here and in WM_GETICON.
      HICON& slot = wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
      const HICON old = slot;
      slot = static_cast<HICON>(lParam);
      if (cv_winShown(w)) cv_ncPaint(w);
      return static_cast<LRESULT>(old);
    }
    case WM_GETICON: return static_cast<LRESULT>(wParam == ICON_SMALL ? w->iconSmall : w->iconBig);
    case WM_QUERYDRAGICON: return static_cast<LRESULT>(w->cls->icon);
    case WM_QUERYENDSESSION: return 1;
    case WM_CANCELMODE:
      // A capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU || wParam == VK_F10) {
        s_menuKeyAlone = true;
        return 0;
      }
      s_menuKeyAlone = false;
      // F4 can arrive here without Alt, since F10 style keys share the message, so the Alt state
      // is checked. The command goes to the top-level window even when a child has the focus.
      if (wParam == VK_F4 && GetKeyState(VK_MENU) < 0) SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_KEYDOWN:
      s_menuKeyAlone = false;
      return 0;
    case WM_SYSKEYUP:
      // Alt down and up alone opens the menu; with F pressed in between, the flag was cleared and
      // the release does nothing.
      if ((wParam == VK_MENU || wParam == VK_F10) && s_menuKeyAlone) {
        s_menuKeyAlone = false;
        SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // The top bit of lParam marks a key being released, which must not open a menu a second
      // time.
      if (wParam != VK_TAB && wParam != VK_ESCAPE && !(HIWORD(static_cast<uint32_t>(lParam)) & 0x8000)) {
        SendMessageA(rootOf(w), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_CONTEXTMENU:
      // The request climbs from child to parent until a procedure handles it or a window without a
      // parent is reached.
      if (w->style & WS_CHILD && w->parent) SendMessageA(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    default: return 0;
  }
}
