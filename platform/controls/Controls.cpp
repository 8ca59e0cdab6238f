/*
 * Registers the button, static, scroll bar, list box, edit, combo box and dialog classes, then the
 * common controls; CreateDialogCore calls this before building any dialog.
 */
#include "platform/controls/Controls.h"

#include "platform/controls/ControlSupport.h"

namespace win {

void RegisterControlClasses() {
  controls::RegisterButtonClass();
  controls::RegisterStaticClass();
  controls::RegisterScrollBarClass();
  controls::RegisterListBoxClasses();
  controls::RegisterEditClass();
  controls::RegisterComboBoxClass();
  controls::RegisterDialogClass();
  InitCommonControls();
}

}  // namespace win
