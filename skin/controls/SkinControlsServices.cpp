/*
 * Routes skin requests to the installed services object or, while the pointer is null, to a static
 * fallback. The pointer is only borrowed, and being atomic it can be swapped without a lock.
 */
#include "skin/controls/SkinControlsServices.h"

#include "runtime/RuntimeServices.h"

#include <atomic>

namespace {

class FallbackSkinControlsServices final : public SkinControlsServices {
public:
    void PushClipRgn(HDC dc, HRGN region) override { GetRuntimeServices().PushClipRgn(dc, region); }

    // The runtime's clip calls keep no regions, so there is none to hand back.
    HRGN PopClipRgn(HDC dc) override
    {
        GetRuntimeServices().PopClipRgn(dc);
        return nullptr;
    }

    void AddSkinLoadMessage(CStringArray& messages, const CString& text) override { messages.Add(text); }
};

FallbackSkinControlsServices g_fallback;
std::atomic<SkinControlsServices*> g_installed{nullptr};

}  // namespace

SkinControlsServices& GetSkinControlsServices()
{
    SkinControlsServices* installed = g_installed.load();
    // The pointer was read once, so a reset to null after the test cannot turn into a null
    // dereference here.
    return installed ? *installed : g_fallback;
}

void SetSkinControlsServices(SkinControlsServices* services) { g_installed.store(services); }
