// Windows: creation and destruction with their message order, the window longs, the
// tree (parents, owners, siblings) and window texts.

#include <algorithm>
#include <cstring>

#include "platform/win/address.h"
#include "platform/win/handles.h"
#include "platform/win/messages.h"
#include "platform/win/procs.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"
#include "platform/win32.h"

namespace {

// Records of destroyed windows waiting for deletion (never destroyed itself, so they stay
// reachable at exit like the live ones in the handle table).
std::vector<CvWindow*>& s_retired = *new std::vector<CvWindow*>;
// Raised before use, so the first window from CreateWindowExA gets 1. The desktop is built without
// taking a number.
uint64_t s_serial = 0;
int s_defaultPlacements = 0;

// Clears both directions of the link, so a window with a parent is found in that parent's list.
// Afterwards cv_winIsTopLevel is false for it, whatever it was before.
void unlink(CvWindow* w) {
  if (!w->parent) return;
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  w->parent = nullptr;
}

// The position a top-level window with CW_USEDEFAULT takes: cascading from the corner.
POINT defaultPosition() {
  // Eight steps, then back to the corner: 0, 26, 52 up to 182, then 0 again, with x and y equal.
  const int step = 26 * (s_defaultPlacements++ % 8);
  return POINT{step, step};
}

void clampToTrackLimits(CvWindow* w, int* width, int* height) {
  POINT minTrack, maxTrack;
  // The upper bounds below are raised to the lower ones because std::clamp needs low <= high; if
  // the limits contradict each other, the minimum wins.
  cv_winTrackLimits(w, &minTrack, &maxTrack);
  *width = std::clamp(*width, static_cast<int>(minTrack.x), std::max(minTrack.x, maxTrack.x));
  *height = std::clamp(*height, static_cast<int>(minTrack.y), std::max(minTrack.y, maxTrack.y));
}

// Sends WM_DESTROY to a window before its children. The handles are copied after the send and
// looked up one by one, since any procedure may destroy or add windows and so change the list.
void sendDestroyTree(CvWindow* w) {
  if (w->dead) return;
  cv_winSend(w, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  for (CvWindow* c : w->children) kids.push_back(c->handle);
  for (HWND h : kids) {
    if (CvWindow* c = cv_win(h)) {
      // Makes DestroyWindow refuse this child, so a handler cannot start a second teardown inside
      // this one.
      c->destroying = true;
      sendDestroyTree(c);
    }
  }
}

// The second pass, children before parents: WM_NCDESTROY goes out, then the window is unlinked and
// retired. The dead checks are repeated because the handlers run in between can finish a window
// off.
void ncDestroyTree(CvWindow* w) {
  std::vector<HWND> kids;
  for (CvWindow* c : w->children) kids.push_back(c->handle);
  for (HWND h : kids) {
    if (CvWindow* c = cv_win(h)) ncDestroyTree(c);
  }
  if (w->dead) return;
  cv_queueWindowGone(w->handle);
  cv_winSend(w, WM_NCDESTROY, 0, 0);
  if (w->dead) return;
  // Children the procedures made during destruction go with it.
  while (!w->children.empty()) {
    CvWindow* c = w->children.front();
    c->destroying = true;
    ncDestroyTree(c);
    if (!c->dead) {  // defensive: a record must never stay linked
      unlink(c);
      cv_winRetire(c);
    }
  }
  cv_focusWindowGone(w);
  // Unlinking comes before retiring, so the parent's list does not keep a record that will be
  // deleted.
  unlink(w);
  cv_winRetire(w);
}

}  // namespace

// Code here calls this again after a send to learn whether the window survived: cv_winRetire frees
// the handle at once, while the old pointer still looks usable.
CvWindow* cv_win(HWND hwnd) { return cv_handleAs<CvWindow>(hwnd, CvHandleKind::Window); }

// Built on first use, with no creation messages, and the root of the window tree. System classes
// are registered first because the class lookup needs them. Nothing called inside the initialiser
// may call cv_winDesktop, since re-entering a static's initialisation is undefined.
CvWindow* cv_winDesktop() {
  static CvWindow* desktop = [] {
    auto* w = new CvWindow;
    cv_classRegisterSystem();
    w->cls = cv_classFind("#32770");
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    w->client = w->rect;
    w->handle = cv_handleNew(CvHandleKind::Window, w);
    w->created = true;
    return w;
  }();
  return desktop;
}

// Goes by the tree, not by WS_CHILD. The desktop itself has no parent and so does not count.
bool cv_winIsTopLevel(const CvWindow* w) { return w && w->parent == cv_winDesktop(); }

CvWindow* cv_winTopLevel(CvWindow* w) {
  CvWindow* desktop = cv_winDesktop();
  while (w && w->parent && w->parent != desktop) w = w->parent;
  return w == desktop ? nullptr : w;
}

// A null or dead window yields 0. For WM_NCCREATE that reads as a refusal, for WM_CREATE as
// consent, so callers must still check the handle.
LRESULT cv_winSend(CvWindow* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!w || w->dead) return 0;
  CvSendScope scope;
  return cv_procCall(w->proc, CvProcKind::Window, w->handle, message, wParam, lParam);
}

