#include "platform/win32/shell/Shell.h"

#include "platform/win32/Controls.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/Window.h"
#include "tests/RecordingPrograms.h"
#include "tests/TestHome.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Recording stand-ins for "xdg-open" and the programs a test names, in the test's program folder.
class RecordingProgramsTest : public testing::Test {
protected:
    fs::path Program(const std::string& name) { return m_programs.Program(name); }
    std::vector<std::string> Arguments(const std::string& name) { return m_programs.Arguments(name); }

    // Must stay above m_programs, which is built from it; members are initialised in order of
    // declaration.
    fs::path m_home = quorix::test::Home();
    quorix::test::RecordingPrograms m_programs{m_home};
};

using ShellExecuteTest = RecordingProgramsTest;

TEST_F(ShellExecuteTest, OpensFilesFoldersAndAddressesWithoutAShell)
{
    // The name holds a semicolon, a command substitution, quotes and spaces. Passed through a
    // shell it would be split or run; it has to arrive as one unchanged argument.
    const fs::path song = m_home / "a; touch pwned $(touch pwned2) 'x'.mp3";
    std::ofstream(song) << "x";
    // ShellExecute reports success with a value above 32; lower values are error codes such as
    // SE_ERR_FNF.
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", song.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(Arguments("xdg-open"), std::vector<std::string>{song.string()});
    EXPECT_FALSE(fs::exists(m_home / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned2"));

    // The file manager asked to select a file opens its folder.
    const std::string select = "/e,/select,\"" + song.string() + "\"";
    ShellExecuteA(nullptr, "open", "explorer.exe", select.c_str(), nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(Arguments("xdg-open"), std::vector<std::string>{m_home.string()});
    // Exploring a file opens the folder that holds it, so the expected argument is the home folder
    // and not the song.
    ShellExecuteA(nullptr, "explore", song.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(Arguments("xdg-open"), std::vector<std::string>{m_home.string()});
    ShellExecuteA(nullptr, nullptr, "https://example.org/?a=1&b=2", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(Arguments("xdg-open"), std::vector<std::string>{"https://example.org/?a=1&b=2"});

    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", (m_home / "missing.mp3").c_str(), nullptr,
                                                      nullptr, SW_SHOWNORMAL)),
              SE_ERR_FNF);
    // A name too long for the system is a missing file, not an exception.
    const std::string tooLong = "/select,\"" + m_home.string() + "/" + std::string(300, 'x') + "\"";
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "explorer.exe", tooLong.c_str(), nullptr,
                                                      SW_SHOWNORMAL)),
              SE_ERR_FNF);
    // The file exists, so the failure comes from the verb.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", song.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_NOASSOC);
}

