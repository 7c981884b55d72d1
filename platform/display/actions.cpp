// The headless script's actions: keys, text, the mouse, dropped files, waiting,
// snapshots, window dumps and closing.

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "platform/display/script.h"
#include "platform/display/transcript.h"
#include "platform/gdi/gdi.h"
#include "platform/win/clock.h"
#include "platform/win/input.h"
#include "platform/win/queue.h"
#include "platform/win/window.h"
#include "platform/win32.h"

namespace {

constexpr UINT VK_PACKET = 0xE7;  // a key that only carries its character

int s_line = 0;  // the script line being run, for messages

void complain(const char* what, const std::string& detail) {
  std::fprintf(stderr, "CV_UI_SCRIPT:%d: %s%s\n", s_line, what, detail.c_str());
}

// Words of an action's arguments: blanks separate, "..." holds blanks.
std::vector<std::string> words(const std::string& text) {
  // A quoted word keeps its quotes, so callers can still tell it from a bare one: "#5" in quotes
  // is looked up as a caption, not as an id, and "3,4" in quotes is not read as a point. The
  // result never holds an empty word, which lets resolve look at w[0] freely.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string w;
    if (text[i] == '"') {
      // A quote opens a quoted word only at the word's start. Without a closing quote the word
      // runs to the end of the text, and the closing quote is added so that unquote still works on
      // it.
      const size_t end = text.find('"', i + 1);
      w = "\"" + text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1) + "\"";
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') w += text[i++];
    }
    out.push_back(w);
  }
  return out;
}

std::string unquote(const std::string& w) {
  // The length test keeps a lone quote character, which is both front and back, from being cut as
  // a pair.
  return w.size() >= 2 && w.front() == '"' && w.back() == '"' ? w.substr(1, w.size() - 2) : w;
}

// ---- Keys -------------------------------------------------------------------------------

struct KeyName {
  const char* name;
  UINT vk;
};

constexpr KeyName kKeys[] = {
    {"tab", VK_TAB},       {"enter", VK_RETURN},   {"return", VK_RETURN}, {"esc", VK_ESCAPE},
    {"escape", VK_ESCAPE}, {"space", VK_SPACE},    {"backspace", VK_BACK}, {"back", VK_BACK},
    {"delete", VK_DELETE}, {"del", VK_DELETE},     {"insert", VK_INSERT}, {"ins", VK_INSERT},
    {"home", VK_HOME},     {"end", VK_END},        {"pgup", VK_PRIOR},    {"pageup", VK_PRIOR},
    {"pgdn", VK_NEXT},     {"pagedown", VK_NEXT},  {"left", VK_LEFT},     {"right", VK_RIGHT},
    {"up", VK_UP},         {"down", VK_DOWN},      {"apps", VK_APPS},     {"capslock", VK_CAPITAL},
    {"shift", VK_SHIFT},   {"ctrl", VK_CONTROL},   {"control", VK_CONTROL}, {"alt", VK_MENU},
    {"plus", VK_OEM_PLUS}, {"minus", VK_OEM_MINUS},
};

