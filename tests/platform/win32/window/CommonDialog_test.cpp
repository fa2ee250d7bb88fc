/*
 * Drives the file, colour and folder dialogs and message boxes against a scripted desktop, whose
 * file, folder and box callbacks play the user. A test fills in the Win32 request, calls the API,
 * and the callback receives the translated request, writes a result and returns true for a choice
 * or false for giving up. Calling hooks.confirming from the file callback stands for pressing the
 * confirm button: it may put up a box or run the caller's hook, and false means the dialog stays
 * open. Type indexes count from 0 in the callbacks but from 1 in OPENFILENAMEA.
 */
#include "platform/win32/window/CommonDialog.h"

#include "platform/win32/Controls.h"
#include "platform/win32/shell/Shell.h"
#include "platform/win32/window/Message.h"
#include "platform/win32/window/MessageBox.h"
#include "platform/win32/window/SessionModal.h"
#include "platform/win32/window/WindowDialog.h"
#include "platform/win32/Window.h"
#include "platform/win32/window/DialogTemplate.h"
#include "tests/platform/win32/ScriptedDesktop.h"
#include "tests/TemporaryFolder.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using quorix::win::FileDialogRequest;
using quorix::win::FileDialogResult;

// Pairs of a shown name and its patterns, each string ended by a NUL. The literal's own NUL
// follows the last explicit one and so ends the list, which gives three types.
constexpr char kFilter[] = "All supported\0*.MP3;*.OGG\0MPEG Audio (*.mp3)\0*.MP3\0Vorbis\0*.OGG\0";

// The returned struct points into the caller's buffer, so the buffer must outlive its use and must
// already hold a NUL-ended string: it is read as the first name offered. Type 2 counts from 1, so
// the callbacks see index 1, the MPEG type.
OPENFILENAMEA Request(char* buffer, DWORD size)
{
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 2;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = size;
    ofn.lpstrInitialDir = "/music";
    ofn.lpstrTitle = "Add songs";
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    return ofn;
}

// Save playlist's request: the three list types, XPL first.
OPENFILENAMEA PlaylistSaveRequest(char* buffer, DWORD size)
{
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Quorix playlist (*.xpl)\0*.xpl\0M3U\0*.m3u\0PLS\0*.pls\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = size;
    // The default extension is written without its dot; the dot is put in when the extension is
    // added to a name.
    ofn.lpstrDefExt = "xpl";
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    return ofn;
}

TEST(FileDialog, MultipleSelectionIsFolderThenNamesDoubleZeroEnded)
{
    quorix::test::ScriptedDesktop desktop;
    FileDialogRequest seen;
    desktop.file = [&](const FileDialogRequest& request, const auto&, FileDialogResult& result) {
        seen = request;
        result.paths = {"/music/a.mp3", "/music/bb.ogg"};
        result.filterIndex = 2;
        return true;
    };
    char buffer[64];
    // The filler makes a write past the end of the list visible. The first byte is then cleared so
    // that the request starts with no name in place of a long run of x.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[0] = '\0';
    OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    ASSERT_EQ(seen.filters.size(), 3u);
    EXPECT_EQ(seen.filters[1].name, "MPEG Audio (*.mp3)");
    EXPECT_EQ(seen.filters[1].patterns, "*.MP3");
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_EQ(seen.folder, "/music");
    EXPECT_EQ(seen.title, "Add songs");
    EXPECT_TRUE(seen.multiSelect);
    EXPECT_TRUE(seen.fileMustExist);

    const char expected[] = "/music\0a.mp3\0bb.ogg\0";  // the literal adds the last NUL
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof expected), 0);
    EXPECT_EQ(buffer[sizeof expected], 'x');  // nothing written past the list
    // "/music" takes bytes 0 to 5 and its NUL byte 6, so the first name starts at 7. The
    // callback's type index 2 comes back as 3 because the struct counts from 1.
    EXPECT_EQ(ofn.nFileOffset, 7);
    EXPECT_EQ(ofn.nFilterIndex, 3u);
}

