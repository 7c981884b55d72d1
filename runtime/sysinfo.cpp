// What a program can ask about the system it runs on: OS, VERSION; and ALTD, the
// debugger's entry, which does nothing while no debugger is built in.

#include "vm/extend.h"
#include "vm/startup.h"

// OS() -> the operating system's name and release ("Linux 6.1.0"), as //INFO shows it.
CV_FUNC(OS) { cv_retc(cv_vmPlatformText()); }

// VERSION() -> the run-time's version text, as //INFO shows it.
CV_FUNC(VERSION) { cv_retc(cv_vmVersionText()); }

// ALTD( [nAction] ): there is no debugger to call; programs call it all the same.
CV_FUNC(ALTD) {}
