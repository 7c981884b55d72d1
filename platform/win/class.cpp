// Window classes: RegisterClassA, GetClassInfoA, the class longs, and the built-in
// classes. Names compare without case; a class's atom comes from the global atom table,
// as registered window messages do, so the two never give one number two meanings.

#include <strings.h>

#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/win/procs.h"
#include "platform/win/window.h"
#include "platform/win32.h"

namespace {

// Holds the registered window classes and answers lookups, registration and the class longs.
// Programs and built-in classes are both added through addClass, and the entry points that search
// or register by name set up the built-in classes first, so a program cannot take their names.
// Windows point straight at their class: the unique_ptr keeps that address fixed while the vector
// grows, and UnregisterClassA refuses while the window count is above 0.
std::vector<std::unique_ptr<CvClass>> s_classes;

// The dialog class is known by its atom 0x8002 as well as by "#32770".
constexpr ATOM kDialogAtom = 0x8002;

CvClass* findByName(const char* name) {
  for (auto& c : s_classes) {
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  }
  return nullptr;
}

// Fits DefWindowProcA to the signature that cv_procWindow takes, with its unused first argument.
// Classes registered without a procedure get this one.
LRESULT defProc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

ATOM addClass(const WNDCLASSA* wc, bool system) {
  // The name must be real text; an atom in its place is refused.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) return 0;
  if (findByName(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Bounds the extra bytes before anything is allocated: at most 40 for the class and 4096 for
  // each window.
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40 || wc->cbWndExtra > 4096) return 0;
  auto c = std::make_unique<CvClass>();
  c->name = wc->lpszClassName;
  // The dialog class gets its fixed number and takes no global atom, which UnregisterClassA has to
  // respect.
  c->atom = strcasecmp(c->name.c_str(), "#32770") == 0 ? kDialogAtom : GlobalAddAtomA(c->name.c_str());
  if (!c->atom) return 0;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc ? wc->lpfnWndProc : cv_procWindow(defProc);
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    // A menu given by number is kept as text, so resource 5 becomes "#5".
    c->menuName = IS_INTRESOURCE(wc->lpszMenuName)
                      ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName))
                      : std::string(wc->lpszMenuName);
  }
  c->extra.assign(static_cast<size_t>(c->clsExtra), 0);
  c->system = system;
  // Read before the move, which leaves c empty.
  ATOM atom = c->atom;
  s_classes.push_back(std::move(c));
  return atom;
}

}  // namespace

// Wraps a native procedure and registers it as a system class, which UnregisterClassA will not
// remove. A name that is already taken leaves the existing class as it was.
void cv_classRegisterBuiltin(const char* name, CvWindowProcFn proc, UINT style, int wndExtra, HCURSOR cursor,
                             HBRUSH background) {
  WNDCLASSA wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = cv_procWindow(proc);
  wc.cbWndExtra = wndExtra;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  addClass(&wc, true);
}

void cv_classRegisterSystem() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call that comes back here during registration returns at
  // once.
  done = true;
  HCURSOR arrow = LoadCursorA(0, MAKEINTRESOURCEA(IDC_ARROW));
  cv_classRegisterBuiltin("BUTTON", cv_buttonProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, 0);
  cv_classRegisterBuiltin("STATIC", cv_staticProc, CS_DBLCLKS | CS_PARENTDC, 0, arrow, 0);
  // Win32 takes a system colour number plus one as a background brush, since 0 means none.
  cv_classRegisterBuiltin("#32770", cv_dialogClassProc, CS_SAVEBITS | CS_DBLCLKS, DLGWINDOWEXTRA, arrow,
                          static_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // The other standard controls (EDIT, LISTBOX, COMBOBOX, SCROLLBAR) register here.
}

CvClass* cv_classFind(const char* nameOrAtom) {
  cv_classRegisterSystem();
  if (!nameOrAtom) return nullptr;
  // A small number in place of a pointer is an atom and must not be read as text.
  if (IS_INTRESOURCE(nameOrAtom)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom));
    for (auto& c : s_classes) {
      if (c->atom == atom) return c.get();
    }
    return nullptr;
  }
  return findByName(nameOrAtom);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  cv_classRegisterSystem();
  return addClass(wc, false);
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  CvClass* c = cv_classFind(className);
  if (!c || c->system || c->windows > 0) {
    constexpr DWORD kClassHasWindows = 1412;  // ERROR_CLASS_HAS_WINDOWS
    // The missing class is tested first, since the other two cases read c.
    SetLastError(!c ? ERROR_CLASS_DOES_NOT_EXIST : c->system ? ERROR_ACCESS_DENIED : kClassHasWindows);
    return 0;
  }
  for (auto it = s_classes.begin(); it != s_classes.end(); ++it) {
    if (it->get() == c) {
      // Gives back the reference that addClass took from the global table. The dialog atom was
      // never added there.
      if (c->atom != kDialogAtom) GlobalDeleteAtom(c->atom);
      s_classes.erase(it);
      return 1;
    }
  }
  return 0;
}

BOOL GetClassInfoA(HINSTANCE, const char* className, WNDCLASSA* wc) {
  CvClass* c = cv_classFind(className);
  if (!c || !wc) return 0;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->clsExtra;
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  // This pointer and the name below lead into the class's own strings, so they hold only while the
  // class stays registered. A menu given by number comes back as text such as "#5".
  wc->lpszMenuName = c->menuName.empty() ? nullptr : c->menuName.c_str();
  wc->lpszClassName = c->name.c_str();
  return 1;
}

int GetClassNameA(HWND hwnd, char* buffer, int size) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  size_t n = w->cls->name.size();
  // Leaves room for the terminator: with size 4, "BUTTON" becomes "BUT" and the result is 3.
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  w->cls->name.copy(buffer, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

DWORD GetClassLongA(HWND hwnd, int index) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  CvClass* c = w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND: return c->background;
    case GCL_HCURSOR: return c->cursor;
    case GCL_HICON: return c->icon;
    case GCL_CBWNDEXTRA: return static_cast<DWORD>(c->wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<DWORD>(c->clsExtra);
    case GCL_WNDPROC: return c->proc;
    case GCL_STYLE: return c->style;
    default:
      // All four bytes must lie inside the extra bytes: with 8 of them, indexes 0 to 4 are valid.
      if (index >= 0 && static_cast<size_t>(index) + 4 <= c->extra.size()) {
        const uint8_t* p = c->extra.data() + index;
        // Put together byte by byte, low byte first, so the index need not be a multiple of 4.
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24;
      }
      return 0;
  }
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  CvClass* c = w->cls;
  // Taken before the change, because the old value is the result.
  DWORD old = GetClassLongA(hwnd, index);
  const auto v = static_cast<DWORD>(value);
  switch (index) {
    case GCL_HBRBACKGROUND: c->background = v; break;
    case GCL_HCURSOR: c->cursor = v; break;
    case GCL_HICON: c->icon = v; break;
    case GCL_WNDPROC:
      // A number that names no window procedure is refused and the class keeps its present one.
      if (!cv_procGet(v, CvProcKind::Window)) return 0;
      c->proc = v;
      break;
    case GCL_STYLE: c->style = v; break;
    default:
      // The two size indexes are negative and end up here too, so they fail the range test and
      // cannot be changed.
      if (index >= 0 && static_cast<size_t>(index) + 4 <= c->extra.size()) {
        uint8_t* p = c->extra.data() + index;
        // The same byte order as GetClassLongA reads: 0x11223344 is stored as 44 33 22 11.
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
        break;
      }
      return 0;
  }
  return old;
}
