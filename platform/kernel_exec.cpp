// WinExec: a program started from a command line without a shell (platform/kernel.h).

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/kernel.h"

extern char** environ;

namespace {

// Programs started and not yet reaped; each call reaps those that ended.
std::vector<pid_t> s_children;

void reapEnded() {
  for (size_t i = 0; i < s_children.size();) {
    int status;
    if (::waitpid(s_children[i], &status, WNOHANG) != 0) {
      s_children.erase(s_children.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// Words separated by blanks; double quotes group a word and are dropped.
std::vector<std::string> words(const char* line) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = line; *p; ++p) {
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) out.push_back(word);
  return out;
}

}  // namespace

UINT WinExec(const char* commandLine, UINT) {
  reapEnded();
  const std::vector<std::string> args = commandLine ? words(commandLine) : std::vector<std::string>{};
  if (args.empty()) return 0;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  const int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    SetLastError(rc == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_BAD_FORMAT);
    return rc == ENOENT ? 2 : 11;
  }
  s_children.push_back(pid);
  return 33;
}