TEST(FileDialog, SingleFileOffsetsExtensionAndTooSmallBuffer)
{
    quorix::test::ScriptedDesktop desktop;
    desktop.file = [](const FileDialogRequest&, const auto&, FileDialogResult& result) {
        // The name has no extension, so the save below adds the default one. The open request
        // further down sets no default extension and gets the name back as it is.
        result.paths = {"/home/me/list"};
        return true;
    };
    char buffer[260] = "old.xpl";
    char title[8];
    OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
    ofn.lpstrFilter = "Playlists\0*.xpl\0";
    ofn.nFilterIndex = 1;
    ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = "xpl";
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(buffer, "/home/me/list.xpl");
    // "/home/me/" is 9 bytes long, so the name starts at 9, and "list." takes 5 more, which puts
    // the extension at 14. The 8-byte title holds 7 characters and a NUL, so "list.xpl" is cut to
    // "list.xp".
    EXPECT_EQ(ofn.nFileOffset, 9);
    EXPECT_EQ(ofn.nFileExtension, 14);
    EXPECT_STREQ(title, "list.xp");

    char tiny[6] = "";
    ofn = Request(tiny, sizeof tiny);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    // When the buffer is too small, its first two bytes carry the size needed. The path has 13
    // characters, its NUL makes 14, and the multiple-selection request needs a second NUL to end
    // the list, so 15 is expected. memcpy avoids reading a WORD from a char array that may not be
    // aligned for one.
    WORD needed;
    std::memcpy(&needed, tiny, sizeof needed);
    EXPECT_EQ(needed, sizeof("/home/me/list") + 1);
}

// A name typed without the chosen type's extension gets it; one the type matches keeps its own.
TEST(FileDialog, SavedNameWithoutExtensionGetsTheChosenTypes)
{
    struct Case {
        const char* typed;
        int filterIndex;
        const char* saved;
    };
    // The index is the position in the filter list set below: 0 XPL, 1 M3U, 2 PLS, 3 both list
    // types, 4 all files, 5 MPEG. For example, "/tmp/vol.1" as type 0 ends in ".1", which does not
    // match *.xpl, so ".xpl" is added after it and the ".1" stays part of the name.
    const Case cases[] = {
        {"/tmp/list", 0, "/tmp/list.xpl"},
        {"/tmp/list", 1, "/tmp/list.m3u"},
        {"/tmp/list", 2, "/tmp/list.pls"},
        {"/tmp/list", 3, "/tmp/list.m3u"},      // a type of several extensions: its first
        {"/tmp/list", 4, "/tmp/list.xpl"},      // all files: the default
        {"/tmp/song", 5, "/tmp/song.mp3"},      // the default's spelling of the type's extension
        {"/tmp/vol.1", 0, "/tmp/vol.1.xpl"},
        {"/tmp/link.m3u", 0, "/tmp/link.m3u.xpl"},  // another type's extension is part of the name
        {"/tmp/list.txt", 2, "/tmp/list.txt.pls"},
        {"/tmp/my.list", 1, "/tmp/my.list.m3u"},
        {"/tmp/list.PLS", 2, "/tmp/list.PLS"},  // the type's own extension, in any case, stays
        {"/tmp/list.pls", 3, "/tmp/list.pls"},
        {"/tmp/list.txt", 4, "/tmp/list.txt"},  // all files take any extension
    };
    for (const bool hooked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " as type " + std::to_string(c.filterIndex) +
                         (hooked ? " with a hook" : ""));
            quorix::test::ScriptedDesktop desktop;
            std::string confirmed;
            char buffer[260] = "";
            desktop.file = [&](const FileDialogRequest&, const quorix::win::FileDialogHooks& hooks,
                               FileDialogResult& result) {
                result.paths = {c.typed};
                result.filterIndex = c.filterIndex;
                if (hooks.confirming) {
                    // Confirming has to write the final name, extension included, into the
                    // caller's buffer before it returns, because a hook looks there while the
                    // dialog is still open. The copy taken here catches an extension that is added
                    // only after the dialog has closed.
                    hooks.confirming(result);
                    confirmed = buffer;  // where the hook reads the choice
                }
                return true;
            };
            OPENFILENAMEA ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.lpstrFilter = "Quorix playlist (*.xpl)\0*.xpl\0M3U\0*.m3u\0PLS\0*.pls\0Lists\0*.m3u;*.pls\0"
                              "All files\0*.*\0MPEG Audio\0*.MP3\0";
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = buffer;
            ofn.nMaxFile = sizeof buffer;
            // The MPEG pattern is written in capitals, so this case gives a lower-case default to
            // show which spelling wins.
            ofn.lpstrDefExt = c.filterIndex == 5 ? "mp3" : "xpl";
            ofn.Flags = OFN_EXPLORER | (hooked ? OFN_ENABLEHOOK : 0);
            // The hook pointer is set in both passes; only OFN_ENABLEHOOK makes it count.
            ofn.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR { return 0; };
            ASSERT_TRUE(GetSaveFileNameA(&ofn));
            EXPECT_STREQ(buffer, c.saved);
            if (hooked) {
                EXPECT_EQ(confirmed, c.saved);
            }
        }
    }
}

