// The window system's Win32-style interface: window classes, windows, the message queue,
// focus, activation and capture, timers, keyboard state, accelerators, carets, cursors,
// icons, dropped files, system metrics and colours, and the dialog manager.
//
// Records that a message points to travel in lParam as pseudo-addresses of their 32-bit
// byte layouts (platform/win/record.h gives the accessors, platform/win/messages.h the
// layouts); the C++ functions below take C++ records instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

// ---- Messages -------------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
    WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A, WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011,
    WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015, WM_SHOWWINDOW = 0x0018,
    WM_CTLCOLOR = 0x0019, WM_ACTIVATEAPP = 0x001C, WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021, WM_GETMINMAXINFO = 0x0024, WM_ICONERASEBKGND = 0x0027,
    WM_NEXTDLGCTL = 0x0028, WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031, WM_QUERYDRAGICON = 0x0037, WM_COMMNOTIFY = 0x0044,
    WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053, WM_CONTEXTMENU = 0x007B, WM_GETICON = 0x007F, WM_SETICON = 0x0080,
    WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085, WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0,
    WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5, WM_NCRBUTTONDBLCLK = 0x00A6,
    WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8, WM_NCMBUTTONDBLCLK = 0x00A9,
    WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_DEADCHAR = 0x0103,
    WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_SYSDEADCHAR = 0x0107,
    WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116, WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F, WM_MENUCHAR = 0x0120, WM_ENTERIDLE = 0x0121,
    WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
    WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_PARENTNOTIFY = 0x0210,
    WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212, WM_CAPTURECHANGED = 0x0215,
    WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232, WM_DROPFILES = 0x0233,
    WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304,
    WM_QUERYNEWPALETTE = 0x030F, WM_PALETTECHANGED = 0x0311, WM_DDE_INITIATE = 0x03E0,
    WM_DDE_TERMINATE = 0x03E1, WM_DDE_ACK = 0x03E4, WM_DDE_EXECUTE = 0x03E8, WM_USER = 0x0400;
// In Win32 a list box or combo box sends these to its parent, and the parent's return value steers
// it, so a procedure that ignores them should pass them on to DefWindowProcA.
inline constexpr UINT WM_VKEYTOITEM = 0x002E, WM_CHARTOITEM = 0x002F, WM_COMPAREITEM = 0x0039;
// An inclusive range for the filter arguments of GetMessageA and PeekMessageA: 0x0100 to 0x0108
// takes in WM_KEYDOWN up to WM_SYSDEADCHAR (0x0107).
constexpr UINT WM_KEYFIRST = WM_KEYDOWN, WM_KEYLAST = 0x0108;
// WM_MOUSEACTIVATE's answers.
inline constexpr LRESULT MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
// The edit control's selection (the dialog manager selects an edit's text on focus).
inline constexpr UINT EM_SETSEL = 0x00B1;
// Scroll-bar controls (SB_CTL calls go to them).
inline constexpr UINT SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3,
    SBM_SETRANGEREDRAW = 0x00E6, SBM_SETSCROLLINFO = 0x00E9, SBM_GETSCROLLINFO = 0x00EA;
// Covers 0x0200 to 0x0209, the client-area mouse messages. The WM_NC* mouse messages sit at 0x00A0
// to 0x00A9, so a filter with this range leaves them in the queue.
constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE, WM_MOUSELAST = WM_MBUTTONDBLCLK;

// ---- Styles ---------------------------------------------------------------------------
inline constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000, WS_OVERLAPPEDWINDOW = 0x00CF0000,
    WS_POPUPWINDOW = 0x80880000;
// These live in a separate word from the WS_* bits and reuse their values: WS_EX_CONTROLPARENT and
// WS_TABSTOP are both 0x00010000. Testing one set against the other word compiles and gives a
// wrong answer.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004,
    WS_EX_TOPMOST = 0x00000008, WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TRANSPARENT = 0x00000020,
    WS_EX_TOOLWINDOW = 0x00000080, WS_EX_WINDOWEDGE = 0x00000100, WS_EX_CLIENTEDGE = 0x00000200,
    WS_EX_CONTEXTHELP = 0x00000400, WS_EX_CONTROLPARENT = 0x00010000, WS_EX_STATICEDGE = 0x00020000;
