// The dialog manager: templates, creation, the WM_INITDIALOG focus rule, the keyboard
// interface, default buttons, the modal loop, and the BUTTON and STATIC controls.

#include <gtest/gtest.h>

#include "compiler/rc/rc.h"
#include "platform/gdi/gdi.h"
#include "platform/res/res.h"
#include "platform/win/address.h"
#include "platform/win/dlgbuild.h"
#include "platform/win/dlgtemplate.h"
#include "platform/win/queue.h"
#include "tests/platform/win_fixture.h"

namespace {

// Drives dialogs built from in-memory templates or compiled scripts and checks focus, button
// styles and the WM_COMMAND messages that come out. sample() describes the dialog many tests open,
// modeless() creates it, key() and the mouse calls feed input, and pump() runs it through the
// keyboard interface. dialogProc notes what it gets in the Seen that s_seen points to, so a test
// pumps first and reads seen afterwards. A modal call does not return until the dialog ends, so
// those tests supply their keys from backend->onWait.
constexpr WORD kButton = 0x80, kStatic = 0x82;
// These ids keep clear of IDOK (1) and IDCANCEL (2), which Enter and Escape send.
enum : int { kName = 10, kNameLabel = 11, kRadio1 = 20, kRadio2 = 21, kRadio3 = 22, kCheck = 30, kGo = 40 };

// A dialog with a label, a check box standing in for an edit, a radio group and three
// buttons; OK is the default.
CvDlgBuilder sample(DWORD extraStyle = 0) {
  // Positions and sizes are in dialog units, not pixels. Without WS_VISIBLE in extraStyle the
  // dialog is created hidden.
  CvDlgBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle, 0, 10, 10, 200, 100, "Sample",
                 "MS Sans Serif", 8);
  // The order of the items is the Tab order, and the tests count on it: check box, first radio
  // button, OK, Cancel, Go. WS_GROUP on the first radio button and on OK bounds the group in which
  // the arrows move. Tests also index the items, OK being number 5.
  b.item(WS_CHILD | WS_VISIBLE | SS_LEFT, 5, 5, 40, 8, kNameLabel, kStatic, "&Name:")
      .item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 50, 5, 60, 10, kCheck, kButton, "Check")
      .item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 5, 20, 40, 10, kRadio1, kButton, "One")
      .item(WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 30, 40, 10, kRadio2, kButton, "Two")
      .item(WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 5, 40, 40, 10, kRadio3, kButton, "Three")
      .item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 100, 80, 40, 14, IDOK, kButton, "OK")
      .item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 145, 80, 40, 14, IDCANCEL, kButton, "Cancel")
      .item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 50, 80, 40, 14, kGo, kButton, "&Go");
  return b;
}

// What the dialog procedure saw.
struct Seen {
  std::vector<std::pair<int, int>> commands;  // id, notification
  // Runs parallel to commands: entry i is the control handle from the lParam of command i, 0 when
  // no control sent it.
  std::vector<HWND> commandControls;
  // The answer to WM_INITDIALOG; true lets the dialog manager set the focus.
  bool initFocus = true;
  // 0 stands for either OK or Cancel. -1 ends nothing, since a 16-bit id never equals it.
  int endOn = -1;  // EndDialog with this id when it comes
  LPARAM init = 0;
  // Forgets only the recorded commands; initFocus, endOn and init stay as they are.
  void clear() {
    commands.clear();
    commandControls.clear();
  }
};
// The dialog procedure is a plain function with no access to the fixture, so it finds the record
// here. SetUp points it at the current test's Seen before a dialog is made.
Seen* s_seen = nullptr;

