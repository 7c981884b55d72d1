// The terminal device of tty mode: raw input mode, the sequences that change the
// terminal's state and the ones that undo them, the signal handlers, and the journal of
// error output written while the alternate screen is shown.
//
// Everything a signal handler needs to put the terminal back is prepared beforehand and
// kept in flags of type sig_atomic_t, so the restore runs from any handler (write,
// tcsetattr, fcntl and sigaction are async-signal-safe).

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstring>
#include <string>

#include "terminal/gt.h"
#include "vm/hooks.h"

volatile sig_atomic_t cv_gtBreakFlag = 0;

namespace {

struct termios s_saved;  // the input modes found at start
struct termios s_raw;
int s_savedFlags = 0;    // fd 0's status flags found at start

volatile sig_atomic_t s_opened = 0;
volatile sig_atomic_t s_raw_on = 0;
volatile sig_atomic_t s_async = 0;      // fd 0 sends SIGIO
volatile sig_atomic_t s_alt = 0;        // the alternate screen is shown
volatile sig_atomic_t s_linuxPainted = 0;  // the Linux console's screen was drawn over
volatile sig_atomic_t s_mouse = 0;      // mouse reporting level asked
volatile sig_atomic_t s_touched = 0;    // colours, cursor visibility or style were changed
volatile sig_atomic_t s_resized = 0;
volatile sig_atomic_t s_repaint = 0;
volatile sig_atomic_t s_journalBusy = 0;
// What was on before a suspension (Ctrl+Z or a question), to come back to.
volatile sig_atomic_t s_wasAlt = 0, s_wasMouse = 0;

constexpr size_t kJournalSize = 32768;
char s_journal[kJournalSize];
volatile size_t s_journalLength = 0;
int s_journalFd = 2;

char s_bottom[32];  // the Linux console: cursor to its last row, a line end
size_t s_bottomLength = 0;

void (*s_poll)() = nullptr;

constexpr int kSignals[] = {SIGINT, SIGIO, SIGWINCH, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
struct sigaction s_previous[sizeof kSignals / sizeof kSignals[0]];
bool s_installed[sizeof kSignals / sizeof kSignals[0]];

void say(const char* text) { cv_writeAll(1, text, std::strlen(text)); }

void mouseSequence(int level) {
  if (level == 0) {
    say("\x1b[?1003l\x1b[?1000l\x1b[?1006l");
  } else {
    say(level == 2 ? "\x1b[?1003h\x1b[?1006h" : "\x1b[?1003l\x1b[?1000h\x1b[?1006h");
  }
}

// Puts the terminal back as it was found. Async-signal-safe.
void restoreNow() {
  if (!s_opened) return;
  if (s_mouse) {
    mouseSequence(0);
    s_mouse = 0;
  }
  if (s_alt) {
    say("\x1b[0m\x1b[?1049l");
    s_alt = 0;
  } else if (s_linuxPainted) {
    say("\x1b[0m");
    cv_writeAll(1, s_bottom, s_bottomLength);
    s_linuxPainted = 0;
  }
  if (s_touched) {
    say(cv_gt.linuxConsole ? "\x1b[0m\x1b[?25h" : "\x1b[0m\x1b[0 q\x1b[?25h");
    s_touched = 0;
  }
  if (s_raw_on) {
    ::tcsetattr(0, TCSADRAIN, &s_saved);
    s_raw_on = 0;
  }
  if (s_async) {
    ::fcntl(0, F_SETFL, s_savedFlags);
    s_async = 0;
  }
}

// Raw mode and the screen again after a stop or a question. Async-signal-safe.
void reenterNow() {
  if (!s_opened) return;
  if (cv_gt.keys == CvKeySource::Terminal && !s_raw_on) {
    ::tcsetattr(0, TCSADRAIN, &s_raw);
    s_raw_on = 1;
  }
  if (s_wasAlt && !s_alt) {
    say("\x1b[?1049h");
    s_alt = 1;
  }
  if (s_wasMouse && !s_mouse) {
    mouseSequence(s_wasMouse);
    s_mouse = s_wasMouse;
  }
  s_repaint = 1;
}

void replayJournal() {
  if (s_journalBusy || s_journalLength == 0) return;
  cv_writeAll(s_journalFd, s_journal, s_journalLength);
  s_journalLength = 0;
}

void onTerminate(int sig);

// Ctrl+Break: the flag the next poll takes. A second one while the first is still not
// taken (a program that never polls, stuck in a loop without calls) ends the process as
// SIGINT does by default.
void onBreak(int sig) {
  if (cv_gtBreakFlag) {
    onTerminate(sig);
    return;
  }
  cv_gtBreakFlag = 1;
  cv_pollArm();
}

void onInput(int) { cv_pollArm(); }

void onResize(int) { s_resized = 1; }

void onTerminate(int sig) {
  const int saved = errno;
  restoreNow();
  replayJournal();
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered with the default action once this handler returns
  errno = saved;
}

void onStop(int sig) {
  const int saved = errno;
  s_wasAlt = s_alt;
  s_wasMouse = s_mouse;
  restoreNow();
  struct sigaction dfl{}, mine{};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);  // stops here until SIGCONT
  ::sigaction(sig, &mine, nullptr);
  reenterNow();
  errno = saved;
}

void onContinue(int) {
  const int saved = errno;
  reenterNow();
  errno = saved;
}

void install(size_t i, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  s_installed[i] = ::sigaction(kSignals[i], &action, &s_previous[i]) == 0;
}

}  // namespace