// The key and the shift state that type a character on a US keyboard; vk 0 for none.
UINT keyForChar(unsigned char c, bool* shift) {
  *shift = false;
  // Letter and digit keys have the ASCII code of the capital letter or digit as their key code, so
  // 'a' (97) gives 65, the key A.
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 'A' && c <= 'Z') return *shift = true, c;
  if (c >= '0' && c <= '9') return c;
  static const char shifted[] = ")!@#$%^&*(";
  // The position in the string is the digit on the same key: '%' is at index 5, so it gives the
  // key '5' with Shift.
  for (int i = 0; i < 10; ++i) {
    if (c == static_cast<unsigned char>(shifted[i])) return *shift = true, '0' + i;
  }
  struct Pair {
    char plain, shifted;
    UINT vk;
  };
  static const Pair pairs[] = {{';', ':', VK_OEM_1},  {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                               {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                               {'`', '~', VK_OEM_3},  {'[', '{', VK_OEM_4},    {'\\', '|', VK_OEM_5},
                               {']', '}', VK_OEM_6},  {'\'', '"', VK_OEM_7}};
  for (const Pair& p : pairs) {
    if (c == static_cast<unsigned char>(p.plain)) return p.vk;
    if (c == static_cast<unsigned char>(p.shifted)) return *shift = true, p.vk;
  }
  if (c == ' ') return VK_SPACE;
  if (c == '\t') return VK_TAB;
  return 0;
}

UINT keyNamed(const std::string& name) {
  for (const KeyName& k : kKeys) {
    if (strcasecmp(k.name, name.c_str()) == 0) return k.vk;
  }
  // Accepts F1 to F12 in either case: "F12" gives VK_F1 + 11, while "F13" falls through to 0. A
  // bare "F" is too short for this branch and becomes the letter key below.
  if ((name[0] == 'F' || name[0] == 'f') && name.size() >= 2 && name.size() <= 3 &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return VK_F1 + static_cast<UINT>(n - 1);
  }
  // The shift state is dropped here, so "S" and "s" both mean the plain S key; a chord that wants
  // Shift has to name it, as in Shift+S.
  if (name.size() == 1) {
    bool shift;
    return keyForChar(static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0]))), &shift);
  }
  return 0;
}

bool chord(const std::string& text) {
  // Every name is turned into a key code before the first key event goes out, so a chord with an
  // unknown name sends nothing and leaves no modifier held down.
  std::vector<UINT> keys;
  size_t start = 0;
  for (;;) {
    size_t plus = text.find('+', start);
    // A "+" at the end is the key itself (Ctrl++).
    if (plus == text.size() - 1 && plus > start) plus = std::string::npos;
    std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (part.empty() && plus != std::string::npos) part = "+";
    const UINT vk = part == "+" ? VK_OEM_PLUS : keyNamed(part);
    if (!vk) {
      complain("no such key: ", part);
      return false;
    }
    keys.push_back(vk);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  // Keys go down in the order written and come up in reverse, so Ctrl+S is Ctrl down, S down, S
  // up, Ctrl up, and the modifier is held for the whole stroke of the last key.
  for (UINT vk : keys) cv_inputKey(vk, true);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) cv_inputKey(*it, false);
  return true;
}

bool typeText(const std::string& utf8) {
  // Converted first because the loop sends one key stroke per byte; in code page 1252 each
  // character is one byte, whereas in UTF-8 an accented letter would come out as several strokes.
  const std::string text = cv_utf8To1252(utf8);
  for (unsigned char c : text) {
    bool shift = false;
    UINT vk = keyForChar(c, &shift);
    // keyForChar knows no key for a line feed, so it is mapped to Enter here, and the stroke
    // carries a carriage return, the character Enter gives on Windows.
    if (c == '\n') vk = VK_RETURN, shift = false;
    // A character without a key on the US layout, such as an accented letter, still arrives,
    // carried as the character of this stand-alone key code.
    if (!vk) vk = VK_PACKET;
    if (shift) cv_inputKey(VK_SHIFT, true);
    cv_inputKey(vk, true, c == '\n' ? '\r' : c);
    cv_inputKey(vk, false, 0);
    if (shift) cv_inputKey(VK_SHIFT, false);
  }
  return !text.empty();
}

// ---- Targets ----------------------------------------------------------------------------

HWND baseWindow() {
  // The result can still be 0 when there is neither an active nor an application window, so
  // callers test it before use.
  if (HWND a = GetActiveWindow()) return a;
  return cv_winApplication();
}

std::string withoutAmpersands(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A doubled ampersand stands for a real one and a single one marks the mnemonic, so "&Save &&
    // Exit" becomes "Save & Exit".
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (text[i] != '&') {
      out += text[i];
    }
  }
  return out;
}

// Searches depth first: a child is tested, then everything below it, then its next sibling. The
// parent itself is not tested. The type behind `what` has to fit `match`: an int for byId, a
// std::string for byCaption.
HWND findIn(HWND parent, bool (*match)(HWND, const void*), const void* what) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && match(c, what)) return c;
    if (HWND inner = findIn(c, match, what)) return inner;
  }
  return 0;
}

