#include "app/EndSaveFailures.h"

#include "app/instance/IPCEndOutcome.h"
#include "runtime/log/LogFiles.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <cstdio>

void EndSaveFailures::Add(const CString& failure)
{
    if (!failure.IsEmpty())
        m_failures.push_back(failure);
}

void EndSaveFailures::Tell(EndAskedBy asker) const
{
    std::string text;
    for (const CString& failure : m_failures)
        text += (text.empty() ? "" : "\n\n") + failure.str();
    // Before the box: a start waiting for this end learns it, whenever the
    // box is answered.
    const bool heard = IPCEndOutcome::Leave(text);
    if (text.empty())
        return;
    // Standard error and the log (on the full disk too) may reach nobody:
    // an "-exit" no start waits on is told as the user's own close is.
    if (asker == EndAskedBy::User || (asker == EndAskedBy::Exit && !heard)) {
        MessageBoxText_Error(CString(text));
        return;
    }
    // A full disk may take the log as well.
    WriteProgramLog("%s", text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