TEST(FileDialog, CancelLeavesTheRequestAsItWas)
{
    quorix::test::ScriptedDesktop desktop;
    char buffer[32] = "keep";
    OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
    // No file script is set, and the desktop then answers as if the user cancelled. An extended
    // error of 0 is what tells a cancel from a failure, such as the buffer error in the test
    // above.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
}

// The question before a save replaces a file names the file the save writes, the name
// with the extension it gets, and nothing is chosen unless the user says Yes.
TEST(FileDialog, SaveAsksBeforeReplacingTheFileItWrites)
{
    quorix::test::TemporaryFolder folder("quorix-save-question");
    const std::string at = folder.Path().string() + "/";
    for (const char* name : {"Favourites.xpl", "vol.1.xpl", "mylist.m3u", "mylist.pls", "link.m3u", "link.m3u.xpl",
                             "music.xpl"})
        std::ofstream(at + name) << "kept";
    std::filesystem::create_symlink(at + "Favourites.xpl", at + "linked.xpl");
    // The target does not exist, so a check that follows the link would find nothing to replace.
    // The question is still expected, which means the link itself has to be looked at.
    std::filesystem::create_symlink(at + "nowhere", at + "dangling.xpl");
    // This folder stands beside a file named music.xpl. Typing "music" must be taken as entering
    // the folder; if the extension were added first, the file would be found and a question asked.
    std::filesystem::create_directory(at + "music");
    struct Case {
        const char* typed;
        int filterIndex;
        const char* asked;  // nullptr: no question
    };
    const Case cases[] = {
        {"Favourites", 0, "Favourites.xpl"},
        {"vol.1", 0, "vol.1.xpl"},
        {"mylist", 1, "mylist.m3u"},
        {"mylist", 2, "mylist.pls"},
        {"link.m3u", 0, "link.m3u.xpl"},
        {"linked", 0, "linked.xpl"},      // a link is asked about as the file it leads to is written
        {"dangling", 0, "dangling.xpl"},  // and so is one leading nowhere yet
        {"Favourites.xpl", 0, "Favourites.xpl"},
        {"new", 0, nullptr},
        {"vol.1", 1, nullptr},  // vol.1.m3u is not there
        {"music", 0, nullptr},  // a folder typed is entered
    };
    for (const bool hooked : {false, true}) {
        for (const Case& c : cases) {
            for (const int answer : {IDNO, IDYES}) {
                SCOPED_TRACE(std::string(c.typed) + " as type " + std::to_string(c.filterIndex) +
                             (hooked ? " with a hook" : "") + (answer == IDYES ? ", Yes" : ", No"));
                quorix::test::ScriptedDesktop desktop;
                std::vector<std::string> questions;
                desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
                    questions.push_back(request.text);
                    // The question carries the dialog's own title, set through lpstrTitle below.
                    // Its default button is No, so pressing Enter without reading does not replace
                    // a file.
                    EXPECT_EQ(request.caption, "Save playlist ...");
                    EXPECT_EQ(request.defaultButton, IDNO);
                    return answer;
                };
                bool confirmed = false;
                desktop.file = [&](const FileDialogRequest&, const quorix::win::FileDialogHooks& hooks,
                                   FileDialogResult& result) {
                    result.paths = {at + c.typed};
                    result.filterIndex = c.filterIndex;
                    // The script returns the answer of confirming, so a refusal ends this run as a
                    // cancel. A user at a real dialog could go on to choose another name.
                    confirmed = hooks.confirming && hooks.confirming(result);
                    return confirmed;
                };
                char buffer[260] = "";
                OPENFILENAMEA ofn = PlaylistSaveRequest(buffer, sizeof buffer);
                ofn.lpstrTitle = "Save playlist ...";
                ofn.Flags |= hooked ? OFN_ENABLEHOOK : 0;
                ofn.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR { return 0; };
                const bool chosen = GetSaveFileNameA(&ofn);
                // These cases must be accepted without a box, so the scripted answer plays no part
                // and both passes of the answer loop expect the same.
                if (!c.asked) {
                    EXPECT_TRUE(questions.empty());
                    EXPECT_TRUE(confirmed);
                    continue;
                }
                ASSERT_EQ(questions.size(), 1u);
                // The text names the file with its added extension and not the name as typed:
                // "vol.1" as type 0 is asked about as "vol.1.xpl".
                EXPECT_EQ(questions[0], at + c.asked + " already exists.\nDo you want to replace it?");
                EXPECT_EQ(confirmed, answer == IDYES);
                EXPECT_EQ(chosen, answer == IDYES);
                if (chosen) {
                    EXPECT_EQ(buffer, at + c.asked);
                }
            }
        }
    }
}

