#include "tests/playlist/PlayerFixture.h"

#include "audio/tags/Id3TagWriter.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/kernel/Sync.h"
#include "playlist/loading/SongProbes.h"
#include "playlist/files/XPLFile.h"
#include "playlist/files/XPLPlaylist.h"
#include "tests/ProcessReading.h"
#include "tests/TestFiles.h"
#include "tests/playlist/XPLBytes.h"
#include "tests/platform/audiolib/LibraryLoaded.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace quorix::test;
using namespace std::chrono_literals;

using LoadingMgrTest = PlayerTest;

// What callbacks received, in order: the song's path, or "-" for (0, 0).
std::mutex g_callbackLock;
std::vector<std::string> g_callbacks;

void RecordCallback(CSong* song, int32_t)
{
    std::lock_guard<std::mutex> guard(g_callbackLock);
    g_callbacks.push_back(song ? song->m_strPath.GetString() : "-");
}

std::vector<std::string> Callbacks()
{
    std::lock_guard<std::mutex> guard(g_callbackLock);
    return g_callbacks;
}

void ResetCallbacks()
{
    std::lock_guard<std::mutex> guard(g_callbackLock);
    g_callbacks.clear();
}

std::filesystem::path FreshFolder(const char* name)
{
    const std::filesystem::path folder = media::Folder() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(LoadingQueue, PopTakesOnlyWhatIsThereAndClearDropsTheRest)
{
    LoadingQueue queue;
    LoadingRequest request;
    uint64_t generation = 0;
    EXPECT_FALSE(queue.Pop(request, generation));
    queue.Push({"a.mp3", "", nullptr});
    queue.Push({"b.mp3", "B", nullptr});
    EXPECT_EQ(queue.Count(), 2);
    ASSERT_TRUE(queue.Pop(request, generation));
    EXPECT_EQ(request.path, "a.mp3");
    // One request left: the wake event is signalled again for it.
    EXPECT_EQ(WaitForSingleObject(queue.WakeEvent(), 0), WAIT_OBJECT_0);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_NE(WaitForSingleObject(queue.WakeEvent(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(queue.Pop(request, generation));
    // What the request in hand before the clear expands to is not queued.
    EXPECT_FALSE(queue.PushFront({{"c.mp3", "", nullptr}}, generation, 0));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(queue.PushFront({{"c.mp3", "", nullptr}}, queue.Generation(), 0));
    EXPECT_EQ(queue.Count(), 1);
}

TEST_F(LoadingMgrTest, FilesAndFoldersLoadInOrderWithTheirCallbacks)
{
    ResetCallbacks();
    const auto songs = Songs(3);
    const std::filesystem::path folder = FreshFolder("album");
    std::filesystem::copy_file(songs[1], folder / "b.wav");
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::copy_file(songs[2], folder / "sub" / "c.wav");
    std::ofstream(folder / "notes.txt") << "not a song";
    std::ofstream(folder / "nested.m3u") << songs[0] << "\n";

    loading->HandleFileInput_Append(songs[0].c_str(), "", RecordCallback);
    loading->HandleFileInput_Append(folder.string().c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 4; }));
    ASSERT_EQ(playlist->GetSongCount(), 3);
    EXPECT_EQ(playlist->GetSongAt(0)->m_strPath, songs[0].c_str());
    // The folder's songs, then its marker; the nested playlist is not loaded.
    const auto calls = Callbacks();
    EXPECT_EQ(calls[0], songs[0]);
    EXPECT_EQ(calls[3], "-");
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
    // Posted by the thread as it took the last request: it may still be on its way.
    EXPECT_TRUE(PumpUntil([&] { return services.Has("infobox 011"); }));
    EXPECT_FALSE(loading->IsSearchingFolder());
}

// Holds the loading thread in its first request's callback until the test
// has queued the requests behind it.
std::atomic<bool> g_restQueued{false};

void HoldUntilTheRestIsQueued(CSong*, int32_t)
{
    WaitFor([] { return g_restQueued.load(); }, 10s);
}

TEST_F(LoadingMgrTest, WhatAFolderOrPlaylistFileHoldsStandsWhereItWasGiven)
{
    const auto songs = Songs(4);
    const std::filesystem::path folder = FreshFolder("inplace");
    std::filesystem::copy_file(songs[1], folder / "a.wav");
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::copy_file(songs[2], folder / "sub" / "b.wav");
    const std::filesystem::path list = media::Folder() / "inplace.m3u";
    WriteBytes(list, songs[3] + "\n");

    g_restQueued = false;
    loading->HandleFileInput_Append(songs[0].c_str(), "", HoldUntilTheRestIsQueued);
    loading->HandleFileInput_Append(folder.c_str(), "", nullptr);
    loading->HandleFileInput_Append(list.c_str(), "", nullptr);
    loading->HandleFileInput_Append(songs[0].c_str(), "", nullptr);
    g_restQueued = true;
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() == 5; }));
    const std::filesystem::path expected[] = {songs[0], folder / "a.wav", folder / "sub" / "b.wav", songs[3], songs[0]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(playlist->GetSongAt(i)->m_strPath, expected[i].c_str()) << i;
}

TEST_F(LoadingMgrTest, PlaylistFilesQueueTheirEntriesOrFillTheList)
{
    ResetCallbacks();
    const auto songs = Songs(2);
    const std::filesystem::path folder = FreshFolder("lists");
    std::filesystem::copy_file(songs[0], folder / "a.wav");
    std::filesystem::copy_file(songs[1], folder / "b.wav");
    std::ofstream(folder / "list.m3u") << "#EXTM3U\r\n#EXTINF:1,A\r\na.wav\r\n";
    std::ofstream(folder / "list.pls") << "[playlist]\r\nFile1=.\\b.wav\r\nTitle1=B\r\n";

    loading->HandleFileInput_Append((folder / "list.m3u").c_str(), "", RecordCallback);
    loading->HandleFileInput_Append((folder / "list.pls").c_str(), "", RecordCallback);
    // The entries carry no callback: each file's own runs once, behind them.
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 2; }));
    EXPECT_EQ(Callbacks(), std::vector<std::string>(2, "-"));
    ASSERT_EQ(playlist->GetSongCount(), 2);
    EXPECT_EQ(playlist->GetSongAt(0)->m_strPath, (folder / "a.wav").c_str());
    EXPECT_EQ(playlist->GetSongAt(1)->m_strPath, (folder / "b.wav").c_str());

    ASSERT_TRUE(playlist->SavePlaylist2XPL((folder / "list.xpl").c_str()));
    playlist->RemoveAllSongs();
    ResetCallbacks();
    loading->HandleFileInput_Append((folder / "list.xpl").c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 1; }));
    EXPECT_EQ(playlist->GetSongCount(), 2);
    EXPECT_FALSE(loading->IsLoadingPlaylist());
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

TEST_F(LoadingMgrTest, PlaylistsListingThemselvesAreExpandedOnce)
{
    const std::filesystem::path folder = FreshFolder("selflisting");
    const auto songs = Songs(2);
    std::filesystem::copy_file(songs[0], folder / "a.wav");
    std::filesystem::copy_file(songs[1], folder / "b.wav");
    std::ofstream(folder / "self.m3u") << "a.wav\nself.m3u\n";
    std::ofstream(folder / "one.m3u") << "a.wav\ntwo.pls\n";
    std::ofstream(folder / "two.pls") << "[playlist]\nFile1=one.m3u\nFile2=b.wav\n";
    std::ofstream(folder / "linked.m3u") << "a.wav\nlink.m3u\n";
    std::filesystem::create_symlink(folder / "linked.m3u", folder / "link.m3u");
    // Listed twice without a loop: loaded twice.
    std::ofstream(folder / "twice.m3u") << "b.wav\nnested.m3u\nnested.m3u\n";
    std::ofstream(folder / "nested.m3u") << "a.wav\n";
    const struct {
        const char* list;
        std::vector<std::string> songs;
    } cases[] = {
        {"self.m3u", {"a.wav"}},
        {"one.m3u", {"a.wav", "b.wav"}},
        // one.m3u's a.wav stands where one.m3u does, before b.wav.
        {"two.pls", {"a.wav", "b.wav"}},
        {"link.m3u", {"a.wav"}},
        {"twice.m3u", {"b.wav", "a.wav", "a.wav"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.list);
        ResetCallbacks();
        playlist->RemoveAllSongs();
        loading->Enqueue((folder / test.list).c_str(), "", RecordCallback);
        const auto settled = [&] {
            return Callbacks().size() == 1 && loading->GetQueueCount() == 0
                   && loading->GetThreadState() == LOADING_STATE_IDLE;
        };
        ASSERT_TRUE(PumpUntil(settled));
        EXPECT_TRUE(settled());
        std::vector<std::string> loaded;
        for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
            loaded.push_back(std::filesystem::path(playlist->GetSongAt(i)->m_strPath.GetString()).filename());
        EXPECT_EQ(loaded, test.songs);
    }
}

TEST_F(LoadingMgrTest, RefusalsAndFailuresCallBackWithNothing)
{
    ResetCallbacks();
    // Unsupported: at once, on the caller's thread, nothing queued.
    loading->HandleFileInput_Append("/no/such/thing.txt", "", RecordCallback);
    EXPECT_EQ(Callbacks(), std::vector<std::string>{"-"});
    EXPECT_EQ(loading->GetQueueCount(), 0);

    ResetCallbacks();
    const std::filesystem::path empty = FreshFolder("empty");
    std::ofstream(empty / "readme.txt") << "x";
    for (const std::string& path : {std::string("http://127.0.0.1:9/remote.mp3"), empty.string(),
                                    std::string("CDA=x"), media::WriteFile("broken.mp3", "no mpeg here")})
        loading->Enqueue(path.c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 4; }));
    EXPECT_EQ(Callbacks(), std::vector<std::string>(4, "-"));
    EXPECT_EQ(playlist->GetSongCount(), 0);
}

