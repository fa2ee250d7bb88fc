#pragma once
// The dialogs' services in the running program: the main window's settings,
// the file associations, the help and the visual-effect plug-ins.

#include "dialogs/DialogsServices.h"

class DialogsServicesImpl final : public DialogsServices {
public:
    explicit DialogsServicesImpl(PluginMgr& plugins) : m_plugins(plugins) {}

    void ApplyMainWindowSettings() override;
    void UpdateFileAssociations(const std::set<std::string>& changed) override;
    std::optional<bool> IsDefaultFor(const char* extension) override;
    bool ShareFileType(const char* extension, const char* other) override;
    void ShowHelp(const char* topic) override;
    PluginMgr* GetPlugins() override { return &m_plugins; }

private:
    PluginMgr& m_plugins;
};
