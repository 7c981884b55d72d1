// The headless display backend: script, transcript, terminal or default answers.

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/terminal_seam.h"

namespace {

// A missing or unreadable script leaves loaded true and present false, and the dialogs then turn
// to the terminal or the defaults. next counts the answers handed out and stops at answers.size().
struct Script {
  bool loaded = false;
  bool present = false;
  std::vector<std::string> answers;
  size_t next = 0;
};

Script s_script;

void loadScript() {
  if (s_script.loaded) return;
  // Set before the checks below, so a failed load is not retried and its message appears once.
  s_script.loaded = true;
  const char* name = std::getenv("CV_UI_SCRIPT");
  if (!name || !*name) return;
  std::ifstream in(name);
  if (!in) {
    std::fprintf(stderr, "CV_UI_SCRIPT: cannot read %s\n", name);
    return;
  }
  s_script.present = true;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Blank lines are kept and use up a turn like any other answer.
    s_script.answers.push_back(line);
  }
}

// Empty both without a script and after its last answer; callers test present to tell the two
// apart.
std::optional<std::string> nextScriptAnswer() {
  loadScript();
  if (!s_script.present || s_script.next >= s_script.answers.size()) return std::nullopt;
  return s_script.answers[s_script.next++];
}

bool onTerminal() { return ::isatty(0) && ::isatty(1); }

// Tabs and line ends inside a field would break the one-line-per-box format.
std::string field(const char* text) {
  std::string out;
  // A null text gives an empty field. Doubling the backslash keeps a real tab (\t) distinct from a
  // typed backslash and t (\\t).
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\t') out += "\\t";
    else if (*p == '\n') out += "\\n";
    else if (*p == '\r') out += "\\r";
    else if (*p == '\\') out += "\\\\";
    else out += *p;
  }
  return out;
}

// Opens, appends and closes for each line, so finished lines are on file even if the program dies
// later. A transcript that cannot be opened is skipped silently.
void record(const std::string& line, bool toErrorOutput) {
  if (const char* name = std::getenv("CV_UI_TRANSCRIPT"); name && *name) {
    if (FILE* f = std::fopen(name, "a")) {
      std::fputs(line.c_str(), f);
      std::fputc('\n', f);
      std::fclose(f);
    }
  }
  if (toErrorOutput) {
    // Flushed first so that earlier program output comes before this line when both streams share
    // a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

std::string hex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", value);
  return buffer;
}

const char* answerName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDYES: return "YES";
    default: return "NO";
  }
}

// The answer an unattended box takes.
int defaultAnswer(UINT style) {
  // The low four bits select the button set; icon and other flags are masked off. Style 0x24
  // (question icon with Yes/No) gives 4, MB_YESNO, and so IDNO.
  switch (style & 0x0F) {
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

// Ignores case and accepts only a button the box has: CANCEL fits OK/Cancel but not a plain OK
// box, and OK does not fit Yes/No.
std::optional<int> parseAnswer(const std::string& text, UINT style) {
  const UINT buttons = style & 0x0F;
  if (strcasecmp(text.c_str(), "OK") == 0 && buttons != MB_YESNO) return IDOK;
  if (strcasecmp(text.c_str(), "CANCEL") == 0 && buttons == MB_OKCANCEL) return IDCANCEL;
  if (strcasecmp(text.c_str(), "YES") == 0 && buttons == MB_YESNO) return IDYES;
  if (strcasecmp(text.c_str(), "NO") == 0 && buttons == MB_YESNO) return IDNO;
  return std::nullopt;
}

int askOnTerminal(const char* text, const char* caption, UINT style) {
  const UINT buttons = style & 0x0F;
  std::cout << "\n[" << (caption ? caption : "") << "]\n" << (text ? text : "") << "\n";
  for (;;) {
    if (buttons == MB_YESNO) std::cout << "(Y/N) ";
    else if (buttons == MB_OKCANCEL) std::cout << "(Enter = OK, C = Cancel) ";
    else std::cout << "(Enter = OK) ";
    std::cout.flush();
    std::string line;
    // Without this exit, a Yes/No box would loop forever at end of input.
    if (!std::getline(std::cin, line)) return defaultAnswer(style);
    if (buttons == MB_YESNO) {
      if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return IDYES;
      if (!line.empty() && (line[0] == 'n' || line[0] == 'N')) return IDNO;
      continue;
    }
    if (buttons == MB_OKCANCEL && !line.empty() && (line[0] == 'c' || line[0] == 'C')) return IDCANCEL;
    // Only Yes/No asks again; here any line not taken as Cancel counts as OK.
    return IDOK;
  }
}

}  // namespace

// The next dialog reads CV_UI_SCRIPT again and starts from the first answer.
void cv_displayReset() { s_script = Script{}; }

int cv_displayMessageBox(const char* text, const char* caption, UINT style) {
  int answer;
  bool defaulted = false;
  loadScript();
  // A loaded script takes precedence even when used up: the box then gets its default answer and
  // never asks the terminal.
  if (s_script.present) {
    std::optional<std::string> given = nextScriptAnswer();
    std::optional<int> parsed = given ? parseAnswer(*given, style) : std::nullopt;
    if (given && !parsed) std::fprintf(stderr, "CV_UI_SCRIPT: answer \"%s\" does not fit a message box\n", given->c_str());
    defaulted = !parsed;
    answer = parsed ? *parsed : defaultAnswer(style);
  } else if (onTerminal()) {
    CvTerminalQuestion question;
    answer = askOnTerminal(text, caption, style);
  } else {
    defaulted = true;
    answer = defaultAnswer(style);
  }
  // Six tab-separated fields; the fifth is empty here and holds the start colour for the colour
  // dialog.
  record("messagebox\t" + field(caption) + "\t" + field(text) + "\t" + hex(style) + "\t\t" + answerName(answer), defaulted);
  return answer;
}

bool cv_displayChooseColor(COLORREF start, DWORD flags, COLORREF* result) {
  std::optional<COLORREF> chosen;
  bool defaulted = false;
  loadScript();
  auto parseColour = [](const std::string& text) -> std::optional<COLORREF> {
    // Digits only, so signs, spaces and hex are refused. A number too big for strtoul comes back
    // as ULONG_MAX and fails the range check: 16777215 passes, 16777216 does not.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value > 0xFFFFFF) return std::nullopt;
    return static_cast<COLORREF>(value);
  };
  if (s_script.present) {
    std::optional<std::string> given = nextScriptAnswer();
    if (!given) {
      defaulted = true;
    } else if (strcasecmp(given->c_str(), "cancel") != 0) {
      // A scripted "cancel" skips this and leaves defaulted false, so unlike a missing or unfit
      // answer it is not echoed to stderr.
      chosen = parseColour(*given);
      if (!chosen) {
        std::fprintf(stderr, "CV_UI_SCRIPT: answer \"%s\" does not fit the colour dialog\n", given->c_str());
        defaulted = true;
      }
    }
  } else if (onTerminal()) {
    CvTerminalQuestion question;
    std::cout << "\n[Color] start colour " << start << "\nColour number (empty line = Cancel): ";
    std::cout.flush();
    std::string line;
    // Anything that is not a valid colour number counts as Cancel, without asking again.
    if (std::getline(std::cin, line)) chosen = parseColour(line);
  } else {
    defaulted = true;
  }
  std::string answer = chosen ? std::to_string(*chosen) : "cancel";
  record("choosecolor\tColor\t\t" + hex(flags) + "\t" + std::to_string(start) + "\t" + answer, defaulted);
  // On cancel the caller's value stays untouched.
  if (chosen) *result = *chosen;
  return chosen.has_value();
}
