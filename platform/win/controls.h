// Helpers the built-in controls share.
#pragma once

#include "platform/win/window.h"

inline constexpr UINT ODT_BUTTON = 4, ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
inline constexpr UINT ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_CHECKED = 0x8, ODS_FOCUS = 0x10,
                      ODS_DEFAULT = 0x20;

// The brush and colours the parent gives for painting a control (WM_CTLCOLOR*), set in
// hdc; the parent's answer, or the default procedure's when it gives none.
HBRUSH cv_ctlColour(HWND control, HDC hdc, UINT message);
// A control's font (WM_SETFONT), the system font when none was set.
HFONT cv_ctlFont(HFONT font);
// Draws text as a control does: with "&" prefixes unless noPrefix, grey and embossed
// when disabled. Returns the rectangle the text took (for the focus frame).
RECT cv_ctlText(HDC hdc, const std::string& text, RECT area, UINT format, bool disabled);
// Sends WM_DRAWITEM for an owner-drawn control (a 48-byte DRAWITEMSTRUCT).
void cv_ctlDrawItem(HWND control, HDC hdc, UINT type, UINT action, UINT state);
// WM_PAINT of a control: paint between BeginPaint and EndPaint.
void cv_ctlPaint(HWND control, void (*paint)(HWND, HDC));
// WM_COMMAND to the parent: (id, code) and the control.
void cv_ctlNotify(HWND control, UINT code);
