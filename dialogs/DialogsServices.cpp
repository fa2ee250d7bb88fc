/*
 * Supplies the calls through which dialogs reach the shell, with fallbacks for when none is
 * installed. The base class itself implements the fallbacks, and GetDialogsServices picks between
 * the installed object and g_none on each call.
 */
#include "dialogs/DialogsServices.h"

#include "runtime/log/DumpContext.h"

#include <atomic>

namespace {
DialogsServices g_none;
std::atomic<DialogsServices*> g_installed{nullptr};
}

void DialogsServices::ApplyMainWindowSettings()
{
    DumpContext::Log(GDumpContext, "DialogsServices: no main window to apply the settings");
}

void DialogsServices::UpdateFileAssociations(const std::set<std::string>&)
{
    DumpContext::Log(GDumpContext, "DialogsServices: no shell to register the file types");
}

std::optional<bool> DialogsServices::IsDefaultFor(const char*) { return std::nullopt; }

bool DialogsServices::ShareFileType(const char*, const char*) { return false; }

void DialogsServices::ShowHelp(const char* topic)
{
    DumpContext::Log(GDumpContext, "DialogsServices: no help for %s", topic);
}

PluginMgr* DialogsServices::GetPlugins() { return nullptr; }

DialogsServices& GetDialogsServices()
{
    DialogsServices* installed = g_installed.load();
    return installed ? *installed : g_none;
}

void SetDialogsServices(DialogsServices* services)
{
    // Only the pointer is kept; the caller still owns the object and must pass null before
    // destroying it.
    g_installed.store(services);
}
