#include "app/commands/CommandLine.h"
#include "app/instance/IPCExchange.h"
#include "app/instance/IPCSendTurn.h"

#include "tests/app/IPCFixture.h"
#include "tests/platform/win32/ChildProcess.h"
#include "tests/TestFiles.h"
#include "tests/TestWait.h"

#include "platform/win32/files/FileMapping.h"
#include "runtime/log/DumpContext.h"
#include "tests/runtime/FakeConsole.h"
#include "platform/win32/kernel/Handle.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace quorix::test;
using IPCChannelsTest = IPCTest;

const char kMapFailed[] = "FATAL: Failed to map IPC-ShareMemory!";
const char kTooSmall[] = "FATAL: IPC-ShareMemory is to small!";
const char kWriteFailed[] = "FATAL: Failed to write to IPC-ShareMemory!";

// Every byte the old escapes would have garbled.
const std::string kAwkward = "/a\\b>c|d\xA6" "e";

TEST_F(IPCChannelsTest, LaterStartsHandOverThroughTheSlotsAndTheExchangeTaskQueuesThemInOrder)
{
    StartFirst();
    ASSERT_TRUE(first.slots.IsCreated() && first.commands.IsCreated() && first.exchange.IsCreated());
    EXPECT_EQ(StartLater(std::string("-append=") + kAwkward), IPCChannels::HandedOver);
    EXPECT_EQ(StartLater(std::string("-next\0-play", 11)), IPCChannels::HandedOver);
    EXPECT_EQ(StartLater(""), IPCChannels::HandedOver);  // nothing to hand over, nothing written
    IPCChannels dde;
    EXPECT_EQ(dde.Settle(IPCMessage{IPCMSG_DDE, "[execute(\"-stop\")]"}, &fatal), IPCChannels::HandedOver);
    EXPECT_EQ(fatal, nullptr);
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued,
              (std::vector<std::string>{"args:-append=" + kAwkward, "args:-next|-play", "text:-stop"}));
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued.size(), 3u);
}

