// Frames per second of a 1024 x 768 window through the window system and the display
// chosen as usual (CV_DISPLAY=headless or x11; under X11, CV_X11_NOSHM=1 turns MIT-SHM
// off):
//   repaint  InvalidateRect + UpdateWindow: WM_ERASEBKGND, then a WM_PAINT that draws 30
//            lines of text, 50 rectangles, 20 ellipses and 80 lines; then shown
//   blit     a full-window BitBlt (SRCCOPY) from a memory bitmap through GetDC; shown
//   present  the whole surface shown again, nothing drawn (the display's own cost)
// Each frame waits until the display has taken it (X11: XSync). Best of three runs of
// about a second.
//   win_frames [NAME...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win/procs.h"
#include "platform/win/queue.h"
#include "platform/win32.h"

namespace {

using Clock = std::chrono::steady_clock;

double fps(const std::function<void()>& frame) {
  double best = 0;
  for (int run = 0; run < 3; ++run) {
    int frames = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
      frame();
      ++frames;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 1.0);
    best = std::max(best, frames / elapsed);
  }
  return best;
}

void scene(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < 30; ++i) {
    RECT line{10, 10 + i * 24, 560, 34 + i * 24};
    DrawTextA(dc, "Frames through the window system: text, rectangles, ellipses and lines", -1, &line,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
  HBRUSH fill = CreateSolidBrush(RGB(0, 128, 192));
  HGDIOBJ old = SelectObject(dc, fill);
  for (int i = 0; i < 50; ++i) Rectangle(dc, 580 + (i % 10) * 44, 10 + (i / 10) * 44, 616 + (i % 10) * 44, 46 + (i / 10) * 44);
  for (int i = 0; i < 20; ++i) Ellipse(dc, 580 + (i % 10) * 44, 240 + (i / 10) * 44, 620 + (i % 10) * 44, 276 + (i / 10) * 44);
  SelectObject(dc, old);
  DeleteObject(fill);
  for (int i = 0; i < 80; ++i) {
    MoveToEx(dc, 580, 340 + i * 5, nullptr);
    LineTo(dc, 1010, 760 - (i * 13) % 400);
  }
}

LRESULT proc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    scene(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void show(HWND hwnd) {
  cv_paintPresent();
  cv_display().sync();
  (void)hwnd;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> want(argv + 1, argv + argc);
  auto on = [&](const char* n) { return want.empty() || std::find(want.begin(), want.end(), n) != want.end(); };
  WNDCLASSA wc{};
  wc.lpfnWndProc = cv_procWindow(proc);
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "FRAMES";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "FRAMES", "frames", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, 0, 0, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  show(hwnd);
  // Let the display map the window (X11 shows nothing before its MapNotify).
  // (Only there: the headless display's wait is the script's, or the unattended rule.)
  if (std::string(cv_display().name()) == "x11") {
    for (int i = 0; i < 10; ++i) cv_display().wait(20, CvWaitContext{});
  }
  std::printf("display %s\n", cv_display().name());
  if (on("repaint")) {
    std::printf("repaint  %8.1f frames/s\n", fps([&] {
      InvalidateRect(hwnd, nullptr, 1);
      UpdateWindow(hwnd);
      show(hwnd);
    }));
  }
  if (on("blit")) {
    HDC screen = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, 1024, 768);
    HGDIOBJ old = SelectObject(mem, picture);
    RECT all{0, 0, 1024, 768};
    FillRect(mem, &all, GetSysColorBrush(COLOR_BTNFACE));
    scene(mem);
    ReleaseDC(hwnd, screen);
    std::printf("blit     %8.1f frames/s\n", fps([&] {
      HDC dc = GetDC(hwnd);
      BitBlt(dc, 0, 0, 1024, 768, mem, 0, 0, SRCCOPY);
      ReleaseDC(hwnd, dc);
      show(hwnd);
    }));
    SelectObject(mem, old);
    DeleteObject(picture);
    DeleteDC(mem);
  }
  if (on("present")) {
    std::printf("present  %8.1f frames/s\n", fps([&] {
      HDC dc = GetDC(hwnd);
      PatBlt(dc, 0, 0, 1, 1, DSTINVERT);  // one pixel changes...
      ReleaseDC(hwnd, dc);
      const_cast<CvSurface*>(cv_paintSurface(hwnd))->addDamage(RECT{0, 0, 1024, 768});  // ...all is shown
      show(hwnd);
    }));
  }
  DestroyWindow(hwnd);
  return 0;
}
