#include "app/AppComponentWindows.h"

#include "app/DialogsServicesImpl.h"
#include "app/window/QuorixWnd.h"
#include "dialogs/SongJumpDialog.h"
#include "dialogs/options/OptionsDialog.h"
#include "platform/mfc/WinApp.h"

ComponentWindows::OptionsResult AppComponentWindows::Dialog_RunOptions(int category)
{
    // The dialog and the editors it opens reach the shell while it runs.
    DialogsServicesImpl services(m_Plugins);
    SetDialogsServices(&services);
    COptionsDialog dialog(m_fontFaces);
    if (category == kLastOptionsCategory)
        dialog.Create();
    else
        dialog.Show(category);
    OptionsResult result;
    if (dialog.IsCreated()) {
        dialog.DoModal();
        result = OptionsResult{dialog.GetSkinToLoad(), dialog.GetReopen(), dialog.GetCurrentCategory()};
    }
    SetDialogsServices(nullptr);
    return result;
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