TEST_F(ShellExecuteTest, WinExecSplitsQuotedWordsAndOpensTheHelpFolder)
{
    const fs::path stats = Program("my stats");
    // The first quoted word is the program, whose name has a space. The rest must become three
    // arguments: "a b" without its quotes, c;ls as plain text, and an empty one for the last pair
    // of quotes.
    const std::string line = "\"" + stats.string() + "\" \"a b\" c;ls \"\"";
    // WinExec counts values above 31 as success, one lower than ShellExecute's limit.
    EXPECT_GT(WinExec(line.c_str(), SW_SHOWDEFAULT), 31u);
    EXPECT_EQ(Arguments("my stats"), (std::vector<std::string>{"a b", "c;ls", ""}));

    fs::create_directories(m_home / "Quorix" / "html");
    std::ofstream(m_home / "Quorix" / "html" / "Crash.html") << "<p>";
    // The part before "::" names the help file and the part after it a page inside.
    // Quorix.chm::/html/Crash.html is thus looked up as Quorix/html/Crash.html, in a folder beside
    // the .chm that is named without the extension.
    const std::string help = "hh.exe " + (m_home / "Quorix.chm").string() + "::/html/Crash.html";
    EXPECT_GT(WinExec(help.c_str(), SW_SHOWMAXIMIZED), 31u);
    EXPECT_EQ(Arguments("xdg-open"), std::vector<std::string>{(m_home / "Quorix" / "html" / "Crash.html").string()});
    const std::string missing = "hh.exe " + (m_home / "Other.chm").string() + "::/x.html";
    EXPECT_EQ(WinExec(missing.c_str(), SW_SHOWMAXIMIZED), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("no-such-program-here", SW_SHOWDEFAULT), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

// The player's own signals while a test lives: a write past the file-size
// limit and one to a broken connection ignored, and the signals that end
// the session blocked.
class PlayerSignals {
public:
    // std::signal returns the handler it replaces, which is kept for the destructor.
    PlayerSignals() : m_previous(std::signal(SIGXFSZ, SIG_IGN)), m_previousPipe(std::signal(SIGPIPE, SIG_IGN))
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaddset(&ending, signal);
        // The previous mask goes to m_mask. Only the calling thread's mask changes, but a process
        // started from it would inherit the blocked signals, just as ignored ones survive an exec.
        pthread_sigmask(SIG_BLOCK, &ending, &m_mask);
    }
    ~PlayerSignals()
    {
        // The whole saved mask is put back rather than the three signals unblocked, so one that
        // was blocked before stays blocked.
        pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
        std::signal(SIGPIPE, m_previousPipe);
        std::signal(SIGXFSZ, m_previous);
    }
    // A copy would restore the saved state a second time, possibly after someone else had changed
    // it.
    PlayerSignals(const PlayerSignals&) = delete;
    PlayerSignals& operator=(const PlayerSignals&) = delete;

private:
    void (*m_previous)(int);
    void (*m_previousPipe)(int);
    sigset_t m_mask;
};

// Every way the player starts a program: the program gets the signals as a
// shell gives them, none ignored or blocked for the player's sake.
TEST_F(ShellExecuteTest, StartedProgramsGetTheSignalsAShellGivesThem)
{
    const PlayerSignals player;
    const fs::path song = m_home / "song.mp3";
    std::ofstream(song) << "x";
    const struct {
        const char* program;
        std::function<bool(const fs::path&)> start;
    } starts[] = {
        {"update-mime-database", [](const fs::path& program) { return quorix::win::StartProgram({program}); }},
        {"xdg-open",
         [&](const fs::path&) {
             return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "explore", song.c_str(), nullptr, nullptr,
                                                            SW_SHOWNORMAL)) > 32;
         }},
        {"statistics",
         [](const fs::path& program) { return WinExec(("\"" + program.string() + "\"").c_str(), SW_SHOWDEFAULT) > 31; }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.program);
        // In place of its arguments the stand-in writes its own signal lines.
        // Not a shell: the shell unblocks every signal as it starts.
        const std::string out = (m_home / start.program).string();
        const fs::path program = Program(start.program);
        // The script copies the SigIgn and SigBlk lines of its own /proc status into a .tmp file.
        // It closes that file before the move, so the buffered lines are written out, and the
        // rename makes the .args file appear complete or not at all.
        std::ofstream(program)
            << "#!/usr/bin/awk -f\nBEGIN {\n  while ((getline line < \"/proc/self/status\") > 0)\n"
               "    if (line ~ /^Sig(Ign|Blk):/) print line > \""
            << out << ".tmp\"\n  close(\"" << out << ".tmp\")\n  system(\"mv '" << out << ".tmp' '" << out
            << ".args'\")\n}\n";
        ASSERT_TRUE(start.start(program));
        const std::vector<std::string> lines = Arguments(start.program);
        ASSERT_EQ(lines.size(), 2u);
        // A line such as "SigBlk:" followed by hex digits is cut at the colon: the name becomes
        // the key, and the rest is read in base 16 after any leading blanks.
        std::map<std::string, unsigned long long> masks;
        for (const std::string& line : lines)
            masks[line.substr(0, line.find(':'))] = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
        // Signal n is bit n - 1 of the mask. SIGPIPE is 13 on Linux, so it is bit 12, or 0x1000.
        EXPECT_EQ(masks["SigIgn"] & (1ULL << (SIGXFSZ - 1)), 0u) << "a write past the file-size limit stays ignored";
        EXPECT_EQ(masks["SigIgn"] & (1ULL << (SIGPIPE - 1)), 0u) << "a write to a broken pipe stays ignored";
        EXPECT_EQ(masks["SigBlk"], 0u) << "signals stay blocked";
    }
}

// The picker as the folder-adding feature drives it: caption, a check box made on the
// picker's window, a start folder, status texts, and the box's state read when it goes.
struct PickerScript {
    std::string start;
    bool initialCheck = true;
    // -1 means the check box has not been destroyed yet, which no button state can be mistaken
    // for.
    int checkOnDestroy = -1;
    std::vector<std::string> statusSeen;
};

