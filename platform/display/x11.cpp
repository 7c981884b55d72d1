// The X11 display backend.

#ifdef CV_HAVE_X11

#include "platform/display/x11.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>

#ifdef CV_HAVE_XSHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/win/clock.h"
#include "platform/win/codepage.h"
#include "platform/win/input.h"
#include "platform/win/queue.h"
#include "platform/win32.h"

namespace {

// Shows each top-level surface in an X window and turns X events into the window system's input.
// surfaceCreated() enters a window in two maps, one from HWND to its X state and one back, and the
// later calls for that window look it up there. Pixels go one way: present(), or an Expose or
// MapNotify event, calls put(), which copies the changed rectangle into the window's XImage and
// sends that to the server. Events are read in wait() and sorted out by handle(), which passes
// keys and mouse on through the cv_input functions.
class X11;
X11* s_x11 = nullptr;
// Set by the error handler; makeImage() clears it before a request that may fail and reads it
// after XSync().
bool s_xError = false;

// Takes the place of Xlib's own handler, which would end the process, so a failed request is
// reported and the program runs on. Xlib ignores the return value.
int onXError(Display* display, XErrorEvent* e) {
  char text[128];
  XGetErrorText(display, e->error_code, text, sizeof text);
  std::fprintf(stderr, "display: X error: %s (request %d)\n", text, e->request_code);
  s_xError = true;
  return 0;
}

// The layout of the _MOTIF_WM_HINTS property: five long-sized fields, since Xlib takes format 32
// data as an array of long even where a long has 64 bits.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};

// The virtual key of an unshifted keysym; 0 for none.
UINT keyFor(KeySym k) {
  // Lower and upper case letters give the same key, whose code is the capital letter: XK_c is XK_a
  // + 2 and becomes 'C'. Digits keep their ASCII value, and function keys are counted from the
  // first, so XK_F5 becomes VK_F1 + 4.
  if (k >= XK_a && k <= XK_z) return static_cast<UINT>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<UINT>(k);
  if (k >= XK_0 && k <= XK_9) return static_cast<UINT>(k);
  if (k >= XK_F1 && k <= XK_F12) return VK_F1 + static_cast<UINT>(k - XK_F1);
  if (k >= XK_KP_0 && k <= XK_KP_9) return VK_NUMPAD0 + static_cast<UINT>(k - XK_KP_0);
  switch (k) {
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_BackSpace: return VK_BACK;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_space: return VK_SPACE;
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: return VK_RMENU;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: return VK_SNAPSHOT;
    case XK_Menu: return VK_APPS;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: return VK_OEM_1;
    case XK_equal: return VK_OEM_PLUS;
    case XK_comma: return VK_OEM_COMMA;
    case XK_minus: return VK_OEM_MINUS;
    case XK_period: return VK_OEM_PERIOD;
    case XK_slash: return VK_OEM_2;
    case XK_grave: return VK_OEM_3;
    case XK_bracketleft: return VK_OEM_4;
    case XK_backslash: return VK_OEM_5;
    case XK_bracketright: return VK_OEM_6;
    case XK_apostrophe: return VK_OEM_7;
    default: return 0;
  }
}

unsigned cursorShape(WORD id) {
  switch (id) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZE: case IDC_SIZEALL: return XC_fleur;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_NO: return XC_pirate;
    case IDC_HAND: return XC_hand2;
    case IDC_HELP: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

// The X side of one top-level window. image is created on the first put() and dropped when the
// size changes, so it has the size in width and height; mapped follows the server's notifications,
// not the calls that ask for them.
struct Win {
  Window window = 0;
  XImage* image = nullptr;
  bool shm = false;
#ifdef CV_HAVE_XSHM
  XShmSegmentInfo segment{};
#endif
  int width = 0, height = 0;
  bool mapped = false;
  bool overrideRedirect = false;
};

class X11 : public CvBackend {
 public:
  explicit X11(Display* display) : d_(display) {
    screen_ = DefaultScreen(d_);
    root_ = RootWindow(d_, screen_);
    visual_ = DefaultVisual(d_, screen_);
    depth_ = DefaultDepth(d_, screen_);
    gc_ = DefaultGC(d_, screen_);
    deleteWindow_ = XInternAtom(d_, "WM_DELETE_WINDOW", False);
    protocols_ = XInternAtom(d_, "WM_PROTOCOLS", False);
    motif_ = XInternAtom(d_, "_MOTIF_WM_HINTS", False);
    netName_ = XInternAtom(d_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    Bool detectable = False;
    // With this a held key sends repeated presses without a release before each, so the program
    // does not see it going up while it is down.
    XkbSetDetectableAutoRepeat(d_, True, &detectable);
#ifdef CV_HAVE_XSHM
    useShm_ = XShmQueryExtension(d_) && !std::getenv("CV_X11_NOSHM");
#endif
    // Our pixels are 0x00RRGGBB words; the usual visual takes them as they are.
    direct_ = visual_->c_class == TrueColor && depth_ >= 24 && visual_->red_mask == 0xFF0000 &&
              visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
    cv_clockSetVirtual(false);
    cv_fontUseSystemFonts(true);
    cv_gdiSetScreenSize(DisplayWidth(d_, screen_), DisplayHeight(d_, screen_));
  }
  ~X11() override {
    // Must come before the connection closes, as detaching shared memory is a request to the
    // server.
    for (auto& [h, w] : windows_) releaseImage(w);
    XCloseDisplay(d_);
  }

  const char* name() const override { return "x11"; }
  SIZE screenSize() override { return SIZE{DisplayWidth(d_, screen_), DisplayHeight(d_, screen_)}; }

  void surfaceCreated(HWND hwnd, const RECT& r, DWORD style, DWORD, HWND owner) override {
    Win w;
    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(d_, screen_);
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // Owned popups without a caption (menus, tooltips, drop-down lists) keep out of the
    // window manager's hands.
    w.overrideRedirect = owner && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    // The window manager neither places nor decorates such a window, and focusActive() does not
    // give it the keyboard.
    a.override_redirect = w.overrideRedirect;
    // X refuses a window of zero width or height, so an empty rectangle becomes 1 by 1.
    w.width = std::max(1, static_cast<int>(r.right - r.left));
    w.height = std::max(1, static_cast<int>(r.bottom - r.top));
    w.window = XCreateWindow(d_, root_, r.left, r.top, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height),
                             0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWEventMask | CWOverrideRedirect, &a);
    MotifHints hints{2, 0, 0, 0, 0};  // decorations: none
    XChangeProperty(d_, w.window, motif_, motif_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
    // Without this entry a window manager would close the window by cutting the connection; with
    // it a ClientMessage arrives in handle().
    XSetWMProtocols(d_, w.window, &deleteWindow_, 1);
    XSizeHints size{};
    size.flags = PPosition | USPosition | PSize;
    size.x = r.left;
    size.y = r.top;
    size.width = w.width;
    size.height = w.height;
    XSetWMNormalHints(d_, w.window, &size);
    XClassHint cls{const_cast<char*>("corvina"), const_cast<char*>("Corvina")};
    XSetClassHint(d_, w.window, &cls);
    if (owner) {
      auto o = windows_.find(owner);
      if (o != windows_.end()) XSetTransientForHint(d_, w.window, o->second.window);
    }
    byWindow_[w.window] = hwnd;
    windows_[hwnd] = w;
  }

  void surfaceDestroyed(HWND hwnd) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    releaseImage(it->second);
    byWindow_.erase(it->second.window);
    XDestroyWindow(d_, it->second.window);
    windows_.erase(it);
    XFlush(d_);
  }

  void surfaceShown(HWND hwnd, bool shown) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    // Mapping is just asked for here. Win::mapped changes when MapNotify arrives, and that event
    // also draws the whole surface, so present() can skip a window until then.
    if (shown) XMapRaised(d_, it->second.window);
    else XUnmapWindow(d_, it->second.window);
    XFlush(d_);
  }

  void surfaceMoved(HWND hwnd, const RECT& r) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    Win& w = it->second;
    const int width = std::max(1, static_cast<int>(r.right - r.left)), height = std::max(1, static_cast<int>(r.bottom - r.top));
    if (width != w.width || height != w.height) releaseImage(w);
    w.width = width;
    w.height = height;
    XMoveResizeWindow(d_, w.window, r.left, r.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }

  void surfaceTitle(HWND hwnd, const std::string& text) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    const std::string utf8 = cv_1252ToUtf8(text);
    XChangeProperty(d_, it->second.window, netName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XStoreName(d_, it->second.window, text.c_str());
  }

  void present(HWND hwnd, const CvSurface& surface, const RECT& dirty) override {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.mapped) return;
    put(it->second, surface, dirty);
  }

