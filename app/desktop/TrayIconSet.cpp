/*
 * Manages the seven tray controls as a group, so that their order, visibility and pictures agree
 * with the settings and the player. The calls that change an icon first hand themselves to the
 * main thread when made elsewhere, then log and drop themselves if the control they need is not
 * there. Create, Destroy and TrayControl_IsInTray do not hand themselves over and belong on the
 * main thread. When visibility may have changed, RestCheckWhileHidden decides whether the periodic
 * check for lost icons has to run.
 */
#include "app/desktop/TrayIconSet.h"

#include "app/desktop/TrayWindow.h"
#include "playlist/MainThreadCalls.h"
#include "playlist/player/Player.h"
#include "playlist/player/PlayerSettings.h"
#include "runtime/log/DumpContext.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/tasks/TaskMgr.h"

namespace {

// The buttons in the order they stand in the notification area.
constexpr TrayIconId kButtonOrder[] = {TrayIcon_Play,    TrayIcon_Stop,    TrayIcon_Prev,
                                       TrayIcon_Next,    TrayIcon_Shuffle, TrayIcon_FavoritesOnly};

const char* ShowKey(TrayIconId id)
{
    // The default stands for the favourites-only button. The main icon has no setting of its own
    // and must not be asked for here.
    switch (id) {
    case TrayIcon_Play: return "quorix_cfg/tray_control/show:play";
    case TrayIcon_Stop: return "quorix_cfg/tray_control/show:stop";
    case TrayIcon_Prev: return "quorix_cfg/tray_control/show:prev";
    case TrayIcon_Next: return "quorix_cfg/tray_control/show:next";
    case TrayIcon_Shuffle: return "quorix_cfg/tray_control/show:shuffle";
    default: return "quorix_cfg/tray_control/show:fav_only";
    }
}

bool ShowSetting(TrayIconId id) { return ReadSettingBool(ShowKey(id), false); }
bool ShowOnlyIfInTray() { return ReadSettingBool("quorix_cfg/tray_control:show_only_if_in_tray", false); }

CString StartTooltip(TrayIconId id)
{
    // Indexed by id. The main icon's entry is empty because its tip is the window's title.
    static const char* const keys[kTrayIconCount] = {"", "Play", "Stop", "Previous", "Next", "Shuffle.Enable",
                                                     "FavoritesOnly.Enable"};
    if (!GLanguageMgr)
        return CString();
    return GLanguageMgr->GetText(CString("QuorixLang.Tooltip.TrayControl|") + keys[id]);
}

void Dropped(const char* call)
{
    DumpContext::Log(GDumpContext, "TRC: %s()-Call dropped, TrayControl not available", call);
}

}  // namespace

TrayIconSet::TrayIconSet() : m_self(std::make_shared<TrayIconSet*>(this)) {}

// A posted call may still hold the shared pointer for a moment, so the pointer inside is emptied
// too.
TrayIconSet::~TrayIconSet() { *m_self = nullptr; }

template <typename Call>
bool TrayIconSet::PostedToMainThread(Call call)
{
    // On the main thread the caller simply goes on. Elsewhere the same method is posted, and when
    // it runs there this test lets it through.
    if (MainThreadCalls::IsMainThread())
        return false;
    // The call carries copies of its arguments, since the caller's are gone by the time it runs.
    // The weak reference does not keep the set alive; if the set has gone, the call does nothing.
    MainThreadCalls::Post([self = std::weak_ptr<TrayIconSet*>(m_self), call] {
        if (const auto set = self.lock(); set && *set)
            call(**set);
    });
    return true;
}

// The layout and the check use all seven controls without testing them one by one, so they ask
// here first.
bool TrayIconSet::IsComplete() const
{
    for (const auto& control : m_controls)
        if (!control)
            return false;
    return true;
}

void TrayIconSet::CreateControls(const std::array<CString, kTrayIconCount>& tooltips,
                                 const bool alternative[kTrayIconCount], bool mainShown)
{
    // Controls still held from before are destroyed here, which takes their icons out of the tray.
    for (auto& control : m_controls)
        control = std::make_unique<CTrayControl>();
    m_controls[TrayIcon_Main]->Create(TrayIcon_Main, tooltips[TrayIcon_Main], mainShown, false);
    const bool onlyInTray = ShowOnlyIfInTray();
    for (TrayIconId id : kButtonOrder)
        m_controls[id]->Create(id, tooltips[id], !onlyInTray && ShowSetting(id), alternative[id]);
}

void TrayIconSet::Create()
{
    std::array<CString, kTrayIconCount> tooltips;
    tooltips[TrayIcon_Main] = GetTrayWindow().GetTitleText();
    for (TrayIconId id : kButtonOrder)
        tooltips[id] = StartTooltip(id);
    bool alternative[kTrayIconCount] = {};
    alternative[TrayIcon_Stop] = true;
    alternative[TrayIcon_Shuffle] = GPlayer && GPlayer->IsShuffle();
    alternative[TrayIcon_FavoritesOnly] = GPlayer && GPlayer->IsFavoritesOnlyEffective();
    // The main icon starts hidden; TrayControl_UpdateLayout shows it once the window is in the
    // tray.
    CreateControls(tooltips, alternative, false);
    RestCheckWhileHidden();
}

