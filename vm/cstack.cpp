// The machine's C stack: its floor, the fatal error past it, and the machine's thread.

#include "vm/cstack.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "vm/fatal.h"

#if defined(__SANITIZE_ADDRESS__)
#define CV_CSTACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_CSTACK_SANITIZED 1
#endif
#endif

uintptr_t cv_cstackFloor = 0;

namespace {

// What is kept below the floor: the fatal error's report (formatting, the call trace)
// and whatever a native function takes between two checks (the largest are the
// compilers' recursive descents over a nesting they bound themselves, and functions with
// a buffer of some kilobytes). Sanitizer builds have frames several times larger.
#ifdef CV_CSTACK_SANITIZED
constexpr size_t kReserve = 2u << 20;
constexpr size_t kMachineSize = size_t{4} << 30;
#else
constexpr size_t kReserve = 256u << 10;
constexpr size_t kMachineSize = size_t{1} << 30;
#endif
// The smallest stack cv_cstackRun settles for before it runs the entry in place.
constexpr size_t kSmallest = size_t{4} << 20;

struct Entry {
  int (*entry)(int, char**);
  int argc;
  char** argv;
  int result;
};

void* runEntry(void* arg) {
  auto* e = static_cast<Entry*>(arg);
  e->result = e->entry(e->argc, e->argv);
  return nullptr;
}

}  // namespace

void cv_cstackInit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0 && low && size > 0) {
    // A small stack (a test's thread) keeps three quarters of itself for the machine.
    const size_t reserve = std::min(kReserve, size / 4);
    cv_cstackFloor = reinterpret_cast<uintptr_t>(low) + reserve;
  }
  pthread_attr_destroy(&attr);
}

size_t cv_cstackLeft() {
  char probe;
  const auto here = reinterpret_cast<uintptr_t>(&probe);
  if (cv_cstackFloor == 0) return SIZE_MAX;
  return here > cv_cstackFloor ? here - cv_cstackFloor : 0;
}

void cv_cstackCheckCall() { cv_cstackCheck(); }

void cv_cstackOverflow() {
  // The report runs in the reserve; a second check met while it runs must not report
  // again.
  cv_cstackFloor = 0;
  cv_errorFatal(CV_FATAL_STACKOVERFLOW, nullptr, nullptr, nullptr);
}

size_t cv_cstackMachineSize() {
  size_t size = kMachineSize;
  // CORVINA_STACK=n: n megabytes instead (a program that recurses deeper still; a test
  // that wants its overflow soon).
  if (const char* text = std::getenv("CORVINA_STACK")) {
    char* end = nullptr;
    const unsigned long long mb = std::strtoull(text, &end, 10);
    if (end != text && *end == '\0' && mb > 0 && mb <= (size_t{1} << 20)) size = static_cast<size_t>(mb) << 20;
  }
  struct rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    size = std::min(size, static_cast<size_t>(limit.rlim_cur / 4));
  }
  return size;
}

int cv_cstackRun(int (*entry)(int, char**), int argc, char** argv) {
  Entry e{entry, argc, argv, 0};
#ifdef M_ARENA_MAX
  // One thread allocates: it takes the C heap's main arena, which grows in place, rather
  // than an arena of its own reserved 64 MiB at a time (under an address-space limit
  // that would leave far less for the program).
  mallopt(M_ARENA_MAX, 1);
#endif
  // A system that will not map the whole size (strict overcommit) gets a smaller stack.
  for (size_t size = std::max(cv_cstackMachineSize(), static_cast<size_t>(PTHREAD_STACK_MIN)); size > 0;
       size = size / 2 >= kSmallest ? size / 2 : 0) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) break;
    pthread_t thread;
    const bool made = pthread_attr_setstacksize(&attr, size) == 0 && pthread_create(&thread, &attr, runEntry, &e) == 0;
    pthread_attr_destroy(&attr);
    if (!made) continue;
    // The new thread took the signal mask as it was; this one now takes no signal, so
    // every asynchronous signal (an interrupt at the terminal, a window resize) reaches
    // the thread that runs the program.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    pthread_join(thread, nullptr);
    return e.result;
  }
  return entry(argc, argv);
}