// The button's own window procedure, saved when BrowseCallback replaces it; CheckBoxProc passes
// every message on to it.
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK CheckBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The state is read before the message is passed on, while the button can still answer
        // BM_GETCHECK.
        auto* script = reinterpret_cast<PickerScript*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        script->checkOnDestroy = static_cast<int>(SendMessageA(hwnd, BM_GETCHECK, 0, 0));
    }
    return CallWindowProcA(g_buttonProc, hwnd, message, wParam, lParam);
}

int CALLBACK BrowseCallback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data)
{
    // data is the lParam of BROWSEINFOA, which the test points at its script. The script must
    // therefore outlive the SHBrowseForFolderA call.
    auto* script = reinterpret_cast<PickerScript*>(data);
    if (message == BFFM_INITIALIZED) {
        SetWindowTextA(hwnd, "Quorix");
        const HWND box = CreateWindowExA(0, "BUTTON", "Search in subdirectories", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                         17, 31, 183, 19, hwnd, reinterpret_cast<HMENU>(541), nullptr, nullptr);
        // The script is attached before the procedure is swapped, because CheckBoxProc uses the
        // pointer without a null check.
        SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(script));
        g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CheckBoxProc)));
        SendMessageA(box, BM_SETCHECK, script->initialCheck ? BST_CHECKED : BST_UNCHECKED, 0);
        // TRUE says that the last parameter is a path string and not an item list. The selection
        // is expected to come back as BFFM_SELCHANGED, which sets the first status text.
        SendMessageA(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(script->start.c_str()));
    } else if (message == BFFM_SELCHANGED) {
        char path[PATH_MAX];
        // An item without a file system path leaves the status text as it was.
        if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
            script->statusSeen.push_back(path);
            SendMessageA(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
        }
    }
    return 0;
}

TEST(FolderPicker, CallbackCheckBoxSelectionAndResult)
{
    quorix::test::ScriptedDesktop desktop;
    PickerScript script;
    script.start = quorix::test::Home().string();
    quorix::win::FolderDialogRequest seen;
    std::string statusAfterMove;
    // Plays the user: keeps a copy of the request for the checks after the call, moves to
    // /usr/share, then confirms another folder with the box cleared. selectionChanged returns the
    // status text that BrowseCallback set for the new folder.
    desktop.folder = [&](const quorix::win::FolderDialogRequest& request, quorix::win::FolderDialogResult& result) {
        seen = request;
        statusAfterMove = request.selectionChanged("/usr/share");
        result.folder = "/usr/share/music";
        result.checkBoxes = {false};
        return true;
    };
    char name[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.pszDisplayName = name;
    info.lpszTitle = "Choose a folder of songs";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&script);
    const PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    ASSERT_TRUE(item);
    EXPECT_EQ(seen.caption, "Quorix");
    EXPECT_EQ(seen.instruction, "Choose a folder of songs");
    EXPECT_EQ(seen.folder, script.start);
    EXPECT_EQ(seen.status, script.start);  // set when the start folder was selected
    ASSERT_EQ(seen.checkBoxes.size(), 1u);
    EXPECT_EQ(seen.checkBoxes[0].text, "Search in subdirectories");
    EXPECT_TRUE(seen.checkBoxes[0].checked);
    EXPECT_EQ(statusAfterMove, "/usr/share");
    // The box started checked and the dialog returned false, so the choice has to be written to
    // the button before it is destroyed.
    EXPECT_EQ(script.checkOnDestroy, BST_UNCHECKED);  // the user's choice, seen as the box went
    char path[PATH_MAX];
    ASSERT_TRUE(SHGetPathFromIDListA(item, path));
    EXPECT_STREQ(path, "/usr/share/music");
    // The display name is only the last part of the chosen path.
    EXPECT_STREQ(name, "music");
    // The returned item belongs to the caller and is freed with the COM allocator.
    CoTaskMemFree(item);

    // Cancelled: no folder, but the box still tells its state.
    desktop.folder = [](const auto&, quorix::win::FolderDialogResult& result) {
        result.checkBoxes = {true};
        return false;
    };
    // Starting unchecked, with the recorded state back at -1, means BST_CHECKED can only come from
    // this second dialog.
    script.initialCheck = false;
    script.checkOnDestroy = -1;
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    EXPECT_EQ(script.checkOnDestroy, BST_CHECKED);
}

}  // namespace
