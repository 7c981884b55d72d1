// Shared pieces of the window-system tests: a display backend that answers nothing and
// never waits (its clock is virtual), and windows whose procedure writes every message
// it gets into a log before the default procedure handles it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/display/backend.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/procs.h"
#include "platform/win32.h"

namespace wintest {

// What the test backend saw and what it does when the queue waits.
struct Backend : CvBackend {
  int waits = 0;
  std::function<void()> onWait;  // runs when the queue waits; nothing by default
  std::vector<std::string> events;
  const char* name() const override { return "test"; }
  SIZE screenSize() override { return SIZE{1024, 768}; }
  void surfaceCreated(HWND, const RECT&, DWORD, DWORD, HWND) override {}
  void surfaceDestroyed(HWND) override {}
  void surfaceShown(HWND, bool) override {}
  void surfaceMoved(HWND, const RECT&) override {}
  void present(HWND, const CvSurface&, const RECT&) override {}
  void wait(int, const CvWaitContext&) override {
    ++waits;
    if (onWait) onWait();
  }
  bool messageBox(const char*, const char* caption, UINT, int* answer) override {
    events.push_back(std::string("messagebox ") + caption);
    *answer = IDOK;
    return true;
  }
  bool chooseColor(COLORREF, DWORD, bool* chosen, COLORREF*) override {
    *chosen = false;
    return true;
  }
  void beep(UINT) override { events.push_back("beep"); }
  void dialogOpened(HWND, const char* caption, DWORD) override { events.push_back(std::string("open ") + caption); }
  void dialogClosed(const char* caption, DWORD, int result) override {
    events.push_back(std::string("close ") + caption + " " + std::to_string(result));
  }
};

// The name of a message for logs ("WM_CREATE"), or its number in hex.
std::string messageName(UINT message);

// A log of messages as "name hwnd-label".
struct Log {
  std::vector<std::string> lines;
  std::map<HWND, std::string> labels;
  std::vector<UINT> ignored;  // messages not logged
  std::string pending;        // the label of the window being created
  bool on = true;
  void add(HWND hwnd, UINT message);
  std::vector<std::string> take();  // the lines so far, and clears them
};

Log& log();

// Per-window reactions: a handler returns true (with the result in *result) to stop the
// default procedure.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
void onMessage(HWND hwnd, Handler handler);
// A handler for windows not yet created (the next CreateWindowEx of the logging class).
void onNextWindow(Handler handler);

// Registers the logging class "LOGWND" once (CS_DBLCLKS, white background).
void registerLogClass();
// A top-level logging window, hidden unless style has WS_VISIBLE.
HWND topLevel(const char* label, DWORD style = WS_OVERLAPPEDWINDOW, int x = 10, int y = 10, int w = 300, int h = 200,
              HWND owner = 0);
HWND child(HWND parent, const char* label, UINT id, int x, int y, int w, int h, DWORD style = WS_VISIBLE);
// Dispatches everything the queue has without waiting; returns how many messages.
int pump();

// The fixture: installs the test backend, makes the clock virtual.
class WinTest : public testing::Test {
 protected:
  Backend* backend = nullptr;
  void SetUp() override;
  void TearDown() override;
};

}  // namespace wintest
