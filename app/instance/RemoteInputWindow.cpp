/*
 * Holds the one pointer through which other code reaches the main window, with a fallback object
 * while none is installed. After KeepLinesForTheMainWindow the fallback stores command lines in
 * m_kept; SetRemoteInputWindow then ends the keeping and queues them in the new window, in the
 * order they came.
 */
#include "app/instance/RemoteInputWindow.h"

#include "platform/win32/window/SessionModal.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <utility>

namespace {

bool AsksForTheEnd(const std::vector<CString>& arguments)
{
    // The whole argument must match, in upper or lower case: "-EXIT" counts, "-exit now" as a
    // single argument does not.
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const CString& argument) { return argument.CompareNoCase("-exit") == 0; });
}

class NoRemoteInputWindow final : public RemoteInputWindow {
public:
    bool IsInputEnabled() override { return false; }
    bool IsReady() override { return false; }
    bool IsLocked() override { return false; }
    // Nothing would take a line: it stays with its sender. While the start
    // keeps lines, only one kept that asks for the end makes it ending.
    bool IsEnding() override { return !m_keeping || m_endKept; }
    void QueueCommandLine(const CString& text) override
    {
        DumpContext::Log(GDumpContext, "CommandLine: no main window to queue %s", text.GetString());
    }
    void QueueCommandArguments(const std::vector<CString>& arguments) override
    {
        if (!m_keeping) {
            DumpContext::Log(GDumpContext, "CommandLine: no main window to queue %d arguments",
                             static_cast<int>(arguments.size()));
            return;
        }
        // Stored before the end is looked for, so that the line with "-exit" also reaches the main
        // window.
        m_kept.push_back(arguments);
        if (!m_endKept && AsksForTheEnd(arguments)) {
            m_endKept = true;
            quorix::win::EndModalLoopsForClose();
        }
    }
    CWnd* GetRunnerOwner() override { return nullptr; }
    void SetRunner(LRCManager* runner) override { m_runner = runner; }
    LRCManager* GetRunner() override { return m_runner; }

    void Keep() { m_keeping = true; }
    // The lines kept so far; from here on none is kept.
    std::vector<std::vector<CString>> TakeKept()
    {
        m_keeping = false;
        m_endKept = false;
        // The exchange leaves m_kept empty, so that a window installed later does not get the same
        // lines again.
        return std::exchange(m_kept, {});
    }

private:
    LRCManager* m_runner = nullptr;
    bool m_keeping = false;
    bool m_endKept = false;
    std::vector<std::vector<CString>> m_kept;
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
    // Null leaves the kept lines, and the keeping itself, as they are.
    if (window)
        for (const std::vector<CString>& line : g_none.TakeKept())
            window->QueueCommandArguments(line);
}

void KeepLinesForTheMainWindow()
{
    g_none.Keep();
}