// A nonzero return says the message was handled; 0 leaves it to the dialog manager's default.
LRESULT dialogProc(uintptr_t, HWND hwnd, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    s_seen->init = lp;
    return s_seen->initFocus;
  }
  if (m == WM_COMMAND) {
    s_seen->commands.emplace_back(LOWORD(wp), HIWORD(wp));
    s_seen->commandControls.push_back(static_cast<HWND>(lp));
    if (LOWORD(wp) == s_seen->endOn || (s_seen->endOn == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL))) {
      // The result is the id times 100, so that a value passed to EndDialog can't be mistaken for
      // a bare id: Cancel gives 200.
      EndDialog(hwnd, LOWORD(wp) * 100);
    }
    return 1;
  }
  return 0;
}

class Dialogs : public wintest::WinTest {
 protected:
  Seen seen;
  // The template bytes live in the fixture because a CvAddrScope refers to them by pointer; a
  // temporary would be gone while the scope still used it.
  std::vector<uint8_t> bytes;
  void SetUp() override {
    WinTest::SetUp();
    s_seen = &seen;
  }
  HWND modeless(const CvDlgBuilder& b, HWND owner = 0) {
    bytes = b.bytes();
    // Gives the buffer an address that the Win32-style call accepts, for as long as the scope
    // lives. That is enough, as the template is read during creation.
    CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    return CreateDialogIndirectParamA(0, scope.address(), owner, cv_procDialog(dialogProc), 77);
  }
  // Dispatches through the dialog's keyboard interface.
  void pump(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      // A message the dialog has taken must not be dispatched again, or one key would act twice.
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }
  // Queues the whole stroke, with Shift held around it if asked, and only then pumps. Modifiers
  // other than Shift must be pressed by the caller beforehand.
  void key(HWND dialog, UINT vk, bool shift = false) {
    if (shift) cv_inputKey(VK_SHIFT, true);
    cv_inputKey(vk, true);
    cv_inputKey(vk, false);
    if (shift) cv_inputKey(VK_SHIFT, false);
    pump(dialog);
  }
  int focusId() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(Dialogs, TemplatesParseInBothFormsAndRefuseShortData) {
  const std::vector<uint8_t> t = sample().bytes();
  CvDlgTemplate parsed;
  ASSERT_TRUE(cv_dlgParse(t.data(), t.size(), &parsed));
  EXPECT_FALSE(parsed.extended);
  EXPECT_EQ(parsed.title, "Sample");
  EXPECT_TRUE(parsed.hasFont);
  EXPECT_EQ(parsed.pointSize, 8);
  EXPECT_EQ(parsed.face, "MS Sans Serif");
  ASSERT_EQ(parsed.items.size(), 8u);
  EXPECT_EQ(parsed.items[0].className(), "STATIC");
  EXPECT_EQ(parsed.items[0].title.text, "&Name:");
  EXPECT_EQ(parsed.items[5].id, static_cast<UINT>(IDOK));
  EXPECT_EQ(parsed.items[5].className(), "BUTTON");
  // Every shorter prefix is refused without reading past it.
  for (size_t n = 0; n < t.size() - 3; ++n) {
    std::vector<uint8_t> prefix(t.begin(), t.begin() + static_cast<long>(n));
    CvDlgTemplate out;
    EXPECT_FALSE(cv_dlgParse(prefix.data(), prefix.size(), &out)) << n;
  }
  // The extended form, written out by hand: one item with a 32-bit id and creation data.
  const uint8_t ex[] = {
      1, 0, 0xFF, 0xFF,                    // version, signature
      0, 0, 0, 0, 0, 0, 0, 0,              // help id, extended style
      0x40, 0, 0xC0, 0x80,                 // style: WS_POPUP | WS_CAPTION | DS_SETFONT
      1, 0, 1, 0, 2, 0, 30, 0, 20, 0,      // one item, x 1, y 2, cx 30, cy 20
      0, 0, 0, 0, 'T', 0, 0, 0,            // no menu, no class, title "T"
      9, 0, 0xBC, 2, 1, 0, 'A', 0, 0, 0,   // 9 points, weight 700, italic, charset 0, face "A"
      0, 0, 0, 0, 0, 0, 0, 0,              // help id, extended style
      0, 0, 0, 0x50,                       // WS_CHILD | WS_VISIBLE
      0xFF, 0xFF, 2, 0, 10, 0, 8, 0,       // x -1, y 2, cx 10, cy 8
      0x10, 0x27, 1, 0,                    // id 0x12710
      'X', 0, 0, 0, 0xFF, 0xFF, 5, 0,      // class "X", title ordinal 5
      2, 0, 0xAB, 0xCD,                    // two bytes of creation data
  };
  // parsed still holds the eight items of the first template, so finding one item also shows that
  // a parse replaces the old content. The weight bytes BC 02 read as 0x02BC = 700, and the item id
  // 0x12710 needs more than 16 bits, which only the extended form can hold.
  ASSERT_TRUE(cv_dlgParse(ex, sizeof ex, &parsed));
  EXPECT_TRUE(parsed.extended);
  EXPECT_EQ(parsed.weight, 700);
  EXPECT_TRUE(parsed.italic);
  EXPECT_EQ(parsed.face, "A");
  ASSERT_EQ(parsed.items.size(), 1u);
  EXPECT_EQ(parsed.items[0].x, -1);
  EXPECT_EQ(parsed.items[0].id, 0x12710u);
  EXPECT_EQ(parsed.items[0].className(), "X");
  EXPECT_TRUE(parsed.items[0].title.isOrdinal);
  EXPECT_EQ(parsed.items[0].title.ordinal, 5);
  EXPECT_EQ(parsed.items[0].data, (std::vector<uint8_t>{0xAB, 0xCD}));
  // A count that lies is refused.
  std::vector<uint8_t> lying(t);
  // Byte 8 is the low byte of the item count, after the two 32-bit styles. It now promises 200
  // items where 8 follow.
  lying[8] = 200;
  EXPECT_FALSE(cv_dlgParse(lying.data(), lying.size(), &parsed));
}

TEST_F(Dialogs, ControlsAreCreatedInDialogUnitsAndTheFirstTabStopGetsTheFocus) {
  HWND d = modeless(sample(WS_VISIBLE));
  ASSERT_TRUE(d);
  EXPECT_EQ(seen.init, 77);
  HWND ok = GetDlgItem(d, IDOK);
  ASSERT_TRUE(ok);
  RECT r;
  GetWindowRect(ok, &r);
  // Window rectangles are in screen coordinates, so the client origin is taken off to leave the
  // position inside the dialog.
  POINT origin{0, 0};
  ClientToScreen(d, &origin);
  // With a base unit of 8 x 16, x counts 8 / 4 = 2 pixels and y 16 / 8 = 2: 100 gives 200, 80
  // gives 160, and the width 40 gives 80.
  EXPECT_EQ(r.left - origin.x, 200);  // 100 units of 2 pixels
  EXPECT_EQ(r.top - origin.y, 160);
  EXPECT_EQ(r.right - r.left, 80);
  RECT client;
  GetClientRect(d, &client);
  // The template's 200 x 100 units measure the client area; caption and frame come on top.
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(MAKELONG(8, 16)));
  EXPECT_EQ(focusId(), kCheck);  // the label is no tab stop
  // The high word DC_HASDEFID tells a real default id from none at all.
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
  DestroyWindow(d);
}

