#pragma once
// State the control units (Controls.cpp, WinControls.cpp) share; not for use elsewhere.

#include <unordered_map>

#include "platform/framework/Controls.h"

namespace controlstate {

// Windows made for controls, by handle.
std::unordered_map<win::HWND, TWinControl*>& ControlsByHandle();
// The control the mouse is over (windowed or not), for enter and leave notices.
TControl*& MouseControl();

}  // namespace controlstate
