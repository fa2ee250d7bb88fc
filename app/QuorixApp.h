#pragma once
// The program's application object. Here: its small services, the help
// command, the idle hook and the shell's document-open entry.

#include "platform/mfc/WinApp.h"

class CQuorixApp : public CWinApp {
public:
    CQuorixApp() = default;

    // The help command: the help's start page, with skinned messages.
    void OnHelp();
    // Logs the idle pass, then the base class's answer.
    BOOL OnIdle(LONG count) override;
    // A file opened from the shell replaces the playlist; no document is
    // ever opened, so the answer is null.
    virtual CObject* OpenDocumentFile(const char* path);
};
