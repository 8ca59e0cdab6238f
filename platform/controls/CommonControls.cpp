#include "platform/controls/CommonControls.h"

#include "platform/controls/ControlSupport.h"

namespace win {

void InitCommonControls() {
  controls::RegisterStatusBarClass();
  controls::RegisterToolBarClass();
  controls::RegisterToolTipClass();
}

}  // namespace win

namespace win::controls {

LRESULT SendNotify(HWND to, HWND from, UINT code, NMHDR* header) {
  header->hwndFrom = from;
  header->idFrom = UINT_PTR(ControlId(from));
  header->code = code;
  if (!to || !IsWindow(to)) return 0;
  return SendMessageW(to, WM_NOTIFY, WPARAM(header->idFrom), LPARAM(header));
}

}  // namespace win::controls
