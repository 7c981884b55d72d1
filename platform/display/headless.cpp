// The headless display backend: answers, actions, the unattended rule, the transcript.

#include "platform/display/headless.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "platform/display/script.h"
#include "platform/display/transcript.h"
#include "platform/terminal_seam.h"
#include "platform/win/clock.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"
#include "platform/win32.h"

// Runs an action (actions.cpp): true when it gave input, posted a message or moved the
// clock.
bool cv_headlessRun(const CvScriptLine& line);

namespace {

// Stands in for a screen by showing nothing and answering everything itself. Boxes and common
// dialogs take their answer from the script if there is one, else from a terminal; without either
// they take a default. wait() gets actions from the same two sources and hands them to
// cv_headlessRun() until one of them ends the wait. When there is no action to take, unattended()
// posts a closing message and counts the round, so that a program nobody drives comes to an end.
bool onTerminal() { return ::isatty(0) && ::isatty(1); }

// CV_UI_REALDIALOGS=1: boxes and common dialogs are real dialogs, driven by actions.
bool realDialogs() {
  const char* v = std::getenv("CV_UI_REALDIALOGS");
  return v && *v && *v != '0';
}

const char* answerName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDYES: return "YES";
    case IDNO: return "NO";
    case IDABORT: return "ABORT";
    case IDRETRY: return "RETRY";
    case IDIGNORE: return "IGNORE";
    default: return "NO";
  }
}

