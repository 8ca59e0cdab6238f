#pragma once
// The default skin manager's window hooks and the external skin editor link. A thread window
// hook (WH_CBT) catches the standard popup-menu windows as they are made and gives each the
// popup-menu adapter; a hook on the application window's messages answers the menu painter's
// region requests, the task bar's window-menu request and the framework's activation notice;
// and a form that announced itself to the skin editor takes a whole skin from it.

#include <cstddef>

#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/windows/Messages.h"
#include "platform/windows/WinDef.h"

class TsSkinManager;

// The editor's block: marker, skin name, skin directory and options text, in that order.
inline constexpr uint32_t kEditorMarker = 0xA400;
inline constexpr size_t kEditorNameOffset = 4, kEditorNameSize = 128;
inline constexpr size_t kEditorDirOffset = 132, kEditorDirSize = 513;
inline constexpr size_t kEditorTextOffset = 645, kEditorTextSize = 30001;
inline constexpr size_t kEditorBlockSize = kEditorTextOffset + kEditorTextSize;  // 30,646
inline constexpr win::WPARAM kEditorDataKind = 7;

// Fills the manager's hook, menu and editor links in (idempotent).
void InstallSkinManagerHooks();

bool InstallCBTHook(TsSkinManager& Manager);
void UnInstallCBTHook(TsSkinManager& Manager);
bool CBTHookInstalled();

// The application window's messages as the default manager sees them: true when the message
// is handled and the application must not process it further.
bool AppWindowHook(TsSkinManager& Manager, TMessage& Message);

// A WM_COPYDATA from the skin editor: the pushed skin is loaded and 1 answered; any other
// block (another kind, a short block, another marker, one arriving while a push is applied)
// changes nothing and is answered 0.
win::LRESULT ApplyEditorSkin(TsSkinManager& Manager, win::WPARAM Kind, const win::COPYDATASTRUCT* Data);
