/*
 * Registers the skin manager, the common data, the image list and every skinned control class in
 * one call, then installs the skin effects.
 */
#include "skin/controls/sSkinControls.h"

#include "skin/controls/acAlphaImageList.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sLabel.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRichEdit.h"
#include "skin/controls/sStatusBar.h"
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
  RegisterCheckBoxClasses();
  RegisterGroupBoxClasses();
  RegisterPanelClasses();
  RegisterSkinnedRichEditClasses();
  RegisterStatusBarClasses();
  RegisterLabelClasses();
  // The effects are installed last, once all the classes are registered.
  InstallSkinEffects();
}
