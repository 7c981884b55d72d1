// Reading the script.

#include "platform/display/script.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// Reads the script named by CV_UI_SCRIPT once, on first need, and deals its lines out in order.
// load() keeps the lines that are neither blank nor comments, each with its number and its kind;
// the two take functions share the position next, so answers and actions come in the order of the
// file. cv_scriptReset() clears everything, including the loaded mark, so the environment and the
// file are read anew.
struct Script {
  bool loaded = false;
  bool present = false;
  std::vector<CvScriptLine> lines;
  size_t next = 0;
};

Script s_script;

constexpr off_t kMaxScriptBytes = off_t{16} << 20;

void load() {
  if (s_script.loaded) return;
  // Set before the file is opened, so a script that cannot be read is reported once and then
  // treated as absent.
  s_script.loaded = true;
  const char* name = std::getenv("CV_UI_SCRIPT");
  if (!name || !*name) return;
  // Only a regular file of a sensible size is read: a device that never ends (a pipe of
  // random bytes, /dev/zero) would be read until memory runs out.
  struct stat st;
  const char* why = nullptr;
  // If stat() fails, why stays null and the failing open below reports the name without a reason.
  if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) why = ": not a regular file";
  else if (::stat(name, &st) == 0 && st.st_size > kMaxScriptBytes) why = ": larger than 16 MB";
  std::ifstream in;
  if (!why) in.open(name);
  if (why || !in) {
    std::fprintf(stderr, "CV_UI_SCRIPT: cannot read %s%s\n", name, why ? why : "");
    return;
  }
  s_script.present = true;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines and comments count too, so the numbers in the reports match the file.
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    line.erase(0, first);
    s_script.lines.push_back(CvScriptLine{number, line, cv_scriptIsAction(line)});
  }
}

}  // namespace

bool cv_scriptIsAction(const std::string& line) {
  static const char* const words[] = {"key",  "type", "click", "dblclick", "rclick",   "press", "release",
                                      "move", "menu", "drop",  "wait",     "snapshot", "dump",  "close", "size"};
  // Without a blank find_first_of() gives npos, and substr() then takes the whole line, as for
  // "dump".
  const std::string word = line.substr(0, line.find_first_of(" \t"));
  for (const char* w : words) {
    if (strcasecmp(word.c_str(), w) == 0) return true;
  }
  return false;
}

bool cv_scriptPresent() {
  load();
  return s_script.present;
}

std::optional<CvScriptLine> cv_scriptTakeAnswer(const char* what) {
  load();
  if (s_script.next >= s_script.lines.size()) return std::nullopt;
  const CvScriptLine& line = s_script.lines[s_script.next];
  if (line.action) {
    std::fprintf(stderr, "CV_UI_SCRIPT:%d: %s wants an answer, the line is an action: %s\n", line.number, what,
                 line.text.c_str());
    return std::nullopt;
  }
  return s_script.lines[s_script.next++];
}

std::optional<CvScriptLine> cv_scriptTakeAction() {
  load();
  while (s_script.next < s_script.lines.size()) {
    const CvScriptLine& line = s_script.lines[s_script.next++];
    if (line.action) return line;
    std::fprintf(stderr, "CV_UI_SCRIPT:%d: the program waits for input, the line is an answer: %s\n", line.number,
                 line.text.c_str());
  }
  return std::nullopt;
}

void cv_scriptReset() { s_script = Script{}; }
