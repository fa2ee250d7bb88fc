/*
 * Runs the open, save and colour dialogs of the Win32 API through the installed desktop UI. Both
 * file calls share one path: the caller's structure is checked and turned into a request, the
 * dialog runs inside a ModalScope, and the chosen paths are laid out in the caller's buffers. File
 * and colour calls clear the thread's error code before anything else, so after a FALSE a code of
 * 0 means that nothing was chosen.
 */
#include "platform/win32/CommonDialog.h"

#include "platform/win32/DesktopUi.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

using namespace quorix::win;

namespace {

thread_local DWORD t_lastError = 0;

// The list is pairs of NUL-terminated strings, a name and its patterns, ended by an empty string.
// A null list gives no filters.
std::vector<FileFilter> ParseFilters(LPCSTR filter)
{
    std::vector<FileFilter> filters;
    if (!filter)
        return filters;
    while (*filter) {
        FileFilter f;
        f.name = filter;
        filter += f.name.size() + 1;
        // A name without patterns ends the list and is dropped: stepping over the empty string
        // here would read past the end of the list.
        if (!*filter)
            break;
        f.patterns = filter;
        filter += f.patterns.size() + 1;
        filters.push_back(std::move(f));
    }
    return filters;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies all or nothing and adds no terminator, so the NULs must already be counted in the bytes.
bool CopyOut(LPSTR buffer, DWORD capacity, const std::string& bytes)
{
    if (!buffer || bytes.size() > capacity)
        return false;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return true;
}

// Lays the chosen paths out in the caller's buffers as the original platform does.
bool WriteResult(LPOPENFILENAMEA ofn, const std::vector<std::string>& paths)
{
    std::string out;
    WORD offset = 0;
    if (paths.size() == 1) {
        out = paths[0];
        // The offset is where the name starts: "/home/a.txt" has 11 bytes, 5 of them the name,
        // which gives 6.
        offset = static_cast<WORD>(std::min<size_t>(out.size() - NameOf(out).size(), 0xFFFF));
        out.push_back('\0');
        // A caller that allows several files reads strings until an empty one, so a single path
        // needs the second NUL too.
        if (ofn->Flags & OFN_ALLOWMULTISELECT)
            out.push_back('\0');
    } else {
        // The folder is written once, then the bare names: "/d/a" and "/d/b" become "/d", "a", "b"
        // and an empty string, with offset 3 at "a".
        out = FolderOf(paths[0]);
        out.push_back('\0');
        offset = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
        for (const std::string& path : paths) {
            out += NameOf(path);
            out.push_back('\0');
        }
        out.push_back('\0');
    }
    if (!CopyOut(ofn->lpstrFile, ofn->nMaxFile, out)) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        // The size needed, NULs included, goes into the first two bytes, so the caller can try
        // again with a larger buffer.
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            const auto needed = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    ofn->nFileOffset = offset;
    const std::string first = NameOf(paths[0]);
    const size_t dot = first.rfind('.');
    // Counts from the start of the whole string: in "/home/a.txt" the name starts at 6 and its dot
    // is at 1, so the extension is at 8.
    ofn->nFileExtension =
        paths.size() == 1 && dot != std::string::npos ? static_cast<WORD>(offset + dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const size_t n = std::min<size_t>(first.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, first.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    t_lastError = 0;
    // Nothing from pvReserved on is read here, so a shorter structure that ends there is accepted.
    if (!ofn || ofn->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    FileDialogRequest request;
    request.owner = ofn->hwndOwner;
    request.save = save;
    request.multiSelect = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
    request.fileMustExist = ofn->Flags & OFN_FILEMUSTEXIST;
    request.overwritePrompt = save && (ofn->Flags & OFN_OVERWRITEPROMPT);
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.filters = ParseFilters(ofn->lpstrFilter);
    const int count = static_cast<int>(request.filters.size());
    // The caller counts filters from 1, the request from 0. With three filters, 0 and 1 both give
    // the first and 5 gives the last.
    request.filterIndex = count == 0 ? 0 : std::clamp(static_cast<int>(ofn->nFilterIndex) - 1, 0, count - 1);
    request.folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    if (ofn->lpstrFile && ofn->nMaxFile > 0) {
        const std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
        if (initial.find('/') != std::string::npos) {
            request.folder = FolderOf(initial);
            request.fileName = NameOf(initial);
        } else {
            request.fileName = initial;
        }
    }
    request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";

    FileDialogResult result;
    bool chosen;
    {
        ModalScope modal(ofn->hwndOwner);
        chosen = InstalledDesktopUi()->ChooseFile(request, result);
    }
    if (!chosen || result.paths.empty())
        return FALSE;
    if (save && !request.defaultExtension.empty() && NameOf(result.paths[0]).find('.') == std::string::npos)
        result.paths[0] += "." + request.defaultExtension;
    if (!request.multiSelect)
        result.paths.resize(1);
    if (!WriteResult(ofn, result.paths))
        return FALSE;
    // Back to counting from 1. Without filters the upper bound of the clamp would be -1, below its
    // lower one.
    if (count > 0)
        ofn->nFilterIndex = static_cast<DWORD>(std::clamp(result.filterIndex, 0, count - 1) + 1);
    return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn) { return RunFileDialog(lpofn, false); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn) { return RunFileDialog(lpofn, true); }

DWORD CommDlgExtendedError() { return t_lastError; }

BOOL ChooseColorA(LPCHOOSECOLORA lpcc)
{
    t_lastError = 0;
    if (!lpcc || lpcc->lStructSize < sizeof(CHOOSECOLORA)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    const COLORREF initial = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0;
    // Starts as the initial colour, which is black unless CC_RGBINIT is set; the caller's
    // rgbResult changes only when a colour is picked.
    COLORREF chosen = initial;
    ModalScope modal(lpcc->hwndOwner);
    if (!InstalledDesktopUi()->PickColor(lpcc->hwndOwner, initial, chosen))
        return FALSE;
    lpcc->rgbResult = chosen & 0x00FFFFFF;
    return TRUE;
}
