// __RUN( cCommand ): the RUN command. The first word names the program (looked up in
// PATH), the other words are its arguments; words are separated by blanks, and a word
// in double or single quotes may hold blanks. No shell reads the text, so its
// characters mean nothing special unless the command names a shell itself
// ("RUN sh -c 'ls | wc -l'"). The program shares the console and runs to its end;
// the answer is its exit code, or -1 when it could not be started (and a line on the
// error output says why).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal_seam.h"
#include "vm/extend.h"
#include "vm/fatal.h"

extern char** environ;

namespace {

std::vector<std::string> words(const char* s, size_t n) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < n) {
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= n) break;
    std::string w;
    while (i < n && s[i] != ' ' && s[i] != '\t') {
      char q = s[i];
      if (q == '"' || q == '\'') {
        size_t e = i + 1;
        while (e < n && s[e] != q) ++e;
        w.append(s + i + 1, e - i - 1);
        i = e < n ? e + 1 : e;
      } else {
        w += q;
        ++i;
      }
    }
    r.push_back(std::move(w));
  }
  return r;
}

}  // namespace

CV_FUNC(__RUN) {
  const CvItem* cmd = cv_param(1, ITEM_STRING);
  if (!cmd) return cv_retni(-1);
  std::vector<std::string> argv = words(cv_itemGetCPtr(cmd), cv_itemGetCLen(cmd));
  if (argv.empty()) return cv_retni(0);
  std::vector<char*> args;
  for (std::string& w : argv) args.push_back(w.data());
  args.push_back(nullptr);
  std::fflush(stdout);
  // The program gets the terminal as the console found it (cooked input, the normal
  // screen) until it ends.
  CvTerminalQuestion terminal;
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    std::string line = "RUN: cannot run \"" + argv[0] + "\": " + std::strerror(rc) + cv_vmLineEnd();
    cv_vmErrorOutLen(line.data(), line.size());
    return cv_retni(-1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  cv_retni(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
}
