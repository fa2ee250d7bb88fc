#pragma once
// One permanent button of the main window: its place, its toggle and state
// bytes and the images of each toggle and state.

#include "skin/controls/windows/AdvToolTip.h"
#include "skin/controls/images/Bitmap_Skin_Plain.h"
#include "skin/manager/elements/SkinPartRegion.h"

#include <array>
#include <cstdint>
#include <memory>

struct SkinPanel;

// The main buttons the skin manager itself acts on, by their ids in the skin.
inline constexpr int kFastRewindButton = 12;
inline constexpr int kFastForwardButton = 13;
inline constexpr int kPlaylistButton = 14;
inline constexpr int kXVFButton = 15;
inline constexpr int kToolpoolButton = 16;

enum SkinButtonState : BYTE { ButtonState_Disabled, ButtonState_Normal, ButtonState_Hover, ButtonState_Pressed };

struct SkinMainButton {
    static constexpr int kToggleCount = 3;
    static constexpr int kStateCount = 4;

    SkinMainButton()
    {
        for (auto& toggle : image) {
            for (CBitmap_Skin_Plain& state : toggle)
                state.SetOriginTag("Header+Array^2@button_s");
        }
    }

    int GetToggleCount() const { return nToggle >> 4; }
    int GetToggleIndex() const { return nToggle & 0x0F; }
    int GetState() const { return nState & 0x0F; }
    int GetRestingState() const { return nState >> 4; }

    int8_t nId = 0;
    bool bPresent = false;
    bool bVisible = false;
    BYTE nToggle = 0;     // high half: toggle count, low half: current toggle
    BYTE nState = 0;      // high half: resting state, low half: current state
    BYTE nUnfocused = 0;  // the state shown while the window is unfocused
    SkinPartRegion region;
    std::array<std::array<CBitmap_Skin_Plain, kStateCount>, kToggleCount> image;  // [toggle][state]
    bool bDirty = true;
    SkinPanel* pPanel = nullptr;
    std::unique_ptr<CAdvToolTip> pTooltip;
};