// Bits for WNDCLASSA::style. They belong to the class and so apply to all its windows, unlike the
// WS_* bits each window carries itself.
inline constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008,
    CS_OWNDC = 0x0020, CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200,
    CS_SAVEBITS = 0x0800, CS_GLOBALCLASS = 0x4000;
// This is the most negative int, so it has to be compared for equality before any arithmetic or
// clamping of negative sizes. CreateWindowExA looks for it in x and width, and then replaces y and
// height along with them.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// GetWindowLong indexes; DWL_* are the dialog's extra bytes.
inline constexpr int GWL_WNDPROC = -4, GWL_HINSTANCE = -6, GWL_HWNDPARENT = -8, GWL_ID = -12,
    GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21, DWL_MSGRESULT = 0, DWL_DLGPROC = 4,
    DWL_USER = 8;
// Negative indexes name the fixed class fields; by the Win32 convention an index of zero or more
// is a byte offset into the class's cbClsExtra bytes.
inline constexpr int GCL_MENUNAME = -8, GCL_HBRBACKGROUND = -10, GCL_HCURSOR = -12,
    GCL_HICON = -14, GCL_CBWNDEXTRA = -18, GCL_CBCLSEXTRA = -20, GCL_WNDPROC = -24, GCL_STYLE = -26;
// The first four move among siblings in z-order, where first means topmost. GW_OWNER and GW_CHILD
// start from the window itself, and GW_CHILD gives its topmost child.
inline constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3,
    GW_OWNER = 4, GW_CHILD = 5;
// SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE and SW_SHOWNA leave the activation where it is; use one of
// them when showing a window must not take the focus from the user.
inline constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9, SW_SHOWDEFAULT = 10;
// Most of these switch something off, so a mask of 0 asks for a move, a resize, a new z-order
// place and activation all at once. A caller that wants one change must rule out the others.
inline constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100,
    SWP_NOOWNERZORDER = 0x0200, SWP_NOSENDCHANGING = 0x0400;
constexpr HWND HWND_TOP = 0, HWND_BOTTOM = 1, HWND_TOPMOST = 0xFFFFFFFF, HWND_NOTOPMOST = 0xFFFFFFFE;
// As the target of a sent or posted message it means all top-level windows; child windows are not
// reached.
constexpr HWND HWND_BROADCAST = 0xFFFF;
// Found in the low word of WM_ACTIVATE's wParam. The high word tells whether the window is
// minimised, so mask before comparing.
inline constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
inline constexpr UINT SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// In Win32 the low four bits of WM_SYSCOMMAND's wParam carry extra detail, so mask them off first:
// 0xF012 & 0xFFF0 = 0xF010, which is SC_MOVE.
inline constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030, SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060,
    SC_VSCROLL = 0xF070, SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090, SC_KEYMENU = 0xF100,
    SC_RESTORE = 0xF120, SC_TASKLIST = 0xF130, SC_CONTEXTHELP = 0xF180;
// Answers to WM_NCHITTEST. HTERROR and HTTRANSPARENT are negative, so keep the value signed. The
// sizing edges and corners run without a gap from HTLEFT (10) to HTBOTTOMRIGHT (17), which allows
// a simple range test.
inline constexpr int HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2,
    HTSYSMENU = 3, HTGROWBOX = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8,
    HTMAXBUTTON = 9, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
    HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20, HTHELP = 21;
// Button and key bits in wParam of the client mouse messages. There is no bit for Alt; ask
// GetKeyState(VK_MENU) for that.
inline constexpr UINT MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
    MK_MBUTTON = 0x10;
inline constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2;
inline constexpr UINT ICON_SMALL = 0, ICON_BIG = 1;

// ---- Virtual keys ---------------------------------------------------------------------
inline constexpr UINT VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
    VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
    VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SELECT = 0x29,
    VK_PRINT = 0x2A, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
    VK_F1 = 0x70, VK_F2 = 0x70 + 1, VK_F3 = 0x70 + 2, VK_F4 = 0x70 + 3, VK_F5 = 0x70 + 4,
    VK_F6 = 0x70 + 5, VK_F7 = 0x70 + 6, VK_F8 = 0x70 + 7, VK_F9 = 0x70 + 8, VK_F10 = 0x70 + 9,
    VK_F11 = 0x70 + 10, VK_F12 = 0x70 + 11, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4, VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// ---- Accelerators ---------------------------------------------------------------------
