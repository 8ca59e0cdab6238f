#include "skin/controls/sSkinControls.h"

#include "skin/controls/acAlphaImageList.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sToolBar.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sCommonData.h"
#include "skin/render/sFade.h"

void RegisterSkinControls() {
  RegisterSkinManagerClasses();
  RegisterCommonDataClasses();
  RegisterAlphaImageListClasses();
  RegisterButtonClasses();
  RegisterToolBarClasses();
  RegisterComboBoxClasses();
  InstallSkinEffects();
}
