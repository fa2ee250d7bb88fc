/*
 * Feeds DDE command strings to OnDDEExecute and checks what they cause: songs in the playlist, or
 * command lines queued in a recording window. Files are loaded on another thread, so playlist
 * results are read through SongsAfterMarker, which sends one more file and waits until it has come
 * through. Queued command lines are there as soon as the call returns and are compared directly.
 */
#include "app/commands/DDECommand.h"

#include "tests/app/IPCFixture.h"
#include "tests/playlist/PlayerFixture.h"
#include "tests/runtime/MessagePump.h"

#include <filesystem>

namespace {

using namespace quorix::test;

class DDECommandTest : public PlayerTest {
protected:
    // The playlist's file names before the marker file, once the loading
    // thread has handled every file sent before the marker.
    std::vector<std::string> SongsAfterMarker()
    {
        // The marker goes through the same append command as the files under test, so its arrival
        // shows that those before it were handled.
        const std::string marker = Songs(1, "1").front();
        OnDDEExecute(CString("[append(\"" + marker + "\")]"));
        // A replace takes effect only with its song: the marker of an earlier call may still stand last.
        EXPECT_TRUE(PumpUntil([&] {
            return Names().size() && Names().back() == Name(marker) && loading->IsQueueEmpty() &&
                   loading->GetThreadState() == LOADING_STATE_IDLE;
        }));
        PumpWaiting();
        std::vector<std::string> names = Names();
        // Only the copy loses the marker. The file stays in the playlist until a replace or
        // load_xpl removes it.
        names.pop_back();
        return names;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
            names.push_back(Name(playlist->GetSongAt(i)->m_strPath.str()));
        return names;
    }
    static std::string Name(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    RecordingInputWindow window;
};

TEST_F(DDECommandTest, TheFiveWordsRunTheirActionsAndEverythingElseIsIgnored)
{
    const std::vector<std::string> songs = Songs(3);
    const std::string q = "\"";
    // Each string misses the accepted form by a detail, such as the case of a letter, a stray
    // blank or a missing bracket. In [append(")] a single quote must not serve as both the opening
    // and the closing one.
    const char* const ignored[] = {
        "[Append(\"x.wav\")]", " [append(\"x.wav\")]", "[append(\"x.wav\") ]", "[append(\"x.wav\")",
        "[append \"x.wav\")]", "[append(\")]", "append(\"x.wav\")", "[play(\"x.wav\")]", "",
    };
    for (const char* command : ignored)
        OnDDEExecute(command);
    OnDDEExecute(CString("[append(" + q + songs[0] + q + ")]"));
    OnDDEExecute(CString("[append+play(" + q + songs[1] + q + ")]"));
    EXPECT_EQ(SongsAfterMarker(), (std::vector<std::string>{"song0-2.wav", "song1-2.wav"}));
    // Index 1 is the file sent with append+play; the plain appends before and after it must not
    // take over playback.
    EXPECT_TRUE(PumpUntil([&] { return PlayingIndex() == 1; }));

    OnDDEExecute(CString("[replace(" + q + songs[2] + q + ")]"));
    EXPECT_EQ(SongsAfterMarker(), std::vector<std::string>{"song2-2.wav"});  // the first marker went too
    OnDDEExecute(CString("[load_xpl(" + q + songs[0] + q + ")]"));
    EXPECT_EQ(SongsAfterMarker(), std::vector<std::string>{"song0-2.wav"});

    // The argument is taken literally, blanks and quotes alike, and may be empty.
    OnDDEExecute("[execute(\"-execute=\"/s 1.xrc\" \")]");
    OnDDEExecute("[execute(\"\")]");
    EXPECT_EQ(window.queued, (std::vector<std::string>{"text:-execute=\"/s 1.xrc\" ", "text:"}));
}

TEST_F(DDECommandTest, CommandsAreDroppedWhileTheWindowIsDisabledNotReadyOrLocked)
{
    // One condition fails at a time, so each is shown to block by itself. A blocked command is
    // lost, not delayed: after the unlock only the newly sent one is queued.
    window.enabled = false;
    OnDDEExecute("[execute(\"-next\")]");
    window.enabled = true;
    window.ready = false;
    OnDDEExecute("[execute(\"-prev\")]");
    window.ready = true;
    window.locked = true;
    OnDDEExecute("[execute(\"-stop\")]");
    EXPECT_TRUE(window.queued.empty());
    window.locked = false;
    OnDDEExecute("[execute(\"-stop\")]");
    EXPECT_EQ(window.queued, std::vector<std::string>{"text:-stop"});
}

TEST_F(DDECommandTest, OnlyTheFirst519CharactersOfACommandAreRead)
{
    const std::string frame = "[execute(\"\")]";
    // The frame has 13 characters, which leaves 506 letters to fill 519 exactly. One letter more
    // pushes the last bracket to place 520, and the command no longer has its closing form.
    const std::string fits(519 - frame.size(), 'a');
    OnDDEExecute(CString("[execute(\"" + fits + "\")]"));
    OnDDEExecute(CString("[execute(\"" + fits + "b\")]"));  // its closing bracket is cut off
    EXPECT_EQ(window.queued, std::vector<std::string>{"text:" + fits});
}

}  // namespace
