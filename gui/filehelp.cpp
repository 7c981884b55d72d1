// File services of the library's utilities (gui/classes/files.prg) that need one atomic
// step of the host: appending a line in one write, and claiming a new name by creating
// the file exclusively. Names follow the rules of platform/path.h.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "gui/args.h"
#include "platform/path.h"
#include "vm/extend.h"

namespace {

// A name holding a zero byte names no file (cut there it would name another).
bool hostName(int n, std::string& host) {
  if (cv_guiText(n).find('\0') != std::string_view::npos) return false;
  const std::string name = cv_guiString(n);
  return !name.empty() && cv_pathHost(name.c_str(), host) == 0;
}

}  // namespace

// __GUIAPPENDFILE( cFile, cText ) -> .T. when the whole text was appended. The file is
// created when missing; O_APPEND puts every write at the end, so the lines of processes
// appending at the same time never overwrite one another.
CV_FUNC(__GUIAPPENDFILE) {
  std::string host;
  if (!hostName(1, host)) return cv_retl(false);
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return cv_retl(false);
  const std::string_view text = cv_guiText(2);
  // One write call for the line: the kernel appends it whole (a short write on a full
  // disk is reported as a failure, never continued into another process's line).
  ssize_t done;
  do {
    done = ::write(fd, text.data(), text.size());
  } while (done < 0 && errno == EINTR);
  ::close(fd);
  cv_retl(done == static_cast<ssize_t>(text.size()));
}

// __GUICLAIMFILE( cName ) -> .T. when this call created the file (it did not exist).
CV_FUNC(__GUICLAIMFILE) {
  std::string host;
  if (!hostName(1, host)) return cv_retl(false);
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return cv_retl(false);
  ::close(fd);
  cv_retl(true);
}

// __GUISLEEP( nMilliseconds ): a pause for loops that wait for the clock to move on.
CV_FUNC(__GUISLEEP) {
  long ms = cv_guiI32(1);
  if (ms < 0) ms = 0;
  if (ms > 1000) ms = 1000;
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
  cv_ret();
}