TEST_F(LoadingMgrTest, ReplaceEmptiesTheListAndPlaysItsOneSong)
{
    const auto songs = Songs(2);
    Load({songs[0]});
    loading->HandleFileInput_Replace(songs[1].c_str(), "", nullptr);
    // The old list stays until the new song is in.
    ASSERT_TRUE(PumpUntil([&] {
        return PlayingIndex() == 0 && player->GetCurrentSong()->m_strPath == songs[1].c_str();
    }));
    ASSERT_EQ(playlist->GetSongCount(), 1);

    // A locked playlist: only the warning, shown after the call, nothing changes.
    playlist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, false, ACCESS_ID_NONE);
    loading->HandleFileInput_Replace(songs[0].c_str(), "", nullptr);
    EXPECT_TRUE(PumpUntil([&] { return services.Has(std::string("warning: ") + LoadingMgr::kLockedText); }));
    EXPECT_EQ(playlist->GetSongCount(), 1);
    playlist->SetAccessFlag(PLAYLIST_ACCESS_WRITE, true, ACCESS_ID_NONE);
}

TEST_F(LoadingMgrTest, AReplaceThatYieldsNoSongKeepsTheListAndSaysSo)
{
    const auto songs = Songs(2);
    const std::filesystem::path folder = FreshFolder("replacements");
    std::filesystem::copy_file(songs[1], folder / "b.wav");
    std::ofstream(folder / "missing.m3u") << "gone.wav\nalso_gone.mp3\n";
    std::ofstream(folder / "half.m3u") << "gone.wav\nb.wav\n";
    std::ofstream(folder / "empty.m3u") << "#EXTM3U\n";
    std::ofstream(folder / "damaged.xpl") << "not a playlist";
    std::filesystem::create_directories(folder / "nothing");
    // Lists that cannot be read: no empty list, whatever their names say.
    std::filesystem::create_directories(folder / "folder.m3u");
    ASSERT_EQ(mkfifo((folder / "fifo.m3u").c_str(), 0600), 0);
    const std::string broken = media::WriteFile("broken.mp3", "no mpeg here");
    const std::string notRegular = " because it is no regular file";
    const std::string absent = " because the system could not read it (No such file or directory)";
    const struct {
        std::string input;
        int32_t songs;  // -1: the two songs kept
        std::string why = "";
    } cases[] = {
        {(folder / "gone.wav").string(), -1},
        {broken, -1},
        {(folder / "missing.m3u").string(), -1},
        {(folder / "absent.m3u").string(), -1, absent},
        {(folder / "absent.pls").string(), -1, absent},
        {(folder / "folder.m3u").string(), -1, notRegular},
        {(folder / "fifo.m3u").string(), -1, notRegular},
        {(folder / "nothing").string(), -1},
        {(folder / "damaged.xpl").string(), -1},
        {(folder / "half.m3u").string(), 1},
        {(folder / "empty.m3u").string(), 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input);
        playlist->RemoveAllSongs();
        Load({songs[0], songs[0]});
        services.Clear();
        ResetCallbacks();
        loading->HandleFileInput_Replace(test.input.c_str(), "", RecordCallback);
        ASSERT_TRUE(PumpUntil([] {
            return !Callbacks().empty() && GLoadingMgr->IsQueueEmpty() && GLoadingMgr->GetThreadState() == LOADING_STATE_IDLE;
        }));
        PumpWaiting();
        const bool kept = test.songs < 0;
        EXPECT_EQ(playlist->GetSongCount(), kept ? 2 : test.songs);
        EXPECT_EQ(services.Has("warning: Nothing could be loaded from '" + test.input + "'" + test.why +
                               ".\nThe playlist is kept as it was."),
                  kept);
    }
}

// An appended playlist file that yields no song says so once, as a replace
// does; the files it lists count toward it, and a valid, empty file is no fault.
TEST_F(LoadingMgrTest, AnAppendedPlaylistThatYieldsNoSongSaysSoOnce)
{
    const auto songs = Songs(1);
    const std::filesystem::path folder = FreshFolder("appended");
    std::filesystem::copy_file(songs[0], folder / "a.wav");
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("a.wav\r\n"))
        utf16 += std::string{c, '\0'};
    WriteBytes(folder / "utf16.m3u", utf16);
    std::ofstream(folder / "missing.m3u") << "gone.wav\nalso_gone.mp3\n";
    std::ofstream(folder / "missing.pls") << "[playlist]\nFile1=gone.wav\n";
    std::ofstream(folder / "outer.m3u") << "missing.m3u\nmissing.pls\n";
    std::ofstream(folder / "half.m3u") << "gone.wav\na.wav\n";
    std::ofstream(folder / "through.m3u") << "missing.m3u\nhalf.m3u\n";
    std::ofstream(folder / "empty.m3u") << "#EXTM3U\n";
    // What a list yields through the folders it lists is its own.
    std::filesystem::create_directories(folder / "three" / "inner");
    std::filesystem::create_directories(folder / "nothing");
    for (const char* name : {"three/a.wav", "three/b.wav", "three/inner/c.wav"})
        std::filesystem::copy_file(songs[0], folder / name);
    std::ofstream(folder / "folder.m3u") << "#EXTM3U\nthree\n";
    std::ofstream(folder / "nothing.m3u") << "#EXTM3U\nnothing\n";
    std::ofstream(folder / "deep.pls") << "[playlist]\nFile1=missing.m3u\nFile2=folder.m3u\n";
    std::filesystem::create_directories(folder / "dir.m3u");
    ASSERT_EQ(mkfifo((folder / "fifo.m3u").c_str(), 0600), 0);
    const std::string notRegular = " because it is no regular file";
    const std::string absent = " because the system could not read it (No such file or directory)";
    const struct {
        const char* list;
        bool told;
        std::string why = "";
    } cases[] = {
        {"utf16.m3u", true},     {"missing.m3u", true},         {"missing.pls", true},
        {"absent.m3u", true, absent}, {"outer.m3u", true},     {"half.m3u", false},
        {"through.m3u", false},  {"empty.m3u", false},          {"folder.m3u", false},
        {"nothing.m3u", true},   {"deep.pls", false},           {"dir.m3u", true, notRegular},
        {"fifo.m3u", true, notRegular},
    };
    const auto told = [&] {
        std::lock_guard<std::mutex> guard(services.lock);
        return std::count_if(services.calls.begin(), services.calls.end(), [](const std::string& call) {
            return call.starts_with("warning: Nothing could be loaded from");
        });
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.list);
        const std::string path = (folder / test.list).string();
        services.Clear();
        ResetCallbacks();
        // Given with another file, as a drop or a command line gives it.
        loading->HandleFileInput_Append(path.c_str(), "", RecordCallback);
        loading->HandleFileInput_Append(songs[0].c_str(), "", RecordCallback);
        ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 2; }, 10s));
        PumpWaiting();
        EXPECT_EQ(told(), test.told ? 1 : 0);
        EXPECT_EQ(services.Has("warning: Nothing could be loaded from '" + path + "'" + test.why + "."), test.told);
    }
    // A replace says it in its own words only.
    const std::string missing = (folder / "missing.m3u").string();
    services.Clear();
    ResetCallbacks();
    loading->HandleFileInput_Replace(missing.c_str(), "", RecordCallback);
    // The replace ends, and says so, only once its marker has called back.
    ASSERT_TRUE(PumpUntil([&] { return Callbacks().size() == 1 && told() == 1; }, 10s));
    PumpWaiting();
    EXPECT_EQ(told(), 1);
    EXPECT_TRUE(services.Has("warning: Nothing could be loaded from '" + missing + "'.\nThe playlist is kept as it was."));
}

// A file address is the file it names wherever a path is taken: given alone
// (a command line's -append, a pasted line), or listed in an M3U or PLS file.
// One the player cannot take is named: alone in a box of its own, listed in
// the box of its list.
TEST_F(LoadingMgrTest, FileAddressesAreTheFilesTheyNameAndOnesThatCannotBeTakenAreNamed)
{
    const auto songs = Songs(2);
    const std::filesystem::path folder = FreshFolder("addresses");
    const std::filesystem::path named = folder / "Chloé #1.wav";
    std::filesystem::copy_file(songs[0], named);
    const std::string escaped = (folder / "Chlo%C3%A9%20%231.wav").string();
    const struct {
        std::string address;
        std::string why;  // empty: the file is loaded
    } forms[] = {
        {"file://" + escaped, ""},
        {"file://localhost" + escaped, ""},
        {"file://server" + escaped, "it names a file on another computer"},
        {"file://" + escaped + "%G1", "it is no valid file address"},
        {"smb://server/share/a.wav", "the player opens no addresses of its kind"},
    };
    enum class Way { Given, M3U, PLS };
    for (const Way way : {Way::Given, Way::M3U, Way::PLS}) {
        for (const auto& form : forms) {
            SCOPED_TRACE(form.address + (way == Way::Given ? " given" : way == Way::M3U ? " in M3U" : " in PLS"));
            services.Clear();
            ResetCallbacks();
            playlist->RemoveAllSongs();
            std::string given = form.address;
            // A list holds another song too: it yields one song whatever the address names.
            if (way == Way::M3U) {
                given = (folder / "list.m3u").string();
                std::ofstream(given) << "#EXTM3U\n" << songs[1] << "\n" << form.address << "\n";
            } else if (way == Way::PLS) {
                given = (folder / "list.pls").string();
                std::ofstream(given) << "[playlist]\nFile1=" << songs[1] << "\nFile2=" << form.address << "\n";
            }
            loading->HandleFileInput_Append(given.c_str(), "", nullptr);
            loading->HandleFileInput_Append(songs[1].c_str(), "", RecordCallback);
            ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 1; }, 10s));
            PumpWaiting();
            std::vector<std::string> paths;
            for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
                paths.push_back(playlist->GetSongAt(i)->m_strPath.str());
            if (form.why.empty()) {
                EXPECT_NE(std::find(paths.begin(), paths.end(), named.string()), paths.end());
                EXPECT_EQ(paths.size(), way == Way::Given ? 2u : 3u);
                std::lock_guard<std::mutex> guard(services.lock);
                EXPECT_TRUE(std::none_of(services.calls.begin(), services.calls.end(),
                                         [](const std::string& call) { return call.starts_with("warning:"); }));
                continue;
            }
            EXPECT_EQ(paths.size(), way == Way::Given ? 1u : 2u);
            const std::string because = "'" + form.address + "' because " + form.why + ".";
            EXPECT_TRUE(services.Has(way == Way::Given ? "warning: '" + form.address + "' could not be loaded because " +
                                                             form.why + "."
                                                       : "warning: Not every entry of '" + given +
                                                             "' could be loaded:\n" + because))
                << "no box naming it";
        }
    }
}

