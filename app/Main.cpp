// Entry point of the player. The application shell is not built yet: the
// program reports its version and program folder, and with "-console" shows
// the debug console until it is closed; "-crash" runs the crash handler's
// test crashes, which show the crash dialogs.
#include "app/AppServices.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDisplay.h"
#include "platform/qt/QtTray.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/files/ProgramFolder.h"
#include "runtime/DumpContext.h"
#include "runtime/OptionalEntryPoints.h"
#include "runtime/crash/CrashDialogServices.h"
#include "runtime/crash/CrashHandler.h"
#include "runtime/crash/CrashReportTexts.h"

#include <QGuiApplication>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// The crash dialogs' help, with system message boxes owned by the dialog.
void ShowCrashHelp(const char* topic, HWND owner)
{
    ShowHtmlHelp(topic, true, owner);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before anything else can fail.
    InstallCrashHandler();
    // Dates the report of a crash; the shell's "UpdateCrashdata" task keeps it current.
    CrashReportTexts::Update(std::time(nullptr));
    std::string problem;
    const std::string programFolder = GetProgramFolder(&problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::printf("Quorix v0.1.1.2\nProgram folder: %s\n", programFolder.c_str());

    // The desktop first: it makes the widget application that menus and dialogs need.
    quorix::qt::QtDesktop desktop(argc, argv);
    quorix::qt::QtDisplay display(argc, argv);
    quorix::qt::QtTray tray;
    // Without a screen nobody could answer the crash dialogs: the plain report stays.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        InstallCrashDialogs(ShowCrashHelp);
    RunCrashTests(argc, argv);
    LoadOptionalEntryPoints();

    DumpContext console;
    GDumpContext = &console;
    console.ApplyCommandLine(argc, argv);
    DumpContext::Log(&console, "Launch: %s", programFolder.c_str());

    MSG message{};
    while (console.HasWindow() && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    GDumpContext = nullptr;
    return 0;
}
