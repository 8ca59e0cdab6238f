// TEMPORARY until the clipboard API lands
#include "platform/richedit/RichEditControl.h"
namespace win {
void TRichEditControl::Cut() {}
void TRichEditControl::Copy() {}
void TRichEditControl::Paste() {}
void TRichEditControl::PastePrimary() {}
void TRichEditControl::SetPrimary() {}
}
