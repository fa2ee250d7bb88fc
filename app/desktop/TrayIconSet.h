#pragma once
// The main window's seven tray icons: made at its start-up, shown and hidden
// by the tray settings and the in-tray state, kept in step with the player,
// and made anew when the tray lost them (the tray restarted). The icons are
// touched on the main thread only: a call from another thread (the player's
// updates) is handed to the main thread and runs there later.

#include "app/desktop/TrayControl.h"

#include <array>
#include <memory>

class TrayIconSet {
public:
    TrayIconSet();
    ~TrayIconSet();
    TrayIconSet(const TrayIconSet&) = delete;
    TrayIconSet& operator=(const TrayIconSet&) = delete;

    // Makes the seven controls in the start-up order.
    void Create();
    // Removes every icon; later calls are dropped.
    void Destroy();

    void TrayControl_ShowIcon(TrayIconId id, bool show);
    // Whether a notification area shows the icon: a desktop may have none to take it.
    bool TrayControl_IsInTray(TrayIconId id);
    void TrayControl_SetTooltipText(TrayIconId id, const CString& text);
    void TrayControl_UpdateIcon(TrayIconId id);
    void TrayControl_UpdateLayout();
    // The "TrayCheck" task: rebuilds all seven when the tray lost one.
    void TrayControl_CheckExistance();
    // Only a shown icon can be lost: the task rests while none is shown, so
    // that a program without tray icons does not wake for it.
    void RestCheckWhileHidden() const;

    // Null before Create.
    CTrayControl* GetControl(TrayIconId id) const { return m_controls[static_cast<size_t>(id)].get(); }

private:
    bool IsComplete() const;
    // True when the call must wait for the main thread; it is then posted.
    template <typename Call>
    bool PostedToMainThread(Call call);
    void CreateControls(const std::array<CString, kTrayIconCount>& tooltips, const bool alternative[kTrayIconCount],
                        bool mainShown);

    std::array<std::unique_ptr<CTrayControl>, kTrayIconCount> m_controls;
    // Posted calls find the set through this; it is emptied when the set goes.
    std::shared_ptr<TrayIconSet*> m_self;
};
