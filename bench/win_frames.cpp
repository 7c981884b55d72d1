// Frames per second of a 1024 x 768 window through the window system and the display
// chosen as usual (CV_DISPLAY=headless or x11; under X11, CV_X11_NOSHM=1 turns MIT-SHM
// off):
//   repaint  InvalidateRect + UpdateWindow: a WM_PAINT that draws bench/gdi_scene.h's
//            scene (as bench/gdi_bench does on a bare surface); then shown
//   blit     a full-window BitBlt (SRCCOPY) of that scene from a memory bitmap through
//            GetDC; shown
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

#include "bench/gdi_scene.h"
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

HBRUSH s_face = 0, s_shade = 0;

LRESULT proc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    cv_sceneRepaint(dc, s_face, s_shade);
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
  s_face = GetSysColorBrush(COLOR_BTNFACE);
  s_shade = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
  WNDCLASSA wc{};
  wc.lpfnWndProc = cv_procWindow(proc);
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
    cv_sceneRepaint(mem, s_face, s_shade);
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