// What one line gives that the player cannot take, and the entries of one
// replacing list, are named in one box each, shown after the line.
TEST_F(LoadingMgrTest, TheRefusalsOfALineAndOfAReplacingListAreNamedInOneBox)
{
    const auto warnings = [&] {
        std::lock_guard<std::mutex> guard(services.lock);
        std::vector<std::string> found;
        for (const std::string& call : services.calls)
            if (call.starts_with("warning:"))
                found.push_back(call);
        return found;
    };
    services.Clear();
    {
        const LoadingMgr::UntakenGathering line(loading.get());
        loading->HandleFileInput_Append("file://server/a.wav", "", nullptr);
        loading->HandleFileInput_Replace("smb://server/b.wav", "", nullptr);
        PumpWaiting();
        EXPECT_TRUE(warnings().empty()) << "a box showed while the line ran";
    }
    PumpWaiting();
    EXPECT_EQ(warnings(), std::vector<std::string>{"warning: These could not be loaded:\n"
                                                   "'file://server/a.wav' because it names a file on another computer.\n"
                                                   "'smb://server/b.wav' because the player opens no addresses of its kind."});

    const auto songs = Songs(1);
    Load({songs[0]});
    services.Clear();
    const std::string list = (FreshFolder("refused") / "shared.m3u").string();
    std::string entries, named;
    for (int i = 1; i <= 5; ++i) {
        const std::string entry = "smb://server/" + std::to_string(i) + ".wav";
        entries += entry + "\n";
        named += "\n'" + entry + "' because the player opens no addresses of its kind.";
    }
    std::ofstream(list) << entries;
    loading->HandleFileInput_Replace(list.c_str(), "", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !warnings().empty(); }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(warnings(), std::vector<std::string>{"warning: Nothing could be loaded from '" + list + "'." + named +
                                                   "\nThe playlist is kept as it was."});
    EXPECT_EQ(playlist->GetSongCount(), 1);
}

TEST_F(LoadingMgrTest, AWakeUpWithoutARequestIsSpurious)
{
    // Clears racing the thread's wake-ups: some find the queue empty.
    for (int i = 0; i < 300; ++i) {
        loading->Enqueue("/none.txt", "", nullptr);
        loading->ClearQueue();
    }
    loading->Enqueue(Songs(1)[0].c_str(), "", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() == 1; }));
    EXPECT_FALSE(services.Has("error: FATAL ERROR: LoadingQueue-Underrun - This shoudn't happen!"));
    EXPECT_TRUE(WaitFor([&] { return loading->GetThreadState() == LOADING_STATE_IDLE; }));
}

TEST_F(LoadingMgrTest, FolderLinksBackToAnAncestorAreFollowedOnce)
{
    ResetCallbacks();
    const std::filesystem::path folder = FreshFolder("loop");
    std::filesystem::copy_file(Songs(1)[0], folder / "a.wav");
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directory_symlink(folder, folder / "sub" / "up");
    std::filesystem::create_directory_symlink(folder / "sub", folder / "again");
    loading->Enqueue(folder.string().c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 2; }, 10s));
    EXPECT_EQ(playlist->GetSongCount(), 1);
}

// How often a thread of this process has given up the processor of its own accord (a sleep, a wait).
long OwnWaitsOf(DWORD thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("voluntary_ctxt_switches:"))
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// A folder at the default pace: its songs go in no faster than 5 ms each on
// average, and the loading thread sleeps once for a run of them, not after each.
TEST_F(LoadingMgrTest, APacedLoadKeepsItsPaceAndSleepsOncePerRunOfSongs)
{
    constexpr auto step = 5ms;
    // A few batches of pace: the pace shows beyond the batch saved up.
    constexpr int count = static_cast<int>(3 * Pacer::kBatch / step);
    const auto songs = Songs(1);
    const std::filesystem::path folder = FreshFolder("paced");
    for (int i = 0; i < count; ++i)
        std::filesystem::copy_file(songs[0], folder / (std::to_string(1000 + i) + ".wav"));
    SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, static_cast<int>(step.count()));
    loading->LoadSettings();
    ResetCallbacks();
    const long waits = OwnWaitsOf(loading->GetThreadId());
    const auto start = std::chrono::steady_clock::now();
    loading->HandleFileInput_Append(folder.string().c_str(), "", RecordCallback);
    // Each song of the folder, then its marker.
    ASSERT_TRUE(PumpUntil([&] { return Callbacks().size() == count + 1; }, 60s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, count * step - Pacer::kBatch);
    EXPECT_EQ(playlist->GetSongCount(), count);
    // A sleep per batch of pace, and a few waits for the songs loaded ahead
    // and the playlist's lock; a sleep that woke every 50 ms would wake 60 times.
    EXPECT_LE(OwnWaitsOf(loading->GetThreadId()) - waits, count * step / Pacer::kBatch + 50);
}

TEST_F(LoadingMgrTest, ShutDownWithRequestsQueuedEndsAtOnceAutosavesAndRefusesMore)
{
    const std::string autosave = GetProgramFolder() + "/Quorix.xpl";
    std::filesystem::remove(autosave);
    const auto songs = Songs(2);
    Load({songs[0]});
    SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 100);
    loading->LoadSettings();
    for (int i = 0; i < 200; ++i)
        loading->Enqueue(songs[1].c_str(), "", nullptr);
    const auto start = std::chrono::steady_clock::now();
    loading->ExitSystem();
    // 200 requests would take 20 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(loading->GetThreadState(), LOADING_STATE_STOPPED);

    // The list as the stop left it is in the autosave.
    EXPECT_FALSE(playlist->IsModified());
    std::vector<std::string> listed;
    for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
        listed.push_back(playlist->GetSongAt(i)->m_strPath.GetString());
    ASSERT_LT(listed.size(), 200u);
    playlist->RemoveAllSongs();
    ASSERT_TRUE(XPL_LoadPlaylist(autosave.c_str()));
    std::vector<std::string> restored;
    for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
        restored.push_back(playlist->GetSongAt(i)->m_strPath.GetString());
    EXPECT_EQ(restored, listed);
    EXPECT_EQ(restored.front(), songs[0]);

    ResetCallbacks();
    loading->Enqueue(songs[1].c_str(), "", RecordCallback);
    EXPECT_EQ(Callbacks(), std::vector<std::string>{"-"});
}

// WAV files whose headers promise more data than they hold: a length the
// file bounds is shown as it is, one that cannot be known as unknown, and
// only the lengths known count toward the list's total, also once the list
// was saved and read again.
TEST_F(LoadingMgrTest, ALengthThatCannotBeKnownIsShownAsUnknownAndLeftOutOfTheTotal)
{
    const std::string whole = Songs(1)[0];
    const std::filesystem::path folder = FreshFolder("cut");
    const std::string bytes = ReadBytes(whole);
    struct Case {
        const char* name;
        size_t kept;  // bytes of the whole file kept
        const char* shown;
        float seconds;
    } cases[] = {
        {"whole.wav", bytes.size(), "00:02", 2.0f},
        {"half.wav", 44 + 44100 * 4, "00:01", 1.0f},
        {"header.wav", 44, "--:--", 0.0f},
        {"part-of-a-frame.wav", 46, "--:--", 0.0f},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back((folder / c.name).string());
        WriteBytes(paths.back(), bytes.substr(0, c.kept));
    }
    Load(paths);
    const auto check = [&](const char* when) {
        ASSERT_EQ(playlist->GetSongCount(), 4) << when;
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(playlist->GetSongAt(i)->m_strLength, cases[i].shown) << cases[i].name << " " << when;
            EXPECT_NEAR(playlist->GetSongAt(i)->CountedLength(), cases[i].seconds, 0.01f) << cases[i].name << " " << when;
        }
        EXPECT_NEAR(playlist->GetTotalLength(), 3.0f, 0.01f) << when;
        for (int32_t i = 0; i < 4; ++i)
            playlist->Select_Add(i, 0);
        EXPECT_NEAR(playlist->GetSelectedLength(), 3.0f, 0.01f) << when;
        playlist->Select_Clear();
    };
    check("loaded");
    ASSERT_TRUE(playlist->SavePlaylist2XPL((folder / "list.xpl").c_str()));
    playlist->RemoveAllSongs();
    EXPECT_EQ(playlist->GetTotalLength(), 0.0f);
    ASSERT_TRUE(XPL_LoadPlaylist((folder / "list.xpl").c_str()));
    check("read again");
}

TEST_F(LoadingMgrTest, APlaylistThatIsAFifoNeverBlocksTheThreadNorTheShutDown)
{
    ResetCallbacks();
    const std::filesystem::path fifo = FreshFolder("fifo") / "list.m3u";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    loading->Enqueue(fifo.string().c_str(), "", RecordCallback);
    const auto song = Songs(1);
    loading->Enqueue(song[0].c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 2; }, 10s));
    EXPECT_EQ(playlist->GetSongCount(), 1);
}