void cv_inkeyPollHook();

void cv_writeAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the handle is gone: nothing more to say to it
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void cv_pollArm() {
  if (s_poll) __atomic_store_n(&cv_hooks.pollKeyboard, s_poll, __ATOMIC_RELAXED);
}

void cv_pollDisarm() { __atomic_store_n(&cv_hooks.pollKeyboard, static_cast<void (*)()>(nullptr), __ATOMIC_RELAXED); }

void cv_signalsInstall(bool terminal) {
  s_poll = cv_inkeyPollHook;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    s_installed[i] = false;
    switch (kSignals[i]) {
      case SIGINT: install(i, onBreak); break;
      case SIGIO:
        if (cv_gt.keys == CvKeySource::Terminal) install(i, onInput);
        break;
      case SIGWINCH:
        if (terminal) install(i, onResize);
        break;
      case SIGTSTP:
        if (terminal) install(i, onStop);
        break;
      case SIGCONT:
        if (terminal) install(i, onContinue);
        break;
      default:
        if (terminal) install(i, onTerminate);
        break;
    }
  }
}

void cv_signalsRemove() {
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    if (s_installed[i]) ::sigaction(kSignals[i], &s_previous[i], nullptr);
    s_installed[i] = false;
  }
  cv_pollDisarm();
  s_poll = nullptr;
}

bool cv_ttyOpen() {
  s_journalLength = 0;
  if (cv_gt.keys == CvKeySource::Terminal) {
    if (::tcgetattr(0, &s_saved) != 0) {
      cv_gt.keys = CvKeySource::None;
    } else {
      // Keys arrive one by one, unprocessed (Ctrl+C and Ctrl+Z are keys), nothing echoed;
      // output goes out as written.
      s_raw = s_saved;
      s_raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK);
      s_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      s_raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      s_raw.c_cflag |= CS8;
      s_raw.c_cc[VMIN] = 0;
      s_raw.c_cc[VTIME] = 0;
      ::tcsetattr(0, TCSADRAIN, &s_raw);
      s_raw_on = 1;
      // Typed keys raise SIGIO, which makes the next call poll them in.
      s_savedFlags = ::fcntl(0, F_GETFL);
      if (s_savedFlags != -1 && ::fcntl(0, F_SETOWN, ::getpid()) == 0 &&
          ::fcntl(0, F_SETFL, s_savedFlags | O_ASYNC) == 0)
        s_async = 1;
    }
  }
  s_opened = 1;
  return true;
}

void cv_ttyClose() {
  restoreNow();
  replayJournal();
  s_opened = 0;
  s_wasAlt = 0;
  s_wasMouse = 0;
}

void cv_ttyWrite(const char* text, size_t length) { cv_writeAll(1, text, length); }

void cv_ttyTouched() { s_touched = 1; }

void cv_ttySize(int* rows, int* cols) {
  struct winsize size{};
  if (::ioctl(1, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    if (::ioctl(0, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
      size.ws_row = 25;
      size.ws_col = 80;
    }
  }
  *rows = size.ws_row;
  *cols = size.ws_col;
  // Where the Linux console's cursor goes at the end: below everything drawn.
  char* p = s_bottom;
  const char* head = "\x1b[";
  while (*head) *p++ = *head++;
  int n = size.ws_row, digits = 0;
  char rev[8];
  do {
    rev[digits++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n && digits < 7);
  while (digits) *p++ = rev[--digits];
  for (const char* tail = ";1H\r\n"; *tail; ++tail) *p++ = *tail;
  s_bottomLength = static_cast<size_t>(p - s_bottom);
}

void cv_ttyEnterScreen() {
  if (cv_gt.linuxConsole) {
    s_linuxPainted = 1;
  } else if (!s_alt) {
    say("\x1b[?1049h");
    s_alt = 1;
  }
  s_touched = 1;
}

bool cv_ttyTakeResize() {
  if (!s_resized) return false;
  s_resized = 0;
  return true;
}

bool cv_ttyTakeRepaint() {
  if (!s_repaint) return false;
  s_repaint = 0;
  return true;
}

void cv_ttyMouse(int level) {
  if (level == s_mouse) return;
  mouseSequence(level);
  s_mouse = level;
}

void cv_ttySuspend() {
  s_wasAlt = s_alt;
  s_wasMouse = s_mouse;
  restoreNow();
}

void cv_ttyResume() { reenterNow(); }

void cv_ttyJournal(const char* text, size_t length) {
  if (!s_alt) return;
  std::string shown;
  cv_renderCaret(shown, text, length);
  s_journalBusy = 1;
  const size_t n = std::min(shown.size(), kJournalSize - s_journalLength);
  std::memcpy(s_journal + s_journalLength, shown.data(), n);
  s_journalLength = s_journalLength + n;
  s_journalBusy = 0;
}

void cv_ttySetJournalFd(int fd) { s_journalFd = fd; }