TEST_F(IPCChannelsTest, OneRunQueuesTheExchangeTextThenTheCommandEntriesThenTheSlots)
{
    FakeConsole* log = nullptr;
    FakeConsoleInstall install(log);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    GDumpContext = &console;
    StartFirst();
    {
        IPCChannels later;
        ASSERT_TRUE(later.slots.Open(kIPCSlotChannelName, "_Mutex", true));
        ASSERT_TRUE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
        ASSERT_TRUE(later.exchange.Open(kIPCExchangeChannelName, "_MUTEX", false));
        EXPECT_EQ(later.WriteExchangeChannel(CommandLineMessage(kAwkward)), nullptr);
        EXPECT_EQ(later.WriteCommandChannel(CommandLineMessage("c1")), nullptr);
        EXPECT_EQ(later.WriteCommandChannel(CommandLineMessage(kAwkward)), nullptr);
        IPCSlots* slots = later.slots.Lock(100);
        ASSERT_NE(slots, nullptr);
        WriteSlot(*slots, 1, IPCMessage{IPCMSG_COMMANDLINE, "slot2"}.Encode());
        WriteSlot(*slots, 3, IPCMessage{IPCMSG_COMMANDLINE, "slot4"}.Encode());
        later.slots.Unlock();
        // A full exchange text makes the next writer wait for the reader.
        EXPECT_EQ(later.exchange.Lock(100)->length, 1u + kAwkward.size());
        later.exchange.Unlock();
    }
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued, (std::vector<std::string>{"args:" + kAwkward, "args:c1", "args:" + kAwkward,
                                                       "args:slot2", "args:slot4"}));
    IPCSlots* slots = first.slots.Lock(100);
    for (size_t i = 0; i < kIPCSlotCount; ++i)
        EXPECT_TRUE(ReadSlot(*slots, i).empty()) << i;
    first.slots.Unlock();
    EXPECT_EQ(first.commands.Lock(100)->length, 0u);
    first.commands.Unlock();

    console.OnTimer(1);
    const std::vector<std::string> expected = {"IPC_1: " + kAwkward, "IPC_2: c1", "IPC_2: " + kAwkward,
                                               "IPC_3: 'slot2'", "IPC_3: 'slot4'"};
    ASSERT_EQ(log->lines[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(log->lines[0][i].ends_with(" - " + expected[i])) << log->lines[0][i];
    GDumpContext = nullptr;
}

TEST_F(IPCChannelsTest, CommandLinesTooLongForTheirChannelAreRefusedAndLeaveItAsItWas)
{
    StartFirst();
    IPCChannels later;
    ASSERT_TRUE(later.slots.Open(kIPCSlotChannelName, "_Mutex", true));
    ASSERT_TRUE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
    ASSERT_TRUE(later.exchange.Open(kIPCExchangeChannelName, "_MUTEX", false));
    EXPECT_STREQ(later.WriteSlotChannel(CommandLineMessage(std::string(260, 's'))), kTooSmall);
    EXPECT_STREQ(later.WriteExchangeChannel(CommandLineMessage(std::string(1024, 'e'))), kTooSmall);
    EXPECT_STREQ(later.WriteCommandChannel(CommandLineMessage(std::string(kIPCMessageMax, 'c'))), kTooSmall);
    ExchangeIPCChannels(first);
    EXPECT_TRUE(window.queued.empty());

    EXPECT_EQ(later.WriteSlotChannel(CommandLineMessage(std::string(259, 's'))), nullptr);
    EXPECT_EQ(later.WriteExchangeChannel(CommandLineMessage(std::string(1023, 'e'))), nullptr);
    EXPECT_EQ(later.WriteCommandChannel(CommandLineMessage(std::string(65526, 'c'))), nullptr);
    ExchangeIPCChannels(first);
    ASSERT_EQ(window.queued.size(), 3u);
    EXPECT_EQ(window.queued[0].size(), 5u + 1023);
    EXPECT_EQ(window.queued[1].size(), 5u + 65526);
    EXPECT_EQ(window.queued[2].size(), 5u + 259);
}

TEST_F(IPCChannelsTest, ASixthStartWhileTheFirstDoesNotReadGivesUpAfterItsRetries)
{
    StartFirst();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(StartLater("-play=" + std::to_string(i)), IPCChannels::HandedOver);
    EXPECT_EQ(StartLater("-play=5"), IPCChannels::Failed);
    EXPECT_STREQ(fatal, kWriteFailed);
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued,
              (std::vector<std::string>{"args:-play=0", "args:-play=1", "args:-play=2", "args:-play=3", "args:-play=4"}));
}

