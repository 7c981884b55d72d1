// The headless display's script (CV_UI_SCRIPT): one line each, either an answer for the
// next box or common dialog, or an action taken when the program waits for input.
//
// Answers: OK, CANCEL, YES, NO for message boxes; a decimal colour or "cancel" for the
// colour dialog.
// Actions: key KEYS (chords such as Tab, Shift+Tab, Enter, Esc, F1, Alt+F4, Ctrl+S,
// Left, several separated by blanks), type TEXT, click / dblclick / rclick / press /
// release / move TARGET [x,y], menu "File|Open", drop TARGET FILE..., wait MS,
// snapshot FILE.png [TARGET], dump, close, size W,H [TARGET] (the outer size of the
// target's top-level window). TARGET is #id in the active window,
// "caption" (compared without "&") or @x,y in the active window's client. A line whose
// first character that is not blank is "#" is a comment; blank lines are passed over.
#pragma once

#include <optional>
#include <string>

struct CvScriptLine {
  int number = 0;
  std::string text;
  bool action = false;
};

// Whether a script was named and could be read (loads it on first use).
bool cv_scriptPresent();
// The next answer for a box that is described by what (for the mismatch report).
// nullopt when the script is spent or the next line is an action, which stays for the
// next wait (the mismatch is reported on the error output with the line number).
std::optional<CvScriptLine> cv_scriptTakeAnswer(const char* what);
// The next action; answers in the way are reported and passed over. nullopt when spent.
std::optional<CvScriptLine> cv_scriptTakeAction();
// Forgets the position; the script is read again on next use.
void cv_scriptReset();
// Whether the line is an action line (its first word is an action's name).
bool cv_scriptIsAction(const std::string& line);
