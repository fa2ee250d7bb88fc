// Entry point of the player: arms the crash reporter, finds the program
// folder and runs the application object, whose InitInstance is the whole
// life of the program; the display is opened once that start needs it.
#include "app/AppServices.h"
#include "app/QuorixApp.h"
#include "app/SessionEnd.h"
#include "app/StartWarmUp.h"
#include "app/window/FirstFrameSignal.h"
#include "platform/qt/DisplayLoss.h"
#include "platform/qt/MprisPlayer.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDisplay.h"
#include "platform/qt/QtSession.h"
#include "platform/qt/QtTray.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/gdi/GdiApplication.h"
#include "runtime/Heap.h"
#include "runtime/crash/dialogs/CrashDialogLaunch.h"
#include "runtime/crash/dialogs/CrashDialogServices.h"
#include "runtime/crash/CrashHandler.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

CQuorixApp theApp;

constexpr size_t kStartHeapBytes = 8 << 20;

// The crash dialogs' help, with system message boxes owned by the dialog.
void ShowCrashHelp(const char* topic, HWND owner)
{
    ShowHtmlHelp(topic, true, owner);
}

// The display and what the program has there. Opened only once the start
// goes on as the player, or shows a box (gdi::OpenDisplay): a start that
// hands its line over to the running player, or only ends it, needs none.
class ShownDesktop {
public:
    ShownDesktop(int& argc, char** argv, StartWarmUp& warmUp, HeapPrefault& startHeap)
        : m_desktop(argc, argv), m_display(argc, argv)
    {
        // The session bus is had here, while no other thread of the player
        // allocates: with none named in the environment, the connection
        // starts one by fork, and a child forked while a thread allocates
        // can find the allocator locked and never start it, leaving the
        // connection, and a box, the tray or the media keys that wait for
        // it, hanging. The connection, made or failed, is kept for good.
        warmUp.Finish();
        QDBusConnection::sessionBus();
        startHeap.Use();
        m_tray.emplace();
        m_mediaKeys.emplace();
        m_session.emplace([] { SessionEnd::Request(); });
        quorix::qt::OnDisplayLoss(SessionEnd::EndAtDisplayLoss);
        // Without a screen nobody could answer the crash dialogs: the plain report stays.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            InstallCrashDialogs();
    }

private:
    // The desktop first: it makes the widget application that menus and dialogs need.
    quorix::qt::QtDesktop m_desktop;
    quorix::qt::QtDisplay m_display;
    std::optional<quorix::qt::QtTray> m_tray;
    // Media keys that the desktop holds reach us through it.
    std::optional<quorix::qt::MprisPlayer> m_mediaKeys;
    // Logging out ends the player as SIGTERM does.
    std::optional<quorix::qt::QtSession> m_session;
};

// The process a crash starts to show its dialogs over the saved report:
// nothing of the player runs in it, and it holds nothing a start needs.
[[noreturn]] void ShowCrashDialogs(int& argc, char** argv)
{
    NameCrashDialogProcess();
    const std::string report = argv[2];
    const quorix::qt::QtDesktop desktop(argc, argv);
    const quorix::qt::QtDisplay display(argc, argv);
    const bool hasDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
    const int status = ShowSavedCrashDialogs(report.c_str(), hasDisplay, ShowCrashHelp);
    // The status is the user's answer, which a guarded crash waits for:
    // nothing the process would do on its way out (a leak check, the
    // toolkit's own teardown) may change it.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kCrashDialogArgument) == 0)
        ShowCrashDialogs(argc, argv);
    // Before the program opens a descriptor that could take its number.
    TakeFirstFrameDescriptor();
    // A write past the file-size limit (ulimit -f) fails as a write, which
    // its writer reports ("File too large"), rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // A write to a connection whose other end is gone (the X server's, when
    // it goes away while the player draws) fails as a write too: the broken
    // connection is then seen and the session saved, where the signal would
    // end the program on the spot with nothing written.
    std::signal(SIGPIPE, SIG_IGN);
    ConfigureHeap();
    // Before anything else can fail.
    InstallCrashHandler();
    std::string problem;
    const std::string programFolder = GetProgramFolder(&problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Before any other thread starts: every thread inherits the blocked signal.
    SessionEnd sessionEnd;
    StartWarmUp warmUp;
    // Faulted in while Qt starts, taken by the managers and the main window's
    // build: what the main thread allocates from there to its first frame.
    // Handed back before the tray and the session, as the warm-up is.
    HeapPrefault startHeap(kStartHeapBytes);

    std::optional<ShownDesktop> desktop;
    const quorix::gdi::DisplayOpener opener([&] { desktop.emplace(argc, argv, warmUp, startHeap); });
    return AfxWinMain(argc, argv);
}