void TrayIconSet::Destroy()
{
    for (auto& control : m_controls)
        control.reset();
    // With no controls left nothing counts as shown, so the check is put to rest.
    RestCheckWhileHidden();
}

void TrayIconSet::RestCheckWhileHidden() const
{
    bool shown = false;
    for (const auto& control : m_controls)
        shown = shown || (control && control->IsShown());
    if (GTaskMgr)
        GTaskMgr->SetTaskResting("TrayCheck", !shown);
}

void TrayIconSet::TrayControl_ShowIcon(TrayIconId id, bool show)
{
    if (PostedToMainThread([id, show](TrayIconSet& set) { set.TrayControl_ShowIcon(id, show); }))
        return;
    if (!m_controls[id])
        return Dropped("TrayControl_ShowIcon");
    m_controls[id]->ShowIcon(show);
    RestCheckWhileHidden();
}

bool TrayIconSet::TrayControl_IsInTray(TrayIconId id)
{
    // A shown icon that the tray does not know was never taken, or was lost.
    CTrayControl* control = m_controls[id].get();
    // Refresh also returns true for a hidden icon, so IsShown has to be asked first.
    return control && control->IsShown() && control->Refresh();
}

void TrayIconSet::TrayControl_SetTooltipText(TrayIconId id, const CString& text)
{
    if (PostedToMainThread([id, text](TrayIconSet& set) { set.TrayControl_SetTooltipText(id, text); }))
        return;
    if (!m_controls[id])
        return Dropped("TrayControl_SetTooltipText");
    m_controls[id]->SetTooltipText(text);
}

void TrayIconSet::TrayControl_UpdateIcon(TrayIconId id)
{
    if (PostedToMainThread([id](TrayIconSet& set) { set.TrayControl_UpdateIcon(id); }))
        return;
    if (!m_controls[id])
        return Dropped("TrayControl_UpdateIcon");
    m_controls[id]->UpdateIcon();
}

void TrayIconSet::TrayControl_UpdateLayout()
{
    if (PostedToMainThread([](TrayIconSet& set) { set.TrayControl_UpdateLayout(); }))
        return;
    if (!IsComplete())
        return Dropped("TrayControl_UpdateLayout");
    for (const auto& control : m_controls)
        control->ShowIcon(false);
    const bool inTray = GetTrayWindow().IsInTray();
    // All icons are hidden by now, and in this case they stay so. The check must still be told
    // before returning.
    if (ShowOnlyIfInTray() && !inTray)
        return RestCheckWhileHidden();
    // Every icon is removed and added again in one order, so they always stand in that order.
    if (inTray)
        m_controls[TrayIcon_Main]->ShowIcon(true);
    // If the buttons are not tied to the tray state, they appear even while the window is not in
    // the tray and the main icon is hidden.
    for (TrayIconId id : kButtonOrder)
        if (ShowSetting(id))
            m_controls[id]->ShowIcon(true);
    RestCheckWhileHidden();
}

void TrayIconSet::TrayControl_CheckExistance()
{
    if (PostedToMainThread([](TrayIconSet& set) { set.TrayControl_CheckExistance(); }))
        return;
    if (!IsComplete())
        return Dropped("TrayControl_CheckExistance");
    bool lost = false;
    for (const auto& control : m_controls) {
        // Hidden icons report true, so only a shown one can count as lost. One is enough, as all
        // seven are made again.
        if (!control->Refresh()) {
            lost = true;
            break;
        }
    }
    if (!lost)
        return;
    DumpContext::Log(GDumpContext, "TRC: Try to rebuild TrayControl-Icons, witch were destroyed due to an Explorer-Crash");
    // The texts live in the controls, so they are copied before the controls go. They are the
    // whole texts, not the cut tips.
    std::array<CString, kTrayIconCount> tooltips;
    for (size_t i = 0; i < m_controls.size(); ++i)
        tooltips[i] = m_controls[i]->GetTooltipText();
    for (auto& control : m_controls)
        control.reset();
    bool alternative[kTrayIconCount] = {};
    TrayWindow& window = GetTrayWindow();
    // The skin's buttons count from 0 and the ids from 1: play is 1 - 1 = 0 and favourites only is
    // 6 - 1 = 5.
    for (TrayIconId id : kButtonOrder)
        alternative[id] = window.IsSkinButtonEnabled(id - 1);
    CreateControls(tooltips, alternative, window.IsInTray());
    // The alternative pictures cannot tell playing from paused, so the play button gets its
    // picture here. Play, shuffle and favourites only also get fresh tips; the other four keep the
    // saved ones.
    for (int32_t id = 0; id < kTrayIconCount; ++id)
        m_controls[static_cast<size_t>(id)]->UpdateIcon();
    // The layout adds the icons again in their fixed order and sets the check to rest or run,
    // which CreateControls does not do.
    TrayControl_UpdateLayout();
}
