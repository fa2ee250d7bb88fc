/*
 * Drives the toolpool's recorder page inside the running program and checks what it tells the
 * user, what it stores and which bytes reach the disk. A test puts a path into the edit, sends the
 * action button's click and then reads the boxes that came up, the status label, the stored
 * location and the file. Where real bytes are needed, an IcyServer started by the test plays a
 * known MP3. The other recording tests have no stream, so a request that passes the page's own
 * checks ends in the player's refusal, which shows how far it got.
 */
#include "config/ConfigStores.h"
#include "platform/win32/window/MessageBox.h"
#include "playlist/player/Player.h"
#include "playlist/model/Playlist.h"
#include "runtime/text/NumberFormat.h"
#include "tests/TestFiles.h"
#include "tests/app/SkinBoxAnswers.h"
#include "tests/components/toolpool/ToolpoolFixture.h"
#include "tests/platform/audiolib/IcyServer.h"
#include "tests/platform/audiolib/Media.h"
#include "tests/platform/win32/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using quorix::test::PumpUntil;
using quorix::test::ReadBytes;
using quorix::test::WriteBytes;
namespace fs = std::filesystem;

// Compared in full with the box's text, so the wording and the <br> must match the program's
// character for character. Yes appends, No replaces, Cancel drops the request.
constexpr const char* kAppendQuestion =
    "The entered MirrorFile already exist. Should the stream be appended to this file?<br>To replace this file select "
    "'No'.";
// Comes from the player and not from the page's path checks. A test that sees it knows that the
// path was accepted and the request passed on.
constexpr const char* kNoStream = "Recording not possible: No Shout|Icecast-Stream to record.";

// Every skinned box that comes up: its text is kept, and it is answered with
// the next of the given buttons (OK once they are used up).
struct Boxes {
    // In the order the boxes came up. Tests compare the whole list, so a box too many fails them
    // as surely as one missing.
    std::vector<std::string> texts;
    std::deque<int> answers;
    // Declared last, so it is destroyed before the two containers its callback writes to. The
    // callback holds this object's address, so the object has to stay where it was made.
    EachBox each{[this](CSkinMessageBox& box) {
        texts.push_back(box.GetTextCtrl().GetText().GetString());
        int answer = IDOK;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        // Posted, not sent: the button command waits in the queue until this callback has returned
        // and the box handles its messages.
        box.PostMessage(WM_COMMAND, static_cast<WPARAM>(answer), 0);
    }};
};

class RecorderTest : public ToolpoolTest {
protected:
    // The action button with the edit holding this path; the boxes it raised
    // have been answered when it returns.
    static void Record(CSkinMgr_Toolpool& toolpool, const std::string& path)
    {
        toolpool.PathEdit().SetText(path.c_str());
        // Click goes through SendMessage, which returns only when the window has handled the
        // press. That is why callers can look at the boxes and the label on the next line.
        Click(toolpool, CSkinMgr_Toolpool::Button_Action);
    }
    // Label 6 reads "offline" while nothing is recorded and ends in " recorded" during a
    // recording, so the tests use it as the sign of either state.
    static std::string Status(CSkinMgr_Toolpool& toolpool) { return toolpool.Label(6).GetText().GetString(); }
    // Formats the expected size with the program's own function, so the append check does not
    // depend on how units or decimals are chosen.
    static std::string Size(uint64_t bytes) { return FormatByteSize(bytes, true, true).GetString(); }

    fs::path folder = media::Folder() / "recorder";
};

TEST_F(RecorderTest, ATargetThatCannotBeRecordedIntoIsToldInOneBox)
{
    // The folder itself must exist, so that in the first case it is the "missing" subfolder that
    // is at fault.
    fs::create_directories(folder);
    // A lone ".mp3" and the bare folder both count as having no file name, while "x" has a name
    // but no extension. The accepted path must stay last, because the stored location is compared
    // with it after the loop.
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {(folder / "missing" / "x.mp3").string(), "The entered path dosen't exist."},
        {(folder / ".mp3").string(), "Enter a filename."},
        {folder.string(), "Enter a filename."},
        {(folder / "x.wav").string(), "The extension must be '.mp3'."},
        {(folder / "x").string(), "The extension must be '.mp3'."},
        // Good enough for the page, capitals and all: the player has nothing to record.
        {(folder / "x.MP3").string(), kNoStream},
    };
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        for (const auto& each : cases) {
            // New for each case, so the list holds just the boxes of that one request.
            Boxes boxes;
            Record(toolpool, each.path);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{each.text}) << each.path;
            EXPECT_EQ(Status(toolpool), "offline");
            // Matters most in the last case: a path the page accepts but the player refuses must
            // not leave an empty file behind.
            EXPECT_FALSE(fs::exists(folder / "x.MP3"));
        }
        // The location is stored when the page accepts the path, not when a recording starts: here
        // the player has refused, and the path is kept all the same.
        EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/toolpool/url_recorder:last_location").GetVariant(0).GetCString(),
                  (folder / "x.MP3").string().c_str())
            << "stored once it was good";
    });
}

