/*
 * Formats the status bar texts from its arguments or from the keyboard state, and rewrites single
 * entries of the thread's keyboard state table.
 */
#include "editor/StatusIndicators.h"

#include "platform/framework/SysUtils.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/Windows.h"

using namespace win;

namespace {
// Bit 0 of GetKeyState is the toggle bit, so this tells whether a lock key is switched on, not
// whether it is held down.
bool ToggledOn(int Key) { return (GetKeyState(Key) & 1) != 0; }
}  // namespace

String CaretPositionText(int Line, int Col) { return Format(u"Line: %d  Col: %d", Line, Col); }

String ModifierKeysText(bool Ctrl, bool Alt, bool Shift) {
  String text;
  if (Ctrl) text += u" CTRL ";
  if (Alt) text += u" ALT ";
  if (Shift) text += u" SHIFT ";
  return text;
}

TLockKeyTexts LockKeyTexts() {
  return {ToggledOn(VK_INSERT) ? u"INS" : u"OVR", ToggledOn(VK_CAPITAL) ? u"CAP" : u"",
          ToggledOn(VK_NUMLOCK) ? u"NUM" : u""};
}

void SetKeyboardStateEntry(BYTE Key, BYTE Value) {
  BYTE state[256];
  // The whole table is read first, so that only Key's entry changes when it is written back.
  GetKeyboardState(state);
  state[Key] = Value;
  SetKeyboardState(state);
}