inline constexpr BYTE FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08,
    FALT = 0x10;
// One accelerator. Ctrl+S, for instance, has fVirt = FVIRTKEY | FCONTROL = 0x09, key = 0x53 ('S')
// and the command to send in cmd.
struct ACCEL {
  BYTE fVirt;
  // A virtual key code when fVirt has FVIRTKEY, otherwise a character code, so the same number can
  // mean two different keys.
  WORD key;
  // Arrives in the low word of WM_COMMAND's wParam; the high word is 1 there, which tells an
  // accelerator from a menu choice (0).
  WORD cmd;
};

// ---- Dialogs and controls -------------------------------------------------------------
inline constexpr DWORD DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_3DLOOK = 0x04,
    DS_FIXEDSYS = 0x08, DS_NOFAILCREATE = 0x10, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40,
    DS_MODALFRAME = 0x80, DS_NOIDLEMSG = 0x100, DS_SETFOREGROUND = 0x200, DS_CONTROL = 0x400,
    DS_CENTER = 0x800, DS_CENTERMOUSE = 0x1000, DS_CONTEXTHELP = 0x2000;
// These start at WM_USER, a range each window class uses for its own purposes. Send them to
// dialogs only: another class may take 0x0400 for something else.
inline constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1,
    DM_REPOSITION = WM_USER + 2;
// The high word of DM_GETDEFID's answer when there is a default button. Button 1 gives 0x534B0001,
// while 0 means that no default is set.
constexpr WORD DC_HASDEFID = 0x534B;
// A control ORs these together to answer WM_GETDLGCODE. DLGC_WANTALLKEYS and DLGC_WANTMESSAGE are
// the same bit under two names.
inline constexpr UINT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;
// The least cbWndExtra for a class whose windows use DefDlgProcA. It covers the DWL_* slots at
// offsets 0, 4 and 8, so a class with bytes of its own should place them from offset 30 on.
constexpr int DLGWINDOWEXTRA = 30;
// None of these is 0, which leaves 0 free to report that a message box could not be shown.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
    IDNO = 7;

// The low four bits are a number, not flags: BS_AUTOCHECKBOX (3) holds the bits of
// BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2). Compare style & BS_TYPEMASK for equality. Likewise
// BS_CENTER is BS_LEFT | BS_RIGHT and BS_VCENTER is BS_TOP | BS_BOTTOM.
inline constexpr DWORD BS_PUSHBUTTON = 0x00, BS_DEFPUSHBUTTON = 0x01, BS_CHECKBOX = 0x02,
    BS_AUTOCHECKBOX = 0x03, BS_RADIOBUTTON = 0x04, BS_3STATE = 0x05, BS_AUTO3STATE = 0x06,
    BS_GROUPBOX = 0x07, BS_USERBUTTON = 0x08, BS_AUTORADIOBUTTON = 0x09, BS_OWNERDRAW = 0x0B,
    BS_TYPEMASK = 0x0F, BS_LEFTTEXT = 0x20, BS_ICON = 0x40, BS_BITMAP = 0x80, BS_LEFT = 0x100,
    BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800, BS_VCENTER = 0xC00,
    BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000, BS_FLAT = 0x8000;
inline constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2,
    BM_SETSTATE = 0x00F3, BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5, BM_GETIMAGE = 0x00F6,
    BM_SETIMAGE = 0x00F7;
// The check state is a number in the low two bits, with flags above it. A checked button that has
// the focus reports 1 | 8 = 9 to BM_GETSTATE; & 3 gives back the check state.
inline constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4,
    BST_FOCUS = 8;
// Sent in the high word of WM_COMMAND's wParam, with the control's id in the low word. BN_CLICKED
// is 0, just like a menu choice, so only a nonzero lParam (the control's handle) shows that a
// button sent it.
inline constexpr UINT BN_CLICKED = 0, BN_PAINT = 1, BN_HILITE = 2, BN_UNHILITE = 3, BN_DISABLE = 4,
    BN_DOUBLECLICKED = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;