TEST_F(Dialogs, AnInitDialogThatReturnsFalseKeepsItsOwnFocus) {
  seen.initFocus = false;
  HWND d = modeless(sample(WS_VISIBLE));
  // The procedure sets no focus of its own here, so it is enough that the manager did not move it
  // to the first tab stop.
  EXPECT_NE(focusId(), kCheck);
  DestroyWindow(d);
}

TEST_F(Dialogs, TabArrowsEnterEscapeAndMnemonics) {
  HWND d = modeless(sample(WS_VISIBLE));
  ASSERT_EQ(focusId(), kCheck);
  key(d, VK_TAB);
  EXPECT_EQ(focusId(), kRadio1);
  // The second and third radio buttons are no tab stops, so Tab leaves the group at once.
  key(d, VK_TAB);
  EXPECT_EQ(focusId(), IDOK);
  key(d, VK_TAB);
  EXPECT_EQ(focusId(), IDCANCEL);
  key(d, VK_TAB);
  EXPECT_EQ(focusId(), kGo);
  key(d, VK_TAB);
  EXPECT_EQ(focusId(), kCheck);  // wraps
  key(d, VK_TAB, true);
  EXPECT_EQ(focusId(), kGo);  // and back
  // Arrows move inside the group and check automatic radio buttons.
  SetFocus(GetDlgItem(d, kRadio1));
  key(d, VK_DOWN);
  EXPECT_EQ(focusId(), kRadio2);
  // Adding 0u makes the constant unsigned like the returned UINT, which keeps the comparison free
  // of mixed signs.
  EXPECT_EQ(IsDlgButtonChecked(d, kRadio2), BST_CHECKED + 0u);
  key(d, VK_DOWN);
  // From the second button, two steps down go to the third and round to the first.
  key(d, VK_DOWN);
  EXPECT_EQ(focusId(), kRadio1);  // wraps inside the group
  EXPECT_EQ(IsDlgButtonChecked(d, kRadio1), BST_CHECKED + 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, kRadio2), BST_UNCHECKED + 0u);
  key(d, VK_UP);
  EXPECT_EQ(focusId(), kRadio3);
  // Enter on a control that is no push button presses the default button.
  seen.clear();
  // The focus is on the third radio button, so the press has to be redirected to OK, and the
  // command carries OK's handle.
  key(d, VK_RETURN);
  ASSERT_EQ(seen.commands.size(), 1u);
  EXPECT_EQ(seen.commands[0], std::make_pair(static_cast<int>(IDOK), static_cast<int>(BN_CLICKED)));
  EXPECT_EQ(seen.commandControls[0], GetDlgItem(d, IDOK));
  // Escape is IDCANCEL.
  key(d, VK_ESCAPE);
  EXPECT_EQ(seen.commands.back().first, IDCANCEL);
  // A label's mnemonic moves to the control after it; a button's presses it.
  SetFocus(GetDlgItem(d, kGo));
  // Alt is pressed outside key() so that it stays down while N is typed and pumped; its release
  // needs a pump of its own.
  cv_inputKey(VK_MENU, true);
  key(d, 'N');
  cv_inputKey(VK_MENU, false);
  pump(d);
  EXPECT_EQ(focusId(), kCheck);
  seen.clear();
  key(d, 'G');  // without Alt too: no control here wants characters
  EXPECT_EQ(focusId(), kGo);
  ASSERT_FALSE(seen.commands.empty());
  EXPECT_EQ(seen.commands.back(), std::make_pair(static_cast<int>(kGo), static_cast<int>(BN_CLICKED)));
  DestroyWindow(d);
}

