/*
 * Puts a layer's settings back to their unloaded defaults under the given id; the cut parts stay
 * untouched.
 */
#include "skin/manager/layers/SkinLayerConfig.h"

void SkinLayerConfig::Reset(int layerId)
{
    nStatus = 0;
    nId = static_cast<BYTE>(layerId);
    nKind = LayerKind_Unset;
    metrics = {};
    nAlignH = LayerAlign_Left;
    nAlignV = LayerAlign_Top;
    nOffsetX = 0;
    nOffsetY = 0;
    nGrowH = LayerGrow_Repeat;
    nGrowV = LayerGrow_Repeat;
    bInsideBorder = 0;
}
