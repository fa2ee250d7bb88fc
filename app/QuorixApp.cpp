/*
 * Publishes the one application object through a file-level pointer and handles the framework's
 * help, idle and file-open calls.
 */
#include "app/QuorixApp.h"

#include "app/AppServices.h"
#include "app/AppComponentWindows.h"
#include "app/AudioServicesImpl.h"
#include "app/PlaylistServicesImpl.h"
#include "app/RuntimeServicesImpl.h"
#include "app/ComponentServicesImpl.h"
#include "app/SkinManagerServicesImpl.h"
#include "audio/AudioCore.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "playlist/export/TemplateMgr.h"
#include "runtime/files/DatabaseMgr.h"
#include "runtime/log/DumpContext.h"
#include "runtime/language/LanguageMgr.h"
#include "runtime/tasks/TaskMgr.h"
#include "skin/controls/images/FontMgr.h"
#include "skin/manager/SkinMgr.h"

namespace {

CQuorixApp* g_app = nullptr;

}  // namespace

CQuorixApp::CQuorixApp()
{
    g_app = this;
}

CQuorixApp::~CQuorixApp()
{
    // Clears the pointer only if it still names this object, so destroying an older instance
    // leaves a newer one reachable.
    if (g_app == this)
        g_app = nullptr;
}

CQuorixApp* CQuorixApp::Get()
{
    return g_app;
}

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
    // With no loading manager or a null path the request is dropped, and the caller cannot tell,
    // as the result is null either way.
    if (GLoadingMgr && path)
        GLoadingMgr->HandleFileInput_Replace(path, "", nullptr);
    return nullptr;
}
