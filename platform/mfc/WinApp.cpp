/*
 * Runs the application's message loop. The CWinApp constructor records the object in g_app, which
 * the Afx functions read, so it must exist before AfxWinMain is called. AfxWinMain stores the
 * arguments, calls InitInstance and enters Run, which does idle work while the queue is empty and
 * then lets PumpMessage take the messages. PreTranslateMessage can consume a message before it is
 * dispatched.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/windows/Wnd.h"
#include "platform/win32/window/Message.h"

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) { g_app = this; }

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::OnIdle(LONG) { return FALSE; }

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, pMsg);
}

BOOL CWinApp::PumpMessage()
{
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        // GetMessage returns 0 for WM_QUIT, whose wParam becomes the code that ExitInstance
        // returns by default.
        m_exitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        LONG idle = 0;
        // OnIdle is passed 0, 1, 2 and so on until it returns FALSE or a message arrives; the
        // count starts again after each batch of messages.
        while (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            ::WaitMessage();
    }
}

// A count rather than a flag, so calls nest: two disabling calls need two enabling ones.
void CWinApp::EnableModeless(BOOL bEnable) { m_disableModeless += bEnable ? -1 : 1; }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    return g_app ? g_app->PreTranslateMessage(pMsg) : CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_argc = argc;
    app->m_argv = argv;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            app->m_commandLine += " ";
        app->m_commandLine += argv[i];
    }
    app->m_lpCmdLine = app->m_commandLine.GetBuffer(app->m_commandLine.GetLength());
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
