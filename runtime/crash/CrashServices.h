#pragma once
// What the crash handler needs of the dialog layer: the crash dialog and
// the advanced crash dialog. The dialogs install their implementation at
// start-up; until then (and in tests that install nothing) a plain
// fallback tells the standard error stream where the report went.

class CrashReport;

// Results of the crash dialogs.
constexpr int kCrashDialogAdvanced = 901;
constexpr int kCrashDialogExitProgram = 902;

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

    // Shows the crash dialog over the report ("Save", "Help", "Advanced ...",
    // "Exit program"); returns 901, 902, or anything else when it could not
    // be shown.
    virtual int ShowCrashDialog(CrashReport& report) = 0;
    // The advanced dialog; returns 902 when the user chose "Exit program".
    virtual int ShowAdvancedDialog(CrashReport& report) = 0;
};

CrashServices& GetCrashServices();
// The plain fallback itself, for dialogs that cannot be shown.
CrashServices& GetPlainCrashServices();
// Null restores the fallback. The services must outlive their installation.
void SetCrashServices(CrashServices* services);
