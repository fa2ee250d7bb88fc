#pragma once
// What the crash handler needs of the dialog layer: the crash dialog and
// the advanced crash dialog. The dialogs install their implementation at
// start-up; until then (and in tests that install nothing) a plain
// fallback writes the report at once and tells the standard error stream.

class CrashReport;

// Results of the crash dialogs.
constexpr int kCrashDialogAdvanced = 901;
constexpr int kCrashDialogExitProgram = 902;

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
// Null restores the fallback. The services must outlive their installation.
void SetCrashServices(CrashServices* services);
