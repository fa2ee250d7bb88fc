#pragma once
// What the crash handler needs of the dialog layer: the crash dialogs over
// the saved report. The dialogs install their implementation at start-up;
// until then (and in tests that install nothing) a plain fallback tells the
// standard error stream where the report went.

class CrashReport;

// Results of the crash dialogs.
constexpr int kCrashDialogAdvanced = 901;
constexpr int kCrashDialogExitProgram = 902;
// The dialogs show in a process of their own, which the crashed one leaves.
constexpr int kCrashDialogShownApart = 903;

// What the dialogs say around "Save" and "Help".
constexpr char kCrashHelpTopic[] = "::/html/Crash.html";
constexpr char kCrashMissingSymbolsWarning[] =
    "Quorix cannot load its debug resource file (Quorix.vdi), and thus the crash dump will be missing the most\n"
    "important part, the call stack. Crash dumps are much less useful to the author without the call stack.";
constexpr char kCrashSaveFailed[] = "Save failed.";
constexpr char kCrashSaveSucceeded[] = "Save successful to:\n%s\n";

class CrashServices {
public:
    virtual ~CrashServices() = default;

    // Called by the signal handler, once the report is saved: shows the crash
    // dialogs over it ("Save", "Help", "Advanced ...", "Exit program"). With
    // wait, returns 902 once the user chose "Exit program", anything else
    // when they could not be shown; without, 903 when they show apart.
    virtual int ShowCrashDialog(CrashReport& report, bool wait) = 0;
};

CrashServices& GetCrashServices();
// The plain fallback itself, for dialogs that cannot be shown.
CrashServices& GetPlainCrashServices();
// Null restores the fallback. The services must outlive their installation.
void SetCrashServices(CrashServices* services);
