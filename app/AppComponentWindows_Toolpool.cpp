/*
 * Makes and releases the toolpool window and answers the shell's questions about it.
 * Toolpool_Create publishes the window to the skin manager and Toolpool_Destroy withdraws it.
 * While there is none, the other calls answer null, false or the stored equalizer value, or do
 * nothing.
 */
#include "app/AppComponentWindows.h"

#include "app/window/QuorixWnd.h"
#include "components/toolpool/StoredEqualizer.h"
#include "skin/manager/SkinMgr.h"

void AppComponentWindows::Toolpool_Create(CSkinMgr& manager, CWnd* mainWindow)
{
    if (m_pToolpool)
        return;
    // Held in a local until Create succeeds, so a failure leaves the member empty and a later call
    // can try again.
    auto toolpool = std::make_unique<CSkinMgr_Toolpool>();
    // Looks up the main window for each message, so keys simply count as unhandled while it is
    // null.
    const auto keys = [](MSG* msg) { return GQuorixWnd && GQuorixWnd->PreTranslateKeys(msg); };
    if (!toolpool->Create(mainWindow, keys))
        return;
    m_pToolpool = std::move(toolpool);
    manager.m_pToolpoolWnd = m_pToolpool.get();
}

void AppComponentWindows::Toolpool_Destroy(CSkinMgr& manager)
{
    // Must precede the reset, after which the address could no longer be matched.
    if (manager.m_pToolpoolWnd == m_pToolpool.get())
        manager.m_pToolpoolWnd = nullptr;
    m_pToolpool.reset();
}

CWnd* AppComponentWindows::Toolpool_GetWindow()
{
    return m_pToolpool.get();
}

void AppComponentWindows::Toolpool_UpdateRecorderState()
{
    if (m_pToolpool)
        m_pToolpool->UpdateRecorderState();
}

// Until the window is made, the stored equalizer holds the curve it would show.
float AppComponentWindows::Toolpool_GetEqualizerBand(int32_t band)
{
    return m_pToolpool ? m_pToolpool->GetEqualizerBand(band) : StoredEqualizerBand(band);
}

bool AppComponentWindows::Toolpool_IsVisible()
{
    return m_pToolpool && m_pToolpool->IsVisible();
}
