/*
 * Passes the dialogs' requests on to the main window, the application object, the desktop's file
 * associations and the help; only the comparison of two file types is worked out here.
 */
#include "app/DialogsServicesImpl.h"

#include "app/AppServices.h"
#include "app/QuorixApp.h"
#include "app/desktop/DesktopAssociations.h"
#include "app/window/QuorixWnd.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <string>
#include <vector>

void DialogsServicesImpl::ApplyMainWindowSettings()
{
    if (GQuorixWnd)
        GQuorixWnd->ApplySettings(nullptr);
}

void DialogsServicesImpl::UpdateFileAssociations(const std::set<std::string>& changed)
{
    // The cast gives null without an application object of this class, and the changes are then
    // dropped.
    if (CQuorixApp* app = dynamic_cast<CQuorixApp*>(AfxGetApp()))
        app->UpdateFileAssociations(changed);
}

std::optional<bool> DialogsServicesImpl::IsDefaultFor(const char* extension)
{
    return DesktopAssociations::IsDefaultFor(extension);
}

bool DialogsServicesImpl::ShareFileType(const char* extension, const char* other)
{
    const std::vector<std::string> types = DesktopAssociations::MimeTypesOf(extension);
    const std::vector<std::string> others = DesktopAssociations::MimeTypesOf(other);
    // One MIME type in common is enough; if either list is empty the answer is false.
    return std::any_of(types.begin(), types.end(),
                       [&](const std::string& type) { return std::find(others.begin(), others.end(), type) != others.end(); });
}

void DialogsServicesImpl::ShowHelp(const char* topic)
{
    ShowHtmlHelp(topic, false, nullptr);
}