TEST_F(Dialogs, EnterWithoutADefaultButtonSendsIdokWithoutAControl) {
  CvDlgBuilder b(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 50, "No default");
  b.item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 5, 50, 10, kCheck, kButton, "c");
  HWND d = modeless(b);
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), 0);
  key(d, VK_RETURN);
  ASSERT_EQ(seen.commands.size(), 1u);
  EXPECT_EQ(seen.commands[0].first, IDOK);
  // The dialog has no control with the id IDOK, so the command is sent without a handle.
  EXPECT_EQ(seen.commandControls[0], 0u);
  // Closing the dialog asks for IDCANCEL.
  SendMessageA(d, WM_CLOSE, 0, 0);
  // The pump lets the command arrive if closing only posted it.
  pump(d);
  EXPECT_EQ(seen.commands.back().first, IDCANCEL);
  DestroyWindow(d);
}

TEST_F(Dialogs, ThePushButtonWithTheFocusLooksDefault) {
  HWND d = modeless(sample(WS_VISIBLE));
  HWND ok = GetDlgItem(d, IDOK), go = GetDlgItem(d, kGo);
  // The default look is a button type inside the style, so masking out the type shows which button
  // has it. The checks below expect the old default to lose it whenever another gains it.
  auto kind = [](HWND h) { return GetWindowLongA(h, GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(kind(ok), BS_DEFPUSHBUTTON + 0);
  SetFocus(go);
  EXPECT_EQ(kind(go), BS_DEFPUSHBUTTON + 0);
  EXPECT_EQ(kind(ok), BS_PUSHBUTTON + 0);
  seen.clear();
  key(d, VK_RETURN);  // Enter presses the focused button
  EXPECT_EQ(seen.commands.back().first, kGo);
  // A check box can't be the default, so the look goes back to the dialog's own default, OK.
  SetFocus(GetDlgItem(d, kCheck));
  EXPECT_EQ(kind(go), BS_PUSHBUTTON + 0);
  EXPECT_EQ(kind(ok), BS_DEFPUSHBUTTON + 0);
  // The focus is still on the check box, so no focused push button hides the new default.
  SendMessageA(d, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_EQ(kind(GetDlgItem(d, IDCANCEL)), BS_DEFPUSHBUTTON + 0);
  EXPECT_EQ(kind(ok), BS_PUSHBUTTON + 0);
  DestroyWindow(d);
}

TEST_F(Dialogs, ButtonsClickWithTheMouseAndTheSpaceBar) {
  HWND d = modeless(sample(WS_VISIBLE));
  HWND check = GetDlgItem(d, kCheck);
  RECT r;
  GetWindowRect(check, &r);
  // Mouse input takes screen coordinates, as GetWindowRect gives them.
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  seen.clear();
  cv_inputMouse(middle, 1, true);
  cv_inputMouse(middle, 1, false);
  pump(d);
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_CHECKED + 0u);
  ASSERT_EQ(seen.commands.size(), 1u);
  EXPECT_EQ(seen.commands[0], std::make_pair(static_cast<int>(kCheck), static_cast<int>(BN_CLICKED)));
  // Released outside the button: no click.
  cv_inputMouse(middle, 1, true);
  // Button 0 is a plain move: the pointer leaves with the button held and the release comes
  // outside, so neither the command count nor the check mark changes.
  cv_inputMouse(POINT{r.right + 40, middle.y}, 0, false);
  cv_inputMouse(POINT{r.right + 40, middle.y}, 1, false);
  pump(d);
  EXPECT_EQ(seen.commands.size(), 1u);
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_CHECKED + 0u);
  // The space bar presses the focused button.
  EXPECT_EQ(GetFocus(), check);
  key(d, VK_SPACE);
  EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_UNCHECKED + 0u);
  EXPECT_EQ(seen.commands.size(), 2u);
  // A click on a label goes to the dialog (statics are transparent).
  HWND label = GetDlgItem(d, kNameLabel);
  GetWindowRect(label, &r);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 2, r.top + 2}), d);
  CheckRadioButton(d, kRadio1, kRadio3, kRadio2);
  EXPECT_EQ(IsDlgButtonChecked(d, kRadio2), BST_CHECKED + 0u);
  EXPECT_EQ(IsDlgButtonChecked(d, kRadio1), BST_UNCHECKED + 0u);
  SetDlgItemInt(d, kNameLabel, static_cast<UINT>(-12), 1);
  BOOL ok = 0;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(d, kNameLabel, &ok, 1)), -12);
  EXPECT_TRUE(ok);
  // Read as unsigned, the minus sign is no digit, so the same text "-12" now reports failure.
  GetDlgItemInt(d, kNameLabel, &ok, 0);
  EXPECT_FALSE(ok);
  DestroyWindow(d);
}

