#pragma once
// The program's application object. Here: its small services, the help
// command, the idle hook, the shell's document-open entry and the file
// associations.

#include "platform/mfc/WinApp.h"

class DesktopAssociations;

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

    // Makes the program the desktop's handler of its playlist and script
    // files and of the playlist and audio types the settings turn on, and
    // gives the types turned off back to their earlier handler. The
    // argument is not used.
    void UpdateFileAssociations(int unused);

private:
    void RegisterPlaylistClass(DesktopAssociations& desktop, const char* extension, const char* contentType,
                               int iconIndex);
    void RegisterAudioClass(DesktopAssociations& desktop, const char* extension, const char* className,
                            const char* contentType, int iconIndex);
    void RegisterScriptClass(DesktopAssociations& desktop, const char* extension, int iconIndex);
};
