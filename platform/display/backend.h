// The display backend: what the window system asks of a screen. The window system owns
// every window, its surface and its pixels; a backend only shows top-level surfaces,
// feeds input back (platform/win/input.h) and answers boxes where it can.
//
// Two backends: headless (always built; scripted, with transcripts and PNG snapshots)
// and X11 (built when Xlib is present). cv_display() picks one on first use:
// CV_DISPLAY=headless or CV_DISPLAY=x11 decides; otherwise a run with a script
// (CV_UI_SCRIPT) is headless, a run with DISPLAY set uses X11 when it is built, and
// anything else is headless.
#pragma once

#include <optional>
#include <string>

#include "platform/win/types.h"

struct CvSurface;

// What a waiting loop is, for the unattended rule of the headless display.
struct CvWaitContext {
  HWND modalDialog = 0;  // a modal dialog's loop, else 0
};

class CvBackend {
 public:
  virtual ~CvBackend() = default;
  virtual const char* name() const = 0;
  virtual SIZE screenSize() = 0;

  // Top-level surfaces (rectangles in screen coordinates).
  virtual void surfaceCreated(HWND, const RECT&, DWORD style, DWORD exStyle, HWND owner) = 0;
  virtual void surfaceDestroyed(HWND) = 0;
  virtual void surfaceShown(HWND, bool shown) = 0;
  virtual void surfaceMoved(HWND, const RECT&) = 0;
  virtual void surfaceTitle(HWND, const std::string&) {}
  // The pixels of dirty (window coordinates) changed.
  virtual void present(HWND, const CvSurface&, const RECT& dirty) = 0;
  virtual void cursorChanged(HCURSOR) {}
  virtual void captureChanged(HWND) {}
  // The active top-level window changed (0: none).
  virtual void activeChanged(HWND) {}

  // Called when the queue is empty: deliver input, or return after timeoutMs
  // (-1: no time limit). May return having delivered nothing.
  virtual void wait(int timeoutMs, const CvWaitContext&) = 0;
  // Returns once the display has taken everything presented so far (benchmarks).
  virtual void sync() {}
  // True when input is waiting to be taken (a cheap check, no blocking).
  virtual bool pending() { return false; }

  // Boxes answered by the backend itself: true with the answer, false when the window
  // system must show a real dialog.
  virtual bool messageBox(const char* text, const char* caption, UINT style, int* answer) = 0;
  virtual bool chooseColor(COLORREF start, DWORD flags, bool* chosen, COLORREF* result) = 0;
  // The other common dialogs: true when the backend answers (the script's next answer
  // line, or one typed at the terminal after terminalPrompt; nullopt with *defaulted when
  // there is none), false when a real dialog is wanted. The caller parses the answer and
  // writes the transcript.
  virtual bool commonDialog(const char* /*what*/, const char* /*terminalPrompt*/, std::optional<std::string>* /*answer*/,
                            bool* /*defaulted*/) {
    return false;
  }
  // A modal dialog opened and closed (the headless transcript records both).
  virtual void dialogOpened(HWND, const char* /*caption*/, DWORD /*style*/) {}
  virtual void dialogClosed(const char* /*caption*/, DWORD /*style*/, int /*result*/) {}
  // A beep (MessageBeep).
  virtual void beep(UINT type) = 0;
  // Clipboard hand-over at exit (the clipboard itself comes later).
  virtual void clipboardHandover() {}
};

CvBackend& cv_display();
// Replaces the backend (tests); the previous one is deleted.
void cv_displaySet(CvBackend* backend);
