/*
 * Finds skin buttons by id and brings their tooltip and toggle image in line with the program's
 * state. UpdateButton looks a button up and refreshes it through UpdateButtonTooltip and
 * UpdateButtonToggle, which read the player state, the main window's topmost flag or whether a
 * component is shown. The button is then marked dirty and an update is posted to its panel's
 * owner; nothing is drawn here.
 */
#include "skin/manager/SkinMgr.h"

#include "platform/mfc/windows/Wnd.h"
#include "runtime/language/LanguageMgr.h"
#include "skin/manager/elements/SkinMainButton.h"
#include "skin/manager/SkinManagerServices.h"
#include "skin/manager/elements/SkinPanel.h"

namespace {

CString ButtonText(const char* key)
{
    return GLanguageMgr ? GLanguageMgr->GetText(CString("QuorixLang.Tooltip.Button|") + key) : CString();
}

CString HistoryText(const char* key, int32_t count)
{
    CString text = ButtonText(key);
    CString number;
    number.Format("%d", count);
    text.Replace("%VALUE", number);
    return text;
}

}  // namespace

// A null window means the main window. Records that are not dialogs are indexed directly by id,
// which works because LoadSkin_Button adds an entry even for a button the skin leaves out; a
// dialog gets no such entries, so it is searched. An unknown window or id gives null, but a
// left-out button comes back as an entry with bPresent false.
SkinMainButton* CSkinMgr::GetButton(CWnd* window, int id)
{
    SkinnedWindowRecord* record = window ? FindRecord(window) : m_pMainRecord.get();
    if (!record || id < 0)
        return nullptr;
    if (record->m_bIsDialog) {
        for (const auto& button : record->m_Buttons) {
            if (button->nId == id)
                return button.get();
        }
        return nullptr;
    }
    return static_cast<size_t>(id) < record->m_Buttons.size() ? record->m_Buttons[static_cast<size_t>(id)].get()
                                                               : nullptr;
}

bool CSkinMgr::IsButtonEnabled(CWnd* window, int id)
{
    const SkinMainButton* button = GetButton(window, id);
    return button && button->GetState() != ButtonState_Disabled;
}

void CSkinMgr::UpdateButton(CWnd* window, int id)
{
    SkinMainButton* button = GetButton(window, id);
    if (!button)
        return;
    UpdateButtonTooltip(*button);
    UpdateButtonToggle(*button);
    // Repeated here because UpdateButtonToggle returns early for ids above kDialogCloseButtonId,
    // without marking or posting.
    button->bDirty = true;
    Button_PostUpdate(*button, true);
}

// Does nothing until bPresent and pTooltip are set, so a builder must set both before calling. The
// on/off texts offer the opposite of the present state: a feature that is on gets its "Disable"
// text.
void CSkinMgr::UpdateButtonTooltip(SkinMainButton& button)
{
    if (!button.bPresent || !button.pTooltip)
        return;
    SkinManagerServices& services = GetSkinManagerServices();
    const auto shownText = [&](int32_t id, const char* enable, const char* disable) {
        return ButtonText(IsComponentShown(id) ? disable : enable);
    };
    CString text;
    switch (button.nId) {
    case 0: {
        const SkinPlayerState::Play play = services.GetPlayerState().play;
        // Keeps the previous text, as none of the three fits this state.
        if (play == SkinPlayerState::Other)
            return;
        text = ButtonText(play == SkinPlayerState::Stopped ? "Play" : play == SkinPlayerState::Playing ? "Pause"
                                                                                                         : "Resume");
        break;
    }
    case 1: text = ButtonText("Stop"); break;
    case 2:
    case 3: {
        const SkinPlayerState state = services.GetPlayerState();
        const bool previous = button.nId == 2;
        const int32_t count = previous ? state.historyCount : state.forwardHistoryCount;
        // With an active history of 3 entries back, "%VALUE" in the text for the previous button
        // becomes 3. With 0 entries in that direction, or no active history, the plain text is
        // used.
        if (state.historyActive && count > 0)
            text = HistoryText(previous ? "Previous.Histroy" : "Next.Histroy", count);
        else
            text = ButtonText(previous ? "Previous" : "Next");
        break;
    }
    case 4: text = ButtonText(services.GetPlayerState().shuffle ? "Shuffle.Disable" : "Shuffle.Enable"); break;
    case 5:
        text = ButtonText(services.GetPlayerState().favoritesOnly ? "FavoritesOnly.Disable" : "FavoritesOnly.Enable");
        break;
    case 6: text = ButtonText("Menu"); break;
    case 7: text = ButtonText("Help"); break;
    case 8: {
        const bool topmost = m_pMainRecord && (m_pMainRecord->m_nFlags & SkinnedWindowRecord::kTopmost);
        text = ButtonText(topmost ? "AlwaysOnTop.Disable" : "AlwaysOnTop.Enable");
        break;
    }
    case 9: text = ButtonText("Minimize"); break;
    case 10: text = ButtonText("SendToSystemTray"); break;
    case 11: text = ButtonText("Exit"); break;
    case 12: text = ButtonText("FastRewind"); break;
    case 13: text = ButtonText("FastForward"); break;
    case 14: text = shownText(14, "Playlist.Enable", "Playlist.Disable"); break;
    case 15: text = shownText(15, "XVF.Enable", "XVF.Disable"); break;
    case 16: text = shownText(16, "Toolpool.Enable", "Toolpool.Disable"); break;
    case 17: text = "LANmode: Not implemented yet!"; break;
    case kDialogCloseButtonId: text = ButtonText("Dialog.Close"); break;
    default: return;
    }
    button.pTooltip->SetText(text, true);
}

void CSkinMgr::UpdateButtonToggle(SkinMainButton& button)
{
    SkinManagerServices& services = GetSkinManagerServices();
    int toggle = 0;
    switch (button.nId) {
    case 0:
        switch (services.GetPlayerState().play) {
        case SkinPlayerState::Stopped: toggle = 0; break;
        case SkinPlayerState::Playing: toggle = 1; break;
        case SkinPlayerState::Paused: toggle = 2; break;
        // No image stands for this state, so the current toggle is written back unchanged.
        case SkinPlayerState::Other: toggle = button.GetToggleIndex(); break;
        }
        break;
    case 4: toggle = services.GetPlayerState().shuffle ? 1 : 0; break;
    case 5: toggle = services.GetPlayerState().favoritesOnly ? 1 : 0; break;
    case 8: toggle = m_pMainRecord && (m_pMainRecord->m_nFlags & SkinnedWindowRecord::kTopmost) ? 1 : 0; break;
    case 14:
    case 15:
    case 16: toggle = IsComponentShown(button.nId) ? 1 : 0; break;
    default:
        // Ids not listed above fall back to toggle 0, up to and including the dialog's close
        // button. Higher ids keep the toggle they have.
        if (button.nId > kDialogCloseButtonId)
            return;
        break;
    }
    // The high half keeps the toggle count.
    button.nToggle = static_cast<BYTE>((button.nToggle & 0xF0) | toggle);
    button.bDirty = true;
    Button_PostUpdate(button, true);
}

// A button that is hidden or not yet on a panel posts nothing, but its bDirty mark stays set.
void CSkinMgr::Button_PostUpdate(const SkinMainButton& button, bool invalidate)
{
    if (button.bVisible && button.pPanel && button.pPanel->pOwner)
        PostSkinUpdate(*button.pPanel->pOwner, invalidate);
}
