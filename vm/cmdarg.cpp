// The argument table and run-time switches (command line first, then CORVINA/TANAGER).

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vm/memory.h"
#include "vm/startup.h"

namespace {

constexpr int kMaxArgs = 20;  // the path and at most 19 words; further words are ignored
// The table the lookups read, set through cv_cmdargInit. Until then the count is 0, so
// cv_cmdargGet goes straight to the environment.
int s_argc = 0;
char** s_argv = nullptr;
char* s_argTable[kMaxArgs];
char* s_argBuffer = nullptr;
char s_exePath[250];

// Static storage, unlike the cv_xstrdup copy handed out when a value is wanted, so it must not go
// to cv_xfree.
char s_marker[] = "1";  // returned for a present switch when no value is wanted

// Compares the switch text (after "//") with the name over the name's length.
const char* matchSwitch(const char* text, const char* name) {
  // Only a prefix has to match: the name "F" also accepts "//FOO" and leaves "OO" as the rest.
  size_t n = std::strlen(name);
  if (strncasecmp(text, name, n) != 0) return nullptr;
  return text + n;
}

char* result(const char* rest, size_t length, bool wantValue) {
  if (!wantValue) return s_marker;
  // The colon is optional and only one is dropped: for "F", both "//F:20" and "//F20" yield "20",
  // and a bare "//F" yields an empty string.
  if (length > 0 && *rest == ':') { ++rest; --length; }
  return cv_xstrdup(rest, length);
}

}  // namespace

void cv_cmdargInit(int count, char** table) {
  // Only the pointer is kept, so the table and its words must outlive every lookup.
  s_argc = count;
  s_argv = table;
}

int cv_cmdargCount() { return s_argc; }
char** cv_cmdargTable() { return s_argv; }

bool cv_cmdargIsSwitch(const char* text) {
  return text && std::strlen(text) >= 2 && text[0] == '/' && text[1] == '/';
}

void cv_cmdargFromMain(int argc, char** argv) {
  // readlink writes no terminator; the byte held back leaves room for the one stored at index n.
  ssize_t n = ::readlink("/proc/self/exe", s_exePath, sizeof s_exePath - 1);
  if (n < 0) {
    std::strncpy(s_exePath, argc > 0 ? argv[0] : "", sizeof s_exePath - 1);
    n = static_cast<ssize_t>(std::strlen(s_exePath));
  }
  s_exePath[n] = '\0';

  // Joining and splitting again at blanks breaks up a quoted argument: "a b" becomes two words.
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  // Kept for the whole run: the words point into it.
  std::free(s_argBuffer);
  s_argBuffer = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(s_argBuffer, text.c_str(), text.size() + 1);

  int count = 0;
  s_argTable[count++] = s_exePath;
  char* p = s_argBuffer;
  if (*p) {
    s_argTable[count++] = p;
    while (*p) {
      if (*p == ' ') {
        *p++ = '\0';
        while (*p == ' ') ++p;
        if (*p) {
          // The blank after the last kept word is already zeroed, so stopping here leaves that
          // word properly ended.
          if (count == kMaxArgs) break;
          s_argTable[count++] = p;
        }
      } else {
        ++p;
      }
    }
  }
  cv_cmdargInit(count, s_argTable);
}

// Unlike cv_cmdargFromMain, keeps each argument whole, blanks included, and sets no limit on their
// number.
void cv_cmdargFromArgv(int argc, char** argv) {
  // Kept for the whole run: the table points into them.
  static std::vector<std::string> s_words;
  static std::vector<char*> s_table;
  ssize_t n = ::readlink("/proc/self/exe", s_exePath, sizeof s_exePath - 1);
  if (n < 0) {
    std::strncpy(s_exePath, argc > 0 ? argv[0] : "", sizeof s_exePath - 1);
    n = static_cast<ssize_t>(std::strlen(s_exePath));
  }
  s_exePath[n] = '\0';
  s_words.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  s_table.clear();
  s_table.push_back(s_exePath);
  // Pointers are taken only once s_words is filled; changing it later could leave them dangling.
  for (std::string& w : s_words) s_table.push_back(w.data());
  // The closing null is left out of the count passed on.
  s_table.push_back(nullptr);
  cv_cmdargInit(static_cast<int>(s_table.size() - 1), s_table.data());
}

char* cv_cmdargGet(const char* name, bool wantValue) {
  for (int i = 1; i < s_argc; ++i) {
    if (!cv_cmdargIsSwitch(s_argv[i])) continue;
    if (const char* rest = matchSwitch(s_argv[i] + 2, name)) {
      return result(rest, std::strlen(rest), wantValue);
    }
  }
  const char* env = std::getenv("CORVINA");
  // The second variable is a fallback for an unset or empty first one; the two are not merged.
  if (!env || !*env) env = std::getenv("TANAGER");
  if (!env || !*env) return nullptr;
  std::string value(env);
  size_t pos = 0;
  while (pos < value.size()) {
    size_t end = value.find_first_of(" ;,\t", pos);
    if (end == std::string::npos) end = value.size();
    if (end > pos) {
      std::string token = value.substr(pos, end - pos);
      const char* t = token.c_str();
      // In the environment the slashes are optional, so "F:20" and "//F:20" are equal.
      if (token.size() >= 2 && t[0] == '/' && t[1] == '/') t += 2;
      if (const char* rest = matchSwitch(t, name)) return result(rest, std::strlen(rest), wantValue);
    }
    pos = end + 1;
  }
  return nullptr;
}

bool cv_cmdargCheck(const char* name) { return cv_cmdargGet(name, false) != nullptr; }

char* cv_cmdargString(const char* name) { return cv_cmdargGet(name, true); }

// Returns -1 for an absent switch, and 0 for one present without digits.
long cv_cmdargNum(const char* name) {
  char* value = cv_cmdargGet(name, true);
  if (!value) return -1;
  long n = std::strtol(value, nullptr, 10);
  cv_xfree(value);
  return n;
}

// An unset variable gives a copy of the empty string, so callers cannot tell it from an empty one.
char* cv_getenv(const char* name) {
  const char* value = std::getenv(name);
  if (!value) value = "";
  return cv_xstrdup(value, std::strlen(value));
}