TEST_F(LoadingMgrTest, ShutDownSavesOnlyAChangedListAndSaysWhyItCannot)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    WriteBytes(autosave, "not read");
    // Nothing changed: the file, which this session never read, stays as it was.
    EXPECT_EQ(loading->ExitSystem().str(), "");
    EXPECT_EQ(ReadBytes(autosave), "not read");

    // Changed, and the save is blocked by a folder that stands at the file's name.
    std::filesystem::remove(autosave);
    std::filesystem::create_directories(autosave / "inside");
    playlist->AppendSong(new CSong, false, false, false, ACCESS_ID_NONE);
    const CString failure = loading->ExitSystem();
    EXPECT_TRUE(std::filesystem::is_directory(autosave / "inside"));
    std::filesystem::remove_all(autosave);
    // The text says why, as the system gave it, for the shut-down to tell.
    EXPECT_EQ(failure.str(), "The playlist could not be saved to '" + autosave.string() +
                           "' because the system could not save it (Is a directory).\n"
                           "The changes of this session are lost.");
    EXPECT_NE(ReadBytes(std::filesystem::path(GetProgramFolder()) / "Quorix.log")
                  .find("Unable to open XPL-Playlist '" + autosave.string() +
                        "' for saving because the system could not save it (Is a directory)."),
              std::string::npos);
    std::filesystem::remove(autosave);
}

TEST_F(LoadingMgrTest, ShutDownSavesAnUnchangedListWhenTheSongThatPlaysOrItsPlaceChanged)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    Load(Songs(3));
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }));
    player->Pause();
    ASSERT_TRUE(playlist->SavePlaylist2XPL_Autosave());
    EXPECT_FALSE(playlist->IsAutosaveDue());
    player->PlayIndex(2);
    player->Pause();
    ASSERT_FALSE(playlist->IsModified());
    EXPECT_TRUE(playlist->IsAutosaveDue()) << "another song";
    loading->ExitSystem();
    EXPECT_FALSE(playlist->IsAutosaveDue()) << "not saved at the end";
    player->Seek(8, 44100 * 4);
    EXPECT_TRUE(playlist->IsAutosaveDue()) << "another place";
    std::filesystem::remove(autosave);
}

// The song playing on while the end goes on (its slow steps, the saves after
// the display's loss) is no new place for the end to keep: the end writes
// the list once. Another song or a pause still is.
TEST_F(LoadingMgrTest, TheEndWritesTheListOnceWhileTheSongPlaysOn)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    Load(Songs(3, "30"));
    ASSERT_TRUE(PumpUntil([&] { return PlayingIndex() == 0; }));
    loading->ExitSystem();
    const int64_t saved = XPL_PlaybackState().header.nPosition;
    ASSERT_TRUE(PumpUntil([&] { return XPL_PlaybackState().header.nPosition > saved; }));
    EXPECT_FALSE(playlist->IsAutosaveDue()) << "the song played on";
    player->Pause();
    EXPECT_TRUE(playlist->IsAutosaveDue()) << "paused";
    std::filesystem::remove(autosave);
}

// An autosave given a lock wait (the signal watcher's, whose main thread may
// be stuck) saves nothing while another thread keeps the list locked longer,
// and saves once the list is free.
TEST_F(LoadingMgrTest, AnAutosaveWithALockWaitLeavesAListLockedTooLongAsItIs)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    std::filesystem::remove(autosave);
    Load(Songs(1));
    std::promise<void> locked, release;
    std::thread holder([&] {
        const ULONGLONG id = playlist->AcquireAccess("holder", ACCESS_ID_NONE);
        locked.set_value();
        release.get_future().wait();
        playlist->ReleaseAccess("holder", id);
    });
    locked.get_future().wait();
    EXPECT_FALSE(playlist->SavePlaylist2XPL_Autosave(100ms));
    EXPECT_FALSE(std::filesystem::exists(autosave));
    release.set_value();
    holder.join();
    EXPECT_TRUE(playlist->SavePlaylist2XPL_Autosave(100ms));
    EXPECT_TRUE(std::filesystem::exists(autosave));
    std::filesystem::remove(autosave);
}

namespace {

// Whether a box of any kind was shown.
bool AnyBox(RecordingPlaylistServices& services, const FakeRuntimeServices& runtime)
{
    std::lock_guard<std::mutex> guard(services.lock);
    const auto box = [](const std::string& call) {
        return call.starts_with("warning: ") || call.starts_with("error: ") || call.starts_with("info: ");
    };
    return std::any_of(services.calls.begin(), services.calls.end(), box)
           || std::any_of(runtime.calls.begin(), runtime.calls.end(), box);
}

std::vector<std::string> ListedPaths(const CPlaylist& list)
{
    std::vector<std::string> paths;
    for (int32_t i = 0; i < list.GetSongCount(); ++i)
        paths.push_back(list.GetSongAt(i)->m_strPath.GetString());
    return paths;
}

// The paths of the songs saved in an XPL file; one line saying so when it cannot be read.
std::vector<std::string> SavedPaths(const std::filesystem::path& file)
{
    XPLImage image;
    const char* error = nullptr;
    if (XPL_ReadImage(file.string().c_str(), image, error) != XPLReadResult::Ok)
        return {"(unreadable)"};
    std::vector<std::string> paths;
    XPL_ReadRecords(image, [&](std::unique_ptr<CSong> song) {
        if (song && !(song->m_nFlags & SONGFLAG_GROUPHEAD))
            paths.push_back(song->m_strPath.GetString());
        return true;
    });
    return paths;
}

// Read for seconds (each line is resolved on its own), with one song at its end.
void WriteLongList(const std::filesystem::path& path, const std::string& last)
{
    std::string m3u;
    for (int i = 1; i <= 150000; ++i)
        m3u += "gone" + std::to_string(i) + ".mp3\n";
    WriteBytes(path, m3u + last + "\n");
}

}  // namespace

// A replace that the stop cuts short has not failed: it says nothing. The
// saved list stays as it was when the stop came while its file was read, or
// while its one song waited for the main thread to empty the list; once the
// songs of its file load into the list it emptied, the list shown is saved.
TEST_F(LoadingMgrTest, AReplaceTheStopCutsShortSaysNothingAndKeepsTheListShown)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    const auto songs = Songs(3);
    const std::filesystem::path folder = FreshFolder("cut-short");
    // Read for seconds: each line is resolved on its own.
    std::string m3u, pls = "[playlist]\n";
    for (int i = 1; i <= 300000; ++i) {
        m3u += "gone" + std::to_string(i) + ".mp3\n";
        pls += "File" + std::to_string(i) + "=gone" + std::to_string(i) + ".mp3\n";
    }
    WriteBytes(folder / "huge.m3u", m3u);
    WriteBytes(folder / "huge.pls", pls);
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += songs[2] + "\n";
    WriteBytes(folder / "many.m3u", many);
    enum class Stop { WhileRead, WhileEmptying, WhileLoading };
    const struct {
        std::string input;
        Stop stop;
    } cases[] = {
        {(folder / "huge.m3u").string(), Stop::WhileRead},
        {(folder / "huge.pls").string(), Stop::WhileRead},
        {songs[2], Stop::WhileEmptying},
        {(folder / "many.m3u").string(), Stop::WhileLoading},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input);
        // A new session on the list of the last one.
        playlist->StandOnNothing();
        playlist->RemoveAllSongs();
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, test.stop == Stop::WhileLoading ? 100 : 0);
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        ASSERT_TRUE(loading->InitSystem());
        Load({songs[0], songs[1]});
        // Nothing plays: the place the end saves stays the saved one.
        player->Stop();
        ASSERT_TRUE(playlist->SavePlaylist2XPL_Autosave());
        const std::string saved = ReadBytes(autosave);
        services.Clear();

        loading->HandleFileInput_Replace(test.input.c_str(), "", nullptr);
        switch (test.stop) {
        case Stop::WhileRead:
            ASSERT_TRUE(WaitFor([&] {
                return loading->IsQueueEmpty() && loading->GetThreadState() == LOADING_STATE_WORKING;
            }));
            break;
        case Stop::WhileEmptying:
            // Nothing runs on the main thread: the song cannot empty the list.
            ASSERT_TRUE(WaitFor([&] { return loading->IsQueueEmpty(); }));
            break;
        case Stop::WhileLoading:
            ASSERT_TRUE(PumpUntil([&] {
                const CSong* first = playlist->GetSongAt(0);
                return first && first->m_strPath == songs[2].c_str();
            }));
            break;
        }
        loading->ExitSystem();
        PumpWaiting();
        EXPECT_FALSE(AnyBox(services, runtime));
        if (test.stop == Stop::WhileLoading)
            EXPECT_EQ(SavedPaths(autosave), ListedPaths(*playlist)) << "the list shown was not saved";
        else
            EXPECT_EQ(ReadBytes(autosave), saved) << "the saved list changed";
    }
    playlist->StandOnNothing();
    std::filesystem::remove(autosave);
}