// Every path the system takes comes back whole through a buffer of PATH_MAX bytes, in
// each kind of dialog; a choice the caller's buffer cannot hold is refused with a box
// that names it while the dialog stays open, never taken for Cancel in silence.
TEST(FileDialog, AnyPathTheSystemTakesComesBackOrIsNamedInABox)
{
    const struct {
        const char* name;
        BOOL (*run)(LPOPENFILENAMEA);
        DWORD flags;
    } dialogs[] = {
        {"open", GetOpenFileNameA, OFN_EXPLORER | OFN_FILEMUSTEXIST},
        {"open of several", GetOpenFileNameA, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT},
        {"save", GetSaveFileNameA, OFN_EXPLORER | OFN_OVERWRITEPROMPT},
        {"save with a hook", GetSaveFileNameA, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_ENABLEHOOK},
    };
    struct Case {
        size_t length;
        DWORD buffer;
        bool taken;
    };
    // Each entry gives a path length, a buffer size and whether the path should come back. The
    // lengths step over 260, the size of the classic MAX_PATH buffer, to show that no such limit
    // is left inside. A path of 300 bytes passes with PATH_MAX bytes of room and is refused with
    // 260.
    const Case cases[] = {
        {259, PATH_MAX, true}, {260, PATH_MAX, true}, {300, PATH_MAX, true}, {4000, PATH_MAX, true},
        {PATH_MAX - 2, PATH_MAX, true},  // the longest with the list's second NUL
        {300, 260, false}, {PATH_MAX + 100, PATH_MAX, false},
    };
    for (const auto& dialog : dialogs) {
        for (const Case& c : cases) {
            // Four bytes are held back for ".xpl", so the whole path comes to c.length. Ending in
            // the default extension keeps the save dialogs from adding another, which would upset
            // the lengths being tested.
            const std::string path = quorix::test::PathOfLength("/music", c.length - 4).string() + ".xpl";
            SCOPED_TRACE(std::string(dialog.name) + ", " + std::to_string(path.size()) + " bytes into " +
                         std::to_string(c.buffer));
            // A multiple selection ends in two NULs and a single one in one. A path of PATH_MAX -
            // 2 bytes just fits as a list, while PATH_MAX - 1 would fit only the single-choice
            // dialogs.
            const bool fitsTheList = !(dialog.flags & OFN_ALLOWMULTISELECT) || path.size() + 2 <= c.buffer;
            quorix::test::ScriptedDesktop desktop;
            std::vector<std::string> boxes;
            desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
                boxes.push_back(request.text);
                return IDOK;
            };
            bool confirmed = false;
            desktop.file = [&](const FileDialogRequest&, const quorix::win::FileDialogHooks& hooks,
                               FileDialogResult& result) {
                result.paths = {path};
                // The callback is used without a check that it is set, so each kind of dialog must
                // supply it, with or without OFN_ENABLEHOOK.
                confirmed = hooks.confirming(result);
                return confirmed;
            };
            std::vector<char> buffer(c.buffer, '\0');
            OPENFILENAMEA ofn = PlaylistSaveRequest(buffer.data(), c.buffer);
            ofn.Flags = dialog.flags;
            ofn.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR { return 0; };
            const bool taken = c.taken && fitsTheList;
            EXPECT_EQ(dialog.run(&ofn), taken);
            EXPECT_EQ(confirmed, taken);
            if (taken) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(std::string(buffer.data()), path);
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                // A refused path is named in full in one box, and because confirming returned
                // false the dialog call ends as a cancel.
                EXPECT_EQ(boxes[0], path + "\nThis path is too long.");
            }
        }
    }
}

