#include "app/commands/CommandLine.h"
#include "app/SessionEnd.h"
#include "app/instance/IPCEndOutcome.h"
#include "app/instance/IPCExchange.h"
#include "app/instance/IPCSender.h"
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
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace quorix::test;
using IPCChannelsTest = IPCTest;
using IPCPartsTest = IPCTest;

const char kMapFailed[] = "FATAL: Failed to map IPC-ShareMemory!";
const char kTooSmall[] = "FATAL: IPC-ShareMemory is to small!";
const char kWriteFailed[] = "FATAL: Failed to write to IPC-ShareMemory!";

// Every byte the old escapes would have garbled.
const std::string kAwkward = "/a\\b>c|d\xA6" "e";

TEST_F(IPCChannelsTest, LaterStartsHandOverThroughTheSlotsAndTheExchangeTaskQueuesThemInOrder)
{
    StartFirst();
    ASSERT_TRUE(first.slots.IsCreated() && first.commands.IsCreated() && first.exchange.IsCreated());
    EXPECT_EQ(StartLaterWhileRead(std::string("-append=") + kAwkward), IPCChannels::HandedOver);
    EXPECT_EQ(StartLaterWhileRead(std::string("-next\0-play", 11)), IPCChannels::HandedOver);
    EXPECT_EQ(StartLaterWhileRead(""), IPCChannels::HandedOver);  // taken, and nothing queued
    EXPECT_EQ(StartLaterWhileRead(IPCMessage{IPCMSG_DDE, "[execute(\"-stop\")]"}), IPCChannels::HandedOver);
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
    // Whatever a start made earlier in this process left.
    DumpContext::SetLoggingOff(false);
    GDumpContext = &console;
    StartFirst();
    const IPCSender slotSenders[2];
    {
        IPCChannels later;
        ASSERT_TRUE(later.slots.Open(kIPCSlotChannelName, "_Mutex", true));
        ASSERT_TRUE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
        ASSERT_TRUE(later.exchange.Open(kIPCExchangeChannelName, "_MUTEX", false));
        const std::string exchange = CommandLineMessage(kAwkward).Encode();
        IPCExchangeText* text = later.exchange.Lock(100);
        std::memcpy(text->bytes, exchange.data(), exchange.size());
        text->length = static_cast<uint32_t>(exchange.size());
        later.exchange.Unlock();
        const std::string entries = MakeEntry(CommandLineMessage("c1").Encode()) +
                                    MakeEntry(CommandLineMessage(kAwkward).Encode());
        IPCCommandText* commands = later.commands.Lock(100);
        std::memcpy(commands->bytes, entries.data(), entries.size());
        commands->length = static_cast<uint32_t>(entries.size());
        later.commands.Unlock();
        IPCSlots* slots = later.slots.Lock(100);
        ASSERT_NE(slots, nullptr);
        WriteSlot(*slots, 1, IPCMessage{IPCMSG_COMMANDLINE, "slot2"}.Encode(), slotSenders[0].Id());
        WriteSlot(*slots, 3, IPCMessage{IPCMSG_COMMANDLINE, "slot4"}.Encode(), slotSenders[1].Id());
        later.slots.Unlock();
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
    // Before any assertion can end the test: the console goes with it.
    GDumpContext = nullptr;
    const std::vector<std::string> expected = {"IPC_1: " + kAwkward, "IPC_2: c1", "IPC_2: " + kAwkward,
                                               "IPC_3: 'slot2'", "IPC_3: 'slot4'"};
    ASSERT_EQ(log->lines[0].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(log->lines[0][i].ends_with(" - " + expected[i])) << log->lines[0][i];
}

TEST_F(IPCChannelsTest, CommandLinesTooLongForTheirChannelAreRefusedAndLeaveItAsItWas)
{
    StartFirst();
    IPCChannels later;
    ASSERT_TRUE(later.slots.Open(kIPCSlotChannelName, "_Mutex", true));
    ASSERT_TRUE(later.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
    // A slot keeps room for its sender's id, past the message and its kind byte.
    const size_t slotMax = kIPCSlotSenderTextMax - 1;
    EXPECT_STREQ(later.WriteSlotChannel(CommandLineMessage(std::string(slotMax + 1, 's'))), kTooSmall);
    EXPECT_STREQ(later.WriteCommandChannel(CommandLineMessage(std::string(kIPCMessageMax, 'c'))), kTooSmall);
    ExchangeIPCChannels(first);
    EXPECT_TRUE(window.queued.empty());

    EXPECT_EQ(WhileRead([&] { return later.WriteSlotChannel(CommandLineMessage(std::string(slotMax, 's'))); }),
              nullptr);
    EXPECT_EQ(WhileRead([&] { return later.WriteCommandChannel(CommandLineMessage(std::string(65526, 'c'))); }),
              nullptr);
    ASSERT_EQ(window.queued.size(), 2u);
    EXPECT_EQ(window.queued[0].size(), 5u + slotMax);
    EXPECT_EQ(window.queued[1].size(), 5u + 65526);
}

TEST_F(IPCChannelsTest, ASixthStartWhileTheFirstDoesNotReadGivesUpOnceItsWaitIsOver)
{
    StartFirst();
    // Five later starts that wait for the taking.
    const IPCSender waitingSenders[kIPCSlotCount];
    {
        IPCChannels waiting;
        ASSERT_TRUE(waiting.slots.Open(kIPCSlotChannelName, "_Mutex", true));
        IPCSlots* slots = waiting.slots.Lock(100);
        for (size_t i = 0; i < kIPCSlotCount; ++i)
            WriteSlot(*slots, i, CommandLineMessage("-play=" + std::to_string(i)).Encode(), waitingSenders[i].Id());
        waiting.slots.Unlock();
    }
    IPCChannels sixth;
    sixth.waitLimit = 300;
    EXPECT_EQ(sixth.Settle(CommandLineMessage("-play=5"), &fatal), IPCChannels::Failed);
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
        EXPECT_EQ(StartLaterWhileRead(body), IPCChannels::HandedOver) << body.size();
        EXPECT_EQ(fatal, nullptr) << fatal;
        std::string line = "args:" + body;
        std::replace(line.begin(), line.end(), '\0', '|');
        expected.push_back(line);
    }
    ASSERT_EQ(window.queued.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(window.queued[i] == expected[i]) << i << ": " << window.queued[i].substr(0, 300);
}

TEST_F(IPCPartsTest, PartsOfTwoSendersComeOutWholeAndBrokenOnesAreDropped)
{
    const IPCSender senderA, senderB;
    const uint64_t a = senderA.Id(), b = senderB.Id();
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
    // Parts whose first never came (their live sender is refused, to send
    // again); an entry that is no part.
    EXPECT_TRUE(assembler.Refuses(ofA[1]));
    EXPECT_FALSE(assembler.Refuses(ofA[0]));
    EXPECT_EQ(RefusedSender(MakeRefusal(a)), a);
    EXPECT_EQ(RefusedSender(ofA[1]), std::nullopt);
    feed(ofA[1]);
    feed(ofA[3]);
    feed("Lwhole");
    // More than a message may hold.
    for (const std::string& entry : SplitIntoParts(std::string(kIPCMessageMax + 1, 'x'), a, kIPCMessageMax / 2))
        feed(entry);
    // A sender gone midway: once a reading is over, what it left is not kept
    // for a later part; a live sender's parts are.
    std::optional<IPCSender> goes(std::in_place);
    const std::vector<std::string> ofGone = SplitIntoParts(one, goes->Id(), 60);
    feed(ofGone[0]);
    goes.reset();
    feed(ofB[0]);
    assembler.DropGone();
    EXPECT_FALSE(assembler.Refuses(ofGone[1])) << "nobody to tell";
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
// after writing the rest (killed, so it took nothing back): its line is never
// carried out, and nothing of it is kept.
TEST_F(IPCChannelsTest, ALineInPartsWhoseSenderEndedBeforeItsLastPartWasTakenIsNeverCarriedOut)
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
    std::optional<IPCSender> sender(std::in_place);
    const std::string body(40000, 's');
    const auto parts = SplitIntoParts(IPCMessage{IPCMSG_COMMANDLINE, body}.Encode(), sender->Id(), 16384);
    ASSERT_EQ(parts.size(), 3u);
    write(parts[0]);
    ExchangeIPCChannels(first);
    sender.reset();
    write(parts[1]);
    write(parts[2]);
    ExchangeIPCChannels(first);
    EXPECT_TRUE(window.queued.empty());
    EXPECT_EQ(first.parts.Held(), 0u);
}

// Senders that stop midway yet live on: once a part would hold more than the
// bound in all, what waited longest for its next part is dropped, and logged.
TEST_F(IPCPartsTest, PartsHeldForLiveSendersStayWithinTheBoundTheLongestWaitingDroppedFirst)
{
    FakeConsole* log = nullptr;
    FakeConsoleInstall install(log);
    DumpContext console;
    ASSERT_TRUE(console.Create());
    // Whatever a start made earlier in this process left.
    DumpContext::SetLoggingOff(false);
    GDumpContext = &console;
    const IPCSender senders[3];
    const uint64_t stalled = senders[0].Id(), waiting = senders[1].Id(), fresh = senders[2].Id();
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
    GDumpContext = nullptr;
    ASSERT_EQ(log->lines[0].size(), 1u);
    char stalledName[17];
    std::snprintf(stalledName, sizeof stalledName, "%016llx", static_cast<unsigned long long>(stalled));
    EXPECT_TRUE(log->lines[0][0].ends_with(" - IPC: dropped the " + std::to_string(3 * part) + " bytes held for sender " +
                                           stalledName + " to stay within " +
                                           std::to_string(kIPCPartsHeldMax) + " bytes"))
        << log->lines[0][0];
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

// A slot that a later start wrote, which waits for the taking.
void LeaveInASlot(const std::string& body, const IPCSender& sender)
{
    IPCChannels later;
    ASSERT_TRUE(later.slots.Open(kIPCSlotChannelName, "_Mutex", true));
    IPCSlots* slots = later.slots.Lock(100);
    ASSERT_NE(slots, nullptr);
    WriteSlot(*slots, 0, CommandLineMessage(body).Encode(), sender.Id());
    later.slots.Unlock();
}

TEST_F(IPCChannelsTest, AChannelCutShortByAnotherProcessIsNeverTouched)
{
    StartFirst();
    const IPCSender sender;
    LeaveInASlot("-stop", sender);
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
    EXPECT_EQ(StartLaterWhileRead("-next"), IPCChannels::HandedOver);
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
    const IPCSender sender;
    LeaveInASlot("-stop", sender);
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
    case IPCChannels::NoPlayer: _exit(5);
    case IPCChannels::EndUnsaved: _exit(6);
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
    EXPECT_EQ(RunChildWhileRead("IPCChildProcess.DISABLED_LaterStart", {"QUORIX_TEST_CWD=" + folder.string()}), 0);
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
    EXPECT_EQ(RunChildWhileRead("IPCChildProcess.DISABLED_LaterStart", {"QUORIX_TEST_CWD=/music"}), 0);
    ASSERT_TRUE(WaitFor([&] { return rings > 0; })) << "the later start rang";
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:/music/song.wav"});
}

// A start with a message rings for it; one with nothing to hand over rings
// for the player to come to the front, and its empty line queues nothing.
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

// Long enough to go in parts.
std::string LongBody(char fill)
{
    return std::string(200000, fill) + "end";
}

// A first instance stopped for longer than a retry's five seconds while
// more later starts than there are slots, and one in parts, wait for room:
// each waits as long as for the taking, and every line arrives.
TEST_F(IPCChannelsTest, LaterStartsOfEveryLengthWaitForRoomAsLongAsForTheTaking)
{
    StartFirst();
    std::vector<std::string> bodies;
    for (int i = 0; i < 7; ++i)
        bodies.push_back("-play=" + std::to_string(i));
    bodies.push_back(LongBody('r'));
    std::atomic<size_t> done{0};
    std::vector<IPCChannels::Outcome> outcomes(bodies.size(), IPCChannels::Failed);
    std::vector<std::thread> later;
    for (size_t i = 0; i < bodies.size(); ++i)
        later.emplace_back([&, i] {
            IPCChannels start;
            const char* startFatal = nullptr;
            outcomes[i] = start.Settle(CommandLineMessage(bodies[i]), &startFatal);
            ++done;
        });
    std::this_thread::sleep_for(std::chrono::seconds(7));
    EXPECT_EQ(done, 0u);
    while (done < bodies.size()) {
        ExchangeIPCChannels(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& start : later)
        start.join();
    ExchangeIPCChannels(first);
    std::vector<std::string> expected;
    for (size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(outcomes[i], IPCChannels::HandedOver) << bodies[i].substr(0, 10);
        expected.push_back("args:" + bodies[i]);
    }
    std::vector<std::string> queued = window.queued;
    std::sort(queued.begin(), queued.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(queued == expected) << queued.size();
}

// Lines of every length a first instance that does not read never takes:
// each start fails once its wait is over, and none of its lines is carried
// out by a later reading.
TEST_F(IPCChannelsTest, ALineWhoseSenderGaveUpIsNeverCarriedOut)
{
    StartFirst();
    const std::string bodies[] = {"-append=/music/a.wav", std::string(1000, 'w'), std::string(40000, 'p')};
    for (const std::string& body : bodies) {
        IPCChannels later;
        later.waitLimit = 300;
        EXPECT_EQ(later.Settle(CommandLineMessage(body), &fatal), IPCChannels::Failed) << body.size();
        EXPECT_STREQ(fatal, "FATAL: The running Quorix did not take the command line within a minute!");
    }
    ExchangeIPCChannels(first);
    EXPECT_TRUE(window.queued.empty()) << window.queued.size();
    EXPECT_EQ(first.parts.Held(), 0u);
}

// A first instance that ends without reading again (as it does once asked
// to end): a start that waited for it takes its line back and becomes the
// first instance, with the line its own; even one with an empty line. One
// that asks for nothing but the end never becomes the first instance.
TEST_F(IPCChannelsTest, AStartWhileTheFirstEndsWaitsForItsEndAndBecomesTheFirst)
{
    const struct {
        std::string body;
        IPCChannels::Outcome outcome;
    } cases[] = {
        {"-append=/music/a.wav", IPCChannels::FirstInstance},
        {LongBody('e'), IPCChannels::FirstInstance},
        {"", IPCChannels::FirstInstance},
        {"-exit", IPCChannels::NoPlayer},
        {std::string("-EXIT\0-exit", 11), IPCChannels::NoPlayer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20));
        std::optional<IPCChannels> ending(std::in_place);
        ASSERT_EQ(ending->Settle(CommandLineMessage("first"), &fatal), IPCChannels::FirstInstance);
        IPCChannels later;
        std::atomic<bool> done{false};
        IPCChannels::Outcome outcome = IPCChannels::Failed;
        const char* laterFatal = nullptr;
        std::thread start([&] {
            outcome = later.Settle(CommandLineMessage(c.body), &laterFatal);
            done = true;
        });
        // Its line lies in a channel, untaken.
        auto written = [&] {
            IPCSlots* slots = ending->slots.Lock(1000);
            const bool inSlot = !ReadSlot(*slots, 0).empty();
            ending->slots.Unlock();
            IPCCommandText* text = ending->commands.Lock(1000);
            const bool inCommands = text->length != 0;
            ending->commands.Unlock();
            return inSlot || inCommands;
        };
        EXPECT_TRUE(WaitFor(written));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(done) << "a start ended before its line was taken";
        ending.reset();
        start.join();
        EXPECT_EQ(outcome, c.outcome) << (laterFatal ? laterFatal : "");
        EXPECT_EQ(laterFatal, nullptr);
        if (outcome != IPCChannels::FirstInstance)
            continue;
        EXPECT_TRUE(later.commands.IsOpened() && later.exchange.IsOpened());
        ExchangeIPCChannels(later);
        EXPECT_TRUE(window.queued.empty()) << "its own line came back to it";
        EXPECT_EQ(StartLaterWhileReadBy(later, "-next"), IPCChannels::HandedOver);
        EXPECT_EQ(window.queued, std::vector<std::string>{"args:-next"});
        window.queued.clear();
    }
}

// With no first instance, a start that asks for nothing but the end ends at
// once with success and becomes none; "-exit" with anything else is a start.
TEST_F(IPCChannelsTest, AStartThatOnlyEndsThePlayerNeverBecomesTheFirst)
{
    EXPECT_EQ(StartLater("-exit"), IPCChannels::NoPlayer);
    EXPECT_EQ(fatal, nullptr);
    const struct {
        std::string body;
        bool onlyTheEnd;
    } cases[] = {
        {"-exit", true},       {"-Exit", true},           {std::string("-exit\0-exit", 11), true},
        {"", false},           {"-exit=1", false},        {std::string("-exit\0-play", 11), false},
        {"/music/-exit", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsksOnlyForTheEnd(CommandLineMessage(c.body)), c.onlyTheEnd) << c.body;
    EXPECT_FALSE(AsksOnlyForTheEnd(IPCMessage{IPCMSG_DDE, "-exit"}));
}

// An "-exit" and a start's line read in one run: the end is queued, and the
// line after it stays in its slot; its start waits for the end and becomes
// the first instance with it, rather than be lost with the ending window.
// The end's start returns only once the player has ended, whichever of the
// two comes to the free lock first.
TEST_F(IPCChannelsTest, OnceAnEndIsQueuedNoFurtherLineIsTaken)
{
    std::optional<IPCChannels> ending(std::in_place);
    ASSERT_EQ(ending->Settle(CommandLineMessage("first"), &fatal), IPCChannels::FirstInstance);
    ASSERT_TRUE(ending->bell.Listen([](bool) {}));
    auto slotsUsed = [&] {
        IPCSlots* slots = ending->slots.Lock(1000);
        size_t used = 0;
        while (used < kIPCSlotCount && !ReadSlot(*slots, used).empty())
            ++used;
        ending->slots.Unlock();
        return used;
    };
    IPCChannels ender, next;
    IPCChannels::Outcome endOutcome = IPCChannels::Failed, nextOutcome = IPCChannels::Failed;
    const char* endFatal = nullptr;
    const char* nextFatal = nullptr;
    std::atomic<bool> endReturned{false};
    std::thread endStart([&] {
        endOutcome = ender.Settle(CommandLineMessage("-exit"), &endFatal);
        endReturned = true;
    });
    EXPECT_TRUE(WaitFor([&] { return slotsUsed() == 1; }));
    std::thread nextStart([&] { nextOutcome = next.Settle(CommandLineMessage("-append=/music/a.wav"), &nextFatal); });
    EXPECT_TRUE(WaitFor([&] { return slotsUsed() == 2; }));
    EXPECT_FALSE(ExchangeIPCChannels(*ending)) << "the reader rests while its player ends";
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:-exit"});
    ExchangeIPCChannels(*ending);
    EXPECT_EQ(window.queued.size(), 1u);
    EXPECT_FALSE(WaitFor([&] { return endReturned.load(); }, std::chrono::milliseconds(500)))
        << "the end's start returned while the player ran";
    IPCEndOutcome::Leave("");
    ending.reset();
    endStart.join();
    EXPECT_EQ(endOutcome, IPCChannels::HandedOver) << (endFatal ? endFatal : "");
    nextStart.join();
    EXPECT_EQ(nextOutcome, IPCChannels::FirstInstance) << (nextFatal ? nextFatal : "");
    window.ending = false;
    window.queued.clear();
    ExchangeIPCChannels(next);
    EXPECT_TRUE(window.queued.empty()) << "its own line came back to it";
}

// A player that ends later (a sleep timer's line holds "-exit" after its
// wait) still takes a line of nothing but "-exit", whose start then ends
// with success once the player has ended; any other line stays for its
// start, which waits.
TEST_F(IPCChannelsTest, WhileThePlayerEndsALineOfOnlyTheEndIsStillTaken)
{
    std::optional<IPCChannels> ending(std::in_place);
    ASSERT_EQ(ending->Settle(CommandLineMessage("first"), &fatal), IPCChannels::FirstInstance);
    ASSERT_TRUE(ending->bell.Listen([](bool) {}));
    window.ending = true;
    auto slotsUsed = [&] {
        IPCSlots* slots = ending->slots.Lock(1000);
        size_t used = 0;
        for (size_t i = 0; i < kIPCSlotCount; ++i)
            used += !ReadSlot(*slots, i).empty();
        ending->slots.Unlock();
        return used;
    };
    IPCChannels other, ender;
    IPCChannels::Outcome otherOutcome = IPCChannels::Failed, endOutcome = IPCChannels::Failed;
    const char* otherFatal = nullptr;
    const char* endFatal = nullptr;
    std::thread otherStart([&] { otherOutcome = other.Settle(CommandLineMessage("-next"), &otherFatal); });
    EXPECT_TRUE(WaitFor([&] { return slotsUsed() == 1; }));
    std::thread endStart([&] { endOutcome = ender.Settle(CommandLineMessage("-EXIT"), &endFatal); });
    EXPECT_TRUE(WaitFor([&] { return slotsUsed() == 2; }));
    EXPECT_FALSE(ExchangeIPCChannels(*ending)) << "a line left waits for the next run";
    EXPECT_EQ(window.queued, std::vector<std::string>{"args:-EXIT"});
    EXPECT_EQ(slotsUsed(), 1u) << "the other line was taken";
    IPCEndOutcome::Leave("");
    ending.reset();
    endStart.join();
    EXPECT_EQ(endOutcome, IPCChannels::HandedOver) << (endFatal ? endFatal : "");
    otherStart.join();
    EXPECT_EQ(otherOutcome, IPCChannels::FirstInstance) << (otherFatal ? otherFatal : "");
}

// The start of nothing but "-exit" ends with success only when the player's
// end wrote its files: it fails with the reasons the player left, and when
// the player left none (killed) as well.
TEST_F(IPCChannelsTest, AStartOfOnlyTheEndFailsUnlessThePlayersEndWroteItsFiles)
{
    const std::string unsaved = "The playlist could not be saved to '/full/Quorix.xpl'.";
    const struct {
        const char* name;
        std::optional<std::string> left;
        IPCChannels::Outcome outcome;
        const char* says;
    } cases[] = {
        {"written", std::string(), IPCChannels::HandedOver, nullptr},
        {"unwritten", unsaved, IPCChannels::EndUnsaved, unsaved.c_str()},
        {"killed", std::nullopt, IPCChannels::EndUnsaved, "ended without saying that its files were written"},
    };
    for (const auto& c : cases) {
        std::optional<IPCChannels> player(std::in_place);
        ASSERT_EQ(player->Settle(CommandLineMessage("first"), &fatal), IPCChannels::FirstInstance);
        ASSERT_TRUE(player->bell.Listen([](bool) {}));
        IPCChannels ender;
        IPCChannels::Outcome outcome = IPCChannels::Failed;
        const char* said = nullptr;
        std::thread endStart([&] { outcome = ender.Settle(CommandLineMessage("-exit"), &said); });
        EXPECT_TRUE(WaitFor([&] {
            ExchangeIPCChannels(*player);
            return !window.queued.empty();
        })) << c.name;
        if (c.left)
            IPCEndOutcome::Leave(*c.left);
        player.reset();
        endStart.join();
        EXPECT_EQ(outcome, c.outcome) << c.name;
        if (c.says)
            EXPECT_NE(std::string(said ? said : "").find(c.says), std::string::npos) << c.name << ": " << said;
        else
            EXPECT_EQ(said, nullptr) << c.name << ": " << said;
        window.queued.clear();
    }
}

// A start of only "-exit" killed after its player left it the outcome never
// takes its file: the next end removes it, and nothing else in the runtime
// folder (a living start's file, a link of that name, another name).
TEST_F(IPCChannelsTest, AnEndRemovesTheOutcomesOfStartsThatAreGone)
{
    const std::string folder = GetRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    auto outcome = [&](uint64_t sender) {
        char name[32];
        std::snprintf(name, sizeof name, "/end-%016llx", static_cast<unsigned long long>(sender));
        return folder + name;
    };
    const IPCSender living;
    std::optional<IPCSender> killed(std::in_place);
    const std::string gone = outcome(killed->Id());
    IPCEndOutcome::NoteWaiter(living.Id());
    IPCEndOutcome::NoteWaiter(killed->Id());
    IPCEndOutcome::Leave("unsaved");
    struct stat info {};
    ASSERT_EQ(lstat(gone.c_str(), &info), 0);
    killed.reset();
    const std::string link = outcome(0x0123456789abcdefULL);
    const std::string other = folder + "/end-kept";
    ASSERT_EQ(symlink(gone.c_str(), link.c_str()), 0);
    WriteBytes(other, "kept");

    IPCEndOutcome::Leave("");
    EXPECT_NE(lstat(gone.c_str(), &info), 0) << "the killed start's outcome stayed";
    EXPECT_EQ(lstat(link.c_str(), &info), 0) << "a link went";
    EXPECT_EQ(lstat(other.c_str(), &info), 0) << "another name went";
    EXPECT_EQ(IPCEndOutcome::Take(living.Id()), std::optional<std::string>("unsaved"));
    unlink(link.c_str());
    unlink(other.c_str());
}

// A player that read the first parts of a line in parts and ended with them
// (the reader "ending" here), and another start became the player: the new
// one never saw the line's first part and tells its sender so, which sends
// the line again, whole, rather than count it as taken once its last part
// left the channel. Nothing of the refusal stays.
TEST_F(IPCChannelsTest, ALineWhoseFirstPartsEndedWithTheirPlayerGoesWholeToTheNext)
{
    StartFirst();
    IPCChannels ending;
    ASSERT_TRUE(ending.commands.Open(kIPCCommandChannelName, "_MUTEX", false));
    auto entries = [&] {
        IPCCommandText* text = first.commands.Lock(1000);
        const size_t count = SplitEntries(ReadText(*text)).size();
        first.commands.Unlock();
        return count;
    };
    IPCChannels later;
    std::atomic<bool> done{false};
    IPCChannels::Outcome outcome = IPCChannels::Failed;
    std::thread start([&] {
        outcome = later.Settle(CommandLineMessage(LongBody('p')), &fatal);
        done = true;
    });
    EXPECT_TRUE(WaitFor([&] { return entries() >= 2; }));
    ExchangeIPCChannels(ending);
    EXPECT_GT(ending.parts.Held(), 0u);
    while (!done) {
        ExchangeIPCChannels(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    start.join();
    ExchangeIPCChannels(first);
    EXPECT_EQ(outcome, IPCChannels::HandedOver) << (fatal ? fatal : "");
    ASSERT_EQ(window.queued.size(), 1u);
    EXPECT_TRUE(window.queued[0] == "args:" + LongBody('p')) << window.queued[0].size();
    EXPECT_EQ(entries(), 0u);
}

// Two senders of one process (as two in PID namespaces of their own have
// one process id) send long lines at once: each arrives whole.
TEST_F(IPCChannelsTest, TwoSendersWithOneProcessIdAtOnceEachArriveWhole)
{
    StartFirst();
    std::atomic<int> done{0};
    IPCChannels::Outcome outcomes[2] = {IPCChannels::Failed, IPCChannels::Failed};
    std::vector<std::thread> senders;
    for (int i = 0; i < 2; ++i)
        senders.emplace_back([&, i] {
            IPCChannels later;
            const char* laterFatal = nullptr;
            outcomes[i] = later.Settle(CommandLineMessage(LongBody(i ? 'y' : 'x')), &laterFatal);
            ++done;
        });
    while (done < 2) {
        ExchangeIPCChannels(first);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::thread& sender : senders)
        sender.join();
    ExchangeIPCChannels(first);
    EXPECT_EQ(outcomes[0], IPCChannels::HandedOver);
    EXPECT_EQ(outcomes[1], IPCChannels::HandedOver);
    std::vector<std::string> queued = window.queued;
    std::sort(queued.begin(), queued.end());
    EXPECT_TRUE(queued == (std::vector<std::string>{"args:" + LongBody('x'), "args:" + LongBody('y')}))
        << queued.size();
}

// A first instance that forks a child which lives on (as a plug-in may),
// then dies: the child keeps nothing, and the next start is the first.
TEST(IPCChildProcess, DISABLED_FirstStartWhoseChildLivesOn)
{
    IPCChannels channels;
    const char* fatal = nullptr;
    if (channels.Settle(CommandLineMessage("first"), &fatal) != IPCChannels::FirstInstance)
        _exit(1);
    const pid_t child = fork();
    if (child == 0) {
        sleep(90);
        _exit(0);
    }
    std::ofstream(Argument("QUORIX_TEST_CHILD_FILE")) << child;
    kill(getpid(), SIGKILL);
}

TEST_F(IPCChannelsTest, AChildThatTheFirstInstanceForkedKeepsNoneOfItsChannels)
{
    const std::string childFile = (Home() / "child.pid").string();
    EXPECT_EQ(RunChild("IPCChildProcess.DISABLED_FirstStartWhoseChildLivesOn", {"QUORIX_TEST_CHILD_FILE=" + childFile}),
              -1);
    pid_t child = 0;
    std::ifstream(childFile) >> child;
    ASSERT_GT(child, 0);
    IPCChannels next;
    next.waitLimit = 300;
    EXPECT_EQ(next.Settle(CommandLineMessage("-next"), &fatal), IPCChannels::FirstInstance) << (fatal ? fatal : "");
    kill(child, SIGKILL);
}

// A first start under a file-size limit below what a channel's memory
// takes: it says so, naming the limit, rather than be killed by the signal.
TEST(IPCChildProcess, DISABLED_FirstStartUnderAFileSizeLimit)
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{32768, 32768};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        _exit(4);
    IPCChannels channels;
    const char* fatal = nullptr;
    if (channels.Settle(CommandLineMessage("first"), &fatal) != IPCChannels::Failed)
        _exit(1);
    _exit(std::strcmp(fatal, "FATAL: Failed to map IPC-ShareMemory: the file size limit (ulimit -f) of 32768 bytes "
                             "is below the 65544 bytes it needs!") == 0
              ? 0
              : 2);
}

TEST_F(IPCChannelsTest, AFirstStartUnderASmallFileSizeLimitSaysWhichLimitStopsIt)
{
    EXPECT_EQ(RunChild("IPCChildProcess.DISABLED_FirstStartUnderAFileSizeLimit", {}), 0);
}

// A later start as the program makes it: the session's watcher takes the
// termination signals, and the start-up step ends the start.
TEST(IPCChildProcess, DISABLED_LaterStartWithTheSessionsWatcher)
{
    SessionEnd watcher;
    IPCChannels channels;
    const IPCMessage message = CommandLineMessage(Argument("QUORIX_TEST_BODY"));
    _exit(SettleSingleInstance(channels, message) == IPCChannels::HandedOver ? 0 : 1);
}

// A later start's line, short (a slot) and long (the command channel), that
// the first instance does not take, its start ended by each signal: a
// termination signal ends it once its line is taken back, one that cannot be
// caught leaves the line there, and no reading ever carries it out.
TEST_F(IPCChannelsTest, ALaterStartEndedByASignalNeverHasItsLineCarriedOut)
{
    StartFirst();
    // Whether some line lies in a channel, as written, whatever its sender.
    auto lineThere = [&] {
        IPCSlots* slots = first.slots.Lock(1000);
        bool there = false;
        for (size_t i = 0; i < kIPCSlotCount; ++i)
            there |= (slots->slot[i][0] | slots->slot[i][1]) != 0;
        first.slots.Unlock();
        IPCCommandText* text = first.commands.Lock(1000);
        there |= text->length != 0;
        first.commands.Unlock();
        return there;
    };
    for (const std::string& body : {std::string("-append=/music/a.wav"), std::string(1000, 'p')}) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
            const pid_t child =
                StartChild("IPCChildProcess.DISABLED_LaterStartWithTheSessionsWatcher", {"QUORIX_TEST_BODY=" + body});
            ASSERT_TRUE(WaitFor(lineThere, std::chrono::seconds(20))) << "no line came";
            kill(child, signal);
            int status = 0;
            const bool ended =
                WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(20));
            if (!ended) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
            EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == signal)
                << body.size() << " " << signal << " status " << status;
            EXPECT_EQ(lineThere(), signal == SIGKILL) << body.size() << " " << signal;
            ExchangeIPCChannels(first);
            EXPECT_TRUE(window.queued.empty()) << body.size() << " " << signal;
            window.queued.clear();
            // What a killed start left stays unread; the next case starts clean.
            IPCSlots* slots = first.slots.Lock(1000);
            *slots = IPCSlots{};
            first.slots.Unlock();
        }
    }
}

// A first start whose shared memory folder is a tmpfs with no room left:
// the start says so rather than fault at its first write into the memory.
// Exit 0 when it did, 4 when no such folder could be made.
TEST(IPCChildProcess, DISABLED_FirstStartWithAFullSharedMemoryFolder)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", GetSharedMemoryFolder(), "tmpfs", 0, "size=8k") != 0)
        _exit(4);
    {
        std::ofstream fill(std::string(GetSharedMemoryFolder()) + "/fill");
        while (fill << std::string(4096, 'f') << std::flush) {
        }
    }
    IPCChannels channels;
    const char* fatal = nullptr;
    if (channels.Settle(CommandLineMessage("first"), &fatal) != IPCChannels::Failed)
        _exit(1);
    const std::string expected = "FATAL: Failed to map IPC-ShareMemory: the folder '/dev/shm' is full, with no room "
                                 "for the " + std::to_string(sizeof(IPCSlots) + 4) + " bytes it needs!";
    _exit(expected == fatal ? 0 : 2);
}

TEST_F(IPCChannelsTest, AFirstStartWithAFullSharedMemoryFolderSaysSo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for a mount namespace of its own";
    const int code = RunChild("IPCChildProcess.DISABLED_FirstStartWithAFullSharedMemoryFolder", {});
    if (code == 4)
        GTEST_SKIP() << "no tmpfs could be mounted";
    EXPECT_EQ(code, 0);
}

}  // namespace