// However a replace ends, the list is the one the user asked for last: its
// last line, a failure, a clear while its file or a list it names is read or
// once it took effect, and a second replace while the first's file is read.
// A song the user adds then is saved with the list as it shows.
TEST_F(LoadingMgrTest, EveryWayAReplaceEndsLeavesTheLastAskedForListAndFreesTheSaves)
{
    const auto songs = Songs(5);
    const std::filesystem::path folder = FreshFolder("replace-ends");
    WriteLongList(folder / "long.m3u", songs[2]);
    WriteBytes(folder / "nested.m3u", (folder / "long.m3u").string() + "\n" + songs[3] + "\n");
    WriteBytes(folder / "two.m3u", songs[2] + "\n" + songs[3] + "\n");
    WriteBytes(folder / "missing.m3u", "gone.wav\n");
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += songs[2] + "\n";
    WriteBytes(folder / "many.m3u", many);
    const std::string old[] = {songs[0], songs[1]};
    const std::vector<std::string> oldList(std::begin(old), std::end(old));
    enum class End { LastLine, Failure, ClearWhileRead, ClearWhileNestedRead, ClearOnceInEffect, SecondReplace };
    const struct {
        const char* name;
        std::string input;
        End end;
        std::vector<std::string> list;  // empty: only that the replace took effect
        bool box;
    } cases[] = {
        {"last line", (folder / "two.m3u").string(), End::LastLine, {songs[2], songs[3]}, false},
        {"failure", (folder / "missing.m3u").string(), End::Failure, oldList, true},
        {"clear while read", (folder / "long.m3u").string(), End::ClearWhileRead, oldList, false},
        {"clear while a list it names is read", (folder / "nested.m3u").string(), End::ClearWhileNestedRead, oldList,
         false},
        {"clear once in effect", (folder / "many.m3u").string(), End::ClearOnceInEffect, {}, false},
        {"second replace while read", (folder / "long.m3u").string(), End::SecondReplace, {songs[2], songs[3]},
         false},
    };
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        playlist->RemoveAllSongs();
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, test.end == End::ClearOnceInEffect ? 100 : 0);
        loading->LoadSettings();
        Load(oldList);
        services.Clear();

        loading->HandleFileInput_Replace(test.input.c_str(), "", nullptr);
        switch (test.end) {
        case End::LastLine:
        case End::Failure: break;
        case End::ClearWhileRead:
        case End::SecondReplace:
            ASSERT_TRUE(WaitFor([&] {
                return loading->IsQueueEmpty() && loading->GetThreadState() == LOADING_STATE_WORKING;
            }));
            if (test.end == End::ClearWhileRead)
                loading->ClearQueue();
            else
                loading->HandleFileInput_Replace((folder / "two.m3u").string().c_str(), "", nullptr);
            break;
        case End::ClearWhileNestedRead:
            // The list it names is in hand; its second line and its end wait.
            ASSERT_TRUE(WaitFor([&] {
                return loading->GetQueueCount() == 2 && loading->GetThreadState() == LOADING_STATE_WORKING;
            }));
            loading->ClearQueue();
            break;
        case End::ClearOnceInEffect:
            ASSERT_TRUE(PumpUntil([&] { return ListedPaths(*playlist) == std::vector<std::string>{songs[2]}; }));
            loading->ClearQueue();
            break;
        }
        ASSERT_TRUE(PumpUntil(
            [&] { return loading->IsQueueEmpty() && loading->GetThreadState() == LOADING_STATE_IDLE; }, 120s));
        PumpWaiting();
        if (test.list.empty())
            EXPECT_NE(ListedPaths(*playlist), oldList);
        else
            EXPECT_EQ(ListedPaths(*playlist), test.list);
        {
            std::lock_guard<std::mutex> guard(services.lock);
            EXPECT_EQ(std::count_if(services.calls.begin(), services.calls.end(),
                                    [](const std::string& call) { return call.starts_with("warning: "); }),
                      test.box ? 1 : 0) << "a box that says nothing was loaded, or a missing one";
        }
        std::filesystem::remove(autosave);
        Load({songs[4]});
        EXPECT_TRUE(playlist->IsAutosaveDue());
        EXPECT_TRUE(playlist->SavePlaylist2XPL_Autosave());
        EXPECT_EQ(SavedPaths(autosave), ListedPaths(*playlist));
        playlist->StandOnNothing();
    }
    std::filesystem::remove(autosave);
}

namespace {

// An XPL file of songs no file stands for; their paths.
std::vector<std::string> WriteGoneList(const std::filesystem::path& file, const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<CSong>> records;
    std::vector<CSong*> entries;
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        records.push_back(std::make_unique<CSong>());
        records.back()->m_strPath = ("/gone/" + name + ".mp3").c_str();
        entries.push_back(records.back().get());
        paths.push_back(records.back()->m_strPath.GetString());
    }
    EXPECT_TRUE(XPL_SavePlaylist(file.string().c_str(), entries, XPL_PartState(), true));
    return paths;
}

// Holds the playlist's access lock from another thread, as a long change
// does: a read that puts songs into the list waits at its next one.
class ListHolder {
public:
    explicit ListHolder(CPlaylist& list)
        : m_thread([this, &list] {
              const ULONGLONG id = list.AcquireAccess("holder", ACCESS_ID_NONE);
              m_locked.set_value();
              m_release.get_future().wait();
              list.ReleaseAccess("holder", id);
          })
    {
        m_locked.get_future().wait();
    }
    ~ListHolder() { Release(); }
    ListHolder(const ListHolder&) = delete;
    ListHolder& operator=(const ListHolder&) = delete;
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_locked, m_release;
    std::thread m_thread;
};

}  // namespace

// Whatever arrives during the read of a list (the end, a replace, a
// replace refused), no save while the work goes on writes part of a list:
// the saved list is afterwards as it was, byte for byte, or a list asked
// for, whole. During the start's read of the saved list, every such arrival,
// and the end too; after the user's own list and a song added, an appended
// list file, XPL or folder, whose songs already in are left out while the
// user's list is saved, and which the end saves as the list shows. Each
// against the end, and against a save while the work goes on (the periodic
// autosave, a signal's save) followed by the end.
TEST_F(LoadingMgrTest, NoSaveMeanwhileWritesPartOfAListWhateverCutsItsRead)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    const auto songs = Songs(2);
    const std::string& added = songs[0];
    const std::string& replacing = songs[1];
    const std::filesystem::path folder = FreshFolder("reads-cut");
    std::vector<std::string> names;
    for (int i = 0; i < 300000; ++i)
        names.push_back(std::to_string(i));
    const std::filesystem::path big = folder / "big.xpl";
    const std::vector<std::string> bigList = WriteGoneList(big, names);
    const std::filesystem::path small = folder / "small.xpl";
    const std::vector<std::string> smallList = WriteGoneList(small, {"a", "b"});
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += replacing + "\n";
    WriteBytes(folder / "many.m3u", many);
    WriteBytes(folder / "two.m3u", replacing + "\n" + replacing + "\n");
    WriteBytes(folder / "missing.m3u", "gone.wav\n");
    const std::filesystem::path album = folder / "album";
    std::filesystem::create_directories(album);
    for (int i = 0; i < 50; ++i)
        std::filesystem::create_hard_link(replacing, album / ("song" + std::to_string(i) + ".wav"));

    const std::vector<std::string> usersList = {smallList[0], smallList[1], added};
    std::vector<std::string> usersWithAlbum = usersList;
    std::vector<std::string> usersWithMany = usersList;
    for (int i = 0; i < 200; ++i) {
        usersWithMany.push_back(replacing);
        if (i < 50)
            usersWithAlbum.push_back((album / ("song" + std::to_string(i) + ".wav")).string());
    }
    std::vector<std::string> usersWithBig = usersList;
    usersWithBig.insert(usersWithBig.end(), bigList.begin(), bigList.end());

    // During the start's read of the saved list, or after the user's list.
    enum class Work { StartRead, StartReadThenReplace, StandIn, AppendM3U, AppendFolder, AppendXpl };
    enum class Save { End, Meanwhile };
    const struct {
        const char* name;
        Work work;
        std::string input;
        // What a save may write besides the list as it was; with user,
        // the list as it was is none of them.
        std::vector<std::vector<std::string>> whole;
        bool user = false;
    } cases[] = {
        {"the start's read alone", Work::StartRead, "", {bigList}},
        // The read goes on whole before the replace runs.
        {"a song handed over as the replace", Work::StartReadThenReplace, replacing, {{replacing}, bigList}},
        {"an xpl as the replace", Work::StartReadThenReplace, small.string(), {smallList, bigList}},
        {"an m3u as the replace", Work::StartReadThenReplace, (folder / "two.m3u").string(),
         {{replacing, replacing}, bigList}},
        {"a refused replace", Work::StartReadThenReplace, (folder / "missing.m3u").string(), {bigList}},
        {"the fall-back to the saved list", Work::StandIn, (folder / "missing.m3u").string(), {bigList}},
        {"an appended m3u", Work::AppendM3U, (folder / "many.m3u").string(), {usersList, usersWithMany}, true},
        {"an appended folder", Work::AppendFolder, album.string(), {usersList, usersWithAlbum}, true},
        {"an appended xpl", Work::AppendXpl, big.string(), {usersList, usersWithBig}, true},
    };
    for (const auto& test : cases) {
        for (const Save save : {Save::End, Save::Meanwhile}) {
            SCOPED_TRACE(std::string(test.name) + (save == Save::End ? ", the end" : ", a save meanwhile"));
            playlist->StandOnNothing();
            playlist->RemoveAllSongs();
            const bool slow = test.work == Work::AppendM3U || test.work == Work::AppendFolder;
            SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, slow ? 100 : 0);
            loading = std::make_unique<LoadingMgr>();
            GLoadingMgr = loading.get();
            ASSERT_TRUE(loading->InitSystem());
            const bool atStart = test.work <= Work::StandIn;
            std::filesystem::copy_file(atStart ? big : small, autosave,
                                       std::filesystem::copy_options::overwrite_existing);
            if (!atStart) {
                // The user's list, read whole, and a song added since its last save.
                loading->HandleFileInput_Append(autosave.c_str(), "", nullptr);
                ASSERT_TRUE(PumpUntil([&] {
                    return playlist->GetSongCount() == 2 && loading->GetThreadState() == LOADING_STATE_IDLE;
                }));
                Load({added});
                player->Stop();
                PumpWaiting();
                ASSERT_EQ(ListedPaths(*playlist), usersList);
            }
            const std::string before = ReadBytes(autosave);
            services.Clear();

            std::optional<ListHolder> holder;
            const auto holdTheRead = [&] {
                ASSERT_TRUE(PumpUntil([&] { return services.Has("lock"); }, 20s)) << "the read did not begin";
            };
            switch (test.work) {
            case Work::StartRead:
            case Work::StartReadThenReplace:
                // The read waits at its first song until the arrival is in.
                holder.emplace(*playlist);
                loading->HandleFileInput_Append(autosave.c_str(), "", nullptr);
                holdTheRead();
                if (test.work == Work::StartReadThenReplace)
                    loading->HandleFileInput_Replace(test.input.c_str(), "", nullptr);
                break;
            case Work::StandIn:
                holder.emplace(*playlist);
                loading->SetStandInPlaylist(autosave.c_str());
                loading->HandleFileInput_Replace(test.input.c_str(), "", nullptr);
                holdTheRead();
                break;
            case Work::AppendXpl:
                holder.emplace(*playlist);
                loading->HandleFileInput_Append(test.input.c_str(), "", nullptr);
                holdTheRead();
                break;
            case Work::AppendM3U:
            case Work::AppendFolder:
                loading->HandleFileInput_Append(test.input.c_str(), "", nullptr);
                ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() > 4; }));
                break;
            }
            // Whether the list is the user's, whole: then nothing but it may be saved.
            const bool usersListed = ListedPaths(*playlist) == usersList;
            const auto check = [&](const char* when) {
                const std::string bytes = ReadBytes(autosave);
                if (bytes == before && !test.user && !usersListed)
                    return;
                const std::vector<std::string> paths = SavedPaths(autosave);
                const bool whole = std::ranges::find(test.whole, paths) != test.whole.end();
                EXPECT_TRUE(whole && (!usersListed || paths == usersList))
                    << when << ": " << paths.size() << " songs saved, the first " << (paths.empty() ? "" : paths[0]);
            };
            if (save == Save::Meanwhile) {
                if (holder)
                    holder->Release();
                if (playlist->IsAutosaveDue()) {
                    EXPECT_TRUE(playlist->SavePlaylist2XPL_Autosave());
                }
                check("the save meanwhile");
            }
            if (holder)
                holder->Release();
            loading->ExitSystem();
            PumpWaiting();
            // The end keeps the list shown where the user's list is the
            // base; the saved list read back cut short stays whole.
            if (test.user)
                EXPECT_EQ(SavedPaths(autosave), ListedPaths(*playlist)) << "the end did not save the list shown";
            else
                check("the end");
        }
    }
    playlist->StandOnNothing();
    std::filesystem::remove(autosave);
}

