// Message round trips on the window system, per second: SendMessage to a window
// procedure and back; PostMessage then GetMessage and DispatchMessage; a key pressed and
// released through the input queue, TranslateMessage and dispatch (three messages).
// Headless display; best of several rounds.
//   win_bench [N [ROUNDS [send|post|key]]]   (the third argument runs one kind only, for
//   instruction counts under callgrind)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/backend.h"
#include "platform/win/procs.h"
#include "platform/win/input.h"
#include "platform/win32.h"

namespace {

long s_received = 0;

LRESULT proc(uintptr_t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER || message == WM_CHAR || message == WM_KEYDOWN || message == WM_KEYUP) {
    ++s_received;
    return static_cast<LRESULT>(wParam + 1);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

template <class F>
double best(int rounds, long n, F f) {
  double bestRate = 0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    f(n);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n / s > bestRate) bestRate = n / s;
  }
  return bestRate;
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::atol(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string only = argc > 3 ? argv[3] : "";
  setenv("CV_DISPLAY", "headless", 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = cv_procWindow(proc);
  wc.lpszClassName = "BENCH";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "BENCH", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

  const bool all = only.empty();
  const double sends = !(all || only == "send") ? 0 : best(rounds, n, [&](long count) {
    LRESULT sum = 0;
    for (long i = 0; i < count; ++i) sum += SendMessageA(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    if (sum == 42) std::puts("");
  });
  const double posts = !(all || only == "post") ? 0 : best(rounds, n, [&](long count) {
    for (long i = 0; i < count; ++i) {
      PostMessageA(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
      GetMessageA(&msg, 0, 0, 0);
      DispatchMessageA(&msg);
    }
  });
  const long keyRounds = n / 4;
  const double keys = !(all || only == "key") ? 0 : best(rounds, keyRounds, [&](long count) {
    for (long i = 0; i < count; ++i) {
      cv_inputKey('A', true);
      cv_inputKey('A', false);
      for (int k = 0; k < 3; ++k) {
        GetMessageA(&msg, 0, 0, 0);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  });
  std::printf("SendMessage round trips      %12.0f /s\n", sends);
  std::printf("PostMessage + Get + Dispatch %12.0f /s\n", posts);
  std::printf("key press (down, char, up)   %12.0f /s (%.0f messages/s)\n", keys, keys * 3);
  std::printf("(%ld messages received)\n", s_received);
  DestroyWindow(hwnd);
  return 0;
}
