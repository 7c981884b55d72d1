// Start-up and shutdown of the machine, the argument table and run-time switches.
#pragma once

#include <cstdint>

void cv_cmdargInit(int count, char** table);
int cv_cmdargCount();
char** cv_cmdargTable();
bool cv_cmdargIsSwitch(const char* text);
char* cv_cmdargGet(const char* name, bool wantValue);  // cv_xfree the result
bool cv_cmdargCheck(const char* name);
char* cv_cmdargString(const char* name);
long cv_cmdargNum(const char* name);
char* cv_getenv(const char* name);  // cv_xfree the result; "" when unset

// Program entry on Linux: builds the argument table from argv (entry 0 is the path of
// the running executable) and hands it to cv_cmdargInit. Keeps the buffer alive.
void cv_cmdargFromMain(int argc, char** argv);
// The argument table from arguments a shell has already split (cvrun): each argument is
// one entry exactly as given (blanks, quotes and empty arguments kept), and none is
// left out for want of room.
void cv_cmdargFromArgv(int argc, char** argv);

void cv_vmInit(bool startMain);
// Shutdown without ending the process; returns the exit code (tests use it).
int cv_vmShutdown();
[[noreturn]] void cv_vmQuit();

uint8_t cv_vmExitCode();
void cv_vmSetExitCode(uint8_t code);

// Reports written at start (//INFO, //BUILD); exposed for tests.
void cv_vmInfoReport();
void cv_vmBuildReport();
const char* cv_vmVersionText();
const char* cv_vmPlatformText();
