// The non-client area the window system draws itself: frame, caption with its icon and
// buttons, client edge and the window's scroll bars, so every display looks the same.
// All rectangles here are in window coordinates (the window's top-left is 0, 0).
#pragma once

#include "platform/win/window.h"

struct CvNcLayout {
  int frame = 0;       // the outer frame: 4 sizing, 3 fixed, 1 border, 0 none
  bool sizing = false; // WS_THICKFRAME: the frame's edges resize the window
  RECT caption{};      // the caption bar (empty without a caption)
  RECT sysIcon{}, closeButton{}, maxButton{}, minButton{}, helpButton{};
  bool minEnabled = false, maxEnabled = false;
  RECT vscroll{}, hscroll{}, grip{};
  RECT edge{};         // what the client edge surrounds (client and scroll bars)
  int edgeWidth = 0;   // 2 client edge, 1 static edge
  RECT client{};
};

CvNcLayout cv_ncLayout(DWORD style, DWORD exStyle, int width, int height);
inline CvNcLayout cv_ncLayout(const CvWindow* w) {
  return cv_ncLayout(w->style, w->exStyle, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
}

// WM_NCHITTEST's answer for a screen point.
int cv_ncHitTest(CvWindow* w, POINT screen);
// Paints the frame, caption and scroll bars (WM_NCPAINT).
void cv_ncPaint(CvWindow* w);
// The caption buttons held down (HTCLOSE, HTMINBUTTON, HTMAXBUTTON, HTHELP or 0).
void cv_ncSetPressed(CvWindow* w, int button);

// Window scroll bars (scrollbar.cpp).
struct CvScrollParts {
  RECT up{}, down{}, track{}, thumb{};  // thumb empty when there is none
  bool enabled = false;
};
CvScrollParts cv_scrollParts(const RECT& bar, bool vertical, const CvScrollBar& info);
void cv_scrollDraw(HDC hdc, const RECT& bar, bool vertical, const CvScrollBar& info, int pressedPart);
// Tracks a press on a window scroll bar (WM_NCLBUTTONDOWN on HTVSCROLL / HTHSCROLL).
void cv_scrollTrack(CvWindow* w, bool vertical, POINT screen);

// Mouse loops with the capture (track.cpp): the caption buttons, moving and sizing.
void cv_trackCaptionButton(CvWindow* w, int button);
void cv_trackMove(CvWindow* w, POINT screen);
void cv_trackSize(CvWindow* w, int edge, POINT screen);

// The capture loop the tracking calls run: until the left button goes up, calls move for
// every pointer move (screen point) and repeat every repeatEvery ms after firstDelay ms
// (none when repeatEvery is 0). Other messages are dispatched as usual. Returns false
// when the loop was cancelled (Escape, the capture taken away, the window gone, WM_QUIT,
// which is posted again); *release gets the point where the button went up.
struct CvTrack {
  void (*move)(POINT screen, void* context) = nullptr;
  void (*repeat)(void* context) = nullptr;
  void* context = nullptr;
  UINT firstDelay = 0, repeatEvery = 0;
};
bool cv_trackLoop(HWND hwnd, const CvTrack& track, POINT* release);
