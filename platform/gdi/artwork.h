// The interface's own artwork: the system cursors (IDC_*), icons (IDI_*) and bitmaps
// (OBM_*), drawn here rather than read from files.
#pragma once

#include "platform/gdi/gdi.h"

// OBM_* numbers of LoadBitmapA(0, ...).
enum : UINT {
  OBM_CLOSE = 32754, OBM_UPARROW = 32753, OBM_DNARROW = 32752, OBM_RGARROW = 32751, OBM_LFARROW = 32750,
  OBM_REDUCE = 32749, OBM_ZOOM = 32748, OBM_RESTORE = 32747, OBM_MNARROW = 32739, OBM_COMBO = 32738,
  OBM_CHECK = 32760, OBM_CHECKBOXES = 32759, OBM_BTSIZE = 32761, OBM_SIZE = 32766
};

// The image of a built-in cursor (IDC_*) or icon (IDI_*); false for other ids.
bool cv_builtinCursor(UINT id, CvIconImage& out);
bool cv_builtinIcon(UINT id, CvIconImage& out);
// A new bitmap of a built-in OBM_* image; 0 for other ids.
HBITMAP cv_builtinBitmap(UINT id);
