// The window tree inside the window system: classes, windows and the state shared by
// the files of platform/win/. Nothing outside platform/ includes this.
//
// Geometry: a window's rectangle is kept in its parent's client coordinates (for
// top-level windows, whose parent is the desktop, that is the screen); its client
// rectangle relative to the window's own top-left corner. Children are kept in z-order,
// the topmost first.
//
// A destroyed window loses its handle at once (IsWindow is false from then on) but its
// record lives until no call that may still hold it is running: it goes to a list that
// is emptied when the outermost message retrieval runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/user.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/win/procs.h"

struct CvClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = 0;
  int clsExtra = 0, wndExtra = 0;
  HINSTANCE instance = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::string menuName;
  std::vector<uint8_t> extra;
  bool system = false;  // BUTTON, STATIC, the dialog class...
  int windows = 0;      // live windows of the class
};

struct CvScrollBar {
  int min = 0, max = 100, pos = 0;
  UINT page = 0;
  int trackPos = 0;
  bool shown = false;  // follows WS_HSCROLL / WS_VSCROLL
};

// What a top-level window owns: the surface it and its children draw into.
struct CvTopLevel {
  CvSurface surface;
};

struct CvWindow {
  HWND handle = 0;
  uint64_t serial = 0;  // creation order
  CvClass* cls = nullptr;
  WNDPROC proc = 0;
  DWORD style = 0, exStyle = 0;
  UINT id = 0;  // child id; the menu of a top-level window
  HINSTANCE instance = 0;
  LONG userData = 0;
  std::vector<uint8_t> extra;
  std::string text;
  CvWindow* parent = nullptr;  // the desktop for top-level windows; null for the desktop
  CvWindow* owner = nullptr;
  std::vector<CvWindow*> children;  // z-order, topmost first
  RECT rect{};                      // in the parent's client coordinates
  RECT client{};                    // relative to rect's top-left
  RECT restore{};                   // the normal rectangle while minimised or maximised

  CvRegion update;      // the invalid part of the client, client coordinates
  bool erase = false;   // WM_ERASEBKGND due with the next BeginPaint
  bool ncDirty = false; // WM_NCPAINT due
  bool internalPaint = false;

  bool created = false;     // WM_NCCREATE has been sent
  bool destroying = false;  // inside DestroyWindow
  bool dead = false;        // handle freed, record waiting for deletion
  bool ncActive = false;   // the caption is drawn active (WM_NCACTIVATE)
  int pressedButton = 0;   // caption button held down (HTCLOSE, HTMINBUTTON, ...)
  int scrollPressed[2] = {0, 0};  // the part of the horizontal, vertical bar held down
  HICON iconBig = 0, iconSmall = 0;
  CvScrollBar hscroll, vscroll;
  std::unique_ptr<CvTopLevel> top;  // top-level windows only

  // Private state of a built-in class (button, static, dialog manager), owned here.
  struct Data {
    virtual ~Data() = default;
  };
  std::unique_ptr<Data> data;
};

// flag when on, else 0 (for GDI's flags, which are enumerators).
constexpr UINT cv_flagIf(bool on, UINT flag) { return on ? flag : 0; }

// The window of a live handle, or nullptr.
CvWindow* cv_win(HWND hwnd);
CvWindow* cv_winDesktop();
bool cv_winIsTopLevel(const CvWindow* w);
// The top-level window a window belongs to (itself for a top-level window).
CvWindow* cv_winTopLevel(CvWindow* w);
// A class by name (case-insensitive) or atom; nullptr when unknown.
CvClass* cv_classFind(const char* nameOrAtom);
// Registers the built-in classes once (BUTTON, STATIC, the dialog class, ...).
void cv_classRegisterSystem();
// A built-in class (global, never unregistered): what cv_classRegisterSystem uses.
void cv_classRegisterBuiltin(const char* name, CvWindowProcFn proc, UINT style, int wndExtra, HCURSOR cursor,
                             HBRUSH background);

// Geometry.
POINT cv_winClientOrigin(const CvWindow* w);  // screen position of the client's (0,0)
POINT cv_winOrigin(const CvWindow* w);        // screen position of the window's (0,0)
RECT cv_winScreenRect(const CvWindow* w);
// Puts a window on top of its siblings (and its owned windows above it), sending nothing.
void cv_winRaise(CvWindow* w);
// Asks the window for its tracking limits: WM_GETMINMAXINFO with the defaults filled in.
void cv_winTrackLimits(CvWindow* w, POINT* minTrack, POINT* maxTrack);
// Asks the window for its client rectangle (WM_NCCALCSIZE).
void cv_winCalcClient(CvWindow* w);
// The client rectangle a style gives for a window rectangle (in window coordinates).
RECT cv_ncClientFor(const CvWindow* w, int width, int height);
// The deepest visible window under a screen point (disabled children and windows that
// answer HTTRANSPARENT passed over); nullptr over the bare desktop.
CvWindow* cv_winFromPoint(POINT screen);
// True when the window and every ancestor is visible.
bool cv_winShown(const CvWindow* w);

// Calling a window's procedure directly (SendMessage without the validity test).
LRESULT cv_winSend(CvWindow* w, UINT message, WPARAM wParam, LPARAM lParam);
// Moves a window's record to the deletion list (handle already freed).
void cv_winRetire(CvWindow* w);
// Deletes the retired records when no send is running.
void cv_winCollect();

// Focus and activation after a window disappears (hidden, disabled, destroyed).
void cv_focusWindowGone(CvWindow* w);
// Activates a top-level window (nullptr: none) saying how (WA_ACTIVE, WA_CLICKACTIVE).
void cv_focusActivate(CvWindow* top, UINT how);
void cv_focusWindowHidden(CvWindow* w);

// The built-in class procedures.
LRESULT cv_buttonProc(uintptr_t, HWND, UINT, WPARAM, LPARAM);
LRESULT cv_staticProc(uintptr_t, HWND, UINT, WPARAM, LPARAM);
LRESULT cv_dialogClassProc(uintptr_t, HWND, UINT, WPARAM, LPARAM);