bool byId(HWND hwnd, const void* what) { return GetDlgCtrlID(hwnd) == *static_cast<const int*>(what); }

// The wanted caption must already be free of ampersand marks, as only the window's side is
// stripped here. The comparison is case-sensitive and sees at most 511 characters of the window's
// text.
bool byCaption(HWND hwnd, const void* what) {
  char text[512];
  GetWindowTextA(hwnd, text, sizeof text);
  return withoutAmpersands(text) == *static_cast<const std::string*>(what);
}

// A target and the point in it (screen coordinates). An explicit "x,y" after the target
// is in the target's client coordinates; without it, the middle of the target.
struct Target {
  HWND hwnd = 0;
  POINT screen{};
};

bool parsePoint(const std::string& text, POINT* p) {
  int x, y;
  char tail;
  // The extra %c catches trailing characters: "10,20" converts two items and passes, "10,20x"
  // converts three and "10" only one, so both fail. On failure *p is left alone.
  if (std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &tail) != 2) return false;
  *p = POINT{x, y};
  return true;
}

// Turns args[at] into a window and a screen point, reading args[at + 1] as well when it looks like
// "x,y". Each failure is reported here, so callers just return; *t is written only on success.
bool resolve(const std::vector<std::string>& args, size_t at, Target* t) {
  if (at >= args.size()) {
    complain("a target is missing", "");
    return false;
  }
  const std::string& w = args[at];
  HWND base = baseWindow();
  POINT offset{};
  const bool hasOffset = at + 1 < args.size() && parsePoint(args[at + 1], &offset);
  // "@x,y" names no window of its own: the point is in the client area of the base window, which
  // also becomes the target.
  if (w[0] == '@') {
    POINT p;
    if (!base || !parsePoint(w.substr(1), &p)) {
      complain("no point ", w);
      return false;
    }
    ClientToScreen(base, &p);
    *t = Target{base, p};
    return true;
  }
  HWND found = 0;
  if (w[0] == '#') {
    const int id = std::atoi(w.c_str() + 1);
    if (base) found = GetDlgCtrlID(base) == id ? 0 : findIn(base, byId, &id);
  } else {
    const std::string caption = withoutAmpersands(unquote(w));
    // The search widens step by step: the base window, its descendants, then the whole desktop. A
    // caption that occurs in several windows therefore goes to the one in the base window first.
    if (base && byCaption(base, &caption)) found = base;
    if (!found && base) found = findIn(base, byCaption, &caption);
    if (!found) found = findIn(GetDesktopWindow(), byCaption, &caption);
  }
  if (!found) {
    complain("no window ", w);
    return false;
  }
  POINT p;
  if (hasOffset) {
    p = offset;
    ClientToScreen(found, &p);
  } else {
    // The middle is taken from the whole window rectangle, frame included, unlike an explicit
    // point, which counts from the client area. Edges 100 and 180 give x = 140.
    RECT r;
    GetWindowRect(found, &r);
    p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  *t = Target{found, p};
  return true;
}

// ---- Snapshots and dumps ---------------------------------------------------------------

// The window an action names with an optional target at args[at] (the active window
// without one); false (reported) when the target names none.
bool targetWindow(const std::vector<std::string>& args, size_t at, CvWindow** w, CvWindow** top) {
  // True does not promise a window: *w and *top are null when there is no base window or the
  // handle has no record, so callers check *top before using it.
  HWND hwnd = baseWindow();
  if (args.size() > at) {
    Target t;
    if (!resolve(args, at, &t)) return false;
    hwnd = t.hwnd;
  }
  *w = cv_win(hwnd);
  *top = *w ? cv_winTopLevel(*w) : nullptr;
  return true;
}

bool snapshot(const std::vector<std::string>& args) {
  if (args.size() < 2) {
    complain("snapshot needs a file", "");
    return false;
  }
  CvWindow *w, *top;
  if (!targetWindow(args, 2, &w, &top)) return false;
  // The surface is looked up by the top-level window, so a picture of a child is a cut-out of its
  // top-level window's surface.
  const CvSurface* surface = top ? cv_paintSurface(top->handle) : nullptr;
  if (!top || !surface) {
    complain("no window to take", "");
    return false;
  }
  RECT area = surface->bounds();
  if (w != top) {
    // Moves the child's screen rectangle to the surface's origin and clips it to the surface. With
    // the top-level window at 100,50, a child at 110,80 to 210,120 becomes 10,30 to 110,70.
    RECT r = cv_winScreenRect(w), t = cv_winScreenRect(top);
    OffsetRect(&r, -t.left, -t.top);
    IntersectRect(&area, &area, &r);
  }
  const std::string file = unquote(args[1]);
  if (!cv_pngWrite(file.c_str(), *surface, area)) {
    complain("cannot write ", file);
    return false;
  }
  char size[32];
  std::snprintf(size, sizeof size, "%dx%d", area.right - area.left, area.bottom - area.top);
  cv_transcriptRecord("snapshot", top->text, file, 0, "", size, false);
  return false;
}

void dumpWindow(CvWindow* w, int depth) {
  char rect[64];
  const RECT r = cv_winScreenRect(w);
  std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
  // One line per window with tab-separated fields; two blanks per level before the class name show
  // the nesting. The id is written as 0 for windows without WS_CHILD.
  const std::string line = "dump\t" + std::string(static_cast<size_t>(depth) * 2, ' ') + cv_transcriptField(w->cls->name) +
                           "\t" + std::to_string(w->style & WS_CHILD ? w->id : 0) + "\t" + cv_transcriptField(w->text) +
                           "\t" + cv_transcriptHex(w->style) + "\t" + rect + "\t" + (cv_winShown(w) ? "visible" : "hidden") +
                           "\t" + (w->style & WS_DISABLED ? "disabled" : "enabled") + "\t" +
                           (GetFocus() == w->handle ? "focus" : "");
  cv_transcriptWrite(line, false);
  for (CvWindow* c : w->children) dumpWindow(c, depth + 1);
}

void dump() {
  // Works on a copy, so sorting leaves the desktop's own list in its order. Sorting by serial
  // keeps the dump independent of the order in that list; children are dumped in list order.
  std::vector<CvWindow*> tops(cv_winDesktop()->children.begin(), cv_winDesktop()->children.end());
  std::sort(tops.begin(), tops.end(), [](const CvWindow* a, const CvWindow* b) { return a->serial < b->serial; });
  for (CvWindow* t : tops) dumpWindow(t, 0);
}

// ---- Running a line ---------------------------------------------------------------------

void mouseAt(POINT p, int button, bool down) { cv_inputMouse(p, button, down); }

bool mouse(const std::string& verb, const std::vector<std::string>& args) {
  Target t;
  // Only "release" may stand without a target; it then happens at the current cursor position, so
  // press, move, release makes a drag that ends where the move left the pointer.
  const bool needsTarget = strcasecmp(verb.c_str(), "release") != 0 || args.size() > 1;
  if (needsTarget && !resolve(args, 1, &t)) return false;
  if (!needsTarget) GetCursorPos(&t.screen);
  if (strcasecmp(verb.c_str(), "move") == 0) {
    cv_inputMouseMove(t.screen);
  } else if (strcasecmp(verb.c_str(), "press") == 0) {
    cv_inputMouseMove(t.screen);
    mouseAt(t.screen, 1, true);
  } else if (strcasecmp(verb.c_str(), "release") == 0) {
    cv_inputMouseMove(t.screen);
    mouseAt(t.screen, 1, false);
  } else {
    const int button = strcasecmp(verb.c_str(), "rclick") == 0 ? 2 : 1;
    const int times = strcasecmp(verb.c_str(), "dblclick") == 0 ? 2 : 1;
    // The pointer is moved to the point before any button event. A double click is two down and up
    // pairs at the same point, with no clock advance between them.
    cv_inputMouseMove(t.screen);
    for (int i = 0; i < times; ++i) {
      mouseAt(t.screen, button, true);
      mouseAt(t.screen, button, false);
    }
  }
  return true;
}

}  // namespace

