#include "app/AppComponentWindows.h"

#include "app/window/QuorixWnd.h"
#include "dialogs/SongJumpDialog.h"
#include "dialogs/options/OptionsDialog.h"
#include "platform/mfc/WinApp.h"

ComponentWindows::OptionsResult AppComponentWindows::Dialog_RunOptions()
{
    COptionsDialog dialog(m_fontFaces);
    dialog.Create();
    if (!dialog.IsCreated())
        return {};
    dialog.DoModal();
    return OptionsResult{dialog.GetSkinToLoad(), dialog.GetReopen()};
}

ComponentWindows::SongJumpResult AppComponentWindows::Dialog_RunSongJump()
{
    // Over the visual effects while they fill the screen, else over the main window.
    CWnd* owner = m_pXVF && m_pXVF->IsFullscreen() ? static_cast<CWnd*>(m_pXVF.get()) : AfxGetMainWnd();
    CSongJumpDialog dialog;
    if (!dialog.Create(owner, GQuorixWnd && GQuorixWnd->IsAlwaysOnTop()))
        return {};
    const INT_PTR result = dialog.DoModal();
    return SongJumpResult{result, dialog.GetSongID(), dialog.GetListIndex(), dialog.GetAction()};
}