// The handle dies now but the memory stays, as functions further up the stack may hold the
// pointer. Unlinking is left to the caller.
void cv_winRetire(CvWindow* w) {
  if (w->dead) return;
  w->dead = true;
  if (w->cls) --w->cls->windows;
  cv_handleFree(w->handle, CvHandleKind::Window);
  s_retired.push_back(w);
}

// Deletes only when no send is in progress, because a procedure call still on the stack may be
// using a record that died meanwhile.
void cv_winCollect() {
  if (cv_sendDepth() > 0 || s_retired.empty()) return;
  std::vector<CvWindow*> list;
  list.swap(s_retired);
  for (CvWindow* w : list) delete w;
}

// Links the window first, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, notifies a
// parent and shows the window last. Each step that can run a procedure is followed by a handle
// check, because the procedure may destroy the window; the result is 0 then.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parentHandle, HMENU menuOrId, HINSTANCE instance, LPARAM lpParam) {
  CvClass* cls = cv_classFind(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  CvWindow* desktop = cv_winDesktop();
  CvWindow* parent = desktop;
  CvWindow* owner = nullptr;
  if (style & WS_CHILD) {
    parent = cv_win(parentHandle);
    if (!parent || parent == desktop) {
      SetLastError(parentHandle ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
      return 0;
    }
  } else if (parentHandle) {
    // An owner is a top-level window, so a child's handle is replaced by its outermost ancestor:
    // naming a button makes its dialog the owner.
    owner = cv_winTopLevel(cv_win(parentHandle));
    if (!owner) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped
  if (!(style & WS_CHILD)) style |= WS_CLIPSIBLINGS;

  if (x == CW_USEDEFAULT) {
    if (parent == desktop) {
      POINT p = defaultPosition();
      x = p.x;
      y = p.y;
    } else {
      x = y = 0;
    }
  }
  // Must come before the negative check below, which would turn CW_USEDEFAULT into 0. On a 1024 by
  // 768 screen a top-level window gets 768 by 576.
  if (width == CW_USEDEFAULT) {
    width = parent == desktop ? GetSystemMetrics(SM_CXSCREEN) * 3 / 4 : 0;
    height = parent == desktop ? GetSystemMetrics(SM_CYSCREEN) * 3 / 4 : 0;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto* w = new CvWindow;
  w->handle = cv_handleNew(CvHandleKind::Window, w);
  if (!w->handle) {
    delete w;
    return 0;
  }
  w->serial = ++s_serial;
  w->cls = cls;
  ++cls->windows;
  w->proc = cls->proc;
  // Kept hidden while the creation messages run; the local style still has the bit, for the
  // CREATESTRUCT and the ShowWindow call at the end.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->id = menuOrId;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->owner = owner;
  w->parent = parent;
  if (parent == desktop) {
    parent->children.insert(parent->children.begin(), w);  // top-level windows go on top
  } else {
    parent->children.push_back(w);  // children go to the bottom: z-order is creation order
  }
  const HWND hwnd = w->handle;

  // WS_CAPTION is two bits, WS_BORDER | WS_DLGFRAME, so both must be present; a window with just a
  // border is not clamped.
  if (parent == desktop && (style & WS_THICKFRAME || (style & WS_CAPTION) == WS_CAPTION)) {
    clampToTrackLimits(w, &width, &height);
    if (!cv_win(hwnd)) return 0;
  }
  w->rect = RECT{x, y, x + width, y + height};
  // Provisional: the whole window counts as client area until cv_winCalcClient runs after
  // WM_NCCREATE.
  w->client = RECT{0, 0, width, height};
  if (parent == desktop) cv_paintTopLevelCreated(w);

  // The CREATESTRUCT with text copies of the name and class.
  const std::string name = windowName ? windowName : "";
  std::string classText = cls->name;
  unsigned char cs[kCreateStructSize] = {};
  // The scopes last until this function returns, so the text addresses stay valid during all the
  // sends, but a procedure must not keep them.
  CvAddrScope nameScope(const_cast<char*>(name.c_str()), static_cast<uint32_t>(name.size() + 1), false);
  CvAddrScope classScope(classText.data(), static_cast<uint32_t>(classText.size() + 1), false);
  cv_put32(cs, 0, static_cast<uint32_t>(lpParam));
  cv_put32(cs, 4, instance);
  cv_put32(cs, 8, menuOrId);
  cv_put32(cs, 12, style & WS_CHILD ? parent->handle : (owner ? owner->handle : 0));
  cv_put32(cs, 16, static_cast<uint32_t>(height));
  cv_put32(cs, 20, static_cast<uint32_t>(width));
  cv_put32(cs, 24, static_cast<uint32_t>(y));
  cv_put32(cs, 28, static_cast<uint32_t>(x));
  cv_put32(cs, 32, style);
  cv_put32(cs, 36, nameScope.address());
  cv_put32(cs, 40, classScope.address());
  cv_put32(cs, 44, exStyle);
  CvAddrScope csScope(cs, sizeof cs);
  const auto csAddress = static_cast<LPARAM>(csScope.address());

  w->created = true;
  // Refusal ends in WM_NCDESTROY alone, without WM_DESTROY, as WM_CREATE was not sent. A -1 from
  // WM_CREATE goes through the full DestroyWindow.
  if (!cv_winSend(w, WM_NCCREATE, 0, csAddress)) {
    if (cv_win(hwnd)) {
      w->destroying = true;
      ncDestroyTree(w);
    }
    return 0;
  }
  if (!cv_win(hwnd)) return 0;
  cv_winCalcClient(w);
  if (!cv_win(hwnd)) return 0;
  if (cv_winSend(w, WM_CREATE, 0, csAddress) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (!cv_win(hwnd)) return 0;
  const UINT sizeType = style & WS_MAXIMIZE ? SIZE_MAXIMIZED : style & WS_MINIMIZE ? SIZE_MINIMIZED : SIZE_RESTORED;
  cv_winSend(w, WM_SIZE, sizeType,
             MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!cv_win(hwnd)) return 0;
  cv_winSend(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!cv_win(hwnd)) return 0;
  if (style & WS_CHILD && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    cv_winSend(parent, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, w->id), static_cast<LPARAM>(hwnd));
    if (!cv_win(hwnd)) return 0;
  }
  if (style & WS_VISIBLE) {
    ShowWindow(hwnd, style & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : style & WS_MINIMIZE ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return cv_win(hwnd) ? hwnd : 0;
}

// Tells the parent, destroys owned windows, hides, gives up the focus, then runs the WM_DESTROY
// and WM_NCDESTROY passes. The destroying flag makes a nested call for the same window fail. If a
// handler has already finished the window off, the result is still 1.
BOOL DestroyWindow(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop() || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  w->destroying = true;
  if (w->style & WS_CHILD && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    cv_winSend(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, w->id), static_cast<LPARAM>(hwnd));
  }
  // Owned windows go first.
  if (cv_winIsTopLevel(w)) {
    // Copied first, because each DestroyWindow below removes entries from the list being walked.
    std::vector<HWND> owned;
    for (CvWindow* t : cv_winDesktop()->children) {
      if (t->owner == w) owned.push_back(t->handle);
    }
    for (HWND h : owned) DestroyWindow(h);
  }
  if (!cv_win(hwnd)) return 1;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!cv_win(hwnd)) return 1;
  }
  cv_focusWindowHidden(w);
  if (!cv_win(hwnd)) return 1;
  sendDestroyTree(w);
  if (cv_win(hwnd)) ncDestroyTree(w);
  // After ncDestroyTree w has no parent, so the first test fails and w->top decides. Reading w
  // still works because it was only retired.
  if (cv_winIsTopLevel(w) || w->top) cv_paintTopLevelDestroyed(w);
  return 1;
}

BOOL IsWindow(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w && !w->dead;
}

namespace {

LONG readExtra(const CvWindow* w, int index) {
  // All four bytes must fit: with 8 extra bytes index 4 is the last valid one. The sign is checked
  // before the cast, which would make a negative index huge.
  if (index < 0 || static_cast<size_t>(index) + 4 > w->extra.size()) return 0;
  return static_cast<LONG>(cv_get32(w->extra.data(), static_cast<size_t>(index)));
}

}  // namespace

LONG GetWindowLongA(HWND hwnd, int index) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return static_cast<LONG>(w->proc);
    case GWL_HINSTANCE: return static_cast<LONG>(w->instance);
    case GWL_HWNDPARENT: return static_cast<LONG>(GetParent(hwnd));
    case GWL_ID: return static_cast<LONG>(w->id);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: return readExtra(w, index);
  }
}

