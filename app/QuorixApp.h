#pragma once
// The program's application object. Its InitInstance is the whole life of
// the program: the folders beside the program, the crash reporter's texts,
// the settings, the managers and the services they give each other, the
// main window's modal loop, and the shut-down in order.

#include "platform/mfc/WinApp.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

class GAudioCore;
class TaskMgr;
class CSkinMgr;
class LoadingMgr;
class CPlayer;
class CPlaylist;
class LanguageMgr;
class DatabaseMgr;
class CFontMgr;
class TemplateMgr;
class DumpContext;
class CQuorixWnd;
class DesktopAssociations;
class RuntimeServicesImpl;
class AudioServicesImpl;
class PlaylistServicesImpl;
class SkinManagerServicesImpl;
class ComponentServicesImpl;
class AppComponentWindows;

class CQuorixApp : public CWinApp {
public:
    CQuorixApp();
    ~CQuorixApp() override;

    // The application object, or null before it exists.
    static CQuorixApp* Get();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Prerequisites, creation and start of the managers. False stops the
    // start-up; whatever had started is then shut down again.
    bool InitSystem();
    // The shut-down of every manager, once; immediate skips the fade-out.
    void ExitSystem(bool immediate);

    // The help command: the help's start page, with skinned messages.
    void OnHelp();
    // Logs the idle pass, then the base class's answer.
    BOOL OnIdle(LONG count) override;
    // A file opened from the shell replaces the playlist; no document is
    // ever opened, so the answer is null.
    virtual CObject* OpenDocumentFile(const char* path);

    // Registers the program for its playlist and script files and for the
    // playlist and audio types the settings turn on; of the extensions
    // changed (lower case, no dot), those turned on are made the desktop's
    // default in the program and those turned off given back to their
    // earlier handler. The other types' defaults stay as they are.
    void UpdateFileAssociations(const std::set<std::string>& changed);

    // From the main window's close on: a loop a handler runs after it (a
    // box, a dialog's wait) may still run what other threads posted.
    bool IsShuttingDown() const { return m_bShutDown || m_bWindowClosed; }
    // The atoms that name the media hot keys: PLAY, STOP, PREV, NEXT, FAVORITES.
    ATOM GetHotKeyAtom(int index) const { return m_HotKeyAtoms[index]; }
    static constexpr int kHotKeyCount = 5;
    DWORD GetMainThreadId() const { return m_nMainThreadId; }

    CQuorixWnd* m_pMainWindow = nullptr;
    // Set by the main window once it is ready, cleared when it closes.
    std::atomic<bool> m_bWindowReady{false};
    // Set when the main window closes, for good.
    std::atomic<bool> m_bWindowClosed{false};
    // The session ends: the shut-down that follows the loop skips the fade-out.
    bool m_bImmediateExit = false;

private:
    // A start that could neither hand its command line over nor run ends
    // with a failure status.
    bool m_bStartFailed = false;
    // A file of the shut-down was not written: the end fails too.
    bool m_bEndUnsaved = false;
    void RegisterPlaylistClass(DesktopAssociations& desktop, const char* extension, const char* contentType,
                               int iconIndex);
    void RegisterAudioClass(DesktopAssociations& desktop, const char* extension, const char* className,
                            const char* contentType, int iconIndex);
    void RegisterScriptClass(DesktopAssociations& desktop, const char* extension, int iconIndex);

    // The steps of InitSystem that start a manager, in order; the number of
    // those that started is kept, so that a failed start stops just these.
    bool StartManagers();
    bool StartManager(int stage);
    void StopManager(int stage);
    void StopStartedManagers();
    void CreateManagers();
    void InstallServices();
    void RemoveServices();
    void DeleteManagers();
    void LogLaunch();
    void AddHotKeyAtoms();
    void DeleteHotKeyAtoms();

    std::unique_ptr<GAudioCore> m_pAudioCore;
    std::unique_ptr<TaskMgr> m_pTaskMgr;
    std::unique_ptr<CSkinMgr> m_pSkinMgr;
    std::unique_ptr<LoadingMgr> m_pLoadingMgr;
    std::unique_ptr<CPlayer> m_pPlayer;
    std::unique_ptr<CPlaylist> m_pPlaylist;
    std::unique_ptr<LanguageMgr> m_pLanguageMgr;
    std::unique_ptr<DatabaseMgr> m_pDatabaseMgr;
    std::unique_ptr<CFontMgr> m_pFontMgr;
    std::unique_ptr<TemplateMgr> m_pTemplateMgr;
    std::unique_ptr<DumpContext> m_pDumpContext;

    std::unique_ptr<RuntimeServicesImpl> m_pRuntimeServices;
    std::unique_ptr<AudioServicesImpl> m_pAudioServices;
    std::unique_ptr<PlaylistServicesImpl> m_pPlaylistServices;
    std::unique_ptr<SkinManagerServicesImpl> m_pSkinManagerServices;
    std::unique_ptr<ComponentServicesImpl> m_pComponentServices;
    std::unique_ptr<AppComponentWindows> m_pComponentWindows;

    int m_nStartedManagers = 0;
    std::atomic<bool> m_bShutDown{false};
    DWORD m_nMainThreadId = 0;
    // PLAY, STOP, PREV, NEXT, FAVORITES; 0 = none.
    ATOM m_HotKeyAtoms[kHotKeyCount] = {};
};
