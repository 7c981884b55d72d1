// Machine start-up and shutdown, the //INFO and //BUILD reports, the memory report,
// ERRORLEVEL and __QUIT.

#include "vm/startup.h"

#include <sys/resource.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vm/array.h"
#include "vm/cstack.h"
#include "vm/extend.h"
#include "vm/fatal.h"
#include "vm/gc.h"
#include "vm/hooks.h"
#include "vm/lang.h"
#include "vm/memory.h"
#include "vm/memvar.h"
#include "vm/set.h"
#include "vm/stack.h"
#include "vm/symbol.h"
#include "vm/trace.h"
#include "vm/vm.h"
#include "vm/vmnatives.h"

namespace {

uint8_t s_exitCode = 0;
bool s_infoSwitch = false;

void errorLine(const std::string& text) {
  std::string line = text + cv_vmLineEnd();
  cv_vmErrorOutLen(line.data(), line.size());
}

// Pushes every argument of entries 1 onwards that is not a switch; returns the count.
uint16_t pushProgramArguments() {
  uint16_t count = 0;
  char** argv = cv_cmdargTable();
  for (int i = 1; i < cv_cmdargCount(); ++i) {
    if (cv_cmdargIsSwitch(argv[i])) continue;
    cv_itemPutC(cv_stackTop(), argv[i]);
    cv_stackPush();
    ++count;
  }
  return count;
}

void callSymbol(CvSymbol* symbol, bool withArguments) {
  cv_stackPushSymbol(symbol);
  cv_stackPushNil();
  uint16_t count = withArguments ? pushProgramArguments() : 0;
  cv_vmDo(count);
}

// The console's error handle: //STDERR absent -> 2, a positive number -> that handle,
// 0 -> the output handle.
void selectErrorHandle() {
  char* value = cv_cmdargGet("STDERR", true);
  if (!value) return;
  long n = std::strtol(value, nullptr, 10);
  cv_xfree(value);
  cv_vmSetErrorHandle(n > 0 ? static_cast<int>(n) : 1);
}

unsigned long availablePhysicalKB() {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return 0;
  char line[256];
  unsigned long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1) break;
  }
  std::fclose(f);
  return kb;
}

unsigned long availableVirtualKB() {
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return static_cast<unsigned long>(limit.rlim_cur / 1024);
  }
  // No limit: the user half of a 47-bit address space.
  return sizeof(void*) == 8 ? 134217728UL : 2097152UL;
}

