// Dropped files: DragAcceptFiles, the drop records of WM_DROPFILES and their queries.

#include "platform/win/drop.h"

#include <cstring>

#include "platform/win/handles.h"
#include "platform/win/window.h"

namespace {

// Holds the file names and drop point of one drop behind an HDROP. cv_dropNew allocates the record
// and gives it to the handle table, the query calls look it up by handle and kind, and DragFinish
// takes it out and deletes it.
struct Drop {
  std::vector<std::string> files;
  POINT point;
  bool nonClient;
};

}  // namespace

HDROP cv_dropNew(std::vector<std::string> files, POINT clientPoint, bool nonClient) {
  auto* d = new Drop{std::move(files), clientPoint, nonClient};
  HDROP h = cv_handleNew(CvHandleKind::Drop, d);
  if (!h) delete d;
  return h;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (CvWindow* w = cv_win(hwnd)) {
    if (accept) w->exStyle |= WS_EX_ACCEPTFILES;
    else w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  auto* d = cv_handleAs<Drop>(drop, CvHandleKind::Drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFF) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& name = d->files[index];
  if (!buffer || size == 0) return static_cast<UINT>(name.size());
  // size is at least 1 here, so size - 1 cannot wrap. A buffer of 5 takes 4 characters and the
  // terminator, and 4 is returned.
  size_t n = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  auto* d = cv_handleAs<Drop>(drop, CvHandleKind::Drop);
  if (!d || !point) return 0;
  *point = d->point;
  // The point is filled in either way; 0 only says that it lies outside the client area.
  return d->nonClient ? 0 : 1;
}

void DragFinish(HDROP drop) { delete static_cast<Drop*>(cv_handleFree(drop, CvHandleKind::Drop)); }
