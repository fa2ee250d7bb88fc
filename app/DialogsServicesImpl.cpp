#include "app/DialogsServicesImpl.h"

#include "app/AppServices.h"
#include "app/QuorixApp.h"
#include "app/window/QuorixWnd.h"
#include "platform/mfc/WinApp.h"

void DialogsServicesImpl::ApplyMainWindowSettings()
{
    if (GQuorixWnd)
        GQuorixWnd->ApplySettings(nullptr);
}

void DialogsServicesImpl::UpdateFileAssociations()
{
    if (CQuorixApp* app = dynamic_cast<CQuorixApp*>(AfxGetApp()))
        app->UpdateFileAssociations(0);
}

void DialogsServicesImpl::ShowHelp(const char* topic)
{
    ShowHtmlHelp(topic, false, nullptr);
}
