// The scene of the drawing benchmarks, shared by bench/gdi_bench (GDI alone) and the
// window system's frame benchmark: a busy 1024 x 768 window.
#pragma once

#include <cstring>

#include "platform/gdi/gdi.h"

// Paints one fixed, busy window picture, so that runs on different targets draw the same thing.
// The full repaint fills the background, then adds text on the left, shapes and lines from x = 600
// rightwards, and buttons last, over the lowest text. The caller keeps ownership of the DC and
// both brushes; the background mode stays TRANSPARENT afterwards.
inline const char* const kCvSceneLine = "The quick brown fox jumps over the lazy dog 0123456789 (Windows-1252: caf\xe9)";

inline void cv_sceneText(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < 40; ++i) TextOutA(dc, 8, 8 + i * 18, kCvSceneLine, static_cast<int>(std::strlen(kCvSceneLine)));
}

inline void cv_sceneRepaint(HDC dc, HBRUSH face, HBRUSH shade) {
  RECT all{0, 0, 1024, 768};
  FillRect(dc, &all, face);
  cv_sceneText(dc);
  HGDIOBJ ob = SelectObject(dc, shade);
  // Ten shapes per row, 40 pixels apart: i = 59 is column 9, row 5, so its corner is (960, 220).
  for (int i = 0; i < 60; ++i) Rectangle(dc, 600 + (i % 10) * 40, 20 + (i / 10) * 40, 630 + (i % 10) * 40, 50 + (i / 10) * 40);
  for (int i = 0; i < 30; ++i) Ellipse(dc, 600 + (i % 10) * 40, 280 + (i / 10) * 40, 636 + (i % 10) * 40, 310 + (i / 10) * 40);
  SelectObject(dc, ob);
  for (int i = 0; i < 100; ++i) {
    MoveToEx(dc, 600, 420 + i * 3, nullptr);
    LineTo(dc, 1000, 400 + (i * 7) % 300);
  }
  for (int i = 0; i < 12; ++i) {
    RECT b{20 + (i % 6) * 95, 740 - (i / 6) * 30, 105 + (i % 6) * 95, 764 - (i / 6) * 30};
    DrawEdge(dc, &b, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawTextA(dc, "Button", -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