// The work a read is in the middle of, when a hand-over arrives or the user
// stops the loading, and how the session then ends: a save meanwhile (the
// periodic autosave, a signal's) or the end.
class ReadInHand : public LoadingMgrTest {
protected:
    enum class Read { StartRead, AppendedXpl, ReplacingXpl, AppendedFolder, AppendedM3U, ReplacingM3U };
    enum class Out { SaveMeanwhile, End };

    void SetUp() override
    {
        LoadingMgrTest::SetUp();
        const auto songs = Songs(2);
        added = songs[0];
        const std::string& song = songs[1];
        folder = FreshFolder("read-in-hand");
        std::vector<std::string> names;
        // Long enough that a replace reading it is still at it once its lock is taken.
        for (int i = 0; i < 100000; ++i)
            names.push_back(std::to_string(i));
        big = folder / "big.xpl";
        bigList = WriteGoneList(big, names);
        small = folder / "small.xpl";
        usersList = WriteGoneList(small, {"a", "b"});
        std::string many;
        for (int i = 0; i < 200; ++i)
            many += song + "\n";
        WriteBytes(folder / "many.m3u", many);
        std::filesystem::create_directories(folder / "album");
        for (int i = 0; i < 200; ++i)
            std::filesystem::create_hard_link(song, folder / "album" / ("song" + std::to_string(i) + ".wav"));
    }

    void TearDown() override
    {
        holder.reset();
        playlist->StandOnNothing();
        std::filesystem::remove(autosave);
        LoadingMgrTest::TearDown();
    }

    // A new session whose saved list is the big one at a start, the user's
    // small one else; the read is then in hand: a list file held at its
    // first song (a holder of the list's lock), a folder or list of songs
    // loaded slowly with some of it in.
    void BeginRead(Read read)
    {
        holder.reset();
        playlist->StandOnNothing();
        playlist->RemoveAllSongs();
        const bool slow = read >= Read::AppendedFolder;
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, slow ? 100 : 0);
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        ASSERT_TRUE(loading->InitSystem());
        std::filesystem::copy_file(read == Read::StartRead ? big : small, autosave,
                                   std::filesystem::copy_options::overwrite_existing);
        if (read != Read::StartRead) {
            loading->HandleFileInput_Append(autosave.c_str(), "", nullptr);
            ASSERT_TRUE(PumpUntil([&] {
                return playlist->GetSongCount() == 2 && loading->GetThreadState() == LOADING_STATE_IDLE;
            }));
            player->Stop();
            PumpWaiting();
        }
        services.Clear();
        const auto held = [&](const std::string& path, bool replace) {
            if (!replace)
                holder.emplace(*playlist);
            if (replace)
                loading->HandleFileInput_Replace(path.c_str(), "", nullptr);
            else
                loading->HandleFileInput_Append(path.c_str(), "", nullptr);
            ASSERT_TRUE(PumpUntil([&] { return services.Has("lock"); }, 20s)) << "the read did not begin";
            if (replace) {
                holder.emplace(*playlist);
                ASSERT_LT(playlist->GetSongCount(), static_cast<int32_t>(bigList.size())) << "the read was over";
            }
        };
        const auto slowly = [&](const std::string& path, bool replace) {
            if (replace)
                loading->HandleFileInput_Replace(path.c_str(), "", nullptr);
            else
                loading->HandleFileInput_Append(path.c_str(), "", nullptr);
            ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() > 4 + (replace ? 0 : 2); }));
        };
        switch (read) {
        case Read::StartRead: held(autosave.string(), false); break;
        case Read::AppendedXpl: held(big.string(), false); break;
        case Read::ReplacingXpl: held(big.string(), true); break;
        case Read::AppendedFolder: slowly((folder / "album").string(), false); break;
        case Read::AppendedM3U: slowly((folder / "many.m3u").string(), false); break;
        case Read::ReplacingM3U: slowly((folder / "many.m3u").string(), true); break;
        }
    }

    // The list once the loading is idle: the big list's read takes more than
    // twenty seconds on a loaded machine.
    std::vector<std::string> Settled()
    {
        holder.reset();
        EXPECT_TRUE(PumpUntil(
            [&] { return loading->IsQueueEmpty() && loading->GetThreadState() == LOADING_STATE_IDLE; }, 120s));
        PumpWaiting();
        return ListedPaths(*playlist);
    }

    // A song the user adds, and the way out: what is saved then.
    std::vector<std::string> AddAndEnd(Out out)
    {
        Load({added});
        if (out == Out::SaveMeanwhile) {
            EXPECT_TRUE(playlist->SavePlaylist2XPL_Autosave());
        }
        loading->ExitSystem();
        PumpWaiting();
        return SavedPaths(autosave);
    }

    const std::filesystem::path autosave = XPL_AutosavePath().str();
    std::string added;
    std::filesystem::path folder, big, small;
    std::vector<std::string> bigList, usersList;
    std::optional<ListHolder> holder;
};

// A hand-over that loads nothing while a list is read (a start's read of
// the saved list, an xpl appended or replacing the list) changes nothing: the
// read goes on whole, the box says the list is kept, and what the user does
// later is saved, by a save meanwhile (also one while the read is held) and
// by the end.
TEST_F(ReadInHand, AHandOverThatLoadsNothingLetsTheReadGoOn)
{
    std::filesystem::create_directories(folder / "empty");
    std::filesystem::create_directories(folder / "refused.m3u");
    WriteBytes(folder / "missing.m3u", "gone1.wav\ngone2.mp3\n");
    const std::string broken = media::WriteFile("broken.mp3", "no mpeg here");
    const struct {
        std::string path;
        std::string why = "";
    } inputs[] = {
        {broken},
        {(folder / "gone.wav").string()},
        {(folder / "refused.m3u").string(), " because it is no regular file"},
        {(folder / "missing.m3u").string()},
        {"http://example.invalid/song.mp3"},
        {(folder / "empty").string()},
    };
    for (const Read read : {Read::StartRead, Read::AppendedXpl, Read::ReplacingXpl}) {
        std::vector<std::string> whole = read == Read::AppendedXpl ? usersList : std::vector<std::string>{};
        whole.insert(whole.end(), bigList.begin(), bigList.end());
        std::vector<std::string> saved = whole;
        saved.push_back(added);
        for (const auto& input : inputs) {
            for (const Out out : {Out::SaveMeanwhile, Out::End}) {
                SCOPED_TRACE(testing::Message() << "read " << static_cast<int>(read) << ", " << input.path << ", "
                                                << (out == Out::End ? "the end" : "a save meanwhile"));
                BeginRead(read);
                if (HasFatalFailure())
                    return;
                const std::string before = ReadBytes(autosave);
                loading->HandleFileInput_Replace(input.path.c_str(), "", nullptr);
                if (out == Out::SaveMeanwhile) {
                    // The read goes on once let go; the save comes while it does.
                    holder.reset();
                    EXPECT_TRUE(playlist->SavePlaylist2XPL_Autosave());
                    const std::vector<std::string> meanwhile = SavedPaths(autosave);
                    // An appended list's part is left out of the user's list.
                    EXPECT_TRUE(ReadBytes(autosave) == before || meanwhile == whole ||
                                (read == Read::AppendedXpl && meanwhile == usersList))
                        << "part of the read was saved: " << meanwhile.size() << " songs";
                }
                EXPECT_EQ(Settled(), whole) << "the read did not go on whole";
                EXPECT_EQ(services.Count("warning: Nothing could be loaded from '" + input.path + "'" + input.why +
                                         ".\nThe playlist is kept as it was."),
                          1);
                EXPECT_EQ(AddAndEnd(out), saved) << "the song added later was not saved with the list";
            }
        }
    }
}

