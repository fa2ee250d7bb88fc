#include "platform/win32/window/CommonDialog.h"

#include "platform/win32/Controls.h"
#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/WindowDialog.h"

#include <QString>
#include <QStringList>

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

using namespace quorix::win;

namespace {

thread_local DWORD t_lastError = 0;

std::vector<FileFilter> ParseFilters(LPCSTR filter)
{
    std::vector<FileFilter> filters;
    if (!filter)
        return filters;
    while (*filter) {
        FileFilter f;
        f.name = filter;
        filter += f.name.size() + 1;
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

// The chosen paths as Win32 lays them out in the caller's buffer: one file's whole path,
// or the folder and then each name; offset is where the (first) name starts.
std::string Layout(const OPENFILENAMEA* ofn, const std::vector<std::string>& paths, WORD& offset)
{
    std::string out;
    if (paths.size() == 1) {
        out = paths[0];
        offset = static_cast<WORD>(std::min<size_t>(out.size() - NameOf(out).size(), 0xFFFF));
        out.push_back('\0');
        if (ofn->Flags & OFN_ALLOWMULTISELECT)
            out.push_back('\0');
    } else {
        out = FolderOf(paths[0]);
        out.push_back('\0');
        offset = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
        for (const std::string& path : paths) {
            out += NameOf(path);
            out.push_back('\0');
        }
        out.push_back('\0');
    }
    return out;
}

bool Fits(const OPENFILENAMEA* ofn, const std::vector<std::string>& paths)
{
    WORD offset = 0;
    return ofn->lpstrFile && Layout(ofn, paths, offset).size() <= ofn->nMaxFile;
}

// Lays the chosen paths out in the caller's buffers as Win32 does.
bool WriteResult(LPOPENFILENAMEA ofn, const std::vector<std::string>& paths)
{
    WORD offset = 0;
    const std::string out = Layout(ofn, paths, offset);
    if (!Fits(ofn, paths)) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            const auto needed = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return false;
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = offset;
    const std::string first = NameOf(paths[0]);
    const size_t dot = first.rfind('.');
    ofn->nFileExtension =
        paths.size() == 1 && dot != std::string::npos ? static_cast<WORD>(offset + dot + 1) : 0;
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        const size_t n = std::min<size_t>(first.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, first.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return true;
}

constexpr const char* kHookProp = "Quorix.FileDialogHook";
thread_local LPOFNHOOKPROC t_creatingHook = nullptr;

// Calls the caller's hook as the child dialog's procedure.
INT_PTR CALLBACK HookTrampoline(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropA(hDlg, kHookProp));
    if (!hook && t_creatingHook) {
        hook = t_creatingHook;
        SetPropA(hDlg, kHookProp, reinterpret_cast<HANDLE>(hook));
    }
    return hook ? static_cast<INT_PTR>(hook(hDlg, message, wParam, lParam)) : FALSE;
}

// An empty child dialog for a hook given without a template.
std::vector<WORD> EmptyTemplate()
{
    // Style, extended style, no items, no size, no menu, the dialog class and no title.
    const DWORD style = WS_CHILD;
    return {LOWORD(style), HIWORD(style), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The file dialog as the hook sees it: a hidden window standing for the dialog, and the
// hook's child dialog on it.
class HookHost {
public:
    explicit HookHost(LPOPENFILENAMEA ofn) : m_ofn(ofn)
    {
        static std::once_flag once;
        std::call_once(once, [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "QuorixFileDialog";
            RegisterClassA(&wc);
        });
        m_dialog = CreateWindowExA(0, "QuorixFileDialog", ofn->lpstrTitle ? ofn->lpstrTitle : "", WS_POPUP, 0, 0,
                                   600, 400, ofn->hwndOwner, nullptr, nullptr, nullptr);
        if (!m_dialog)
            return;
        const std::vector<WORD> empty = EmptyTemplate();
        t_creatingHook = (ofn->Flags & OFN_ENABLEHOOK) ? ofn->lpfnHook : nullptr;
        const auto init = reinterpret_cast<LPARAM>(ofn);
        if (ofn->Flags & OFN_ENABLETEMPLATEHANDLE)
            m_child = CreateDialogIndirectParamA(nullptr, ofn->hInstance, m_dialog, HookTrampoline, init);
        else if (ofn->Flags & OFN_ENABLETEMPLATE)
            m_child = CreateDialogParamA(ofn->hInstance, ofn->lpTemplateName, m_dialog, HookTrampoline, init);
        else
            m_child = CreateDialogIndirectParamA(nullptr, empty.data(), m_dialog, HookTrampoline, init);
        t_creatingHook = nullptr;
        if (m_child)
            for (HWND child = GetWindow(m_child, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                char cls[32] = {};
                GetClassNameA(child, cls, sizeof cls);
                const LONG_PTR type = GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK;
                if (QString(cls).compare("button", Qt::CaseInsensitive) == 0 &&
                    (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
                    m_boxes.insert(m_boxes.begin(), child);  // children are kept top of the Z order first
            }
    }
    ~HookHost()
    {
        if (m_dialog)
            DestroyWindow(m_dialog);
    }
    HookHost(const HookHost&) = delete;
    HookHost& operator=(const HookHost&) = delete;

    // The hook's answer (its DWLP_MSGRESULT when it handled the notice).
    LRESULT Notify(UINT code)
    {
        if (!m_child)
            return 0;
        OFNOTIFYA notice{NMHDR{m_dialog, 0, code}, m_ofn, m_ofn->lpstrFile};
        return SendMessageA(m_child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    }

    std::vector<CheckBoxRequest> Boxes() const
    {
        std::vector<CheckBoxRequest> boxes;
        for (HWND box : m_boxes) {
            char text[512] = {};
            GetWindowTextA(box, text, sizeof text);
            boxes.push_back(
                CheckBoxRequest{text, SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, IsWindowEnabled(box) != 0});
        }
        return boxes;
    }

    void SetChecks(const std::vector<bool>& checks)
    {
        for (size_t i = 0; i < m_boxes.size() && i < checks.size(); ++i)
            SendMessageA(m_boxes[i], BM_SETCHECK, checks[i] ? BST_CHECKED : BST_UNCHECKED, 0);
    }

private:
    LPOPENFILENAMEA m_ofn;
    HWND m_dialog = nullptr;
    HWND m_child = nullptr;
    std::vector<HWND> m_boxes;
};

// The extension a name typed without one gets: the chosen type's first pattern when it
// names one extension ("*.pls"), else the caller's default. Names here are
// case-sensitive, so the caller's spelling of the same extension is kept.
std::string ExtensionFor(const FileDialogRequest& request, int filterIndex)
{
    if (filterIndex < 0 || filterIndex >= static_cast<int>(request.filters.size()))
        return request.defaultExtension;
    const QString first = QString::fromStdString(request.filters[static_cast<size_t>(filterIndex)].patterns)
                              .section(';', 0, 0)
                              .trimmed();
    if (!first.startsWith("*.") || first.size() < 3 || first.indexOf('*', 1) >= 0 || first.contains('?'))
        return request.defaultExtension;
    const QString extension = first.mid(2);
    if (extension.compare(QString::fromStdString(request.defaultExtension), Qt::CaseInsensitive) == 0)
        return request.defaultExtension;
    return extension.toStdString();
}

bool MatchesType(const FileDialogRequest& request, int filterIndex, const std::string& name)
{
    if (filterIndex < 0 || filterIndex >= static_cast<int>(request.filters.size()))
        return true;
    for (const QString& pattern :
         QString::fromStdString(request.filters[static_cast<size_t>(filterIndex)].patterns).split(';')) {
        const std::string glob = pattern.trimmed().toStdString();
        if (!glob.empty() && fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    }
    return false;
}

// A saved name ends as the chosen type's files do, the way each writer names its file:
// one typed without the type's extension ("vol.1", "list.m3u" as XPL) gets it, so that
// the question before a replace names the file that is written.
void AddDefaultExtension(const FileDialogRequest& request, int filterIndex, std::vector<std::string>& paths)
{
    if (!request.save || request.defaultExtension.empty() || paths.empty())
        return;
    const std::string name = NameOf(paths[0]);
    if (name.find('.') == std::string::npos || !MatchesType(request, filterIndex, name))
        paths[0] += "." + ExtensionFor(request, filterIndex);
}

// Whether the user lets the save replace the file it writes: asked for any entry there
// (a link, even a dangling one, a read-only file, another user's), none for a new name.
bool MayReplace(HWND owner, const std::string& title, const std::string& path)
{
    struct stat entry{};
    if (lstat(path.c_str(), &entry) != 0)
        return true;
    const std::string text = path + " already exists.\nDo you want to replace it?";
    return MessageBoxA(owner, text.c_str(), title.empty() ? "Save" : title.c_str(),
                       MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
}

bool IsFolder(const std::string& path)
{
    struct stat entry{};
    return stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

// Whether the choice can be taken as it is; if not, the user is told why while the
// dialog stays open for another: a save onto a folder (the extension added may lead to
// one, or a link to one), or names the caller's buffer cannot hold.
bool MayTake(const OPENFILENAMEA* ofn, bool save, const std::string& title, const std::vector<std::string>& paths)
{
    std::string text;
    if (save && IsFolder(paths[0]))
        text = paths[0] + " is a folder.\nChoose another name.";
    else if (ofn->lpstrFile && !Fits(ofn, paths))
        text = paths.size() == 1 ? paths[0] + "\nThis path is too long."
                                 : "The names of the " + std::to_string(paths.size()) +
                                       " files chosen are too long together.\nChoose fewer files at a time.";
    if (text.empty())
        return true;
    MessageBoxA(ofn->hwndOwner, text.c_str(), title.empty() ? (save ? "Save" : "Open") : title.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return false;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save)
{
    t_lastError = 0;
    if (!ofn || ofn->lStructSize < offsetof(OPENFILENAMEA, pvReserved)) {
        t_lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    // Nobody is left to choose: cancelled, as by the user, before anything shows.
    if (ModalLoopsEnded())
        return FALSE;
    FileDialogRequest request;
    request.owner = ofn->hwndOwner;
    request.save = save;
    request.multiSelect = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
    request.fileMustExist = ofn->Flags & OFN_FILEMUSTEXIST;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.filters = ParseFilters(ofn->lpstrFilter);
    const int count = static_cast<int>(request.filters.size());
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

    const auto filterOut = [&](int index) {
        if (count > 0)
            ofn->nFilterIndex = static_cast<DWORD>(std::clamp(index, 0, count - 1) + 1);
    };
    const auto finalPaths = [&](std::vector<std::string> paths, int filterIndex) {
        AddDefaultExtension(request, filterIndex, paths);
        if (!request.multiSelect && paths.size() > 1)
            paths.resize(1);
        return paths;
    };
    // Modal from before the hook's dialog is made until it is gone: the focus that dialog
    // takes returns to the owner's window with the rest.
    ModalScope modal(ofn->hwndOwner);
    std::optional<HookHost> host;
    FileDialogHooks hooks;
    if (ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) {
        host.emplace(ofn);
        host->Notify(CDN_INITDONE);
        request.checkBoxes = host->Boxes();
        hooks.typeChanged = [&](int index) {
            filterOut(index);
            host->Notify(CDN_TYPECHANGE);
            return host->Boxes();
        };
    }
    const bool overwritePrompt = save && (ofn->Flags & OFN_OVERWRITEPROMPT);
    // What the choice writes is checked and asked about before the hook sees it; a
    // folder typed is entered, not chosen.
    hooks.confirming = [&](const FileDialogResult& choice) {
        const std::vector<std::string> paths = finalPaths(choice.paths, choice.filterIndex);
        const bool entered = !choice.paths.empty() && IsFolder(choice.paths[0]);
        if (!entered && !paths.empty()) {
            if (!MayTake(ofn, save, request.title, paths))
                return false;
            if (overwritePrompt && !MayReplace(ofn->hwndOwner, request.title, paths[0]))
                return false;
        }
        if (!host)
            return true;
        host->SetChecks(choice.checkBoxes);
        filterOut(choice.filterIndex);
        if (!paths.empty())
            WriteResult(ofn, paths);
        return host->Notify(CDN_FILEOK) == 0;
    };

    FileDialogResult result;
    const bool chosen = InstalledDesktopUi()->ChooseFile(request, hooks, result);
    if (host)
        host->SetChecks(result.checkBoxes);
    if (!chosen || result.paths.empty())
        return FALSE;
    if (!WriteResult(ofn, finalPaths(result.paths, result.filterIndex)))
        return FALSE;
    filterOut(result.filterIndex);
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
    // Nobody is left to choose: cancelled, as by the user, before anything shows.
    if (ModalLoopsEnded())
        return FALSE;
    const COLORREF initial = (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0;
    COLORREF chosen = initial;
    ModalScope modal(lpcc->hwndOwner);
    if (!InstalledDesktopUi()->PickColor(lpcc->hwndOwner, initial, chosen))
        return FALSE;
    lpcc->rgbResult = chosen & 0x00FFFFFF;
    return TRUE;
}
