/*
 * Holds decoded pictures by resource id and frame in the object made last, which the static calls
 * reach through g_active.
 */
#include "skin/controls/images/SkinResourceImages.h"

namespace {

SkinResourceImages* g_active = nullptr;

}  // namespace

SkinResourceImages::SkinResourceImages()
{
    g_active = this;
}

SkinResourceImages::~SkinResourceImages()
{
    // Only the registered object clears the pointer, so a newer one stays in use.
    if (g_active == this)
        g_active = nullptr;
}

const CxImage* SkinResourceImages::Find(UINT id, long frame)
{
    if (!g_active)
        return nullptr;
    const auto found = g_active->m_images.find({id, frame});
    return found == g_active->m_images.end() ? nullptr : &found->second;
}

void SkinResourceImages::Keep(UINT id, long frame, const CxImage& image)
{
    if (g_active)
        g_active->m_images.insert_or_assign({id, frame}, image);
}