  void cursorChanged(HCURSOR cursor) override {
    Cursor c = cursorFor(cursor);
    for (auto& [h, w] : windows_) XDefineCursor(d_, w.window, c);
    XFlush(d_);
  }

  void captureChanged(HWND hwnd) override {
    // Capture becomes a pointer grab, so that moves and releases outside the window still arrive.
    // X knows the top-level window alone, so a child's capture grabs its top-level window; one
    // that is not mapped cannot be grabbed and is left out.
    if (!hwnd) {
      XUngrabPointer(d_, CurrentTime);
    } else if (HWND top = topOf(hwnd)) {
      auto it = windows_.find(top);
      if (it != windows_.end() && it->second.mapped) {
        XGrabPointer(d_, it->second.window, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      }
    }
    XFlush(d_);
  }

  void activeChanged(HWND hwnd) override {
    active_ = hwnd;
    focusActive();
  }

  bool pending() override { return XPending(d_) > 0; }
  void sync() override { XSync(d_, False); }

  void wait(int timeoutMs, const CvWaitContext&) override {
    XFlush(d_);
    // XPending() may already have read events from the socket into Xlib's queue, where poll()
    // would not see them, so the wait is entered just with an empty queue. Requests were flushed
    // before, as the server cannot answer what it has not received.
    if (!XPending(d_)) {
      pollfd p{ConnectionNumber(d_), POLLIN, 0};
      ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    }
    while (XPending(d_)) {
      XEvent e;
      XNextEvent(d_, &e);
      handle(e);
    }
  }

  bool messageBox(const char*, const char*, UINT, int*) override { return false; }
  bool chooseColor(COLORREF, DWORD, bool*, COLORREF*) override { return false; }
  void beep(UINT) override {
    XBell(d_, 0);
    XFlush(d_);
  }

  unsigned long windowOf(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? 0 : it->second.window;
  }

 private:
  HWND topOf(HWND hwnd) {
    while (hwnd && GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) hwnd = GetParent(hwnd);
    return hwnd;
  }

  // X rejects the focus for a window that is not viewable, so an unmapped one waits until
  // MapNotify calls this again.
  void focusActive() {
    auto it = windows_.find(active_);
    if (it == windows_.end() || !it->second.mapped || it->second.overrideRedirect) return;
    XSetInputFocus(d_, it->second.window, RevertToParent, CurrentTime);
    XFlush(d_);
  }

  void releaseImage(Win& w) {
    if (!w.image) return;
#ifdef CV_HAVE_XSHM
    if (w.shm) {
      // The order matters: the server lets go of the segment, the image structure is freed, and
      // then our own mapping is removed, which XDestroyImage() leaves alone for a shared image.
      XShmDetach(d_, &w.segment);
      XDestroyImage(w.image);
      shmdt(w.segment.shmaddr);
      w.image = nullptr;
      w.shm = false;
      return;
    }
#endif
    XDestroyImage(w.image);  // frees the pixel buffer too
    w.image = nullptr;
  }

  // Gives the window an image of its current size, in shared memory if that works and otherwise in
  // a buffer of our own. False means no image could be made, and put() then draws nothing.
  bool makeImage(Win& w) {
#ifdef CV_HAVE_XSHM
    if (useShm_) {
      w.image = XShmCreateImage(d_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &w.segment,
                                static_cast<unsigned>(w.width), static_cast<unsigned>(w.height));
      if (w.image) {
        w.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(w.image->bytes_per_line) * w.image->height, IPC_CREAT | 0600);
        if (w.segment.shmid >= 0) {
          w.segment.shmaddr = w.image->data = static_cast<char*>(shmat(w.segment.shmid, nullptr, 0));
          w.segment.readOnly = False;
          // A refused attach comes back as an asynchronous error. Clearing the flag, attaching and
          // then calling XSync() makes sure that such an error has set it before the test below.
          s_xError = false;
          XShmAttach(d_, &w.segment);
          XSync(d_, False);
          // Marked for removal once both sides have had their chance to attach: the system frees
          // the segment at the last detach, even if the process dies first.
          shmctl(w.segment.shmid, IPC_RMID, nullptr);
          if (!s_xError && w.segment.shmaddr != reinterpret_cast<char*>(-1)) {
            w.shm = true;
            return true;
          }
          if (w.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(w.segment.shmaddr);
        }
        w.image->data = nullptr;
        XDestroyImage(w.image);
        w.image = nullptr;
      }
      useShm_ = false;  // the server cannot share memory with us (a remote display)
      std::fprintf(stderr, "display: MIT-SHM does not work here; drawing through the X connection\n");
    }
#endif
    // Four bytes for each pixel, so 640 by 480 takes 1,228,800 bytes. The buffer has to come from
    // the malloc family because XDestroyImage() releases it with free().
    char* data = static_cast<char*>(std::calloc(static_cast<size_t>(w.width) * w.height, 4));
    if (!data) return false;
    w.image = XCreateImage(d_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                           static_cast<unsigned>(w.width), static_cast<unsigned>(w.height), 32, 0);
    if (!w.image) {
      std::free(data);
      return false;
    }
    return true;
  }

  void put(Win& w, const CvSurface& s, RECT r) {
    if (!w.image && !makeImage(w)) return;
    // Window and surface can differ in size, so the rectangle is cut to both. With a 300 wide
    // window, a 280 wide surface and a dirty right edge of 300, it ends at 280.
    r = cv_rectIntersect(r, RECT{0, 0, std::min(w.width, s.width()), std::min(w.height, s.height())});
    if (cv_rectEmpty(r)) return;
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t* from = s.row(y) + r.left;
      // Whole rows can be copied when the image stores the same 32 bit words as the surface; other
      // layouts go pixel by pixel through XPutPixel().
      if (direct_ && w.image->bits_per_pixel == 32 && w.image->byte_order == LSBFirst) {
        std::memcpy(w.image->data + static_cast<size_t>(y) * w.image->bytes_per_line + static_cast<size_t>(r.left) * 4,
                    from, static_cast<size_t>(r.right - r.left) * 4);
      } else {
        for (int x = r.left; x < r.right; ++x) {
          const uint32_t p = from[x - r.left];
          const unsigned long pixel = scale(p >> 16 & 0xFF, visual_->red_mask) | scale(p >> 8 & 0xFF, visual_->green_mask) |
                                      scale(p & 0xFF, visual_->blue_mask);
          XPutPixel(w.image, x, y, pixel);
        }
      }
    }
    const unsigned width = static_cast<unsigned>(r.right - r.left), height = static_cast<unsigned>(r.bottom - r.top);
#ifdef CV_HAVE_XSHM
    if (w.shm) {
      XShmPutImage(d_, w.window, gc_, w.image, r.left, r.top, r.left, r.top, width, height, False);
      XFlush(d_);
      return;
    }
#endif
    XPutImage(d_, w.window, gc_, w.image, r.left, r.top, r.left, r.top, width, height);
    XFlush(d_);
  }

