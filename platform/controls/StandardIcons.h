#pragma once
// The system's own icons, drawn by us: application, error, question, warning and information,
// 32 x 32 with straight alpha. The icons are shared: every request gives the same handle.

#include "platform/graphics/Icons.h"
#include "platform/windows/Windows.h"

namespace win {

enum : int {
  IDI_APPLICATION = 32512,
  IDI_HAND = 32513,
  IDI_ERROR = IDI_HAND,
  IDI_QUESTION = 32514,
  IDI_EXCLAMATION = 32515,
  IDI_WARNING = IDI_EXCLAMATION,
  IDI_ASTERISK = 32516,
  IDI_INFORMATION = IDI_ASTERISK,
};

// Only the system icons (a null instance and an IDI_ value made with MAKEINTRESOURCEW); null
// for anything else.
HICON LoadIconW(HINSTANCE instance, const char16_t* name);

}  // namespace win
