// What a program can ask about the system it runs on: OS, VERSION, NETNAME; and ALTD, the
// debugger's entry, which does nothing while no debugger is built in.

#include <unistd.h>

#include "vm/extend.h"
#include "vm/startup.h"

// OS() -> the operating system's name and release ("Linux 6.1.0"), as //INFO shows it.
CV_FUNC(OS) { cv_retc(cv_vmPlatformText()); }

// VERSION() -> the run-time's version text, as //INFO shows it.
CV_FUNC(VERSION) { cv_retc(cv_vmVersionText()); }

// ALTD( [nAction] ): there is no debugger to call; programs call it all the same.
CV_FUNC(ALTD) {}

// NETNAME() -> the machine's name on the network ("" when it has none).
CV_FUNC(NETNAME) {
  char name[256] = "";
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
  name[sizeof name - 1] = '\0';
  cv_retc(name);
}