// The kind is a number in the low five bits, so compare style & SS_TYPEMASK. Testing bits fails:
// SS_ICON (3) would look like SS_CENTER and SS_RIGHT together.
inline constexpr DWORD SS_LEFT = 0x00, SS_CENTER = 0x01, SS_RIGHT = 0x02, SS_ICON = 0x03,
    SS_BLACKRECT = 0x04, SS_GRAYRECT = 0x05, SS_WHITERECT = 0x06, SS_BLACKFRAME = 0x07,
    SS_GRAYFRAME = 0x08, SS_WHITEFRAME = 0x09, SS_USERITEM = 0x0A, SS_SIMPLE = 0x0B,
    SS_LEFTNOWORDWRAP = 0x0C, SS_OWNERDRAW = 0x0D, SS_BITMAP = 0x0E, SS_ENHMETAFILE = 0x0F,
    SS_ETCHEDHORZ = 0x10, SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F,
    SS_NOPREFIX = 0x80, SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_RIGHTJUST = 0x400,
    SS_REALSIZEIMAGE = 0x800, SS_SUNKEN = 0x1000;
inline constexpr UINT STM_SETICON = 0x0170, STM_GETICON = 0x0171, STM_SETIMAGE = 0x0172,
    STM_GETIMAGE = 0x0173;
// A static control reports these only if it has SS_NOTIFY.
inline constexpr UINT STN_CLICKED = 0, STN_DBLCLK = 1, STN_ENABLE = 2, STN_DISABLE = 3;
inline constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;

// ---- Scroll bars ----------------------------------------------------------------------
inline constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Both directions share the numbers, so only the message, WM_HSCROLL or WM_VSCROLL, tells a line
// up from a line left. Thumb positions in wParam have 16 bits; for larger ranges read nTrackPos
// through GetScrollInfo.
inline constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1,
    SB_PAGEUP = 2, SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8;
// SIF_ALL is 0x01 | 0x02 | 0x04 | 0x10. SIF_DISABLENOSCROLL is not part of it, as it asks for a
// behaviour instead of naming a field.
inline constexpr UINT SIF_RANGE = 0x01, SIF_PAGE = 0x02, SIF_POS = 0x04,
    SIF_DISABLENOSCROLL = 0x08, SIF_TRACKPOS = 0x10, SIF_ALL = 0x17;
struct SCROLLINFO {
  // The caller sets both before a get as well as a set: cbSize to the record's size, fMask to the
  // fields that count.
  UINT cbSize, fMask;
  // Both ends are included, so 0 to 99 is a hundred units.
  int nMin, nMax;
  // The page size shortens the reach of the thumb: the highest position is nMax - nPage + 1. With
  // 0 to 99 and a page of 10 that is 90.
  UINT nPage;
  int nPos, nTrackPos;
};

// ---- Message boxes --------------------------------------------------------------------
inline constexpr UINT MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03, MB_YESNO = 0x04, MB_RETRYCANCEL = 0x05, MB_TYPEMASK = 0x0F,
    MB_ICONERROR = 0x10, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
    MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;

// ---- System metrics and colours -------------------------------------------------------
inline constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CXDLGFRAME = 7, SM_CYDLGFRAME = 8,
    SM_CYVTHUMB = 9, SM_CXHTHUMB = 10, SM_CXICON = 11, SM_CYICON = 12, SM_CXCURSOR = 13,
    SM_CYCURSOR = 14, SM_CYMENU = 15, SM_CXFULLSCREEN = 16, SM_CYFULLSCREEN = 17,
    SM_MOUSEPRESENT = 19, SM_CYVSCROLL = 20, SM_CXHSCROLL = 21, SM_DEBUG = 22, SM_SWAPBUTTON = 23,
    SM_CXMIN = 28, SM_CYMIN = 29, SM_CXSIZE = 30, SM_CYSIZE = 31, SM_CXFRAME = 32, SM_CYFRAME = 33,
    SM_CXMINTRACK = 34, SM_CYMINTRACK = 35, SM_CXDOUBLECLK = 36, SM_CYDOUBLECLK = 37,
    SM_CXICONSPACING = 38, SM_CYICONSPACING = 39, SM_MENUDROPALIGNMENT = 40, SM_CMOUSEBUTTONS = 43,
    SM_CXEDGE = 45, SM_CYEDGE = 46, SM_CXSMICON = 49, SM_CYSMICON = 50, SM_CYSMCAPTION = 51,
    SM_CXMAXTRACK = 59, SM_CYMAXTRACK = 60, SM_CXMAXIMIZED = 61, SM_CYMAXIMIZED = 62;