// Names chosen together that the buffer cannot hold are refused in one box.
TEST(FileDialog, SeveralNamesTooLongTogetherAreRefusedInOneBox)
{
    quorix::test::ScriptedDesktop desktop;
    std::vector<std::string> boxes;
    desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    };
    desktop.file = [&](const FileDialogRequest&, const quorix::win::FileDialogHooks& hooks, FileDialogResult& result) {
        // Each path is 207 bytes and would fit the 300-byte buffer alone. Together the list needs
        // 7 bytes for the folder, 201 for each name and 1 for the closing NUL, 410 in all, so the
        // box speaks of the files together and not of one path.
        result.paths = {"/music/" + std::string(200, 'a'), "/music/" + std::string(200, 'b')};
        return hooks.confirming(result);
    };
    char buffer[300] = "";
    OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "The names of the 2 files chosen are too long together.\nChoose fewer files at a time."}));
}

// A save whose name, with the extension it gets, leads to a folder (or a link to one)
// says so at once and keeps the dialog open, asking nothing about a replace; a folder
// typed as it is is entered.
TEST(FileDialog, ASaveOntoAFolderIsRefusedAndTheDialogStays)
{
    quorix::test::TemporaryFolder folder("quorix-save-folder");
    const std::string at = folder.Path().string() + "/";
    std::filesystem::create_directory(at + "dir.xpl");
    std::filesystem::create_directory(at + "music");
    std::filesystem::create_directory_symlink(at + "music", at + "linked.xpl");
    struct Case {
        const char* typed;
        const char* folder;  // nullptr: entered as typed, no box
    };
    // "dir" becomes "dir.xpl", which is a folder, so the save is refused. Typed in full, "dir.xpl"
    // already names a folder and is entered, so the check on the typed name has to come before the
    // extension is added.
    const Case cases[] = {{"dir", "dir.xpl"}, {"linked", "linked.xpl"}, {"dir.xpl", nullptr}, {"music", nullptr}};
    for (const bool hooked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (hooked ? " with a hook" : ""));
            quorix::test::ScriptedDesktop desktop;
            std::vector<std::string> boxes;
            desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
                boxes.push_back(request.text);
                // A single OK button shows that this is a notice and not the question about
                // replacing a file, which would offer Yes and No.
                EXPECT_EQ(request.buttons, (std::vector<int>{IDOK}));
                return IDOK;
            };
            // Starts as true so that the refused cases fail if the script is never run.
            bool confirmed = true;
            desktop.file = [&](const FileDialogRequest&, const quorix::win::FileDialogHooks& hooks,
                               FileDialogResult& result) {
                result.paths = {at + c.typed};
                confirmed = hooks.confirming(result);
                return false;  // the user gives up after
            };
            char buffer[PATH_MAX] = "";
            OPENFILENAMEA ofn = PlaylistSaveRequest(buffer, sizeof buffer);
            ofn.Flags |= hooked ? OFN_ENABLEHOOK : 0;
            ofn.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR { return 0; };
            // The call fails in each case because the script gives up at the end. Only the answer
            // of confirming tells a refused name from an accepted one.
            EXPECT_FALSE(GetSaveFileNameA(&ofn));
            if (!c.folder) {
                EXPECT_TRUE(confirmed);
                EXPECT_TRUE(boxes.empty());
                continue;
            }
            EXPECT_FALSE(confirmed);
            EXPECT_EQ(boxes, (std::vector<std::string>{at + c.folder + " is a folder.\nChoose another name."}));
        }
    }
}

// The save dialog's hook as the playlist export drives it: a check box that follows the
// file type, and a confirmation the hook may refuse.
struct HookLog {
    // The codes of the notices in the order they came, so the test can check the first and the
    // last.
    std::vector<UINT> notices;
    bool initSawRequest = false;
    // Makes the first confirmation fail and is then cleared, so that a second try with the same
    // choice goes through.
    bool refuseOnce = true;
    // The state of the check box when a confirmation is accepted; a refused one leaves it alone.
    bool relative = false;
};

