#include "app/AppComponentWindows.h"

#include "app/DialogsServicesImpl.h"
#include "dialogs/options/OptionsDialog.h"

ComponentWindows::OptionsResult AppComponentWindows::Dialog_RunOptions()
{
    // The dialog and the editors it opens reach the shell while it runs.
    DialogsServicesImpl services(m_Plugins);
    SetDialogsServices(&services);
    COptionsDialog dialog(m_fontFaces);
    dialog.Create();
    OptionsResult result;
    if (dialog.IsCreated()) {
        dialog.DoModal();
        result = OptionsResult{dialog.GetSkinToLoad(), dialog.GetReopen()};
    }
    SetDialogsServices(nullptr);
    return result;
}