// Returns the old value, or 0 on failure, which an old value of 0 looks just like.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  CvWindow* w = cv_win(hwnd);
  if (!w || w == cv_winDesktop()) return 0;
  LONG old = GetWindowLongA(hwnd, index);
  const auto v = static_cast<DWORD>(value);
  switch (index) {
    case GWL_WNDPROC:
      if (!cv_procGet(v, CvProcKind::Window)) return 0;
      w->proc = v;
      break;
    case GWL_HINSTANCE: w->instance = v; break;
    case GWL_HWNDPARENT:
      // Changes the owner, not the parent, and does nothing for a child. A value that is no window
      // clears the owner.
      if (cv_winIsTopLevel(w)) w->owner = cv_winTopLevel(cv_win(v));
      break;
    case GWL_ID: w->id = v; break;
    case GWL_STYLE: {
      // Visibility changes go through ShowWindow; the other bits take effect at once.
      const DWORD keep = WS_VISIBLE | (cv_winIsTopLevel(w) ? 0 : WS_CHILD);
      // A visible child with 0x50000000 that is given 0x00010000 ends up with 0x50010000:
      // WS_VISIBLE and WS_CHILD survive, the rest is replaced.
      w->style = (w->style & keep) | (v & ~keep);
      if (cv_winIsTopLevel(w)) w->style &= ~WS_CHILD;
      break;
    }
    case GWL_EXSTYLE: w->exStyle = v; break;
    case GWL_USERDATA: w->userData = value; break;
    default:
      if (index < 0 || static_cast<size_t>(index) + 4 > w->extra.size()) return 0;
      cv_put32(w->extra.data(), static_cast<size_t>(index), v);
      break;
  }
  return old;
}