TEST_F(RecorderTest, AnExistingFileIsKeptUntilTheRecorderReallyOpensIt)
{
    fs::create_directories(folder);
    const fs::path old = folder / "old.mp3";
    // Nine bytes, the size that the append case below expects.
    WriteBytes(old, "old bytes");
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        // Cancel: nothing asked of the player.
        {
            Boxes boxes;
            boxes.answers = {IDCANCEL};
            Record(toolpool, old.string());
            // One box alone shows that the request ended here, since a request passed on to the
            // player would have raised kNoStream as well.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kAppendQuestion});
        }
        // Replace, refused by the player: the old recording is still there.
        {
            Boxes boxes;
            boxes.answers = {IDNO};
            Record(toolpool, old.string());
            // The No is used up by the question, so the player's refusal after it gets the default
            // OK.
            EXPECT_EQ(boxes.texts, (std::vector<std::string>{kAppendQuestion, kNoStream}));
            EXPECT_EQ(toolpool.GetExistingFileSize(), 0u);
        }
        // Would fail if the page deleted or emptied the old file on the answer No, before the
        // player had opened it for writing.
        EXPECT_EQ(ReadBytes(old), "old bytes");

        // Append remembers the size; a new file afterwards starts from nothing.
        {
            Boxes boxes;
            boxes.answers = {IDYES};
            Record(toolpool, old.string());
            // Nine is the length of "old bytes". The block below needs this value left over: only
            // then does its 0 prove that a new file resets the size.
            EXPECT_EQ(toolpool.GetExistingFileSize(), 9u);
        }
        {
            Boxes boxes;
            Record(toolpool, (folder / "new.mp3").string());
            // The file does not exist, so the append question is not asked.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{kNoStream});
            EXPECT_EQ(toolpool.GetExistingFileSize(), 0u);
        }
    });
}

TEST_F(RecorderTest, AStreamIsRecordedByteExactAppendedToAndReplaced)
{
    fs::create_directories(folder);
    // Keeps the exact bytes the server sends, so that a recording can be looked up in them later.
    const std::string body = ReadBytes(media::Mp3Of(media::Wav("radio.wav", "8.0 sine 440 vol 0.5"), "radio.mp3"));
    media::IcyServer::Options options;
    options.body = body;
    options.bytesPerSecond = 64000;
    options.burst = 32768;
    media::IcyServer server(options);
    const fs::path target = folder / "radio.mp3";
    // A file left by an earlier run would raise the append question on the first recording and
    // upset the list of boxes compared at the end.
    fs::remove(target);

    RunWith({"-no_default_xpl", server.Url()}, [&](CSkinMgr_Toolpool& toolpool) {
        // The stream named on the command line plays by itself; a second Play here
        // would race it and restart the stream under the recorder.
        ASSERT_TRUE(PumpUntil([] { return GPlaylist && GPlaylist->GetSongCount() == 1; }, 5s));
        // Recorded once connected: a recording asked for while it connects is refused.
        ASSERT_TRUE(PumpUntil(
            [] {
                // Null until there is a current song, so it is tested before its id is read.
                const CSong* song = GPlayer->GetCurrentSong();
                return song && GPlayer->IsPlayingSong(song->m_nSongID);
            },
            10s));
        Click(toolpool, CSkinMgr_Toolpool::Button_TabRecorder);
        // Lives through all three recordings: the new file asks nothing, append and replace ask
        // once each, which makes the two questions expected at the end.
        Boxes boxes;

        // Waits for the player's byte count first and the label second, because the label follows
        // only when the page is refreshed.
        const auto recordFor = [&](uint64_t bytes) {
            // Compared as signed numbers, so a negative count would read as not enough yet and not
            // as a huge value.
            ASSERT_TRUE(PumpUntil([&] { return GPlayer->GetRecordedBytes() > static_cast<int64_t>(bytes); }, 10s));
            ASSERT_TRUE(PumpUntil([&] { return Status(toolpool) != "offline"; }, 3s)) << "the task refreshes the page";
        };
        // The same button starts and stops. The file is read only after the status is back to
        // "offline", when the recording has ended.
        const auto stop = [&] {
            Click(toolpool, CSkinMgr_Toolpool::Button_Action);
            ASSERT_TRUE(PumpUntil([&] { return Status(toolpool) == "offline"; }, 5s));
            EXPECT_EQ(toolpool.Button(CSkinMgr_Toolpool::Button_Action).GetText(), "Record");
            EXPECT_TRUE(toolpool.PathEdit().IsEnabled());
        };

        // A new file.
        Record(toolpool, target.string());
        recordFor(20000);
        // A new recording shows one size, as in "24.5 KB recorded". The pattern has no room for a
        // plus sign, so it also rules out the append form.
        EXPECT_TRUE(std::regex_match(Status(toolpool), std::regex("[0-9.]+ (Byte|KB|MB) recorded"))) << Status(toolpool);
        EXPECT_EQ(toolpool.Button(CSkinMgr_Toolpool::Button_Action).GetText(), "Stop");
        // The path and the browse button are locked while recording, so the target shown stays the
        // one being written.
        EXPECT_FALSE(toolpool.PathEdit().IsEnabled());
        EXPECT_FALSE(toolpool.Button(CSkinMgr_Toolpool::Button_Browse).IsEnabled());
        stop();
        const std::string first = ReadBytes(target);
        ASSERT_GT(first.size(), 20000u);
        // The recorder joins the stream at some point of it, so the file need not begin where the
        // body does. It must be one unbroken piece of the body.
        EXPECT_NE(body.find(first), std::string::npos) << "byte-exact";

        // Appended: the old bytes stay in front.
        boxes.answers = {IDYES};
        Record(toolpool, target.string());
        recordFor(10000);
        // While appending, the status reads old size, plus sign, new size. The rfind from position
        // 0 looks for this prefix at the very start only.
        const std::string prefix = Size(first.size()) + " + ";
        EXPECT_EQ(Status(toolpool).rfind(prefix, 0), 0u) << Status(toolpool);
        EXPECT_TRUE(Status(toolpool).ends_with(" recorded"));
        stop();
        const std::string appended = ReadBytes(target);
        ASSERT_GT(appended.size(), first.size() + 10000);
        EXPECT_EQ(appended.substr(0, first.size()), first);
        // Just the new part is looked up, since the two recordings need not follow on from each
        // other in the body.
        EXPECT_NE(body.find(appended.substr(first.size())), std::string::npos);

        // Replaced: only the new recording.
        boxes.answers = {IDNO};
        Record(toolpool, target.string());
        recordFor(5000);
        EXPECT_TRUE(std::regex_match(Status(toolpool), std::regex("[0-9.]+ (Byte|KB|MB) recorded"))) << Status(toolpool);
        stop();
        const std::string replaced = ReadBytes(target);
        ASSERT_GT(replaced.size(), 5000u);
        // An unbroken piece again: old bytes still in front of the new ones would break the match
        // at the join.
        EXPECT_NE(body.find(replaced), std::string::npos);
        EXPECT_EQ(boxes.texts, (std::vector<std::string>{kAppendQuestion, kAppendQuestion}));
    });
}

