// Input from a display backend into the window system's queue. Events are stored as
// they come and routed (to the capture, the window under the pointer, the focus) when
// the queue takes them; the key state follows what has been taken.
#pragma once

#include "platform/win/user.h"

// A key went down or up. character, when not 0, is the Windows-1252 character the key
// typed (the backend knows its keyboard layout); 0 lets TranslateMessage work it out
// from the key and the shift state.
void cv_inputKey(UINT vk, bool down, DWORD character = 0);
// The pointer moved to a screen point; button 0 is a move, 1 left, 2 right, 3 middle.
void cv_inputMouse(POINT screen, int button, bool down);
// The pointer moved (same as a move event).
inline void cv_inputMouseMove(POINT screen) { cv_inputMouse(screen, 0, false); }
// Files dropped at a screen point (names in the file system's encoding).
void cv_inputDrop(POINT screen, const char* const* files, int count);
// True when input events wait.
bool cv_inputPending();
// The scan code (set 1) of a virtual key, and whether it is an extended key.
UINT cv_keyScanCode(UINT vk, bool* extended);
// The character a key gives with the given key state (US layout), 0 for none.
DWORD cv_keyCharacter(UINT vk, const BYTE state[256]);

// Internal: takes the next input event as a message (routing it now); false when there
// is none or it does not pass the filter.
bool cv_inputTake(HWND filter, UINT first, UINT last, MSG* msg, bool remove);
// Internal: the key state follows a taken message.
void cv_inputTaken(const MSG& msg);
