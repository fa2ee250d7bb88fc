#include "app/QuorixApp.h"

#include "app/AppServices.h"
#include "playlist/LoadingMgr.h"
#include "runtime/DumpContext.h"

void CQuorixApp::OnHelp()
{
    ShowHtmlHelp("", false, nullptr);
}

BOOL CQuorixApp::OnIdle(LONG count)
{
    DumpContext::Log(GDumpContext, "--- ONIDLE ---");
    return CWinApp::OnIdle(count);
}

CObject* CQuorixApp::OpenDocumentFile(const char* path)
{
    if (GLoadingMgr && path)
        GLoadingMgr->HandleFileInput_Replace(path, "", nullptr);
    return nullptr;
}
