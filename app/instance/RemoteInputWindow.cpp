#include "app/instance/RemoteInputWindow.h"

#include "runtime/log/DumpContext.h"

namespace {

class NoRemoteInputWindow final : public RemoteInputWindow {
public:
    bool IsInputEnabled() override { return false; }
    bool IsReady() override { return false; }
    bool IsLocked() override { return false; }
    // Nothing would take a line: it stays with its sender.
    bool IsEnding() override { return true; }
    void QueueCommandLine(const CString& text) override
    {
        DumpContext::Log(GDumpContext, "CommandLine: no main window to queue %s", text.GetString());
    }
    void QueueCommandArguments(const std::vector<CString>& arguments) override
    {
        DumpContext::Log(GDumpContext, "CommandLine: no main window to queue %d arguments",
                         static_cast<int>(arguments.size()));
    }
    CWnd* GetRunnerOwner() override { return nullptr; }
    void SetRunner(LRCManager* runner) override { m_runner = runner; }
    LRCManager* GetRunner() override { return m_runner; }

private:
    LRCManager* m_runner = nullptr;
};

NoRemoteInputWindow g_none;
RemoteInputWindow* g_installed = nullptr;

}  // namespace

RemoteInputWindow& GetRemoteInputWindow()
{
    return g_installed ? *g_installed : g_none;
}

void SetRemoteInputWindow(RemoteInputWindow* window)
{
    g_installed = window;
}
