#pragma once
// The skinned controls' one registration: every class the skin engine adds to form descriptions
// (the skin manager, the skin data objects, the skinned controls and image lists) with its
// published properties, and the fades and glow the controls call. The program calls it once
// before it reads its forms; a description naming TsButton or TsSkinManager reads only after it.

void RegisterSkinControls();