// Runs one script line; verbs match in any case. The result is false for a reported failure, but
// also for a snapshot or dump that worked, since these only look at the windows. Key input, mouse
// actions and waiting give true when done.
bool cv_headlessRun(const CvScriptLine& line) {
  // Set before anything can fail, because complain reads the number from here.
  s_line = line.number;
  const std::string& text = line.text;
  const size_t space = text.find_first_of(" \t");
  const std::string verb = text.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : text.substr(text.find_first_not_of(" \t", space));
  // args[0] is the verb itself, so an action's own arguments start at index 1.
  const std::vector<std::string> args = words(text);
  auto is = [&](const char* name) { return strcasecmp(verb.c_str(), name) == 0; };
  if (is("key")) {
    bool any = false;
    // The |= does not short-circuit, so a bad chord is reported and the later ones are still sent;
    // one good chord is enough for true.
    for (size_t i = 1; i < args.size(); ++i) any |= chord(args[i]);
    return any;
  }
  // Takes the raw rest of the line instead of the split words, so a run of blanks inside unquoted
  // text is typed as written.
  if (is("type")) return typeText(unquote(rest));
  if (is("click") || is("dblclick") || is("rclick") || is("press") || is("release") || is("move")) return mouse(verb, args);
  if (is("wait")) {
    // Text that is not a number converts to 0 and is refused together with zero and negative
    // values.
    const long ms = args.size() > 1 ? std::strtol(args[1].c_str(), nullptr, 10) : 0;
    if (ms <= 0) {
      complain("wait needs milliseconds", "");
      return false;
    }
    cv_clockAdvance(static_cast<DWORD>(ms));
    return true;
  }
  if (is("drop")) {
    Target t;
    if (!resolve(args, 1, &t)) return false;
    std::vector<std::string> files;
    for (size_t i = 2; i < args.size(); ++i) {
      POINT taken;
      if (i == 2 && parsePoint(args[i], &taken)) continue;  // the point resolve used
      files.push_back(unquote(args[i]));
    }
    // The pointers refer to the strings in `files`, so they are collected only once that vector is
    // complete; adding to it later could move the strings and leave them dangling.
    std::vector<const char*> names;
    for (const std::string& f : files) names.push_back(f.c_str());
    cv_inputDrop(t.screen, names.data(), static_cast<int>(names.size()));
    return true;
  }
  if (is("size")) {
    POINT size;
    if (args.size() < 2 || !parsePoint(args[1], &size) || size.x <= 0 || size.y <= 0) {
      complain("size needs W,H", "");
      return false;
    }
    CvWindow *w, *top;
    if (!targetWindow(args, 2, &w, &top)) return false;
    if (!top) {
      complain("no window to size", "");
      return false;
    }
    // The top-level window is resized even when the target is a child. The zeros for position and
    // order are ignored because of SWP_NOMOVE and SWP_NOZORDER.
    return SetWindowPos(top->handle, 0, 0, 0, size.x, size.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (is("snapshot")) return snapshot(args);
  if (is("dump")) {
    dump();
    return false;
  }
  if (is("close")) {
    HWND hwnd = baseWindow();
    if (!hwnd) {
      complain("no window to close", "");
      return false;
    }
    // Posted rather than sent, so the close is handled when the program next takes messages from
    // its queue; true means the message was queued, not that the window is gone.
    return PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  if (is("menu")) {
    complain("menus come with the menu support; skipped: ", text);
    return false;
  }
  complain("not an action: ", text);
  return false;
}

bool cv_headlessAction(const std::string& line) {
  // Runs a line that has no place in a script, so its complaints carry line number 0.
  return cv_headlessRun(CvScriptLine{0, line, cv_scriptIsAction(line)});
}