TEST_F(Dialogs, TheModalLoopDisablesTheOwnerAndReturnsTheResult) {
  HWND owner = wintest::topLevel("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  wintest::pump();
  // Lets Escape end the dialog: it arrives as IDCANCEL, and the procedure passes on 200.
  seen.endOn = 0;
  bool ownerWasDisabled = false;
  int step = 0;
  backend->onWait = [&] {
    // The first wait: the user presses Tab, then Escape.
    ownerWasDisabled = !IsWindowEnabled(owner);
    // Keys are fed on the first wait only; further waits just look at the owner again.
    if (step++ == 0) {
      cv_inputKey(VK_TAB, true);
      cv_inputKey(VK_TAB, false);
      cv_inputKey(VK_ESCAPE, true);
      cv_inputKey(VK_ESCAPE, false);
    }
  };
  bytes = sample().bytes();
  CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  const int result = DialogBoxIndirectParamA(0, scope.address(), owner, cv_procDialog(dialogProc), 0);
  EXPECT_EQ(result, IDCANCEL * 100);
  EXPECT_TRUE(ownerWasDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // The display is told the dialog's result when it closes, here the same 200.
  EXPECT_EQ(backend->events, (std::vector<std::string>{"open Sample", "close Sample 200"}));
  // A template that is no template fails with -1.
  uint8_t junk[3] = {1, 2, 3};
  CvAddrScope bad(junk, sizeof junk, false);
  EXPECT_EQ(DialogBoxIndirectParamA(0, bad.address(), owner, cv_procDialog(dialogProc), 0), -1);
  // An address that no CvAddrScope here has handed out must fail in the same way as bad bytes.
  EXPECT_EQ(DialogBoxIndirectParamA(0, 0x12345678, owner, cv_procDialog(dialogProc), 0), -1);
  DestroyWindow(owner);
}

TEST_F(Dialogs, UnwindingEndsTheModalLoopAndDestroysTheDialog) {
  // A procedure that starts an unwind (a BREAK raised in the code it called).
  static LRESULT (*unwinder)(uintptr_t, HWND, UINT, WPARAM, LPARAM) = [](uintptr_t, HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_INITDIALOG) return 1;
    // Escape arrives as a command, and the procedure raises the flag without calling EndDialog, so
    // the loop has to notice the unwind and close the dialog by itself.
    if (m == WM_COMMAND) cv_loopSetUnwinding(true);
    return 0;
  };
  backend->onWait = [] {
    cv_inputKey(VK_ESCAPE, true);
    cv_inputKey(VK_ESCAPE, false);
  };
  bytes = sample().bytes();
  CvAddrScope scope(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  EXPECT_EQ(DialogBoxIndirectParamA(0, scope.address(), 0, cv_procDialog(unwinder), 0), -1);
  // The flag outlives the call, so it is lowered here before it can end the loops of later tests.
  cv_loopSetUnwinding(false);
  EXPECT_EQ(GetActiveWindow(), 0u);  // the dialog is gone
  EXPECT_EQ(backend->events, (std::vector<std::string>{"open Sample", "close Sample -1"}));
}

TEST_F(Dialogs, DialogsAndAcceleratorsComeFromResources) {
  const std::string script =
      "#define IDC_NAME 10\n"
      "TESTDLG DIALOGEX 10, 10, 150, 60\n"
      "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
      "CAPTION \"From a resource\"\n"
      "FONT 8, \"MS Sans Serif\"\n"
      "BEGIN\n"
      "  LTEXT \"&Name:\", -1, 5, 5, 40, 8\n"
      "  AUTOCHECKBOX \"Check\", IDC_NAME, 50, 5, 60, 10, WS_TABSTOP\n"
      "  DEFPUSHBUTTON \"OK\", IDOK, 40, 40, 40, 14\n"
      "  PUSHBUTTON \"Cancel\", IDCANCEL, 90, 40, 40, 14\n"
      "END\n"
      "KEYS ACCELERATORS\n"
      "BEGIN\n"
      "  \"S\", 100, VIRTKEY, CONTROL\n"
      "  VK_F5, 101, VIRTKEY\n"
      "END\n";
  std::vector<uint8_t> res;
  cvc::Diagnostics diag;
  ASSERT_TRUE(cvrc::compile("test.rc", &script, cvrc::Options{}, res, diag));
  // Module 0 is the one the dialog and accelerator calls below name. res stays alive until the
  // detach at the end.
  ASSERT_TRUE(cv_resAttach(0, res.data(), res.size()));
  seen.endOn = 0;
  backend->onWait = [] {
    cv_inputKey(VK_RETURN, true);
    cv_inputKey(VK_RETURN, false);
  };
  // The first tab stop is the check box, so Enter goes to the default button OK: 1 * 100.
  EXPECT_EQ(DialogBoxParamA(0, "TESTDLG", 0, cv_procDialog(dialogProc), 5), IDOK * 100);
  EXPECT_EQ(seen.init, 5);
  EXPECT_EQ(backend->events.front(), "open From a resource");
  HWND d = CreateDialogParamA(0, "testdlg", 0, cv_procDialog(dialogProc), 0);
  ASSERT_TRUE(d);
  EXPECT_TRUE(GetDlgItem(d, 10));
  DestroyWindow(d);
  // A missing template fails by the kind of call: -1 from the modal one, whose 0 could be a
  // result, and a null handle from the modeless one.
  EXPECT_EQ(DialogBoxParamA(0, "NOSUCH", 0, cv_procDialog(dialogProc), 0), -1);
  EXPECT_EQ(CreateDialogParamA(0, MAKEINTRESOURCEA(77), 0, cv_procDialog(dialogProc), 0), 0u);
  HACCEL keys = LoadAcceleratorsA(0, "KEYS");
  ASSERT_TRUE(keys);
  ACCEL entries[4];
  // There is room for four entries but the table has two, so the return value is the number
  // copied.
  ASSERT_EQ(CopyAcceleratorTableA(keys, entries, 4), 2);
  EXPECT_EQ(entries[0].key, 'S');
  EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(entries[1].key, VK_F5);
  EXPECT_EQ(entries[1].cmd, 101);
  DestroyAcceleratorTable(keys);
  cv_resDetach(0);
}

TEST_F(Dialogs, AMessageBoxWithoutAnAnswerOfTheDisplayIsARealDialog) {
  struct NoAnswers : wintest::Backend {
    // Returning false says that the display gave no answer, so MessageBoxA has to build and run a
    // dialog of its own.
    bool messageBox(const char*, const char*, UINT, int*) override { return false; }
  };
  auto* b = new NoAnswers;
  // Takes the place of the fixture's backend, so waits and events go through b from here on, not
  // through backend.
  cv_displaySet(b);
  int waits = 0;
  b->onWait = [&] {
    // The box shows Yes and No, Yes the default; the user presses Tab and Enter: No.
    if (waits++ == 0) {
      // No handle comes back while MessageBoxA is running, so the box is found as the active
      // window.
      HWND box = GetActiveWindow();
      char caption[32];
      GetWindowTextA(box, caption, sizeof caption);
      EXPECT_STREQ(caption, "Question");
      EXPECT_TRUE(GetDlgItem(box, IDYES));
      EXPECT_TRUE(GetDlgItem(box, IDNO));
      EXPECT_FALSE(GetDlgItem(box, IDOK));
      // Tab moves the focus from Yes to No, and Enter presses the focused button rather than the
      // original default.
      for (UINT vk : {VK_TAB, VK_RETURN}) {
        cv_inputKey(vk, true);
        cv_inputKey(vk, false);
      }
    }
  };
  EXPECT_EQ(MessageBoxA(0, "Really?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  // The beep comes before the box opens, and 7 is IDNO.
  EXPECT_EQ(b->events, (std::vector<std::string>{"beep", "open Question", "close Question 7"}));
}

}  // namespace
