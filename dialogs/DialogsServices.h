#pragma once
// What the dialogs need of the shell above them: the main window's own
// settings, the file associations, the help and the visual-effect plug-ins.
// The shell installs its implementation while a dialog can run; until then
// (and in tests that install nothing) the calls log and do nothing.

#include <optional>
#include <set>
#include <string>

class PluginMgr;

class DialogsServices {
public:
    virtual ~DialogsServices() = default;

    // The main window takes over the tray layout, the seek pause and the
    // statistics exporter from the settings.
    virtual void ApplyMainWindowSettings();
    // Registers the program for the file types as the settings say; only the
    // extensions changed (lower case, no dot) get their desktop defaults written.
    virtual void UpdateFileAssociations(const std::set<std::string>& changed);
    // Whether the desktop opens files of the extension (lower case, no dot)
    // with the program by default; unset without a desktop to ask.
    virtual std::optional<bool> IsDefaultFor(const char* extension);
    // Whether the desktop knows files of both extensions by a MIME type they
    // share: the program is the type's default only with both turned on.
    virtual bool ShareFileType(const char* extension, const char* other);
    // Opens the help at the topic ("::/html/GroupingFormater.html").
    virtual void ShowHelp(const char* topic);
    // The visual-effect plug-ins, or null when none are loaded.
    virtual PluginMgr* GetPlugins();
};

// The installed services, or the logging fallback; never null.
DialogsServices& GetDialogsServices();
// Null restores the fallback. The services must outlive their installation.
void SetDialogsServices(DialogsServices* services);
