// Choosing the display backend.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/display.h"
#include "platform/display/headless.h"
#include "platform/display/script.h"

#ifdef CV_HAVE_X11
#include "platform/display/x11.h"
#endif

namespace {

// Keeps the one display backend in use: cv_display() creates it on first need and returns the same
// object afterwards, while cv_displaySet() swaps in another. The choice comes from environment
// variables and falls back to headless whenever X11 is absent or does not open.
std::unique_ptr<CvBackend> s_backend;

CvBackend* choose() {
  const char* forced = std::getenv("CV_DISPLAY");
  const bool wantHeadless = forced && strcasecmp(forced, "headless") == 0;
  const bool wantX11 = forced && strcasecmp(forced, "x11") == 0;
  const char* script = std::getenv("CV_UI_SCRIPT");
  const char* display = std::getenv("DISPLAY");
  // An empty variable counts as unset: with DISPLAY=:0 and CV_UI_SCRIPT empty this is true; with a
  // script named it is false unless CV_DISPLAY is x11.
  const bool x11 = wantX11 || (!wantHeadless && !(script && *script) && display && *display);
  if (x11) {
#ifdef CV_HAVE_X11
    if (CvBackend* b = cv_x11New()) return b;
    std::fprintf(stderr, "display: cannot open the X display \"%s\"; running headless\n", display ? display : "");
#else
    if (wantX11) std::fprintf(stderr, "display: this build has no X11 display; running headless\n");
#endif
  }
  return cv_headlessNew();
}

}  // namespace

CvBackend& cv_display() {
  if (!s_backend) s_backend.reset(choose());
  return *s_backend;
}

void cv_displaySet(CvBackend* backend) { s_backend.reset(backend); }

void cv_displayReset() { cv_scriptReset(); }