// The user's stop (Ctrl+X, "Clear loading-queue") while a list is read ends
// the read: what is in is the user's list, saved as shown, and so is what the
// user adds later; also once a replace took effect.
TEST_F(ReadInHand, AStopTheUserAsksForKeepsWhatIsIn)
{
    for (const Read read : {Read::StartRead, Read::AppendedXpl, Read::ReplacingXpl, Read::AppendedFolder,
                            Read::AppendedM3U, Read::ReplacingM3U}) {
        for (const Out out : {Out::SaveMeanwhile, Out::End}) {
            SCOPED_TRACE(testing::Message() << "read " << static_cast<int>(read) << ", "
                                            << (out == Out::End ? "the end" : "a save meanwhile"));
            BeginRead(read);
            if (HasFatalFailure())
                return;
            loading->ClearQueue();
            std::vector<std::string> shown = Settled();
            if (read >= Read::AppendedFolder) {
                EXPECT_GT(shown.size(), 4u);
            }
            if (read != Read::StartRead && read != Read::ReplacingXpl && read != Read::ReplacingM3U) {
                EXPECT_TRUE(std::equal(usersList.begin(), usersList.end(), shown.begin())) << "the user's list went";
            }
            shown.push_back(added);
            EXPECT_EQ(AddAndEnd(out), shown) << "what the list showed was not saved";
        }
    }
}

// An end while a list or folder goes in keeps the list the window shows, as
// the user's stop does: the songs of an appended list in by then, those of a
// replace that emptied the list; also on a grouped list, where the group head
// the player makes for the new songs is no song added. Nothing failed: the end
// says nothing.
TEST_F(LoadingMgrTest, AnEndWhileAListGoesInKeepsTheListShown)
{
    const std::filesystem::path autosave = XPL_AutosavePath().str();
    const auto songs = Songs(3);
    const std::filesystem::path folder = FreshFolder("end-keeps");
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += songs[2] + "\n";
    WriteBytes(folder / "many.m3u", many);
    const std::filesystem::path album = folder / "album";
    std::filesystem::create_directories(album);
    for (int i = 0; i < 200; ++i)
        std::filesystem::create_hard_link(songs[2], album / ("song" + std::to_string(i) + ".wav"));
    const std::vector<std::string> old = {songs[0], songs[1]};
    // Only while the loading thread stands still.
    const auto shown = [&] {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < playlist->GetSongCount(); ++i)
            if (const CSong* entry = playlist->GetSongAt(i); !(entry->m_nFlags & SONGFLAG_GROUPHEAD))
                paths.push_back(entry->m_strPath.GetString());
        return paths;
    };
    const struct {
        const char* name;
        std::string input;
        bool replace;
        bool grouped;
    } cases[] = {
        {"an appended m3u", (folder / "many.m3u").string(), false, false},
        {"an appended folder", album.string(), false, false},
        {"a replacing m3u", (folder / "many.m3u").string(), true, false},
        {"a replacing m3u on a grouped list", (folder / "many.m3u").string(), true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        playlist->StandOnNothing();
        playlist->RemoveAllSongs();
        playlist->SetGrouped(test.grouped ? 1 : 0);
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 0);
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        ASSERT_TRUE(loading->InitSystem());
        Load(old);
        player->Stop();
        ASSERT_TRUE(playlist->SavePlaylist2XPL_Autosave());
        SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 100);
        loading->LoadSettings();
        services.Clear();

        if (test.replace)
            loading->HandleFileInput_Replace(test.input.c_str(), "", nullptr);
        else
            loading->HandleFileInput_Append(test.input.c_str(), "", nullptr);
        // The count is published whole; the rows are read once the loading has stopped.
        ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongIDCount() > static_cast<int32_t>(old.size()) + 4; }));
        EXPECT_EQ(loading->ExitSystem().str(), "") << "the end said its save failed";
        PumpWaiting();
        const std::vector<std::string> kept = shown();
        EXPECT_LT(kept.size(), old.size() + 200) << "the end came once all was in";
        EXPECT_EQ(std::equal(old.begin(), old.end(), kept.begin()), !test.replace);
        EXPECT_EQ(SavedPaths(autosave), kept) << "the list shown was not saved";
        EXPECT_FALSE(AnyBox(services, runtime));
    }
    playlist->SetGrouped(0);
    playlist->StandOnNothing();
    std::filesystem::remove(autosave);
}

// Every box the loader posts passes one place, which drops it once the stop
// has begun: what a playlist appended that yields nothing, a replace that
// yields nothing, a damaged playlist file and an old one would say, each
// posted while the main thread was busy.
TEST_F(LoadingMgrTest, NoBoxTheLoaderPostedShowsOnceTheStopBegan)
{
    const std::filesystem::path folder = FreshFolder("late-boxes");
    WriteBytes(folder / "missing.m3u", "gone.wav\n");
    WriteBytes(folder / "damaged.xpl", "not a playlist");
    WriteBytes(folder / "old.xpl", OldFile(OldVersions().front(), -1, false));
    const struct {
        std::string input;
        bool replace;
    } cases[] = {
        {(folder / "missing.m3u").string(), false},
        {(folder / "missing.m3u").string(), true},
        {(folder / "damaged.xpl").string(), false},
        {(folder / "old.xpl").string(), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input + (test.replace ? " replacing" : ""));
        loading = std::make_unique<LoadingMgr>();
        GLoadingMgr = loading.get();
        ASSERT_TRUE(loading->InitSystem());
        services.Clear();
        runtime.calls.clear();
        ResetCallbacks();
        if (test.replace)
            loading->HandleFileInput_Replace(test.input.c_str(), "", RecordCallback);
        else
            loading->HandleFileInput_Append(test.input.c_str(), "", RecordCallback);
        ASSERT_TRUE(WaitFor([&] {
            return !Callbacks().empty() && loading->IsQueueEmpty() && loading->GetThreadState() == LOADING_STATE_IDLE;
        }));
        loading->BeginStop();
        PumpWaiting();
        EXPECT_FALSE(AnyBox(services, runtime));
        loading->ExitSystem();
        playlist->RemoveAllSongs();
    }
}

// A request that needs the main thread before it can finish.
std::atomic<bool> g_mainThreadRan{false};
std::atomic<bool> g_finishedInTime{false};

void WaitForMainThreadCallback(CSong*, int32_t)
{
    MainThreadCalls::Post([] { g_mainThreadRan = true; });
    g_finishedInTime = WaitFor([] { return g_mainThreadRan.load(); }, 5s);
}

TEST_F(LoadingMgrTest, ShutDownKeepsTheMainThreadRunningForTheLastRequest)
{
    g_mainThreadRan = false;
    g_finishedInTime = false;
    loading->Enqueue("/nothing/to/load.txt", "", WaitForMainThreadCallback);
    ASSERT_TRUE(WaitFor([&] { return loading->GetQueueCount() == 0; }));
    loading->ExitSystem();
    EXPECT_TRUE(g_finishedInTime);
}

TEST_F(LoadingMgrTest, UiEffectsOfTheLoadingThreadReachTheMainThread)
{
    std::thread worker([&] {
        loading->SetLoadingPlaylist();
        loading->ClearLoadingPlaylist();
        loading->Enqueue("/none.txt", "", nullptr);
    });
    worker.join();
    EXPECT_FALSE(services.Has("lock"));
    ASSERT_TRUE(PumpUntil([&] { return services.Has("unlock"); }));
    EXPECT_TRUE(services.Has("lock"));
    EXPECT_TRUE(services.offMainThread.empty()) << services.offMainThread.front();
}

TEST_F(LoadingMgrTest, ProbesHandBackSongsInOrderAndDropThemWhenTheQueueChanged)
{
    const auto songs = Songs(3, "0.2");
    SongProbes probes(2);
    probes.Add({songs[0].c_str(), songs[1].c_str(), songs[2].c_str(), "/nothing/here.wav"});
    bool loaded = false;
    for (const std::string& song : songs) {
        const std::unique_ptr<CSong> taken = probes.Take(song.c_str(), loaded);
        ASSERT_TRUE(taken);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(taken->m_strPath, song.c_str());
    }
    const std::unique_ptr<CSong> missing = probes.Take("/nothing/here.wav", loaded);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(loaded);

    // Workers woken to give their heaps back after a load go on loading.
    probes.ReturnFreedHeaps();
    probes.Add({songs[2].c_str()});
    const std::unique_ptr<CSong> again = probes.Take(songs[2].c_str(), loaded);
    ASSERT_TRUE(again);
    EXPECT_TRUE(loaded);

    // Not the next path handed in: everything handed in is dropped.
    probes.Add({songs[0].c_str(), songs[1].c_str()});
    EXPECT_FALSE(probes.Take(songs[1].c_str(), loaded));
    EXPECT_EQ(probes.Pending(), 0u);
    EXPECT_FALSE(probes.Take(songs[0].c_str(), loaded));
}

// Bytes the calling thread has read so far; the look itself reads about 100.
uint64_t ThreadReadBytes()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

