#pragma once
// The skin engine's command bus: one window message, SM_ALPHACMD, carries every command between
// the skin manager, the form skinning objects, the control adapters and the skinned controls.
// wParam holds the command code in its high word and a small argument in its low word; lParam
// and the result are as each command says.

#include "platform/windows/WinDef.h"

// A fixed number in the application range, so every window of the process agrees on it without
// asking the system's message registry.
inline constexpr win::UINT SM_ALPHACMD = 0xA100;

enum : win::WORD {
  CMD_SKIN_NEW = 1,               // lParam = the manager: re-read indexes, prepare the frame
  CMD_SKIN_GONE = 2,              // lParam = the manager: drop indexes and caches
  CMD_REPAINT_ALL = 3,            // lParam = the manager: background changed, repaint
  CMD_QUERY_FORM_SKINNER = 4,     // result = the form's skinning object or 0
  CMD_UPDATING_DONE = 6,          // if updating: stop and repaint
  CMD_QUERY_IS_SKINNED = 7,       // result 1 when the window is skinned
  CMD_SET_UPDATING = 8,           // low word 1 = updating on
  CMD_SET_URGENT = 9,             // low word 1 = urgent painting on
  CMD_QUERY_DIRTY = 10,           // result 1 when the background changed or updating
  CMD_QUERY_HALF_VISIBLE = 11,    // result = half-visible flag
  CMD_SECTION_CHANGED = 13,       // the section named by UpdatedSectionName changed
  CMD_MENU_REGION_CHANGED = 14,   // a visible skinned popup-menu window's region changed
  CMD_QUERY_DROPPED_DOWN = 14,    // result 1 when a combo box's list is open
  CMD_SET_SECTION = 15,           // lParam points to a record naming the new section
  CMD_FADE_FINISH = 16,           // finish a running fade at once
  CMD_MARK_BG_CHANGED = 17,       // mark background changed
  CMD_REFRESH_NOW = 18,           // stop updating, mark background changed, repaint
  CMD_QUERY_NEEDS_PARENT_BG = 19, // result non-zero when the background shows gradient/texture
  CMD_INVALIDATE_CACHE = 20,      // low word 1 = also redraw the window
  CMD_QUERY_BG_COLOR = 21,        // result = the colour under the control
  CMD_SET_HALF_VISIBLE = 22,
  CMD_PREPARE_CACHE = 23,         // rebuild the control's cache picture now
  CMD_PAINT_FADE_FRAME = 24,      // lParam = a fade frame bitmap; result 0 = not taken
  CMD_RESCAN_CONTROLS = 25,       // lParam = parent control or 0
  CMD_QUERY_SKIN_INDEX = 26,      // lParam points to an integer receiving the skin index
  CMD_QUERY_CAPTION_HEIGHT = 27,  // result = a group box's caption band height
  CMD_BECAME_ACTIVE = 29,         // lParam = the manager: the control now has the focus
  CMD_LOST_ACTIVE = 30,           // lParam = the manager: the control lost the focus
  CMD_BEGIN_UPDATE = 31,          // the owner's painting is suspended
  CMD_END_UPDATE = 32,            // painting resumes
  CMD_QUERY_PARENT_BG = 34,       // lParam points to the background record to fill
  CMD_QUERY_DISABLED_KIND = 35,   // result = the rich edit's DisabledKind
  CMD_QUERY_CTRL_STATE = 36,      // lParam 1: repaint instead; else result = state flags
  CMD_SET_PRINT_DC = 38,          // lParam = device context or 0
  CMD_BEFORE_SCROLL = 51,         // lParam = scroll code (low), scroll message (high)
  CMD_AFTER_SCROLL = 52,          // the same lParam
  CMD_QUERY_APPLICATION = 60,     // result = the application object
  CMD_QUERY_CLIENT_OFFSET = 61,   // result = client offset, x low word, y high word
};

// wParam of SM_ALPHACMD for a command and its argument.
constexpr win::WPARAM MakeAlphaCmd(win::WORD code, win::WORD arg = 0) {
  return (win::WPARAM(code) << 16) | arg;
}
constexpr win::WORD AlphaCmdCode(win::WPARAM wParam) { return win::HIWORD(wParam); }
constexpr win::WORD AlphaCmdArg(win::WPARAM wParam) { return win::LOWORD(wParam); }

