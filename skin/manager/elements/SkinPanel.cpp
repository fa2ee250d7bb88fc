/*
 * Hands out a panel's focused or unfocused picture; while a change is held both share one bitmap,
 * so asking for the other state alters a reference returned earlier.
 */
#include "skin/manager/elements/SkinPanel.h"

CBitmap_Skin& SkinPanel::Image(BYTE state)
{
    const BYTE wanted = state ? 1 : 0;
    if (!unfocusedChange)
        return image[wanted];
    if (nImageState != wanted) {
        image[0].Apply(*unfocusedChange);
        nImageState = wanted;
    }
    return image[0];
}

void SkinPanel::KeepOnePicture()
{
    unfocusedChange = CImageChange::Between(image[0].GetImage(), image[1].GetImage());
    if (unfocusedChange)
        image[1].Release();
}
