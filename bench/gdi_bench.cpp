// Drawing benchmarks on the headless display's surfaces (no window system: a surface DC
// over a 1024 x 768 surface, as a top-level window's client gets):
//   repaint  a window repainted: background, 40 lines of text, 60 rectangles, 30
//            ellipses, 100 lines, 12 buttons (DrawEdge + DrawText)
//   text     the 40 lines of text alone
//   bitblt   a full-screen SRCCOPY from a memory bitmap
//   rop      the same with SRCINVERT (the general raster-operation rows)
//   stretch  a full-screen StretchBlt from a 512 x 384 bitmap
// Each prints frames per second, best of five runs of about a second.
//   gdi_bench [NAME...]

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/gdi_scene.h"
#include "platform/gdi/gdi.h"

namespace {

using Clock = std::chrono::steady_clock;

double fps(const std::function<void()>& frame) {
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    int frames = 0;
    auto start = Clock::now();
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> want(argv + 1, argv + argc);
  auto on = [&](const char* n) { return want.empty() || std::find(want.begin(), want.end(), n) != want.end(); };
  CvSurface screen(1024, 768, 0xC0C0C0);
  HDC dc = cv_gdiCreateSurfaceDC(&screen, POINT{0, 0}, CvRegion(RECT{0, 0, 1024, 768}), 0);
  HBRUSH face = GetSysColorBrush(15), shade = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 128));
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP full = CreateCompatibleBitmap(dc, 1024, 768), half = CreateCompatibleBitmap(dc, 512, 384);
  HGDIOBJ old = SelectObject(mem, full);
  cv_sceneRepaint(mem, face, shade);
  if (on("repaint")) std::printf("repaint  %8.1f frames/s\n", fps([&] { cv_sceneRepaint(dc, face, shade); }));
  if (on("text")) std::printf("text     %8.1f frames/s (40 lines of %zu characters)\n", fps([&] { cv_sceneText(dc); }), std::strlen(kCvSceneLine));
  if (on("bitblt")) std::printf("bitblt   %8.1f frames/s\n", fps([&] { BitBlt(dc, 0, 0, 1024, 768, mem, 0, 0, SRCCOPY); }));
  if (on("rop")) std::printf("rop      %8.1f frames/s\n", fps([&] { BitBlt(dc, 0, 0, 1024, 768, mem, 0, 0, SRCINVERT); }));
  SelectObject(mem, half);
  if (on("stretch")) std::printf("stretch  %8.1f frames/s\n", fps([&] { StretchBlt(dc, 0, 0, 1024, 768, mem, 0, 0, 512, 384, SRCCOPY); }));
  SelectObject(mem, old);
  DeleteObject(full);
  DeleteObject(half);
  DeleteDC(mem);
  DeleteObject(shade);
  cv_gdiFreeSurfaceDC(dc);
  return 0;
}
