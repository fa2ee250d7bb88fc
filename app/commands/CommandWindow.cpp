/*
 * Gives the command executor a window to talk to at any time: the installed one, or a static
 * fallback that logs each request, so callers need no null test.
 */
#include "app/commands/CommandWindow.h"

#include "runtime/log/DumpContext.h"

namespace {

class NoCommandWindow final : public CommandWindow {
public:
    void PostExit() override { DumpContext::Log(GDumpContext, "CommandLine: no main window to close"); }
    void CenterOnDesktop() override { DumpContext::Log(GDumpContext, "CommandLine: no main window to centre"); }
};

NoCommandWindow g_none;
CommandWindow* g_installed = nullptr;

}  // namespace

CommandWindow& GetCommandWindow()
{
    return g_installed ? *g_installed : g_none;
}

void SetCommandWindow(CommandWindow* window)
{
    g_installed = window;
}
