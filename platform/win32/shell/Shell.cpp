/*
 * Starts programs through posix_spawnp and builds Win32's shell calls on top of it. ShellExecuteA
 * and WinExec sort a request into a file manager call, a help page, an address, a file or a plain
 * program, and hand what is to be opened to xdg-open through StartProgram. The folder picker
 * creates a hidden window whose property points at a PickerState. The caller's callback fills that
 * state by messages, and the desktop's own dialog is then run from it. Folder items are malloc'd
 * path strings, so MakeItem, SHGetPathFromIDListA and CoTaskMemFree must agree on that layout.
 */
#include "platform/win32/shell/Shell.h"

#include "platform/win32/Controls.h"
#include "platform/win32/window/DesktopUi.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/Window.h"

#include <QString>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace quorix::win {

namespace {

// How a started program begins: input from nowhere, in its working folder,
// and with the signals as a program started from a shell has them. The
// player ignores a write past the file-size limit and one to a broken
// connection, and blocks the signals that end the session (its watcher
// takes them); none of that is the program's.
class SpawnSetup {
public:
    explicit SpawnSetup(const std::string& workingFolder)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        posix_spawnattr_init(&attributes);
        // Ignored signals stay ignored across an exec, so these two are set back to their default
        // action.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXFSZ);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // The signal mask is inherited too; an empty one unblocks everything in the new program.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        // Without these flags posix_spawn disregards the default set and the mask stored above.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

// True means that the program was started, not that it succeeded: its exit status is dropped. An
// empty list or an empty program name is refused before anything is spawned.
bool StartProgram(const std::vector<std::string>& argv, const std::string& workingFolder)
{
    if (argv.empty() || argv[0].empty())
        return false;
    // The pointers borrow the text of argv, which outlives the spawn call; the list must end with
    // a null pointer.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const SpawnSetup setup(workingFolder);
    pid_t pid = 0;
    // Searches PATH when the name has no slash. Failure comes back as a positive error number, not
    // as -1, hence the test against 0.
    if (posix_spawnp(&pid, args[0], &setup.actions, &setup.attributes, args.data(), environ) != 0)
        return false;
    // Reaped in the background so that finished programs leave no zombies.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace quorix::win

using namespace quorix::win;

namespace {

// ShellExecute reports its outcome as a number dressed as an instance handle: above 32 is success,
// so 42 passes while 2 and 31 are errors.
HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// Goes through QString so that letters outside ASCII are folded too. The result serves
// comparisons; paths are opened in their own spelling.
std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

bool IsAddress(const std::string& file)
{
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    return file.find("://") != std::string::npos || Lower(file).rfind("mailto:", 0) == 0;
}

// Strips quotes and spaces in any mix from both ends and leaves inner ones alone.
std::string Unquoted(std::string text)
{
    while (!text.empty() && (text.front() == '"' || text.front() == ' '))
        text.erase(text.begin());
    while (!text.empty() && (text.back() == '"' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Words of a command line: spaces separate, double quotes group.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    // Records that the word had a quote, so that "" still counts as an empty word. For example,
    // prog "" "a b"c gives three words: prog, an empty one, and a bc.
    bool any = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any || !word.empty())
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word.push_back(c);
        }
    }
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

std::string ProgramName(const std::string& path)
{
    return Lower(fs::path(path).filename().string());
}

// Success means that xdg-open started; whether it found a program for the target is not known
// here.
HINSTANCE Open(const std::string& target)
{
    return StartProgram({"xdg-open", target}) ? Result(42) : Result(SE_ERR_NOASSOC);
}

}  // namespace

// The order of the tests matters: the file manager's name and addresses are recognised before the
// file system is asked, since neither need exist as a file.
HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT)
{
    const std::string verb = Lower(lpOperation ? lpOperation : "");
    std::string file = lpFile ? lpFile : "";
    const std::string parameters = lpParameters ? lpParameters : "";
    if (file.empty())
        return Result(SE_ERR_FNF);
    const std::string program = ProgramName(file);
    if (program == "explorer.exe" || program == "explorer") {
        // The file manager asked to show an item: its folder is opened.
        std::string item = parameters;
        // With /select,"/music/a b.mp3" the eight characters of the switch are cut off, then the
        // quotes, leaving /music/a b.mp3.
        const size_t select = Lower(item).find("/select,");
        if (select != std::string::npos)
            item = item.substr(select + 8);
        else if (Lower(item).rfind("/e,", 0) == 0)
            item = item.substr(3);
        item = Unquoted(item);
        // The path comes from outside: a long or unreadable one is a missing file, never an exception.
        std::error_code error;
        if (item.empty() || !fs::exists(item, error))
            return Result(SE_ERR_FNF);
        const fs::path absolute = fs::absolute(item, error);
        // When the desktop cannot show the item selected, control falls through to opening a
        // folder.
        if (select != std::string::npos && !error && InstalledDesktopUi()->ShowInFileManager(absolute.string()))
            return Result(42);
        // A selected item opens its parent even if it is a folder itself; without a selection, a
        // folder opens as it is and a file gives its parent. So /music/a.mp3 opens /music.
        return Open(select != std::string::npos || !fs::is_directory(item, error) ? fs::path(item).parent_path().string()
                                                                                   : item);
    }
    if (IsAddress(file))
        return Open(file);
    if (lpDirectory && *lpDirectory && fs::path(file).is_relative())
        file = (fs::path(lpDirectory) / file).string();
    std::error_code error;
    if (!fs::exists(file, error))
        return Result(SE_ERR_FNF);
    if (verb == "explore" && !fs::is_directory(file, error))
        file = fs::path(file).parent_path().string();
    // Other verbs, such as "print", have no counterpart here and report that no program is
    // associated.
    if (verb.empty() || verb == "open" || verb == "explore")
        return Open(file);
    return Result(SE_ERR_NOASSOC);
}

// Returns 33 for a start, just above the limit of 31 that callers test, and an error code below it
// otherwise.
UINT WinExec(LPCSTR lpCmdLine, UINT)
{
    const std::vector<std::string> words = SplitCommandLine(lpCmdLine ? lpCmdLine : "");
    if (words.empty())
        return ERROR_FILE_NOT_FOUND;
    const std::string program = ProgramName(words[0]);
    if (program == "hh.exe" || program == "hh") {
        if (words.size() < 2)
            return ERROR_FILE_NOT_FOUND;
        // "<file>.chm::/<topic>": the help lives unpacked in the folder "<file>".
        const std::string& reference = words[1];
        const size_t separator = reference.find("::");
        std::string file = reference.substr(0, separator);
        // Without "::" the whole reference is the file and the topic stays empty.
        const std::string topic = separator == std::string::npos ? "" : reference.substr(separator + 2);
        if (Lower(fs::path(file).extension().string()) == ".chm")
            file = fs::path(file).replace_extension().string();
        std::error_code error;
        // The topic's leading slash must go, because joining an absolute path would replace the
        // folder. "/app/help.chm::/html/a.htm" becomes /app/help/html/a.htm.
        const fs::path page = fs::path(file) / fs::path(topic).relative_path();
        // A topic that is missing or not a regular file falls back to the help folder.
        const std::string target = !topic.empty() && fs::is_regular_file(page, error) ? page.string() : file;
        if (!fs::exists(target, error))
            return ERROR_FILE_NOT_FOUND;
        return StartProgram({"xdg-open", target}) ? 33 : ERROR_FILE_NOT_FOUND;
    }
    return StartProgram(words) ? 33 : ERROR_FILE_NOT_FOUND;
}

void SHChangeNotify(LONG, UINT, LPCVOID, LPCVOID)
{
    // Desktops here watch their own association files; there is nothing to tell.
}

namespace {

constexpr const char* kPickerClass = "QuorixFolderPicker";
constexpr const char* kPickerState = "QuorixFolderPicker.State";

// What the callback has set through messages. It lives on the stack of SHBrowseForFolderA, and the
// window only points at it.
struct PickerState {
    std::string selection;
    std::string status;
};

// Copies the path with its ending NUL into a malloc'd block that the receiver frees with
// CoTaskMemFree; null when memory runs out.
PIDLIST_ABSOLUTE MakeItem(const std::string& path)
{
    auto* bytes = static_cast<char*>(std::malloc(path.size() + 1));
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, path.c_str(), path.size() + 1);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

LRESULT CALLBACK PickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null while the window is being created and again once the property is removed, so each use
    // checks it.
    auto* state = static_cast<PickerState*>(GetPropA(hwnd, kPickerState));
    switch (message) {
    case BFFM_SETSELECTIONA:
        // A path (wParam TRUE) or an item, which here holds a path too.
        if (state && lParam)
            state->selection = reinterpret_cast<LPCSTR>(lParam);
        return 0;
    case BFFM_SETSTATUSTEXTA:
        if (state)
            state->status = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return 0;
    case BFFM_ENABLEOK: return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void RegisterPickerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PickerProc;
        wc.lpszClassName = kPickerClass;
        RegisterClassA(&wc);
    });
}

// The order returned is also the index by which the dialog's answers are matched to the boxes
// afterwards.
std::vector<HWND> CheckBoxesOf(HWND picker)
{
    std::vector<HWND> boxes;
    for (HWND child = GetWindow(picker, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        // The button kind is a number in the low style bits, not a flag, so it is masked out and
        // compared whole.
        const LONG_PTR type = GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK;
        if (Lower(cls) == "button" && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
            boxes.push_back(child);
    }
    // Children are kept top of the Z order first; show them in the order they were made.
    return {boxes.rbegin(), boxes.rend()};
}

}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi)
{
    if (!lpbi)
        return nullptr;
    // Nobody is left to choose: cancelled before the picker or its callback sees anything.
    if (ModalLoopsEnded())
        return nullptr;
    RegisterPickerClass();
    PickerState state;
    const HWND picker =
        CreateWindowExA(0, kPickerClass, "", WS_POPUP, 0, 0, 400, 320, lpbi->hwndOwner, nullptr, nullptr, nullptr);
    if (!picker)
        return nullptr;
    // Must precede the first callback, whose messages would otherwise find no state to write to.
    SetPropA(picker, kPickerState, &state);
    const auto notify = [&](UINT message, LPARAM lParam) {
        if (lpbi->lpfn)
            lpbi->lpfn(picker, message, lParam, lpbi->lParam);
    };
    // The item is valid only during the callback. Any status text the callback sends meanwhile is
    // already in the state when it is returned to the dialog.
    const auto selectionChanged = [&](const std::string& folder) {
        PIDLIST_ABSOLUTE item = MakeItem(folder);
        notify(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(item));
        CoTaskMemFree(item);
        return state.status;
    };
    // The callback may set the caption, selection and status and create check boxes here, so all
    // of these are read only afterwards.
    notify(BFFM_INITIALIZED, 0);
    if (!state.selection.empty())
        selectionChanged(state.selection);

    FolderDialogRequest request;
    request.owner = lpbi->hwndOwner;
    char caption[512] = {};
    GetWindowTextA(picker, caption, sizeof caption);
    request.caption = caption;
    request.instruction = lpbi->lpszTitle ? lpbi->lpszTitle : "";
    request.folder = state.selection;
    request.status = state.status;
    request.selectionChanged = selectionChanged;
    const std::vector<HWND> boxes = CheckBoxesOf(picker);
    for (HWND box : boxes) {
        char text[512] = {};
        GetWindowTextA(box, text, sizeof text);
        request.checkBoxes.push_back(
            CheckBoxRequest{text, SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, IsWindowEnabled(box) != 0});
    }

    FolderDialogResult result;
    bool chosen;
    {
        ModalScope modal(lpbi->hwndOwner);
        chosen = InstalledDesktopUi()->ChooseFolder(request, result);
    }
    // The boxes get their states even after a cancel, as far as the dialog returned any.
    for (size_t i = 0; i < boxes.size() && i < result.checkBoxes.size(); ++i)
        SendMessageA(boxes[i], BM_SETCHECK, result.checkBoxes[i] ? BST_CHECKED : BST_UNCHECKED, 0);
    // The property goes before the window, so that messages sent during destruction cannot reach
    // the state.
    RemovePropA(picker, kPickerState);
    DestroyWindow(picker);
    if (!chosen || result.folder.empty())
        return nullptr;
    if (lpbi->pszDisplayName) {
        std::string name = fs::path(result.folder).filename().string();
        // The root "/" has no last component, so the whole path serves as its name.
        if (name.empty())
            name = result.folder;
        // Leaves one byte of the caller's MAX_PATH buffer for the ending NUL; longer names are
        // cut.
        const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
        std::memcpy(lpbi->pszDisplayName, name.data(), n);
        lpbi->pszDisplayName[n] = '\0';
    }
    return MakeItem(result.folder);
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    const auto* path = reinterpret_cast<const char*>(pidl);
    // The search stops at PATH_MAX, so a length below it proves that a NUL was found and that
    // length + 1 bytes fit.
    const size_t length = strnlen(path, PATH_MAX);
    if (length >= PATH_MAX) {
        pszPath[0] = '\0';
        return FALSE;
    }
    std::memcpy(pszPath, path, length + 1);
    return TRUE;
}

// Matches the malloc in MakeItem; null is allowed, as for free.
void CoTaskMemFree(LPVOID pv) { std::free(pv); }