HWND GetWindow(HWND hwnd, UINT command) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  if (command == GW_CHILD) return w->children.empty() ? 0 : w->children.front()->handle;
  if (command == GW_OWNER) return w->owner ? w->owner->handle : 0;
  if (!w->parent) return 0;
  const auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  switch (command) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    case GW_HWNDNEXT: return it + 1 != list.end() ? (*(it + 1))->handle : 0;
    case GW_HWNDPREV: return it != list.begin() ? (*(it - 1))->handle : 0;
    default: return 0;
  }
}

HWND GetTopWindow(HWND hwnd) {
  CvWindow* w = hwnd ? cv_win(hwnd) : cv_winDesktop();
  return w && !w->children.empty() ? w->children.front()->handle : 0;
}

// For a window without WS_CHILD this is the owner, so the desktop is not reported as its parent.
HWND GetParent(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !w->parent) return 0;
  if (w->style & WS_CHILD) return w->parent->handle;
  return w->owner ? w->owner->handle : 0;
}

HWND GetDesktopWindow() { return cv_winDesktop()->handle; }

BOOL IsChild(HWND parentHandle, HWND hwnd) {
  CvWindow* parent = cv_win(parentHandle);
  CvWindow* w = cv_win(hwnd);
  if (!parent || !w) return 0;
  // Stops at the first window without WS_CHILD, so an owned popup is not a child of its owner. A
  // window is not its own child either.
  while (w->style & WS_CHILD && w->parent) {
    w = w->parent;
    if (w == parent) return 1;
  }
  return 0;
}