// WM_INITDIALOG carries the request in lParam, and lCustData in it leads to the test's log. Later
// messages carry a notice instead, so the pointer is kept in a static; until it is set, notices
// are ignored. The static keeps its value after the dialog closes, so the log must live as long as
// the dialog sends messages, and a new dialog replaces it through its own WM_INITDIALOG.
UINT_PTR CALLBACK SaveHook(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    static HookLog* log = nullptr;
    if (message == WM_INITDIALOG) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        log = reinterpret_cast<HookLog*>(ofn->lCustData);
        log->initSawRequest = ofn->nFilterIndex == 1;
        return TRUE;
    }
    if (message != WM_NOTIFY || !log)
        return FALSE;
    const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
    log->notices.push_back(notice->hdr.code);
    const HWND box = GetDlgItem(hDlg, 12345);
    const DWORD index = notice->lpOFN->nFilterIndex;
    // The struct's index counts from 1, so 2 and 3 are M3U and PLS and the box is off for XPL.
    // CDN_INITDONE is handled too, because the type selected at the start sends no change notice.
    if (notice->hdr.code == CDN_INITDONE || notice->hdr.code == CDN_TYPECHANGE)
        EnableWindow(box, index == 2 || index == 3);
    if (notice->hdr.code == CDN_FILEOK) {
        if (log->refuseOnce) {
            log->refuseOnce = false;
            // A dialog procedure returns a notice's result through DWLP_MSGRESULT, and TRUE says
            // that it was set. A nonzero result for CDN_FILEOK keeps the dialog open.
            SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        // The control is asked directly, so the tick made in the desktop's dialog must have been
        // copied to it before this notice is sent.
        log->relative = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    return FALSE;
}

TEST(FileDialog, HookWithTemplateCheckBoxFollowsTheTypeAndMayRefuse)
{
    quorix::test::ScriptedDesktop desktop;
    quorix::win::DialogTemplate child(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 300, 20, "");
    child.Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 0, 200, 15, 12345,
               "Save songs with relative paths");
    std::vector<bool> enabledSeen;
    bool firstConfirmAccepted = true;
    bool secondConfirmAccepted = false;
    desktop.file = [&](const FileDialogRequest& request, const quorix::win::FileDialogHooks& hooks,
                       FileDialogResult& result) {
        EXPECT_EQ(request.checkBoxes.size(), 1u);
        enabledSeen.push_back(request.checkBoxes.at(0).enabled);
        // typeChanged takes an index from 0, sends the hook its notice and returns the check boxes
        // as the hook left them. Index 1 reaches the hook as 2, so the box turns on; index 0
        // reaches it as 1, so it turns off. The value pushed before these comes from CDN_INITDONE
        // with XPL selected.
        enabledSeen.push_back(hooks.typeChanged(1).at(0).enabled);  // M3U
        enabledSeen.push_back(hooks.typeChanged(0).at(0).enabled);  // XPL
        hooks.typeChanged(2);                                        // PLS
        result.paths = {"/tmp/list.pls"};
        result.filterIndex = 2;
        result.checkBoxes = {true};
        // The same result is confirmed twice: the hook refuses the first through refuseOnce and
        // accepts the second, which is when it reads the tick.
        firstConfirmAccepted = hooks.confirming(result);
        secondConfirmAccepted = hooks.confirming(result);
        return true;
    };
    HookLog log;
    char buffer[260] = "";
    OPENFILENAMEA ofn = PlaylistSaveRequest(buffer, sizeof buffer);
    ofn.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    // With OFN_ENABLETEMPLATEHANDLE this field holds the dialog template in memory and not a
    // module, so child must stay alive until the call returns. The cast only drops const to fit
    // the field's type.
    ofn.hInstance = reinterpret_cast<HINSTANCE>(const_cast<BYTE*>(child.data()));
    ofn.lpfnHook = SaveHook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&log);
    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_TRUE(log.initSawRequest);
    EXPECT_EQ(enabledSeen, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(firstConfirmAccepted);
    EXPECT_TRUE(secondConfirmAccepted);
    EXPECT_TRUE(log.relative);
    EXPECT_STREQ(buffer, "/tmp/list.pls");
    EXPECT_EQ(ofn.nFilterIndex, 3u);
    // One notice for the start, three type changes and two confirmations are expected. The test
    // asks for at least five and then fixes only the first and the last.
    ASSERT_GE(log.notices.size(), 5u);
    EXPECT_EQ(log.notices.front(), CDN_INITDONE);
    EXPECT_EQ(log.notices.back(), CDN_FILEOK);
}

