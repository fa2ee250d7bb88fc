#include "app/AppComponentWindows.h"

#include "dialogs/options/OptionsDialog.h"

ComponentWindows::OptionsResult AppComponentWindows::Dialog_RunOptions()
{
    COptionsDialog dialog(m_fontFaces);
    dialog.Create();
    if (!dialog.IsCreated())
        return {};
    dialog.DoModal();
    return OptionsResult{dialog.GetSkinToLoad(), dialog.GetReopen()};
}