TEST_F(LoadingMgrTest, AFileAListListsAgainIsReadOnceWhileItIsUnchanged)
{
    const std::filesystem::path song = media::Folder() / "listed-again.mp3";
    std::filesystem::copy_file(media::SineMp3(), song, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(WriteId3Tags(song.c_str(), "First", "Band", "Album", "2004", "3"));
    // No workers: each load runs on this thread, whose reads are counted.
    SongProbes probes(0);
    // The bytes the second of two loads reads.
    const auto secondLoadReads = [&](CSong& first, CSong& second) {
        EXPECT_TRUE(probes.Load(first, song.c_str()));
        const uint64_t before = ThreadReadBytes();
        EXPECT_TRUE(probes.Load(second, song.c_str()));
        return ThreadReadBytes() - before;
    };
    // Not listed again: nothing read of it is kept.
    CSong once, onceMore;
    EXPECT_GT(secondLoadReads(once, onceMore), 1000u);

    probes.ListedAgain({song.string()});
    CSong first, again;
    EXPECT_LT(secondLoadReads(first, again), 1000u);
    for (const auto& [ours, theirs] : {std::pair{&again.m_strTitle, &first.m_strTitle}, {&again.m_strArtist, &first.m_strArtist},
                                       {&again.m_strTrack, &first.m_strTrack}, {&again.m_strListTitle, &first.m_strListTitle},
                                       {&again.m_strLength, &first.m_strLength}, {&again.m_strBitrate, &first.m_strBitrate}})
        EXPECT_EQ(*ours, *theirs);
    EXPECT_EQ(again.m_strTitle, "First");
    EXPECT_EQ(again.m_nLengthBytes, first.m_nLengthBytes);
    EXPECT_EQ(again.m_fLength, first.m_fLength);
    EXPECT_EQ(again.m_nFileSize, first.m_nFileSize);
    EXPECT_NE(again.m_nSongID, first.m_nSongID);

    // Written meanwhile: read anew. Gone: the entry fails as any missing file does.
    ASSERT_TRUE(WriteId3Tags(song.c_str(), "Second title", "Band", "Album", "2004", "3"));
    CSong changed;
    ASSERT_TRUE(probes.Load(changed, song.c_str()));
    EXPECT_EQ(changed.m_strTitle, "Second title");
    std::filesystem::remove(song);
    CSong gone;
    EXPECT_FALSE(probes.Load(gone, song.c_str()));

    // A load's end forgets what it read.
    std::filesystem::copy_file(media::SineMp3(), song);
    ASSERT_TRUE(WriteId3Tags(song.c_str(), "Third", "Band", "Album", "2004", "3"));
    CSong third;
    ASSERT_TRUE(probes.Load(third, song.c_str()));
    probes.ReturnFreedHeaps();
    probes.ListedAgain({song.string()});
    const uint64_t forgotten = ThreadReadBytes();
    CSong afresh;
    ASSERT_TRUE(probes.Load(afresh, song.c_str()));
    EXPECT_GT(ThreadReadBytes() - forgotten, 1000u);
    std::filesystem::remove(song);
}

// Through the loading thread and its workers: a list that names a file three times reads it once.
TEST_F(LoadingMgrTest, AListReadsAFileItListsThreeTimesOnce)
{
    ResetCallbacks();
    const std::filesystem::path folder = FreshFolder("again");
    std::filesystem::copy_file(media::SineMp3(), folder / "a.mp3");
    std::ofstream(folder / "thrice.m3u") << "a.mp3\na.mp3\na.mp3\n";
    CSong alone;
    const uint64_t start = quorix::test::BytesRead();
    ASSERT_TRUE(alone.LoadStream((folder / "a.mp3").c_str()));
    const uint64_t oneLoad = quorix::test::BytesRead() - start;

    const uint64_t before = quorix::test::BytesRead();
    loading->HandleFileInput_Append((folder / "thrice.m3u").c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([] { return Callbacks().size() == 1; }));
    EXPECT_EQ(playlist->GetSongCount(), 3);
    EXPECT_LT(quorix::test::BytesRead() - before, 2 * oneLoad);
}

TEST_F(LoadingMgrTest, SongsLoadedAheadJoinInQueueOrderAndAClearDropsThem)
{
    ResetCallbacks();
    const auto songs = Songs(3, "0.2");
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        const std::string path = i % 7 == 3 ? "/nothing/missing.wav" : songs[static_cast<size_t>(i) % songs.size()];
        loading->Enqueue(path.c_str(), "", RecordCallback);
        expected.push_back(path.starts_with("/nothing") ? "-" : path);
    }
    ASSERT_TRUE(PumpUntil([&] { return Callbacks().size() == expected.size(); }));
    EXPECT_EQ(Callbacks(), expected);
    std::erase(expected, "-");
    ASSERT_EQ(playlist->GetSongCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < playlist->GetSongCount(); ++i) {
        EXPECT_EQ(playlist->GetSongAt(i)->m_strPath, expected[static_cast<size_t>(i)].c_str()) << i;
        if (i > 0) {
            EXPECT_GT(playlist->GetSongAt(i)->m_nSongID, playlist->GetSongAt(i - 1)->m_nSongID) << i;
        }
    }

    // Replaced while songs are being loaded ahead: none of them joins the new
    // list, nor the one the loading thread had in hand.
    SetSetting("quorix_cfg/loading:load_timeout", ConfigKind_Int, 2);
    loading->LoadSettings();
    playlist->RemoveAllSongs();
    ResetCallbacks();
    for (int i = 0; i < 300; ++i)
        loading->Enqueue(songs[0].c_str(), "", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return playlist->GetSongCount() >= 5; }));
    loading->HandleFileInput_Replace(songs[2].c_str(), "", RecordCallback);
    ASSERT_TRUE(PumpUntil([&] { return !Callbacks().empty(); }));
    EXPECT_EQ(Callbacks(), std::vector<std::string>{songs[2]});
    ASSERT_TRUE(PumpUntil([&] { return loading->GetThreadState() == LOADING_STATE_IDLE && loading->IsQueueEmpty(); }));
    ASSERT_EQ(playlist->GetSongCount(), 1);
    EXPECT_EQ(playlist->GetSongAt(0)->m_strPath, songs[2].c_str());
}

// The options dialog rewrites the title formats and every check box in place
// on the main thread, and publishes them, while the loading thread and its
// probes load songs: each song is titled by one publish's formats, whole.
TEST_F(LoadingMgrTest, SettingsRewrittenWhileSongsLoadReachEachSongWhole)
{
    const std::string mp3 = media::SineMp3();
    const std::filesystem::path folder = FreshFolder("rewritten");
    int count = 0;
    for (const char* sub : {"a", "b", "c"}) {
        std::filesystem::create_directories(folder / sub);
        for (int i = 0; i < 16; ++i)
            std::filesystem::copy_file(mp3, folder / sub / ("Song " + std::to_string(count++) + ".mp3"));
    }
    const auto setText = [](const char* path, const std::string& text) {
        g_ConfigSettings.GetOrAddValue(path, ConfigKind_String, 1, 1).SetFirstString(text.c_str());
    };
    // A longer format than the last, so that each rewrite gives up the text the last one held.
    const std::string tail(300, '-');
    const std::string formats[] = {"$upper(%filename)", "$lower(%filename)" + tail};
    setText("quorix_cfg/playlist:title_parser", "");
    const auto rewrite = [&](int round) {
        const std::string& format = formats[round % 2];
        setText("quorix_cfg/playlist/title_format:listing", format);
        setText("quorix_cfg/alpha_splash:format", format);
        for (const char* box : {"quorix_cfg/playlist:try_to_parse_filename", "quorix_cfg/playlist:remove_on_error"})
            g_ConfigSettings.GetOrAddValue(box, ConfigKind_Bool, 1, 1).SetFirstBool(round % 2 != 0);
        // Written each time as the dialog writes every box; kept on, so that
        // every sub-folder loads. Publishes the round's settings.
        SetSetting("quorix_cfg/loading:recursive_search", ConfigKind_Bool, 1);
    };

    rewrite(0);
    loading->Enqueue(folder.c_str(), "", nullptr);
    const auto end = std::chrono::steady_clock::now() + 120s;
    for (int round = 1; std::chrono::steady_clock::now() < end; ++round) {
        rewrite(round);
        PumpWaiting();
        if (playlist->GetSongIDCount() == count && loading->GetThreadState() == LOADING_STATE_IDLE)
            break;
    }
    ASSERT_EQ(playlist->GetSongIDCount(), count);
    for (int32_t row = 0; row < count; ++row) {
        const CSong* song = playlist->GetSongAt(row);
        CString name = song->m_strPath.Mid(song->m_strPath.ReverseFind('/') + 1);
        name = name.Left(name.GetLength() - 4);
        CString upper = name;
        upper.MakeUpper();
        CString lower = name;
        lower.MakeLower();
        const std::set<std::string> whole = {upper.str(), lower.str() + tail};
        EXPECT_TRUE(whole.contains(song->m_strListTitle.str())) << row << ": " << song->m_strListTitle.str();
        EXPECT_TRUE(whole.contains(song->m_strSplashTitle.str())) << row << ": " << song->m_strSplashTitle.str();
    }

    // What is published last is what the next song is titled by.
    setText("quorix_cfg/playlist/title_format:listing", "%filename!");
    PublishedSettings::Publish();
    const std::filesystem::path last = folder / "Last.mp3";
    std::filesystem::copy_file(mp3, last);
    Load({last.string()});
    EXPECT_STREQ(playlist->GetSongAt(count)->m_strListTitle, "Last!");
}

// Looking for drives opens the CD library and asks each drive for its name:
// a start leaves that to the first question about them.
TEST_F(LoadingMgrTest, TheCDDrivesAreLookedForWhenFirstAskedAbout)
{
    EXPECT_FALSE(LibraryLoaded("libcdio.so.19"));
    const int32_t drives = loading->GetCDDriveCount();
    EXPECT_TRUE(LibraryLoaded("libcdio.so.19"));
    EXPECT_EQ(loading->GetCDDriveCount(), drives);
}

TEST_F(LoadingMgrTest, NoCDDriveGivesAnEmptyDriveList)
{
    if (BASS_CD_GetDriveDescription(0))
        GTEST_SKIP() << "this machine has a CD drive";
    EXPECT_EQ(loading->GetCDDriveCount(), 0);
    EXPECT_FALSE(loading->GetCDDriveText(0).has_value());
}

}  // namespace
