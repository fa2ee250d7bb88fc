/*
 * Builds one button of a skinned window from the skin's images, colour map and config.
 * LoadSkin_Button takes the fixed facts from kButtons, gets the region from the button's map
 * colour, cuts the images and finds the panel below, and only then adds the button to the record.
 * A failure returns false and drops the half-built button. The record's panels must be in place
 * before, as the button has to lie on one of them.
 */
#include "skin/manager/SkinMgr.h"

#include "audio/AudioCore.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/gdi/GdiRect.h"
#include "playlist/player/Player.h"
#include "runtime/text/Conversions.h"
#include "skin/controls/images/Bitmap_Skin_Map.h"
#include "skin/manager/loading/SkinElementNames.h"
#include "skin/manager/loading/SkinLoadMessage.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/loading/SkinMapColors.h"
#include "skin/manager/loading/SkinWords.h"

#include <iterator>

namespace {

enum class Enabled { Yes, No, WhileNotStopped, WithoutHistory };

struct ButtonInfo {
    const char* key;
    int toggles;
    Enabled enabled;
};

// The index is the button's id, so the order must match the ids used in UpdateButtonTooltip and
// UpdateButtonToggle and the order of the map colours. No toggle count may exceed
// SkinMainButton::kToggleCount, the size of the image table.
constexpr ButtonInfo kButtons[] = {
    {"main:play", 3, Enabled::Yes},
    {"main:stop", 1, Enabled::WhileNotStopped},
    {"main:previous", 1, Enabled::WithoutHistory},
    {"main:next", 1, Enabled::Yes},
    {"main:shuffle", 2, Enabled::Yes},
    {"main:favorites_only", 2, Enabled::No},
    {"main:menu", 1, Enabled::Yes},
    {"main:help", 1, Enabled::Yes},
    {"main:always_on_top", 2, Enabled::Yes},
    {"main:minimize", 1, Enabled::Yes},
    {"main:send_to_tray", 1, Enabled::Yes},
    {"main:exit", 1, Enabled::Yes},
    {"main:fast_rewind", 1, Enabled::No},
    {"main:fast_forward", 1, Enabled::No},
    {"main:playlist", 2, Enabled::Yes},
    {"main:visualfx", 2, Enabled::Yes},
    {"main:Toolpool", 2, Enabled::Yes},
    {"main:lan_mode", 3, Enabled::Yes},
};

bool IsEnabledAtBuild(Enabled enabled)
{
    switch (enabled) {
    case Enabled::Yes: return true;
    case Enabled::No: return false;
    // Without an audio core the button starts disabled, whereas WithoutHistory starts enabled when
    // there is no player.
    case Enabled::WhileNotStopped: return g_pAudioCore && !g_pAudioCore->IsStopped();
    case Enabled::WithoutHistory: return !(GPlayer && GPlayer->IsHistoryActive());
    }
    return false;
}

}  // namespace

bool CSkinMgr::LoadSkin_Button(int id, const MainButtonImages& images, CBitmap_Skin_Map& map,
                               SkinnedWindowRecord& record, const CString& name)
{
    if (id < 0 || id >= static_cast<int>(std::size(kButtons)))
        return false;
    const ButtonInfo& info = kButtons[id];
    auto button = std::make_unique<SkinMainButton>();
    button->nId = static_cast<int8_t>(id);
    const BYTE state = IsEnabledAtBuild(info.enabled) ? ButtonState_Normal : ButtonState_Disabled;
    // The toggle count goes into the high half, with toggle 0 current: 3 toggles give 0x30. The
    // state fills both halves, so normal gives 0x11 and disabled 0x00.
    button->nToggle = static_cast<BYTE>(info.toggles << 4);
    button->nState = static_cast<BYTE>(state << 4 | state);

    const CString key = CString("quorix_skin/unfocused_state/button/") + info.key;
    if (!ParseSkinWord(m_SkinConfig.GetValue(key).GetVariant(0).GetText(), {"disabled", "normal"},
                       ButtonState_Disabled, button->nUnfocused)) {
        AddSkinLoadError(record, nullptr, "%s - Config contains invalid value: %s", "Button", key.GetString());
        return false;
    }

    const COLORREF mapColor = GetMapColor(MapColor_Button + id);
    HRGN region = nullptr;
    RECT box{};
    if (!map.CreateRegion(mapColor, region, box, nullptr)) {
        AddSkinLoadError(record, nullptr, "Button - Regioncreation failed: %s (%s)", name.GetString(),
                         ColorToHtml(mapColor).GetString());
        return false;
    }
    // An empty box means the skin leaves this button out, which is no error. Records that are not
    // dialogs still get an entry with bPresent false, since GetButton uses the id as index and
    // later buttons would otherwise shift.
    if (IsRectEmpty(&box)) {
        DeleteObject(region);
        if (!record.m_bIsDialog)
            record.m_Buttons.push_back(std::move(button));
        return true;
    }
    // The button owns the region from here on, so the error returns below need no DeleteObject.
    button->region.Set(region, box);
    for (int toggle = 0; toggle < info.toggles; ++toggle) {
        // Each toggle needs all four states, so a button with 3 toggles takes 12 images. A missing
        // source fails just as a failed crop does.
        for (int cut = 0; cut < SkinMainButton::kStateCount; ++cut) {
            CBitmap_Skin* source = images[static_cast<size_t>(toggle)][static_cast<size_t>(cut)];
            if (!source || !source->CropRect(box.left, box.top, box.right, box.bottom,
                                             &button->image[static_cast<size_t>(toggle)][static_cast<size_t>(cut)])) {
                AddSkinLoadError(record, source, "Button - Cropping state failed: %s.%s", name.GetString(),
                                 kControlStateNames[cut]);
                return false;
            }
        }
    }
    button->pPanel = FindContainingPanel(record, box);
    if (!button->pPanel) {
        AddSkinLoadError(record, nullptr, "Button - No clear intersection with one panel: %s (%s)", name.GetString(),
                         ColorToHtml(mapColor).GetString());
        return false;
    }
    button->pTooltip = std::make_unique<CAdvToolTip>();
    button->pTooltip->Create(record.m_pWnd, "dummy", 0);
    // Both marks are set before the update calls, because UpdateButtonTooltip does nothing without
    // bPresent and a tooltip, and Button_PostUpdate nothing without bVisible and a panel.
    button->bPresent = true;
    button->bVisible = true;
    UpdateButtonTooltip(*button);
    UpdateButtonToggle(*button);
    record.m_Buttons.push_back(std::move(button));
    return true;
}