// Hides the window, moves it to the top of the new parent's children and shows it again without
// activating it. WS_CHILD is set or cleared to match the new place.
HWND SetParent(HWND child, HWND newParentHandle) {
  CvWindow* w = cv_win(child);
  CvWindow* desktop = cv_winDesktop();
  CvWindow* parent = newParentHandle ? cv_win(newParentHandle) : desktop;
  if (!w || !parent || w == desktop) return 0;
  for (CvWindow* p = parent; p; p = p->parent) {
    if (p == w) return 0;  // a window cannot become its own descendant
  }
  CvWindow* old = w->parent;
  const HWND oldHandle = old == desktop ? 0 : old->handle;
  const bool wasShown = w->style & WS_VISIBLE;
  if (wasShown) ShowWindow(child, SW_HIDE);
  if (!cv_win(child)) return 0;
  // Has to precede unlink, after which the window no longer counts as top-level.
  if (cv_winIsTopLevel(w)) cv_paintTopLevelDestroyed(w);
  unlink(w);
  w->parent = parent;
  if (parent == desktop) {
    w->style &= ~WS_CHILD;
    parent->children.insert(parent->children.begin(), w);
    cv_paintTopLevelCreated(w);
  } else {
    w->style |= WS_CHILD;
    parent->children.insert(parent->children.begin(), w);
  }
  if (wasShown) ShowWindow(child, SW_SHOWNA);
  // A former top-level window gets the desktop's handle, as 0 stands for failure.
  return oldHandle ? oldHandle : desktop->handle;
}

int GetDlgCtrlID(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w && w->style & WS_CHILD ? static_cast<int>(w->id) : 0;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  CvWindow* w = cv_win(hwnd);
  if (!w) return 0;
  // The copy gives the message a writable buffer with an address that ends with this call, so the
  // procedure must copy the text it wants to keep.
  std::string copy = text ? text : "";
  CvAddrScope scope(copy.data(), static_cast<uint32_t>(copy.size() + 1), false);
  return cv_winSend(w, WM_SETTEXT, 0, static_cast<LPARAM>(scope.address())) != 0;
}

int GetWindowTextA(HWND hwnd, char* buffer, int size) {
  CvWindow* w = cv_win(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  buffer[0] = '\0';
  CvAddrScope scope(buffer, static_cast<uint32_t>(size));
  int n = static_cast<int>(cv_winSend(w, WM_GETTEXT, static_cast<WPARAM>(size), static_cast<LPARAM>(scope.address())));
  // The procedure's count is not taken at face value: with size 4 and an answer of 10, n becomes 3
  // and the terminator goes into the last byte.
  if (n < 0) n = 0;
  if (n > size - 1) n = size - 1;
  buffer[n] = '\0';
  return n;
}

int GetWindowTextLengthA(HWND hwnd) {
  CvWindow* w = cv_win(hwnd);
  return w ? static_cast<int>(cv_winSend(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Reads back the layout CreateWindowExA writes, so the offsets in both must change together. It
// returns false, with out untouched, if the address does not resolve to a whole record.
bool cv_readCreateStruct(LPARAM lParam, CvCreateStruct* out) {
  const auto* p = static_cast<const unsigned char*>(cv_addrResolve(static_cast<uint32_t>(lParam), kCreateStructSize));
  if (!p || !out) return false;
  out->createParams = cv_getS32(p, 0);
  out->instance = cv_get32(p, 4);
  out->menu = cv_get32(p, 8);
  out->parent = cv_get32(p, 12);
  out->cy = cv_getS32(p, 16);
  out->cx = cv_getS32(p, 20);
  out->y = cv_getS32(p, 24);
  out->x = cv_getS32(p, 28);
  out->style = cv_get32(p, 32);
  out->name = cv_addrString(cv_get32(p, 36));
  out->className = cv_addrString(cv_get32(p, 40));
  out->exStyle = cv_get32(p, 44);
  return true;
}