// Every nested call of program code takes some hundreds of bytes of the C stack (the
// interpreter's frame and the call's). The main thread's stack grows on demand up to the
// soft limit, usually 8 MB, which deep recursion in a program used up in a few tens of
// thousands of levels and ended in a crash: the soft limit is raised to 120 MB (below
// the 128 MB the kernel keeps free under the stack), as far as the hard limit allows.
void raiseStackLimit() {
  constexpr rlim_t kWanted = 120UL * 1024 * 1024;
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kWanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kWanted ? kWanted : limit.rlim_max;
  ::setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace

uint8_t cv_vmExitCode() { return s_exitCode; }
void cv_vmSetExitCode(uint8_t code) { s_exitCode = code; }

const char* cv_vmVersionText() {
  static char text[128];
  std::snprintf(text, sizeof text, "Corvina %d.%d%s Intl. (Build %d) (%04d.%02d.%02d) (%s)", 0, 37, "a", 37, 2001, 6, 29,
                "Flex");
  return text;
}

// "Linux" and the kernel release as major.minor.build, as the system names itself.
const char* cv_vmPlatformText() {
  static char text[256];
  struct utsname name{};
  if (::uname(&name) != 0) return "Linux";
  unsigned long major = 0, minor = 0, patch = 0;
  std::sscanf(name.release, "%lu.%lu.%lu", &major, &minor, &patch);
  std::snprintf(text, sizeof text, "%s %lu.%02lu.%04d", name.sysname, major, minor, static_cast<int>(patch & 0xFFFF));
  return text;
}

void cv_vmInfoReport() {
  errorLine(cv_vmVersionText());
  errorLine(cv_vmPlatformText());
  char text[160];
  std::snprintf(text, sizeof text, "DS avail=%luKB  OS avail=%luKB  EMM avail=%luKB", availablePhysicalKB(),
                availableVirtualKB(), 0UL);
  errorLine(text);
}

static std::string compilerText() {
  char text[128];
#if defined(__clang__)
  std::snprintf(text, sizeof text, "Clang %d.%d.%d", __clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
  std::snprintf(text, sizeof text, "GNU C++ %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#else
  std::snprintf(text, sizeof text, "C++ compiler");
#endif
  std::string out = text;
  out += sizeof(void*) == 8 ? " (64 bit)" : " (32 bit)";
  return out;
}

void cv_vmBuildReport() {
  errorLine("Corvina Build Info");
  errorLine("---------------------------");
  errorLine(std::string("Version: ") + cv_vmVersionText());
  errorLine("Compiler: " + compilerText());
  errorLine(std::string("Platform: ") + cv_vmPlatformText());
  errorLine("");
  errorLine("Corvina extensions: Yes");
  errorLine("Object file generation support: No");
  errorLine("Compiler YACC debug mode: Off");
  errorLine("Memory tracing and statistics: On");
  errorLine("Maximum symbol name length: 63");
  errorLine("---------------------------");
}

void cv_vmInit(bool startMain) {
  raiseStackLimit();
  cv_cstackInit();
  // 1. Reset.
  cv_vmResetState();
  s_exitCode = 0;
  // 2. Error system.
  if (cv_hooks.errorInit) cv_hooks.errorInit();
  // 3. Evaluation stack; the collector's trigger and reserve.
  cv_stackInit();
  cv_gcStart();
  // 4. The machine's own __EVAL symbol.
  cv_dynsymNew(cv_vmEvalSymbol());
  // 5. Settings.
  cv_setDefaults();
  if (cv_hooks.settingsInit) cv_hooks.settingsInit();
  // 6. Console and its error output.
  selectErrorHandle();
  if (cv_hooks.consoleInit) cv_hooks.consoleInit();
  // 7. Memory variables.
  cv_memvarInit();
  // 8. The machine's own native functions; then every module's records are linked to
  //    the functions their names have.
  cv_vmRegisterNatives();
  cv_vmLinkSymbols();
  // 9. Message language.
  cv_langSelect("EN");
  // 10. Reports.
  s_infoSwitch = cv_cmdargCheck("INFO");
  if (s_infoSwitch) cv_vmInfoReport();
  if (cv_cmdargCheck("BUILD")) cv_vmBuildReport();
  // 11. Statics initialisers.
  for (CvModule* module = cv_moduleFirst(); module; module = module->next) {
    if ((module->flags & CV_FS_INITEXIT) != CV_FS_INITEXIT) continue;
    for (uint16_t i = 0; i < module->count; ++i) {
      CvSymbol* symbol = &module->symbols[i];
      if ((symbol->scope & CV_FS_INITEXIT) == CV_FS_INITEXIT) callSymbol(symbol, false);
    }
  }
  // 12. Init procedures.
  for (CvModule* module = cv_moduleFirst(); module; module = module->next) {
    if (!(module->flags & CV_FS_INIT)) continue;
    for (uint16_t i = 0; i < module->count; ++i) {
      CvSymbol* symbol = &module->symbols[i];
      if ((symbol->scope & CV_FS_INITEXIT) == CV_FS_INIT) callSymbol(symbol, true);
    }
  }
  // 13. The start procedure.
  if (CvDynSymbol* appMain = cv_dynsymFindExact("_APPMAIN"); appMain && appMain->symbol &&
                                                                appMain->symbol->value.function) {
    cv_vmSetStartSymbol(appMain->symbol);
  } else if (startMain && !cv_vmStartSymbol()) {
    cv_errorFatal(CV_FATAL_NOSTARTPROC, nullptr, nullptr, nullptr);
  }
  // 14. Run it.
  if (startMain) callSymbol(cv_vmStartSymbol(), true);
}

static void memoryReport() {
  CvMemoryStats stats = cv_xstats();
  if (stats.blocks == 0 && !s_infoSwitch) return;
  char text[200];
  std::string out = cv_vmLineEnd();
  out += "----------------------------------------";
  out += cv_vmLineEnd();
  std::snprintf(text, sizeof text, "Total memory allocated: %li bytes (%li blocks)", stats.peakBytes, stats.peakBlocks);
  out += text;
  if (stats.blocks) {
    out += cv_vmLineEnd();
    std::snprintf(text, sizeof text, "WARNING! Memory allocated but not released: %li bytes (%li blocks)", stats.bytes,
                  stats.blocks);
    out += text;
  }
  out += cv_vmLineEnd();
  cv_vmErrorOutLen(out.data(), out.size());
  if (stats.blocks && cv_traceLevel() >= CV_TR_ERROR) {
    cv_xeachBlock(
        [](long number, size_t size, const char* procedure, int line, void*) {
          cv_traceSetPosition("source\\vm\\fm", 442, CV_TR_ERROR);
          cv_traceWrite("Block %i (size %lu) %s(%i)", static_cast<int>(number), static_cast<unsigned long>(size),
                        procedure, line);
        },
        nullptr);
  }
}

int cv_vmShutdown() {
  // 1. Clear the action request.
  cv_vmRequestReset();
  // 2. Exit procedures; a quit or break request stops the rest.
  for (CvModule* module = cv_moduleFirst(); module; module = module->next) {
    if (!(module->flags & CV_FS_EXIT)) continue;
    bool stop = false;
    for (uint16_t i = 0; i < module->count && !stop; ++i) {
      CvSymbol* symbol = &module->symbols[i];
      if ((symbol->scope & CV_FS_INITEXIT) == CV_FS_EXIT) {
        callSymbol(symbol, false);
        stop = cv_vmRequestQuery() != 0;
      }
    }
    if (stop) break;
  }
  // 3. Work areas and drivers.
  if (cv_hooks.closeAll) cv_hooks.closeAll();
  // 4. Background tasks of the console.
  if (cv_hooks.backgroundRelease) cv_hooks.backgroundRelease();
  // 5. Error system.
  if (cv_hooks.errorRelease) cv_hooks.errorRelease();
  // 6. Class table.
  if (cv_hooks.freeAll) cv_hooks.freeAll();
  // 7, 8. Module records and the dynamic table.
  cv_moduleReleaseAll();
  cv_dynsymRelease();
  // 9. Console.
  if (cv_hooks.consoleRelease) cv_hooks.consoleRelease();
  // 10. Settings.
  if (cv_hooks.settingsRelease) cv_hooks.settingsRelease();
  cv_setFreeTexts();
  // 11. The stack, the return item and the statics array.
  cv_stackTrimTo(0);
  cv_itemClear(cv_stackReturn());
  if (CvItem* statics = cv_vmStatics()) cv_itemClear(statics);
  // 12. Values of the memory variables.
  cv_memvarReleaseAll();
  // 13. A final collection.
  cv_gcCollectAll();
  // 14. The memory-variable tables and the stack.
  cv_memvarFree();
  cv_stackRelease();
  // 15. The memory report.
  memoryReport();
  std::fflush(stdout);
  return s_exitCode;
}

void cv_vmQuit() {
  int code = cv_vmShutdown();
  std::fflush(nullptr);
  std::exit(code);
}

// ERRORLEVEL([nNew]): the current exit code; a parameter sets its low 8 bits.
CV_FUNC(ERRORLEVEL) {
  int previous = s_exitCode;
  if (cv_pcount() >= 1) s_exitCode = static_cast<uint8_t>(cv_parnl(1) & 0xFF);
  cv_retni(previous);
}

// __QUIT(): asks the machine to unwind every frame and shut down.
CV_FUNC(__QUIT) { cv_vmRequestQuit(); }