// Indexes into the system colour table, with a gap at 25. A class background stores index + 1, so
// COLOR_WINDOW (5) is written as 6 there. The COLOR_3D* names at the end mostly alias the button
// colours.
inline constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_COUNT = 31, COLOR_DESKTOP = COLOR_BACKGROUND, COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_3DSHADOW = COLOR_BTNSHADOW, COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;

// ---- Cursors and icons ----------------------------------------------------------------
inline constexpr WORD IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
    IDC_UPARROW = 32516, IDC_SIZE = 32640, IDC_ICON = 32641, IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643, IDC_SIZEWE = 32644, IDC_SIZENS = 32645, IDC_SIZEALL = 32646,
    IDC_NO = 32648, IDC_HAND = 32649, IDC_APPSTARTING = 32650, IDC_HELP = 32651;
// These overlap the IDC_* numbers (32512 is both IDI_APPLICATION and IDC_ARROW); only the choice
// of icon or cursor loader tells them apart.
inline constexpr WORD IDI_APPLICATION = 32512, IDI_HAND = 32513, IDI_ERROR = 32513,
    IDI_QUESTION = 32514, IDI_EXCLAMATION = 32515, IDI_WARNING = 32515, IDI_ASTERISK = 32516,
    IDI_INFORMATION = 32516, IDI_WINLOGO = 32517;
