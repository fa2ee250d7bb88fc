/*
 * Offers Win32's clipboard calls over the desktop's clipboard. One process-wide state records
 * which thread has it open, and reading, writing and emptying need that thread to have called
 * OpenClipboard first. Blocks and drops handed out by GetClipboardData are listed in the state and
 * freed by CloseClipboard. The mutex guards only this state and is not held during calls to the
 * desktop.
 */
#include "platform/win32/window/Clipboard.h"

#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/kernel/Error.h"

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace quorix::win;

namespace {

struct ClipboardState {
    std::mutex mutex;
    bool open = false;
    std::thread::id owner;
    std::vector<HGLOBAL> texts;  // handed out until closed
    std::vector<HDROP> drops;
};

// Created on first use and never deleted, so it stays usable while static objects are destroyed at
// exit.
ClipboardState& State()
{
    static ClipboardState* state = new ClipboardState;
    return *state;
}

bool OpenedHere()
{
    std::lock_guard lock(State().mutex);
    return State().open && State().owner == std::this_thread::get_id();
}

// Reads a DROPFILES block, staying inside its size.
std::vector<std::string> ReadDropFiles(HGLOBAL block)
{
    std::vector<std::string> files;
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    const SIZE_T size = GlobalSize(block);
    if (!bytes || size < sizeof(DROPFILES))
        return files;
    DROPFILES header;
    std::memcpy(&header, bytes, sizeof header);
    // Only byte-sized names are read; wide ones, or a list starting beyond the block, give no
    // files.
    if (header.fWide || header.pFiles >= size)
        return files;
    SIZE_T at = header.pFiles;
    // An empty name ends the list. For "a", NUL, "bc", NUL, NUL the position advances by 2, then
    // by 3, and stops at the last NUL.
    while (at < size && bytes[at]) {
        const void* end = std::memchr(bytes + at, '\0', size - at);
        // A name that runs to the end of the block without a NUL is left out.
        if (!end)
            break;
        const auto length = static_cast<SIZE_T>(static_cast<const char*>(end) - (bytes + at));
        files.emplace_back(bytes + at, length);
        at += length + 1;
    }
    return files;
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    std::lock_guard lock(State().mutex);
    // The thread that already has it open may open it again; one CloseClipboard then closes it.
    if (State().open && State().owner != std::this_thread::get_id()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    State().open = true;
    State().owner = std::this_thread::get_id();
    return TRUE;
}

BOOL CloseClipboard()
{
    std::vector<HGLOBAL> texts;
    std::vector<HDROP> drops;
    {
        std::lock_guard lock(State().mutex);
        if (!State().open || State().owner != std::this_thread::get_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        State().open = false;
        // Taken out under the lock and freed after it is released, so no other code runs with the
        // mutex held.
        texts.swap(State().texts);
        drops.swap(State().drops);
    }
    for (HGLOBAL text : texts)
        GlobalFree(text);
    for (HDROP drop : drops)
        DragFinish(drop);
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!OpenedHere()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    InstalledDesktopUi()->SetClipboardText("");
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    const auto block = reinterpret_cast<HGLOBAL>(hMem);
    if (!OpenedHere() || !GlobalLock(block)) {
        SetLastError(OpenedHere() ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    switch (uFormat) {
    case CF_TEXT: {
        const auto* text = static_cast<const char*>(GlobalLock(block));
        const SIZE_T size = GlobalSize(block);
        // Text without a NUL is taken up to the size of the block.
        const void* end = std::memchr(text, '\0', size);
        InstalledDesktopUi()->SetClipboardText(
            std::string(text, end ? static_cast<const char*>(end) - text : static_cast<std::ptrdiff_t>(size)));
        break;
    }
    case CF_HDROP: InstalledDesktopUi()->SetClipboardFiles(ReadDropFiles(block)); break;
    default: SetLastError(ERROR_NOT_SUPPORTED); return nullptr;
    }
    // Freed only once the data is handed over; after a failure the block still belongs to the
    // caller. The handle returned then merely signals success.
    GlobalFree(block);
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    if (!OpenedHere()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    DesktopUi* ui = InstalledDesktopUi();
    if (uFormat == CF_TEXT) {
        std::string text;
        if (!ui->ClipboardText(text) || text.empty())
            return nullptr;
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        std::lock_guard lock(State().mutex);
        // Listed so that CloseClipboard can free it; the caller must not.
        State().texts.push_back(block);
        return block;
    }
    if (uFormat == CF_HDROP) {
        std::vector<std::string> files;
        if (!ui->ClipboardFiles(files))
            return nullptr;
        const HDROP drop = CreateDrop(files, POINT{0, 0});
        std::lock_guard lock(State().mutex);
        State().drops.push_back(drop);
        return drop;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

// Needs no open clipboard. It fetches the content itself, and empty text counts as absent, just as
// in GetClipboardData.
BOOL IsClipboardFormatAvailable(UINT format)
{
    DesktopUi* ui = InstalledDesktopUi();
    if (format == CF_TEXT) {
        std::string text;
        return ui->ClipboardText(text) && !text.empty();
    }
    if (format == CF_HDROP) {
        std::vector<std::string> files;
        return ui->ClipboardFiles(files);
    }
    return FALSE;
}
