// Running programs in processes of their own for the shared-use and crash checks:
// cvrun with arguments and extra environment, its output and exit status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace mptest {

struct Run {
  pid_t pid = -1;
  int outFd = -1;
};

// Starts cvrun PROGRAM ARGS in dir with the environment entries added ("NAME=value");
// its standard output and error go to one pipe.
inline Run start(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    std::vector<const char*> argv{CV_CVRUN, program.c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    ::execv(CV_CVRUN, const_cast<char* const*>(argv.data()));
    ::_exit(121);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Waits for the run; answers the exit code (128 + signal when killed) and its output.
inline int finish(Run& run, std::string* output = nullptr) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(run.outFd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(run.outFd);
  int status = 0;
  ::waitpid(run.pid, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline int run(const std::string& dir, const std::string& program, const std::vector<std::string>& args,
               std::string* output = nullptr, const std::vector<std::string>& env = {}) {
  Run r = start(dir, program, args, env);
  return finish(r, output);
}

inline std::string prg(const char* name) { return std::string(CV_MPDIR) + "/" + name; }

// A fresh folder under /tmp, removed with its files by the destructor.
struct Folder {
  std::string path;
  Folder() {
    char templ[] = "/tmp/cvmpXXXXXX";
    path = ::mkdtemp(templ);
  }
  ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

}  // namespace mptest
