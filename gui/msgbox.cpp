// Message boxes, beeps and the colour dialog.

#include <cstdio>
#include <cstring>

#include "gui/gui.h"
#include "platform/win/procs.h"
#include "platform/win32.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/memory.h"

char* cv_guiValToChar(const CvItem* value) {
  char buffer[32];
  const char* text = "ValtoChar not suported type yet";
  static const CvItem nil{};
  if (!value) value = &nil;
  switch (value->type & ITEM_MASK_KIND) {
    case ITEM_STRING: return cv_xstrdup(value->item.asString.value, value->item.asString.length);
    case ITEM_NIL: text = "nil"; break;
    case ITEM_INTEGER:
    case ITEM_LONG:
    case ITEM_DOUBLE:
      // The writer handles 32-bit values only: a double beyond that range shows the
      // nearest 32-bit value (cv_itemGetNI saturates).
      std::snprintf(buffer, sizeof buffer, "%d", cv_itemGetNI(value));
      text = buffer;
      break;
    case ITEM_DATE: {
      uint32_t length;
      bool freeIt;
      char* date = cv_itemString(value, &length, &freeIt);
      char* copy = cv_xstrdup(date, length);
      if (freeIt) cv_xfree(date);
      return copy;
    }
    case ITEM_LOGICAL: text = value->item.asLogical.value ? ".t." : ".f."; break;
    case ITEM_ARRAY: text = value->item.asArray.value->classHandle ? "Object" : "Array"; break;
    default: break;
  }
  return cv_xstrdup(text, std::strlen(text));
}

// Shows a box with the call's text and, with exactly two arguments, its title.
static int showBox(UINT style, const char* defaultTitle) {
  const int count = cv_pcount();
  char* text = count >= 1 ? cv_guiValToChar(cv_param(1, ITEM_ANY)) : cv_xstrdup("", 0);
  char* title = count == 2 ? cv_guiValToChar(cv_param(2, ITEM_ANY)) : cv_xstrdup(defaultTitle, std::strlen(defaultTitle));
  int answer = MessageBoxA(GetActiveWindow(), text, title, style);
  cv_xfree(text);
  cv_xfree(title);
  return answer;
}

CV_FUNC(MSGINFO) { showBox(MB_ICONINFORMATION | MB_OK, "Information"); }
CV_FUNC(MSGALERT) { showBox(MB_ICONWARNING | MB_OK, "Alert"); }
CV_FUNC(MSGSTOP) { showBox(MB_ICONERROR | MB_OK, "Stop"); }
CV_FUNC(MSGYESNO) { cv_retl(showBox(MB_ICONQUESTION | MB_YESNO, "Select an option") == IDYES); }
CV_FUNC(MSGBEEP) { MessageBeep(MB_OK); }
CV_FUNC(MESSAGEBEEP) { MessageBeep(static_cast<UINT>(cv_parnl(1))); }

// The colour hook of the dialog: default handling for every message.
static LRESULT colorHook(uintptr_t, HWND, UINT, WPARAM, LPARAM) { return 0; }

CV_FUNC(CHOOSECOLOR) {
  // Sixteen custom colours, a grey ramp from white down, rebuilt for every call.
  COLORREF custom[16];
  for (unsigned i = 0; i < 16; ++i) custom[i] = 0xFFFFFFu - i * 0x101010u;
  const bool startGiven = cv_param(1, ITEM_NUMERIC) != nullptr;
  const COLORREF start = startGiven ? static_cast<COLORREF>(cv_parnl(1)) : 0;
  CHOOSECOLORA choose{};
  choose.lStructSize = 36;
  choose.hwndOwner = GetActiveWindow();
  choose.rgbResult = start;
  choose.lpCustColors = custom;
  choose.Flags = (cv_param(2, ITEM_NUMERIC) ? static_cast<DWORD>(cv_parnl(2)) : (CC_RGBINIT | CC_FULLOPEN)) | CC_ENABLEHOOK;
  choose.lpfnHook = cv_procHook(colorHook);
  if (ChooseColorA(&choose)) {
    cv_retnl(static_cast<long>(choose.rgbResult));
  } else {
    cv_retnl(static_cast<long>(start));
  }
}