  static unsigned long scale(unsigned v, unsigned long mask) {
    // A zero mask has no lowest set bit, so the search below would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    // The mask without its trailing zeros is the channel's largest value. For v = 128 and mask
    // 0xF800, shift is 11 and top is 31; 128 * 31 / 255 gives 15, and the result is 0x7800.
    const unsigned long top = mask >> shift;
    return (static_cast<unsigned long>(v) * top / 255) << shift;
  }

  Cursor cursorFor(HCURSOR cursor) {
    auto it = cursors_.find(cursor);
    if (it != cursors_.end()) return it->second;
    Cursor c = None;
    if (!cursor) {
      // A hidden cursor: an empty pixmap cursor.
      static const char bits[1] = {0};
      Pixmap p = XCreateBitmapFromData(d_, root_, bits, 1, 1);
      XColor black{};
      c = XCreatePixmapCursor(d_, p, p, &black, &black, 0, 0);
      XFreePixmap(d_, p);
    } else {
      for (WORD id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZE, IDC_ICON, IDC_SIZENWSE,
                      IDC_SIZENESW, IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING, IDC_HELP}) {
        // System cursors are recognised by their handle, which needs LoadCursorA() to return the
        // same handle for an id each time.
        if (LoadCursorA(0, MAKEINTRESOURCEA(id)) == cursor) {
          c = XCreateFontCursor(d_, cursorShape(id));
          break;
        }
      }
      if (c == None) c = pixmapCursor(cursor);
      if (c == None) c = XCreateFontCursor(d_, XC_left_ptr);
    }
    cursors_[cursor] = c;
    return c;
  }

  // A cursor of the program's own: two colours from its image and mask.
  Cursor pixmapCursor(HCURSOR cursor) {
    const CvIconImage* image = cv_iconImage(cursor);
    if (!image || image->width <= 0 || image->height <= 0) return None;
    const int w = image->width, h = image->height, stride = (w + 7) / 8;
    std::string source(static_cast<size_t>(stride) * h, '\0'), mask(static_cast<size_t>(stride) * h, '\0');
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool shown = (image->andMask.pixel(x, y) & 0xFFFFFF) == 0;
        const uint32_t c = image->color.pixel(x, y);
        // Dark means an average below 128: grey 127 sums to 381, under 384, and becomes black,
        // while grey 128 reaches 384 and becomes white.
        const bool dark = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 128;
        // X bitmaps put the leftmost pixel in the lowest bit, so x = 10 sets value 4 in the row's
        // second byte.
        if (shown) mask[static_cast<size_t>(y * stride + x / 8)] |= static_cast<char>(1 << (x % 8));
        if (shown && dark) source[static_cast<size_t>(y * stride + x / 8)] |= static_cast<char>(1 << (x % 8));
      }
    }
    Pixmap s = XCreateBitmapFromData(d_, root_, source.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    Pixmap m = XCreateBitmapFromData(d_, root_, mask.data(), static_cast<unsigned>(w), static_cast<unsigned>(h));
    XColor fg{}, bg{};
    bg.red = bg.green = bg.blue = 0xFFFF;
    Cursor c = XCreatePixmapCursor(d_, s, m, &fg, &bg, static_cast<unsigned>(image->hotX), static_cast<unsigned>(image->hotY));
    XFreePixmap(d_, s);
    XFreePixmap(d_, m);
    return c;
  }

  void handle(XEvent& e) {
    auto found = byWindow_.find(e.xany.window);
    const HWND hwnd = found == byWindow_.end() ? 0 : found->second;
    switch (e.type) {
      case Expose: {
        if (!hwnd) return;
        const CvSurface* s = cv_paintSurface(hwnd);
        auto it = windows_.find(hwnd);
        if (s && it != windows_.end()) {
          put(it->second, *s, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
        }
        return;
      }
      case MapNotify: {
        auto it = windows_.find(hwnd);
        if (it == windows_.end()) return;
        it->second.mapped = true;
        // Carries out the focus request that activeChanged() had to drop while the window was
        // unmapped.
        if (hwnd == active_) focusActive();
        if (const CvSurface* s = cv_paintSurface(hwnd)) put(it->second, *s, s->bounds());
        return;
      }
      case UnmapNotify: {
        auto it = windows_.find(hwnd);
        if (it != windows_.end()) it->second.mapped = false;
        return;
      }
      case ConfigureNotify: {
        if (!hwnd) return;
        int x = e.xconfigure.x, y = e.xconfigure.y;
        // An event from the server gives the place relative to the parent, which may be a window
        // manager's frame, so it is converted to screen coordinates; one sent by the window
        // manager (send_event) already has them.
        if (!e.xconfigure.send_event) {
          Window child;
          XTranslateCoordinates(d_, e.xconfigure.window, root_, 0, 0, &x, &y, &child);
        }
        RECT r;
        GetWindowRect(hwnd, &r);
        // Also ends the echo: a move made through surfaceMoved() comes back as this event with the
        // rectangle the window already has, and must not start another SetWindowPos().
        if (x != r.left || y != r.top || e.xconfigure.width != r.right - r.left || e.xconfigure.height != r.bottom - r.top) {
          // The window manager moved or sized the window: the program hears WM_MOVE and WM_SIZE.
          POINT at{x, y};
          if (HWND parent = GetParent(hwnd); parent && GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) ScreenToClient(parent, &at);
          SetWindowPos(hwnd, 0, at.x, at.y, e.xconfigure.width, e.xconfigure.height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
      }
      case ClientMessage:
        if (hwnd && e.xclient.message_type == protocols_ && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow_) {
          // The window manager's close runs the window's validation, as the caption button does.
          PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return;
      case KeyPress:
      case KeyRelease: {
        // Column 0 is the keysym without Shift, so on a US layout Shift+1 still reports the key
        // '1', while the character '!' comes from XLookupString() below.
        const KeySym base = XLookupKeysym(&e.xkey, 0);
        const UINT vk = keyFor(base);
        if (!vk) return;
        DWORD ch = 0;
        if (e.type == KeyPress) {
          char text[8] = {};
          KeySym sym;
          const int n = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
          const auto c = static_cast<unsigned char>(text[0]);
          // XLookupString() gives Latin-1. Bytes 0x80 to 0x9F are control codes there but mostly
          // printable in code page 1252, so they are dropped; 0xE9 (e acute) is the same in both
          // and passes. A key that yields no single byte leaves ch at 0.
          if (n == 1 && (c < 0x80 || c >= 0xA0)) ch = c;
        }
        cv_inputKey(vk, e.type == KeyPress, ch);
        return;
      }
      case ButtonPress:
      case ButtonRelease: {
        const unsigned b = e.xbutton.button;
        // X numbers the middle button 2 and the right one 3; here the right is 2 and the middle 3.
        // Other buttons give 0.
        const int button = b == Button1 ? 1 : b == Button3 ? 2 : b == Button2 ? 3 : 0;
        if (!button) return;  // the wheel comes with the controls that scroll
        cv_inputMouse(POINT{e.xbutton.x_root, e.xbutton.y_root}, button, e.type == ButtonPress);
        return;
      }
      case MotionNotify:
        cv_inputMouseMove(POINT{e.xmotion.x_root, e.xmotion.y_root});
        return;
      default: return;
    }
  }

  Display* d_;
  int screen_ = 0, depth_ = 24;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  GC gc_ = nullptr;
  Atom deleteWindow_ = 0, protocols_ = 0, motif_ = 0, netName_ = 0, utf8_ = 0;
  bool useShm_ = false;
  bool direct_ = false;
  HWND active_ = 0;
  std::map<HWND, Win> windows_;
  std::map<Window, HWND> byWindow_;
  std::map<HCURSOR, Cursor> cursors_;
};

}  // namespace

CvBackend* cv_x11New() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  // Installed before the constructor sends its first requests, and in force for the whole process,
  // since Xlib keeps one handler.
  XSetErrorHandler(onXError);
  s_x11 = new X11(display);
  return s_x11;
}

unsigned long cv_x11Window(HWND hwnd) { return s_x11 ? s_x11->windowOf(hwnd) : 0; }

#endif