TEST_F(IPCChannelsTest, ALaterStartTooLongForASlotReachesTheFirstWholeAndInOrder)
{
    StartFirst();
    std::string album;
    for (int i = 1; i <= 6; ++i)
        album += (i > 1 ? std::string(1, '\0') : "") + "/music/A Rather Long Album Name (Deluxe Edition)/0" +
                 std::to_string(i) + " A Song Whose Title Goes On And On.flac";
    // Just over a slot, an album, just over one entry of the command
    // channel, and far beyond the whole channel.
    const std::string bodies[] = {std::string(260, 'a'), album, std::string(65527, 'b'),
                                  std::string(1 << 20, 'c') + "end"};
    std::vector<std::string> expected;
    for (const std::string& body : bodies) {
        std::atomic<bool> done{false};
        IPCChannels::Outcome outcome = IPCChannels::Failed;
        std::thread later([&] {
            outcome = StartLater(body);
            done = true;
        });
        // The first instance reads as its bell would make it.
        while (!done) {
            ExchangeIPCChannels(first);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        later.join();
        ExchangeIPCChannels(first);
        EXPECT_EQ(outcome, IPCChannels::HandedOver) << body.size();
        EXPECT_EQ(fatal, nullptr) << fatal;
        std::string line = "args:" + body;
        std::replace(line.begin(), line.end(), '\0', '|');
        expected.push_back(line);
    }
    ASSERT_EQ(window.queued.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(window.queued[i] == expected[i]) << i << ": " << window.queued[i].substr(0, 300);
}

TEST(IPCParts, PartsOfTwoSendersComeOutWholeAndBrokenOnesAreDropped)
{
    const uint32_t a = static_cast<uint32_t>(getpid()), b = static_cast<uint32_t>(getppid());
    const std::string one(100, '1'), two = "L2222222222";
    const std::vector<std::string> ofA = SplitIntoParts(one, a, 30), ofB = SplitIntoParts(two, b, 4);
    ASSERT_EQ(ofA.size(), 4u);
    ASSERT_EQ(ofB.size(), 3u);
    IPCPartAssembler assembler;
    std::vector<std::string> out;
    auto feed = [&](const std::string& entry) {
        if (std::optional<std::string> whole = assembler.Take(entry))
            out.push_back(*whole);
    };
    for (const std::string& entry : {ofA[0], ofB[0], ofA[1], ofB[1], ofB[2], ofA[2], ofA[3]})
        feed(entry);
    EXPECT_EQ(out, (std::vector<std::string>{two, one}));

    out.clear();
    // Parts whose first never came; an entry that is no part.
    feed(ofA[1]);
    feed(ofA[3]);
    feed("Lwhole");
    // More than a message may hold.
    for (const std::string& entry : SplitIntoParts(std::string(kIPCMessageMax + 1, 'x'), a, kIPCMessageMax / 2))
        feed(entry);
    // A sender gone midway: once a reading is over, what it left is not kept
    // for a later part; a live sender's parts are.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::vector<std::string> ofGone = SplitIntoParts(one, static_cast<uint32_t>(gone), 60);
    feed(ofGone[0]);
    feed(ofB[0]);
    assembler.DropGone();
    feed(ofGone[1]);
    feed(ofB[1]);
    feed(ofB[2]);
    EXPECT_EQ(out, (std::vector<std::string>{"Lwhole", two}));
}

// Senders in parts beyond the turns wait until a turn comes free, as one
// does when its holder's last part is taken or its holder dies.
TEST_F(IPCChannelsTest, ASenderBeyondTheSendTurnsWaitsForOneToComeFree)
{
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> holders;
    for (int i = 0; i < kIPCSendTurns; ++i)
        holders.emplace_back([&] {
            IPCSendTurn turn;
            if (turn.Take(5000))
                ++holding;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    ASSERT_TRUE(WaitFor([&] { return holding == kIPCSendTurns; }));
    IPCSendTurn waiting;
    EXPECT_FALSE(waiting.Take(300));
    release = true;
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_TRUE(waiting.Take(5000));
}

// A sender whose first parts were read while it lived, and which ended right
// after writing the rest: the reading that finds the rest hands it over whole.
TEST_F(IPCChannelsTest, ASenderThatEndedRightAfterWritingItsLastPartIsHandedOverWhole)
{
    StartFirst();
    IPCChannels later;
    ASSERT_TRUE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
    auto write = [&](const std::string& part) {
        IPCCommandText* text = later.commands.Lock(1000);
        ASSERT_NE(text, nullptr);
        const std::string entry = MakeEntry(part);
        std::memcpy(text->bytes + text->length, entry.data(), entry.size());
        text->length += static_cast<uint32_t>(entry.size());
        later.commands.Unlock();
    };
    const pid_t sender = fork();
    if (sender == 0) {
        pause();
        _exit(0);
    }
    const std::string body(40000, 's');
    const auto parts = SplitIntoParts(IPCMessage{IPCMSG_COMMANDLINE, body}.Encode(), static_cast<uint32_t>(sender), 16384);
    ASSERT_EQ(parts.size(), 3u);
    write(parts[0]);
    ExchangeIPCChannels(first);
    kill(sender, SIGKILL);
    waitpid(sender, nullptr, 0);
    write(parts[1]);
    write(parts[2]);
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:" + body});
    EXPECT_EQ(first.parts.Held(), 0u);
}

// Senders that stop midway yet live on: once a part would hold more than the
// bound in all, what waited longest for its next part is dropped, and logged.
TEST(IPCParts, PartsHeldForLiveSendersStayWithinTheBoundTheLongestWaitingDroppedFirst)
{
    FakeConsole* log = nullptr;
    FakeConsoleInstall install(log);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    GDumpContext = &console;
    // Processes that live on: init, the test's parent and the test.
    const uint32_t stalled = 1, waiting = static_cast<uint32_t>(getppid()), fresh = static_cast<uint32_t>(getpid());
    const size_t part = kIPCMessageMax / 4;
    const auto ofStalled = SplitIntoParts(std::string(kIPCMessageMax, 'a'), stalled, part);
    const auto ofWaiting = SplitIntoParts(std::string(kIPCMessageMax, 'b'), waiting, part);
    const auto ofFresh = SplitIntoParts(std::string(kIPCMessageMax, 'c'), fresh, part);
    IPCPartAssembler assembler;
    std::vector<std::pair<char, size_t>> out;
    auto feed = [&](const std::string& entry) {
        if (std::optional<std::string> whole = assembler.Take(entry))
            out.emplace_back(whole->front(), whole->size());
        EXPECT_LE(assembler.Held(), kIPCPartsHeldMax);
    };
    for (size_t i = 0; i < 3; ++i)
        feed(ofStalled[i]);
    for (size_t i = 0; i < 3; ++i)
        feed(ofWaiting[i]);
    for (const std::string& entry : ofFresh)
        feed(entry);
    feed(ofWaiting[3]);
    feed(ofStalled[3]);
    EXPECT_EQ(out, (std::vector<std::pair<char, size_t>>{{'c', kIPCMessageMax}, {'b', kIPCMessageMax}}));
    EXPECT_EQ(assembler.Held(), 0u);

    console.OnTimer(1);
    ASSERT_EQ(log->lines[0].size(), 1u);
    EXPECT_TRUE(log->lines[0][0].ends_with(" - IPC: dropped the " + std::to_string(3 * part) +
                                           " bytes held for process 1 to stay within " +
                                           std::to_string(kIPCPartsHeldMax) + " bytes"))
        << log->lines[0][0];
    GDumpContext = nullptr;
}

// The file behind this process's view of a named mapping.
std::string BackingFile(const void* view)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (std::stoull(line.substr(0, line.find('-')), nullptr, 16) != reinterpret_cast<uintptr_t>(view))
            continue;
        const size_t path = line.find('/');
        return path == std::string::npos ? std::string() : line.substr(path);
    }
    return {};
}

TEST_F(IPCChannelsTest, AChannelCutShortByAnotherProcessIsNeverTouched)
{
    StartFirst();
    EXPECT_EQ(StartLater("-stop"), IPCChannels::HandedOver);
    auto cut = [](const char* name, off_t size) {
        HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
        void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
        const std::string file = BackingFile(view);
        UnmapViewOfFile(view);
        EXPECT_EQ(truncate(file.c_str(), size), 0) << file;
        return mapping;
    };
    // A later start would write past the end of a command channel cut to its first page.
    HANDLE commands = cut(kIPCCommandChannelName, 4096);
    IPCChannels later;
    EXPECT_FALSE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
    // The reader closes it and an emptied slot channel rather than read them.
    HANDLE slots = cut(kIPCSlotChannelName, 0);
    EXPECT_TRUE(ExchangeIPCChannels(first));
    EXPECT_FALSE(first.slots.IsOpened());
    EXPECT_FALSE(first.commands.IsOpened());
    EXPECT_TRUE(first.exchange.IsOpened());
    EXPECT_TRUE(window.queued.empty());
    CloseHandle(slots);
    CloseHandle(commands);
}

TEST_F(IPCChannelsTest, ARuntimeFolderOfAnotherUserGivesWayToOneOfOurOwnAndTheLogSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    const std::string taken = PrivateRuntimeFolder() + "/quorix";
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
    setenv("XDG_CACHE_HOME", (Home() / "cache").c_str(), 1);
    StartFirst();
    EXPECT_EQ(StartLater("-next"), IPCChannels::HandedOver);
    ExchangeIPCChannels(first);
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:-next"});
    EXPECT_TRUE(std::filesystem::is_empty(taken));
    EXPECT_FALSE(std::filesystem::is_empty(Home() / "cache" / "quorix" / "run"));
    const std::string log = ReadBytes(Home() / "Error.log");
    EXPECT_NE(log.find("'" + taken + "' is not private to this user (it belongs to another user); named objects live in '" +
                       (Home() / "cache" / "quorix" / "run").string() + "' instead"),
              std::string::npos)
        << log;
}

TEST_F(IPCChannelsTest, ASlotChannelOfAnotherSizeCannotBeMapped)
{
    StartFirst();
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, kIPCSlotChannelName);
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    const uint32_t otherSize = 1305;
    std::memcpy(view, &otherSize, sizeof otherSize);
    EXPECT_EQ(StartLater("-next"), IPCChannels::Failed);
    EXPECT_STREQ(fatal, kMapFailed);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST_F(IPCChannelsTest, AChannelHeldByAWriterIsReadOnALaterRun)
{
    StartFirst();
    EXPECT_EQ(StartLater("-stop"), IPCChannels::HandedOver);
    IPCChannels writer;
    ASSERT_TRUE(writer.slots.Open(kIPCSlotChannelName, "_Mutex", true));
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        writer.slots.Lock(1000);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        writer.slots.Unlock();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(ExchangeIPCChannels(first)) << "a busy channel asks for another run";
    EXPECT_TRUE(window.queued.empty());
    release = true;
    holder.join();
    EXPECT_TRUE(ExchangeIPCChannels(first));
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:-stop"});
}

TEST(IPCHandOver, OnlyAConsoleSwitchIsTakenOutOfTheCommandLineAndItsFilesBecomeAbsolute)
{
    struct Case {
        std::vector<CString> arguments;
        std::string body;  // arguments joined by "|"
    };
    const Case cases[] = {
        {{"-console"}, ""},
        {{"-console", "-next"}, "-next"},
        {{"-CONSOLE", "-pla-consoley", "live-console-session.mp3"}, "-pla-consoley|/music/live-console-session.mp3"},
        {{"song.mp3"}, "/music/song.mp3"},
        {{"/abs/song.mp3", "CDA=D:1", "http://radio/x.mp3"}, "/abs/song.mp3|CDA=D:1|http://radio/x.mp3"},
        {{"-append=a.ogg", "-REPLACE=", "list.xpl", "-execute=s.xrc", "-play=first"},
         "-append=/music/a.ogg|-REPLACE=|/music/list.xpl|-execute=/music/s.xrc|-play=first"},
        {{"-append="}, "-append="},
    };
    for (const Case& c : cases) {
        std::string body = MakeHandOverMessage(c.arguments, "/music").body;
        for (char& ch : body)
            if (ch == '\0')
                ch = '|';
        EXPECT_EQ(body, c.body);
    }
}

// A later start in a process of its own: hands "song.wav" over from the
// folder it was started in. Exit 0 when handed over, 1 when it found itself
// first, 2 when it failed.
TEST(IPCChildProcess, DISABLED_LaterStart)
{
    const IPCMessage message = MakeHandOverMessage({CString("song.wav")}, Argument("QUORIX_TEST_CWD"));
    if (Argument("QUORIX_TEST_OTHER_USER")[0]) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(4);
    }
    IPCChannels channels;
    const char* fatal = nullptr;
    switch (channels.Settle(message, &fatal)) {
    case IPCChannels::HandedOver: _exit(0);
    case IPCChannels::FirstInstance: _exit(1);
    case IPCChannels::Failed: _exit(std::strcmp(fatal, kMapFailed) == 0 ? 2 : 3);
    }
}

// A first instance that crashes while it owns its channels.
TEST(IPCChildProcess, DISABLED_CrashingFirstStart)
{
    IPCChannels channels;
    const char* fatal = nullptr;
    if (channels.Settle(CommandLineMessage("first"), &fatal) != IPCChannels::FirstInstance)
        _exit(1);
    channels.bell.Listen([](bool) {});
    channels.slots.Lock(100);
    kill(getpid(), SIGKILL);
}

TEST_F(IPCChannelsTest, ASecondProcessHandsItsCommandLineOverAndTheFirstReplacesThePlaylist)
{
    StartFirst();
    const std::filesystem::path folder = Home() / "music";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "song.wav") << "RIFF";
    EXPECT_EQ(RunChild("IPCChildProcess.DISABLED_LaterStart", {"QUORIX_TEST_CWD=" + folder.string()}), 0);
    ExchangeIPCChannels(first);
    const std::string song = (folder / "song.wav").string();
    ASSERT_EQ(window.queued, std::vector<std::string>{"args:" + song});

    CCommandLine line;
    line.ParseArguments({CString(song)});  // as the main window parses what it is handed
    ASSERT_EQ(line.GetSize(), 1);
    EXPECT_EQ(line.GetRecord(0).code, CMD_REPLACE);
    EXPECT_EQ(line.GetRecord(0).text1->str(), song);
}

