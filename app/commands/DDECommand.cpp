/*
 * Turns a bracketed text command into a call on the loading manager or the remote input window.
 * OnDDEExecute passes to OnDDECommand and that to ExecuteDDECommand, each first applying its own
 * test, so entering at a later stage skips the earlier ones. The parser looks the word up in a
 * table of prefixes, and Run carries out the action found there.
 */
#include "app/commands/DDECommand.h"

#include "app/instance/RemoteInputWindow.h"
#include "playlist/loading/LoadingMgr.h"
#include "runtime/log/DumpContext.h"

#include <cstring>

namespace {

constexpr int kMaxCommandLength = 519;

enum class DDEAction { Replace, AppendAndPlay, Append, Execute };

struct DDEForm {
    const char* prefix;
    DDEAction action;
};

// Tested in this order: "append+play" before "append", whose prefix needs
// "(" right after the word.
const DDEForm kForms[] = {
    {"[load_xpl(\"", DDEAction::Replace},
    {"[append+play(\"", DDEAction::AppendAndPlay},
    {"[append(\"", DDEAction::Append},
    {"[replace(\"", DDEAction::Replace},
    {"[execute(\"", DDEAction::Execute},
};

void Run(DDEAction action, const CString& argument)
{
    // Handled before the loading manager is tested, because a command line is queued without it.
    if (action == DDEAction::Execute) {
        GetRemoteInputWindow().QueueCommandLine(argument);
        return;
    }
    if (!GLoadingMgr)
        return;
    switch (action) {
    case DDEAction::Replace: GLoadingMgr->HandleFileInput_Replace(argument, "", nullptr); break;
    case DDEAction::AppendAndPlay: GLoadingMgr->HandleFileInput_AppendAndPlay(argument); break;
    case DDEAction::Append: GLoadingMgr->HandleFileInput_Append(argument, "", nullptr); break;
    case DDEAction::Execute: break;
    }
}

}  // namespace

void OnDDEExecute(const CString& command)
{
    // A longer command normally loses its closing characters here, and the parser then ignores it.
    const CString buffer = command.Left(kMaxCommandLength);
    if (!GetRemoteInputWindow().IsInputEnabled())
        return;
    OnDDECommand(buffer);
}

BOOL OnDDECommand(const char* command)
{
    DumpContext::Log(GDumpContext, "DDE: Execute... %s", command);
    RemoteInputWindow& window = GetRemoteInputWindow();
    if (!window.IsReady() || window.IsLocked())
        return TRUE;
    ExecuteDDECommand(command);
    return TRUE;
}

void ExecuteDDECommand(CString command)
{
    const std::string& text = command.str();
    const bool closed = text.size() >= 3 && text.compare(text.size() - 3, 3, "\")]") == 0;
    if (!closed)
        return;
    for (const DDEForm& form : kForms) {
        const size_t prefix = std::strlen(form.prefix);
        // The length test keeps prefix and closing from sharing a quote: [append(")] has 11
        // characters where 12 are needed, and the length computed below would wrap around.
        if (text.size() < prefix + 3 || text.compare(0, prefix, form.prefix) != 0)
            continue;
        Run(form.action, CString(text.substr(prefix, text.size() - prefix - 3)));
        return;
    }
}