// A resource name that is a number (MAKEINTRESOURCE): a pointer value below 0x10000.
inline const char* MAKEINTRESOURCEA(unsigned id) {
  // The mask keeps the result below 0x10000, so IS_INTRESOURCE accepts it; 0x12345 becomes 0x2345.
  // The pointer must not be dereferenced.
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(id & 0xFFFF));
}
// A null pointer also passes this test, so a caller that treats null differently has to check for
// it first.
inline bool IS_INTRESOURCE(const char* name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

// ---- Records --------------------------------------------------------------------------
struct MSG {
  // 0 for messages that belong to no window, such as WM_QUIT.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  // The cursor in screen coordinates when the message was made, while lParam of a client mouse
  // message is relative to the window.
  POINT pt;
  DWORD character;  // ours: the character a key message was typed as (0: from the key)
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Bytes that each window of the class gets for itself. CreateWindowExA zeroes them, and
  // GetWindowLongA reaches them by an index of 0 or more.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // The + 1 keeps 0 free to mean no background brush, since COLOR_SCROLLBAR is itself index 0.
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  const char* lpszMenuName;
  const char* lpszClassName;  // a name, or an atom (MAKEINTRESOURCEA)
};

struct PAINTSTRUCT {
  HDC hdc;
  // Nonzero when the background has not been erased yet and the painting code must do it.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// ---- Rectangles -----------------------------------------------------------------------
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* to, const RECT* from);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
// The left and top edges are inside, the right and bottom ones outside: in {0, 0, 10, 10} the
// point (9, 9) hits and (10, 10) does not.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
// The result must be one rectangle, so b only cuts something off when it spans a completely in one
// direction; otherwise out is simply a.
BOOL SubtractRect(RECT* out, const RECT* a, const RECT* b);

// ---- Windows and classes --------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wc);
int GetClassNameA(HWND hwnd, char* buffer, int size);
DWORD GetClassLongA(HWND hwnd, int index);
// A new GCL_WNDPROC reaches only windows created later, because CreateWindowExA copies the class
// procedure into each window.
DWORD SetClassLongA(HWND hwnd, int index, LONG value);

// lpParam is the creation data: CREATESTRUCT's lpCreateParams.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                     HINSTANCE instance, LPARAM lpParam);
inline HWND CreateWindowA(const char* className, const char* windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                          LPARAM lpParam) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                         instance, lpParam);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
// 0 is both a possible value and the answer for a bad handle or index.
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
HWND GetWindow(HWND hwnd, UINT command);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDesktopWindow();
HWND GetTopWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL CloseWindow(HWND hwnd);  // minimises
BOOL BringWindowToTop(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The origin is 0,0, so right and bottom are the client width and height.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
// Returns the earlier state, not success: nonzero means the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextA(HWND hwnd, char* buffer, int size);
int GetWindowTextLengthA(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
// Turns a wanted client rectangle into the window rectangle around it. Scroll bars are not
// counted; a window that has them needs extra room.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

int GetSystemMetrics(int index);
DWORD GetSysColor(int index);  // the table is GDI's (platform/gdi/gdi.h)
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours);

// ---- Focus, activation, capture -------------------------------------------------------
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
HWND GetCapture();
BOOL ReleaseCapture();

// ---- Messages and the queue -----------------------------------------------------------
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so lParam must not be the address of a record that lives
// only as long as the sender's call.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns 0 for WM_QUIT and -1 on an error, so a loop should test for > 0. Two zero filters let
// all messages through.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
BOOL WaitMessage();
// Adds the character message to the queue and leaves msg as it is; call it before DispatchMessageA
// so the key-down is still followed by its character.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT RegisterWindowMessageA(const char* name);
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();
// Wraps after about 49.7 days. Subtract unsigned values instead of comparing them: 5 - 0xFFFFFFFB
// is 10, the true distance.
DWORD GetTickCount();

// Using the same window and id again replaces the timer. With hwnd 0 the id is ignored, and the
// returned one is needed for KillTimer.
UINT SetTimer(HWND hwnd, UINT id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Keyboard -------------------------------------------------------------------------
short GetKeyState(int key);
short GetAsyncKeyState(int key);
BOOL GetKeyboardState(BYTE state[256]);
BOOL SetKeyboardState(const BYTE state[256]);
HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
// Nonzero means the key has been turned into a command; the loop must then skip TranslateMessage
// and DispatchMessageA, or the key acts twice.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg);
// An accelerator table from a module's RT_ACCELERATOR resource.
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);

// ---- Painting -------------------------------------------------------------------------
inline constexpr UINT RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008, RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020,
    RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100,
    RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800;
// A null rect marks the whole client area. Painting happens later, when WM_PAINT arrives or
// UpdateWindow forces it.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Clears the update region, which is what stops further WM_PAINT messages; a handler that skips it
// is asked to paint again and again. Pair it with EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// Does not clear the update region, so it cannot replace BeginPaint in a WM_PAINT handler. Give
// the DC back with ReleaseDC.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---- Scroll bars of a window ----------------------------------------------------------
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- Carets ---------------------------------------------------------------------------
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
BOOL SetCaretBlinkTime(UINT milliseconds);
UINT GetCaretBlinkTime();

// ---- Cursors (loading and drawing cursors and icons is GDI's: platform/gdi/gdi.h) ------
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Works on a counter and returns the new count; the cursor shows while it is 0 or more, so hides
// and shows must balance.
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// ---- Dropped files --------------------------------------------------------------------
void DragAcceptFiles(HWND hwnd, BOOL accept);
// Index 0xFFFFFFFF asks for the number of files, and a null buffer for the length of one name
// without its terminator.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// ---- Dialogs --------------------------------------------------------------------------
// Templates in memory are given by the pseudo-address of their bytes (the registry knows
// their size, so a template that lies about its length is refused, never overrun).
using LPCDLGTEMPLATEA = uint32_t;
// Makes a modeless dialog and returns its handle. The caller's own loop must pass messages to
// IsDialogMessageA for Tab, Enter and Escape to work.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc, LPARAM init);
// Runs its own message loop and returns only after EndDialog, with the result given there; -1
// means the dialog could not be made.
int DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND owner, DLGPROC proc, LPARAM init);
// From a dialog resource of the module (RT_DIALOG).
HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init);
int DialogBoxParamA(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM init);
// Ends a modal dialog once its procedure has returned. A modeless dialog has no such loop and
// needs DestroyWindow.
BOOL EndDialog(HWND dialog, int result);
// Calls the dialog's DLGPROC itself, so a DLGPROC must return 0 for default handling; calling this
// from there would recurse.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Nonzero means the message has been dealt with, dispatch included, so the loop must not dispatch
// it again.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LONG GetDialogBaseUnits();
// Dialog units are a quarter of the average character width and an eighth of the height: with a 6
// by 13 font, 40 by 16 units become 60 by 26 pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A text of "0" and an unreadable one both return 0; only translated tells them apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Clears the buttons from first to last and checks one, so the ids of a group must be consecutive.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Message boxes and beeps ----------------------------------------------------------
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);