// Each of the desktop's dialogs takes the focus from its owner while it is open, and
// gives it back to the window that had it.
TEST(FileDialog, TheFocusReturnsToTheWindowThatHadItWhenADialogCloses)
{
    quorix::test::ScriptedDesktop desktop;
    const HWND owner =
        CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
    const HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, owner, nullptr,
                                      nullptr, nullptr);
    ASSERT_TRUE(list);
    SetFocus(list);
    ASSERT_EQ(GetFocus(), list);
    // Starts as the list, so the inequality below cannot pass before a script has run.
    HWND focusInside = list;
    desktop.file = [&](const FileDialogRequest&, const auto&, FileDialogResult& result) {
        focusInside = GetFocus();
        result.paths = {"/tmp/list.xpl"};
        return true;
    };
    desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
        focusInside = GetFocus();
        return request.defaultButton;
    };
    char buffer[260] = "";
    OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
    ofn.hwndOwner = owner;
    ofn.Flags = OFN_EXPLORER;
    // The hook's dialog, with a check box of its own that takes the focus as it is made.
    quorix::win::DialogTemplate child(WS_CHILD | WS_VISIBLE, 0, 0, 210, 18, "");
    child.Item("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 5, 0, 200, 15, 12345, "Relative");
    // Copied after the owner is set, so both requests share the owner and the buffer; only the
    // flags and the hook fields differ.
    OPENFILENAMEA hooked = ofn;
    hooked.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
    hooked.hInstance = reinterpret_cast<HINSTANCE>(const_cast<BYTE*>(child.data()));
    // Returning TRUE for WM_INITDIALOG lets the system give the focus to the first control with a
    // tab stop, so the hook's own dialog really does take it from the list.
    hooked.lpfnHook = [](HWND, UINT message, WPARAM, LPARAM) -> UINT_PTR { return message == WM_INITDIALOG; };
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"save", [&] { EXPECT_TRUE(GetSaveFileNameA(&ofn)); }},
        {"load", [&] { EXPECT_TRUE(GetOpenFileNameA(&ofn)); }},
        {"save with a hook", [&] { EXPECT_TRUE(GetSaveFileNameA(&hooked)); }},
        {"message box", [&] { MessageBoxA(list, "?", "Quorix", MB_OK); }},
    };
    for (const auto& [name, show] : dialogs) {
        SCOPED_TRACE(name);
        show();
        EXPECT_NE(focusInside, list);  // the owner was disabled
        EXPECT_EQ(GetFocus(), list);
        // The list is a child window and cannot be the active one, so its top-level owner is
        // expected here.
        EXPECT_EQ(GetActiveWindow(), owner);
    }
    DestroyWindow(owner);
}

TEST(ColorDialog, ReturnsTheChosenColour)
{
    quorix::test::ScriptedDesktop desktop;
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = RGB(0x10, 0x20, 0x30);
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    ASSERT_TRUE(ChooseColorA(&cc));
    // Each channel is expected as 0xFF less the one passed in: 0x10 gives 0xEF, 0x20 gives 0xDF
    // and 0x30 gives 0xCF. This shows that the starting colour reached the desktop and that the
    // answer came back, and as the channels differ, a swapped pair would fail.
    EXPECT_EQ(cc.rgbResult, RGB(0xEF, 0xDF, 0xCF));
}