// The answer an unattended box takes.
int defaultAnswer(UINT style) {
  // OK boxes and OK/Cancel boxes take OK, as they always did; the others the answer that
  // changes nothing.
  switch (style & MB_TYPEMASK) {
    case MB_YESNO: return IDNO;
    case MB_YESNOCANCEL: case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

// The name is compared without regard to case and must belong to a button the box has. For a
// Yes/No box (type 4), "no" matches because bit 4 is set in its mask, and gives IDNO; "ok" has
// just bits 0 and 1, so the result is nullopt and the caller takes the default.
std::optional<int> parseAnswer(const std::string& text, UINT style) {
  const UINT buttons = style & MB_TYPEMASK;
  struct Entry {
    const char* name;
    int id;
    unsigned mask;  // the button sets (1 << type) that have it
  };
  static const Entry entries[] = {
      {"OK", IDOK, 1u << MB_OK | 1u << MB_OKCANCEL},
      {"CANCEL", IDCANCEL, 1u << MB_OKCANCEL | 1u << MB_YESNOCANCEL | 1u << MB_RETRYCANCEL},
      {"YES", IDYES, 1u << MB_YESNO | 1u << MB_YESNOCANCEL},
      {"NO", IDNO, 1u << MB_YESNO | 1u << MB_YESNOCANCEL},
      {"ABORT", IDABORT, 1u << MB_ABORTRETRYIGNORE},
      {"RETRY", IDRETRY, 1u << MB_ABORTRETRYIGNORE | 1u << MB_RETRYCANCEL},
      {"IGNORE", IDIGNORE, 1u << MB_ABORTRETRYIGNORE},
  };
  for (const Entry& e : entries) {
    if (strcasecmp(text.c_str(), e.name) == 0 && e.mask & (1u << buttons)) return e.id;
  }
  return std::nullopt;
}

int askOnTerminal(const char* text, const char* caption, UINT style) {
  const UINT buttons = style & MB_TYPEMASK;
  std::cout << "\n[" << (caption ? caption : "") << "]\n" << (text ? text : "") << "\n";
  for (;;) {
    if (buttons == MB_YESNO) std::cout << "(Y/N) ";
    else if (buttons == MB_OKCANCEL) std::cout << "(Enter = OK, C = Cancel) ";
    else std::cout << "(Enter = OK) ";
    std::cout.flush();
    std::string line;
    // End of input must leave the loop here: a Yes/No box asks again after each line that does not
    // begin with y or n, and would otherwise never finish.
    if (!std::getline(std::cin, line)) return defaultAnswer(style);
    if (buttons == MB_YESNO) {
      if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return IDYES;
      if (!line.empty() && (line[0] == 'n' || line[0] == 'N')) return IDNO;
      continue;
    }
    if (buttons == MB_OKCANCEL && !line.empty() && (line[0] == 'c' || line[0] == 'C')) return IDCANCEL;
    return IDOK;
  }
}

std::string captionOf(HWND hwnd) {
  char text[256] = {};
  if (hwnd) GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

class Headless : public CvBackend {
 public:
  Headless() { cv_clockSetVirtual(true); }
  const char* name() const override { return "headless"; }
  SIZE screenSize() override { return SIZE{1024, 768}; }

  void surfaceCreated(HWND, const RECT&, DWORD, DWORD, HWND) override {}
  void surfaceDestroyed(HWND hwnd) override {
    // Windows that surfaceShown() left out, such as dialogs, have no entry, so no closing line is
    // written without its opening one. The saved caption is used, so both lines match even if the
    // title has changed since.
    auto it = shown_.find(hwnd);
    if (it == shown_.end()) return;
    cv_transcriptRecord("window", it->second.caption, it->second.cls, it->second.style, "", "closed", false);
    shown_.erase(it);
  }
  void surfaceShown(HWND hwnd, bool visible) override {
    // An entry stays when the window is hidden, so hiding and showing it again adds no second
    // line.
    if (!visible || shown_.count(hwnd)) return;
    // A dialog's window is recorded as the dialog.
    if (cv_loopModalDialog() == hwnd || GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) return;
    char cls[64] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (std::string(cls) == "#32770") return;
    const Shown shown{captionOf(hwnd), cls, static_cast<uint32_t>(GetWindowLongA(hwnd, GWL_STYLE))};
    shown_[hwnd] = shown;
    cv_transcriptRecord("window", shown.caption, shown.cls, shown.style, "", "shown", false);
  }
  void surfaceMoved(HWND, const RECT&) override {}
  void present(HWND, const CvSurface&, const RECT&) override {}

  // The time limit is ignored; actions run one after another until one ends the wait or none is
  // left, in which case a single unattended round is made.
  void wait(int, const CvWaitContext& context) override {
    for (;;) {
      std::optional<CvScriptLine> line;
      if (cv_scriptPresent()) {
        line = cv_scriptTakeAction();
      } else if (onTerminal() && !terminalClosed_) {
        CvTerminalQuestion question;
        std::cout << "ui> ";
        std::cout.flush();
        std::string text;
        if (std::getline(std::cin, text)) {
          line = CvScriptLine{++terminalLines_, text, cv_scriptIsAction(text)};
          if (!line->action) {
            std::fprintf(stderr, "not an action: %s\n", text.c_str());
            continue;
          }
        } else {
          // From now on the terminal is not asked again; line is still empty, so this same pass
          // goes on to the unattended round.
          terminalClosed_ = true;
        }
      }
      if (!line) {
        unattended(context);
        return;
      }
      // Clearing every count makes the limit in unattended() one on rounds without an action
      // between them.
      rounds_.clear();  // a person or the script is acting
      // An action that gave input or moved the clock ends the wait; snapshots and dumps
      // do not.
      if (cv_headlessRun(*line)) return;
    }
  }

  bool messageBox(const char* text, const char* caption, UINT style, int* answer) override {
    if (realDialogs()) return false;
    bool defaulted = false;
    if (cv_scriptPresent()) {
      const std::string what = std::string("the message box \"") + caption + "\"";
      std::optional<CvScriptLine> given = cv_scriptTakeAnswer(what.c_str());
      // An answer that does not fit has still been taken from the script, so the next box gets the
      // line after it; an action line stays in place and the box takes its default.
      std::optional<int> parsed = given ? parseAnswer(given->text, style) : std::nullopt;
      if (given && !parsed) std::fprintf(stderr, "CV_UI_SCRIPT: answer \"%s\" does not fit a message box\n", given->text.c_str());
      defaulted = !parsed;
      *answer = parsed ? *parsed : defaultAnswer(style);
    } else if (onTerminal()) {
      CvTerminalQuestion question;
      *answer = askOnTerminal(text, caption, style);
    } else {
      defaulted = true;
      *answer = defaultAnswer(style);
    }
    cv_transcriptRecord("messagebox", caption, text, style, "", answerName(*answer), defaulted);
    return true;
  }

  bool chooseColor(COLORREF start, DWORD flags, bool* chosen, COLORREF* result) override {
    if (realDialogs()) return false;
    std::optional<COLORREF> colour;
    bool defaulted = false;
    auto parseColour = [](const std::string& text) -> std::optional<COLORREF> {
      // At most nine digits keeps the number below 2^32, so strtoul() cannot overflow. 16777215
      // (0xFFFFFF) passes, 16777216 is refused by the check below, and "-1" or "0xFF" fails on its
      // characters.
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return std::nullopt;
      unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
      if (value > 0xFFFFFF) return std::nullopt;
      return static_cast<COLORREF>(value);
    };
    if (cv_scriptPresent()) {
      std::optional<CvScriptLine> given = cv_scriptTakeAnswer("the colour dialog");
      if (!given) {
        defaulted = true;
      } else if (strcasecmp(given->text.c_str(), "cancel") != 0) {
        colour = parseColour(given->text);
        if (!colour) {
          std::fprintf(stderr, "CV_UI_SCRIPT: answer \"%s\" does not fit the colour dialog\n", given->text.c_str());
          defaulted = true;
        }
      }
    } else if (onTerminal()) {
      CvTerminalQuestion question;
      std::cout << "\n[Color] start colour " << start << "\nColour number (empty line = Cancel): ";
      std::cout.flush();
      std::string line;
      // An empty line, an unreadable number and end of input all leave colour empty, which counts
      // as Cancel rather than as a defaulted answer.
      if (std::getline(std::cin, line)) colour = parseColour(line);
    } else {
      defaulted = true;
    }
    const std::string answer = colour ? std::to_string(*colour) : "cancel";
    cv_transcriptRecord("choosecolor", "Color", "", flags, std::to_string(start), answer, defaulted);
    *chosen = colour.has_value();
    if (colour) *result = *colour;
    return true;
  }

  bool commonDialog(const char* what, const char* terminalPrompt, std::optional<std::string>* answer,
                    bool* defaulted) override {
    if (realDialogs()) return false;
    *answer = std::nullopt;
    *defaulted = false;
    if (cv_scriptPresent()) {
      // A missing line leaves the answer at nullopt, which sets *defaulted below. An empty line
      // typed at the terminal is still an answer, and the caller decides what it means.
      if (std::optional<CvScriptLine> line = cv_scriptTakeAnswer(what)) *answer = line->text;
    } else if (onTerminal()) {
      CvTerminalQuestion question;
      std::cout << terminalPrompt;
      std::cout.flush();
      std::string line;
      if (std::getline(std::cin, line)) *answer = line;
    }
    *defaulted = !answer->has_value();
    return true;
  }

  void beep(UINT type) override {
    if (::isatty(1)) {
      static const char bell = '\a';
      (void)!::write(1, &bell, 1);
    }
    if (const char* on = std::getenv("CV_UI_BEEPS"); on && *on && *on != '0') {
      cv_transcriptRecord("beep", "", "", type, "", "", false);
    }
  }

  void dialogOpened(HWND, const char* caption, DWORD style) override {
    cv_transcriptRecord("dialog", caption, "", style, "", "open", false);
  }
  void dialogClosed(const char* caption, DWORD style, int result) override {
    cv_transcriptRecord("dialog", caption, "", style, "", std::to_string(result), false);
  }

 private:
  // Rounds are counted per dialog, with 0 for a loop without one. If the same loop comes back with
  // no action in between, the calls at counts 0, 1 and 2 each make a round and the fourth ends the
  // process with code 3.
  void unattended(const CvWaitContext& context) {
    int& rounds = rounds_[context.modalDialog];
    if (rounds >= 3) {
      std::fflush(stdout);
      std::fprintf(stderr, "unattended: the program still waits after 3 rounds; stopping it (exit code 3)\n");
      std::exit(3);
    }
    ++rounds;
    if (HWND dialog = context.modalDialog; IsWindow(dialog)) {
      std::fprintf(stderr, "unattended: Escape to the dialog \"%s\"\n", captionOf(dialog).c_str());
      HWND focus = GetFocus();
      // Escape goes to the focused control if it belongs to the dialog, as a key typed there
      // would, and otherwise to the dialog itself.
      HWND target = focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog;
      // The last argument is 0x10001: a repeat count of 1 in the low word and scan code 1, the
      // Escape key, from bit 16 up.
      PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1 | 1 << 16);
      return;
    }
    if (HWND app = cv_winApplication()) {
      std::fprintf(stderr, "unattended: SC_CLOSE to the application window \"%s\"\n", captionOf(app).c_str());
      PostMessageA(app, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    // Nothing can be posted here, but the round has been counted, so such a loop also ends at the
    // limit.
    std::fprintf(stderr, "unattended: the program waits for input and has no window to close\n");
  }

  std::map<HWND, int> rounds_;
  // Top-level windows that have been shown, as they were then.
  struct Shown {
    std::string caption, cls;
    uint32_t style;
  };
  std::map<HWND, Shown> shown_;
  bool terminalClosed_ = false;
  int terminalLines_ = 0;
};

}  // namespace

CvBackend* cv_headlessNew() { return new Headless; }
