// The dialog manager inside the window system.
#pragma once

#include "platform/win/dlgtemplate.h"
#include "platform/win/window.h"

struct CvDialog : CvWindow::Data {
  DLGPROC proc = 0;      // also in DWL_DLGPROC when the class has the dialog's extra bytes
  bool modal = false;
  bool ended = false;
  int result = 0;
  HFONT font = 0;
  bool ownFont = false;
  UINT defId = 0;        // the default push button's id (DM_GETDEFID), 0 for none
  HWND focus = 0;        // the control that had the focus last
  bool ownFocus = false; // WM_INITDIALOG said it sets the focus itself
};

// The dialog data of a dialog window, or nullptr.
CvDialog* cv_dlg(HWND hwnd);
// A control of a dialog got the focus: push buttons take the default look while they
// have it, and give it back to the dialog's default button when the focus moves on.
void cv_dlgFocusMoved(HWND dialog, HWND control);
// Gives the focus to a control as the dialog manager does (an edit's text is selected).
void cv_dlgSetFocus(HWND dialog, HWND control);
// A dialog from a parsed template (the creation shared by every Create/DialogBox call).
HWND cv_dlgCreate(HINSTANCE instance, const CvDlgTemplate& t, HWND owner, DLGPROC proc, LPARAM init, bool modal);
// Runs the modal loop of a created dialog and destroys it; returns its result.
int cv_dlgRunModal(HWND dialog, HWND owner);