// The main window closing ends the program: for the test's length, then the loops wait again.
class ProgramEnding {
public:
    ProgramEnding() { quorix::win::EndModalLoopsForClose(); }
    // Turns modal loops back on, then empties this thread's message queue, so that messages posted
    // while the program was ending do not reach the loops of a later test.
    ~ProgramEnding()
    {
        quorix::win::BeginModalLoops();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A copy would run the destructor a second time and bring the loops back while the other
    // object still counts on them being ended.
    ProgramEnding(const ProgramEnding&) = delete;
    ProgramEnding& operator=(const ProgramEnding&) = delete;
};

TEST(CommonDialogs, AskedForWhileTheProgramEndsAreCancelledWithoutShowing)
{
    quorix::test::ScriptedDesktop desktop;
    bool asked = false;
    desktop.file = [&](const FileDialogRequest&, const auto&, FileDialogResult& result) {
        asked = true;
        result.paths = {"/music/a.mp3"};
        return true;
    };
    desktop.folder = [&](const auto&, quorix::win::FolderDialogResult& result) {
        asked = true;
        result.folder = "/music";
        return true;
    };
    // The hooks are plain function pointers, so their lambdas cannot capture and need a static to
    // report through. It is reset on the next line because it would otherwise keep its value if
    // the test ran again in the same process.
    static bool hooked;
    hooked = false;
    const auto fileDialog = [](BOOL (*run)(LPOPENFILENAMEA)) {
        // The buffer and the request live inside the returned function, so they are made anew on
        // each run; only the API to call is captured.
        return [run] {
            char buffer[260] = "";
            OPENFILENAMEA ofn = Request(buffer, sizeof buffer);
            // The hook's dialog would be made before the desktop is asked.
            ofn.Flags |= OFN_ENABLEHOOK;
            ofn.lpfnHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT_PTR {
                hooked = true;
                return 0;
            };
            return run(&ofn);
        };
    };
    const struct {
        const char* name;
        std::function<BOOL()> run;
    } cases[] = {
        {"open", fileDialog(GetOpenFileNameA)},
        {"save", fileDialog(GetSaveFileNameA)},
        {"colour", [] {
             CHOOSECOLORA cc{};
             cc.lStructSize = sizeof cc;
             return ChooseColorA(&cc);
         }},
        {"folder", [] {
             BROWSEINFOA info{};
             // The picker's callback would hear of it before the desktop is asked.
             info.lpfn = [](HWND, UINT, LPARAM, LPARAM) -> int {
                 hooked = true;
                 return 0;
             };
             return static_cast<BOOL>(SHBrowseForFolderA(&info) != nullptr);
         }},
    };
    // Made after the desktop, so it is destroyed first, and the loops are restored and the queue
    // emptied while the desktop still exists.
    const ProgramEnding ending;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.run());
        EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled as by the user";
    }
    EXPECT_FALSE(asked) << "no chooser shown";
    EXPECT_FALSE(hooked) << "no dialog made for the hook";
}

TEST(MessageBox, ButtonsDefaultAndAnswers)
{
    quorix::test::ScriptedDesktop desktop;
    quorix::win::MessageBoxRequest seen;
    int answer = 0;
    const HWND owner =
        CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Starts as true, so the check below fails if the box is never shown.
    bool ownerEnabledInside = true;
    desktop.box = [&](const quorix::win::MessageBoxRequest& request) {
        seen = request;
        ownerEnabledInside = owner && IsWindowEnabled(owner);
        return answer;
    };
    answer = IDNO;
    EXPECT_EQ(MessageBoxA(owner, "Delete?", "Quorix", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST), IDNO);
    EXPECT_EQ(seen.buttons, (std::vector<int>{IDYES, IDNO}));
    // With no MB_DEFBUTTON flag the first button, Yes, is the default.
    EXPECT_EQ(seen.defaultButton, IDYES);
    EXPECT_EQ(seen.type & MB_TOPMOST, static_cast<UINT>(MB_TOPMOST));
    ASSERT_TRUE(owner);
    EXPECT_FALSE(ownerEnabledInside);  // modal to its owner
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);

    answer = 0;  // closed without a button
    EXPECT_EQ(MessageBoxA(nullptr, "?", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON2), IDCANCEL);
    // MB_DEFBUTTON2 picks the second of Yes, No and Cancel. The script's answer of 0 came back as
    // IDCANCEL because this box has a Cancel button; the next box has none, so No stands in for
    // it.
    EXPECT_EQ(seen.defaultButton, IDNO);
    // A question closed without an answer is never answered Yes.
    EXPECT_EQ(MessageBoxA(nullptr, "Delete?", nullptr, MB_YESNO), IDNO);
    // OK is the only button here, so closing the box counts as pressing it.
    EXPECT_EQ(MessageBoxA(nullptr, "!", nullptr, MB_OK | MB_ICONERROR), IDOK);
    // 0x0F fills the bits that select the buttons with a value that names no set of them, so the
    // call returns 0, its sign of failure.
    EXPECT_EQ(MessageBoxA(nullptr, "!", nullptr, 0x0F), 0);
}

}  // namespace
