#pragma once
// CWinApp: the one application object. AfxWinMain runs it: InitInstance, then the
// message loop of Run (with PreTranslateMessage and idle time), then ExitInstance.

#include "platform/mfc/Object.h"
#include "platform/mfc/values/String.h"
#include "platform/win32/window/WindowTypes.h"

class CWnd;

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    LPSTR m_lpCmdLine = nullptr;  // the arguments after the program's name, joined by spaces
    LPCSTR m_pszAppName = nullptr;
    int m_argc = 0;
    char** m_argv = nullptr;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Modeless windows are told to stand still while a box runs; counted, so boxes nest.
    virtual void EnableModeless(BOOL bEnable);
    BOOL IsModelessEnabled() const { return m_disableModeless == 0; }

private:
    friend int AfxWinMain(int argc, char** argv);
    CString m_commandLine;
    int m_disableModeless = 0;
    int m_exitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
BOOL AfxPreTranslateMessage(MSG* pMsg);
int AfxWinMain(int argc, char** argv);