TEST_F(IPCChannelsTest, TheChannelsOfACrashedFirstInstanceDoNotBlockANewStart)
{
    EXPECT_EQ(RunChild("IPCChildProcess.DISABLED_CrashingFirstStart", {}), -1);  // killed
    StartFirst();
    // The dead instance's bell is still there; the new one takes its place.
    std::atomic<int> rings{0};
    ASSERT_TRUE(first.bell.Listen([&](bool) { ++rings; }));
    EXPECT_EQ(RunChild("IPCChildProcess.DISABLED_LaterStart", {"QUORIX_TEST_CWD=/music"}), 0);
    ASSERT_TRUE(WaitFor([&] { return rings > 0; })) << "the later start rang";
    ExchangeIPCChannels(first);
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:/music/song.wav"});
}

// A start with a message rings for it; one with nothing to hand over rings
// for the player to come to the front, and leaves the channels as they were.
TEST_F(IPCChannelsTest, ALaterStartRingsOnceItsMessageIsThereOrForTheFrontWithoutOne)
{
    StartFirst();
    std::atomic<int> rings{0};
    std::atomic<bool> front{false};
    std::vector<std::string> seen;
    ASSERT_TRUE(first.bell.Listen([&](bool forFront) {
        // On the bell's thread, as the program's main thread would read them.
        ExchangeIPCChannels(first);
        seen = window.queued;
        front = forFront;
        ++rings;
    }));
    EXPECT_EQ(StartLater("-next"), IPCChannels::HandedOver);
    ASSERT_TRUE(WaitFor([&] { return rings == 1; }));
    EXPECT_EQ(seen, std::vector<std::string>{"args:-next"});
    EXPECT_FALSE(front);

    EXPECT_EQ(StartLater(""), IPCChannels::HandedOver);
    ASSERT_TRUE(WaitFor([&] { return rings == 2; }));
    EXPECT_TRUE(front);
    EXPECT_EQ(seen, std::vector<std::string>{"args:-next"});
}

}  // namespace
