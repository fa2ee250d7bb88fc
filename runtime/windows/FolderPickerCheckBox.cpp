/*
 * Saves the check state during WM_DESTROY, while the window can still answer BM_GETCHECK, and
 * publishes the settings if the setting was found.
 */
#include "runtime/windows/FolderPickerCheckBox.h"

#include "config/ConfigStores.h"
#include "config/PublishedSettings.h"
#include "platform/win32/Controls.h"

BEGIN_MESSAGE_MAP(CFolderPickerCheckBox, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CFolderPickerCheckBox::OnDestroy()
{
    if (CConfigValue* setting = g_ConfigSettings.FindValue(kSettingPath)) {
        setting->SetFirstBool(SendMessage(BM_GETCHECK) == BST_CHECKED);
        // The loading thread's folder search reads it.
        PublishedSettings::Publish();
    }
    CWnd::OnDestroy();
}
