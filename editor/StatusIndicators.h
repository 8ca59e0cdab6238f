#pragma once
// The texts of the status bar's indicators: caret position, insert mode, lock keys and the
// modifier keys held, and the keyboard-state helper that switches a toggle key.

#include "platform/base/Strings.h"
#include "platform/windows/WinDef.h"

// "Line: L  Col: C" (two spaces before "Col").
String CaretPositionText(int Line, int Col);

// " CTRL ", " ALT ", " SHIFT " in this order, each when held.
String ModifierKeysText(bool Ctrl, bool Alt, bool Shift);

// The lock indicators from the keyboard state as the key event being handled left it: "INS" or
// "OVR" from the Insert toggle, "CAP" or empty from Caps Lock, "NUM" or empty from Num Lock.
struct TLockKeyTexts {
  String Insert;
  String Caps;
  String Num;
};
TLockKeyTexts LockKeyTexts();

// Sets one entry of the keyboard state table (bit 7: down, bit 0: toggled on).
void SetKeyboardStateEntry(win::BYTE Key, win::BYTE Value);