TEST_F(RecorderTest, ARefreshAskedForFromAnotherThreadRunsOnTheMainThread)
{
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        toolpool.Label(6).SetText("stale");
        // Joined before the label is read. The main thread is blocked in join and handles no
        // messages meanwhile, so a changed label could only be the other thread's work.
        std::thread([&] { toolpool.UpdateRecorderState(); }).join();
        EXPECT_EQ(Status(toolpool), "stale") << "the other thread touched no control";
        // The refresh needs the message loop, so the text changes once messages are pumped.
        EXPECT_TRUE(PumpUntil([&] { return Status(toolpool) == "offline"; }));
    });
}

TEST_F(RecorderTest, BrowseOffersTheSaveDialogAndKeepsWhatWasChosen)
{
    fs::create_directories(folder);
    quorix::test::ScriptedDesktop desktop;
    quorix::win::FileDialogRequest asked;
    // What the scripted dialog returns. Empty stands for a cancelled dialog.
    std::vector<std::string> answer;
    bool asksBeforeReplacing = false;
    desktop.file = [&](const auto& request, const quorix::win::FileDialogHooks& hooks, auto& result) {
        asked = request;
        // Notes whether the page passed a hook of its own for confirming the chosen file.
        asksBeforeReplacing = static_cast<bool>(hooks.confirming);
        result.paths = answer;
        return !answer.empty();
    };
    RunWith({"-no_default_xpl"}, [&](CSkinMgr_Toolpool& toolpool) {
        toolpool.PathEdit().SetText((folder / "show.mp3").c_str());
        Click(toolpool, CSkinMgr_Toolpool::Button_Browse);
        EXPECT_TRUE(asked.save);
        EXPECT_TRUE(asksBeforeReplacing);
        EXPECT_EQ(asked.title, "Record Shout|Icecast-Stream ...");
        // The edit holds a full path, but the dialog is offered just its file name.
        EXPECT_EQ(asked.fileName, "show.mp3");
        EXPECT_EQ(asked.defaultExtension, "mp3");
        ASSERT_EQ(asked.filters.size(), 1u);
        EXPECT_EQ(toolpool.PathEdit().GetText(), (folder / "show.mp3").c_str()) << "cancelled: unchanged";

        // The dialog script refers to this variable, so the next press of Browse gets the new
        // answer.
        answer = {(folder / "chosen.mp3").string()};
        Click(toolpool, CSkinMgr_Toolpool::Button_Browse);
        EXPECT_EQ(toolpool.PathEdit().GetText(), answer[0].c_str());
        // A chosen path is stored at once, without any recording being started.
        EXPECT_EQ(g_ConfigSettings.GetValue("quorix_cfg/toolpool/url_recorder:last_location").GetVariant(0).GetCString(),
                  answer[0].c_str());
    });
}

}  // namespace
