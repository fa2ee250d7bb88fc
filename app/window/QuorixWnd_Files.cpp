// Files that reach the main window from outside, dropped on it or pasted
// from the clipboard, and text pasted as paths or addresses to append.

#include "app/window/QuorixWnd.h"

#include "platform/win32/Window.h"
#include "platform/win32/window/Clipboard.h"
#include "playlist/loading/LoadingMgr.h"
#include "playlist/files/PlaylistPaths.h"
#include "runtime/text/InputKind.h"
#include "runtime/files/PathUtils.h"

#include <memory>

std::vector<CString> CQuorixWnd::DroppedPaths(HDROP drop)
{
    std::vector<CString> paths;
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::string path(length + 1, '\0');
        ::DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.emplace_back(path.c_str());
    }
    return paths;
}

void CQuorixWnd::HandleFiles(const std::vector<CString>& paths)
{
    if (IsLocked())
        return;
    std::vector<CString> scripts;
    for (const CString& path : paths) {
        if (HasFileExtension(path, "xrc"))
            scripts.push_back(path);
        else if (IsSupportedInput(path) && GLoadingMgr)
            GLoadingMgr->HandleFileInput_Append(path, "", nullptr);
    }
    QueueDroppedScripts(scripts);
}

void CQuorixWnd::OnPaste()
{
    if (::IsClipboardFormatAvailable(CF_HDROP)) {
        if (!::OpenClipboard(m_hWnd))
            return;
        // The list stays the clipboard's: only reading it here.
        const auto drop = reinterpret_cast<HDROP>(::GetClipboardData(CF_HDROP));
        const std::vector<CString> paths = drop ? DroppedPaths(drop) : std::vector<CString>{};
        ::CloseClipboard();
        HandleFiles(paths);
        return;
    }
    if (!::IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(m_hWnd))
        return;
    CString text;
    if (const HANDLE block = ::GetClipboardData(CF_TEXT)) {
        const auto memory = reinterpret_cast<HGLOBAL>(block);
        text = static_cast<const char*>(::GlobalLock(memory));
        ::GlobalUnlock(memory);
    }
    ::CloseClipboard();
    // One path or address a line, as file managers copy several files; each
    // line one record holding it as it is: it is never parsed as a command line.
    const std::vector<CString> lines = SplitPlaylistLines(text.str());
    if (lines.empty())
        return;
    auto commandLine = std::make_unique<CCommandLine>();
    for (const CString& line : lines)
        commandLine->AppendRecord({CMD_APPEND, CMDKIND_LOADING, line, std::nullopt});
    EnqueueCommandLine(std::move(commandLine));
}
