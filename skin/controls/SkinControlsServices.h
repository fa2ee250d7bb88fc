#pragma once
// What the skinned controls need of the skin manager: its per-device-context
// clip-region stack and its skin-load report. The skin manager installs its
// implementation at start-up; until then (and in tests that install nothing) a
// fallback answers: clip regions go through the runtime services' clip calls,
// load messages are appended to the list as they stand.

#include "platform/mfc/Afx.h"
#include "platform/mfc/StringArray.h"

class SkinControlsServices {
public:
    virtual ~SkinControlsServices() = default;

    // Pushes the region on the context's stack and selects it as the clip region.
    virtual void PushClipRgn(HDC dc, HRGN region) = 0;
    // Removes the top region (returned; the caller deletes it) and selects the one
    // below, or no clip region when none is left; null when nothing was pushed.
    virtual HRGN PopClipRgn(HDC dc) = 0;
    // Adds a finished message to a skin-load report.
    virtual void AddSkinLoadMessage(CStringArray& messages, const CString& text) = 0;
};

SkinControlsServices& GetSkinControlsServices();
// Null restores the fallback. The services must outlive their installation.
void SetSkinControlsServices(SkinControlsServices* services);
