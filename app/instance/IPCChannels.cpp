#include "app/instance/IPCChannels.h"

#include "app/commands/FileArguments.h"
#include "app/instance/HandOverSignal.h"
#include "app/instance/IPCEndOutcome.h"
#include "app/instance/IPCParts.h"
#include "app/instance/IPCSender.h"
#include "app/instance/IPCSendTurn.h"

#include "platform/win32/files/FileMapping.h"
#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/log/LogFiles.h"
#include "runtime/SignalEnd.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/statvfs.h>

IPCChannels* GIPCChannels = nullptr;

const char kIPCSlotChannelName[] = "Quorix_IPC_{7D1130C5-DD8C-47a1-8AD2-D0A7369D91CE}";
const char kIPCCommandChannelName[] = "QUORIX_IPC";
const char kIPCExchangeChannelName[] = "QUORIX_EXCHANGE_MMF";

namespace {

const char kMapFailed[] = "FATAL: Failed to map IPC-ShareMemory!";
const char kTooSmall[] = "FATAL: IPC-ShareMemory is to small!";
const char kAccessFailed[] = "FATAL: Failed to access IPC-ShareMemory!";
const char kWriteFailed[] = "FATAL: Failed to write to IPC-ShareMemory!";
const char kNoTurn[] =
    "FATAL: Other starts kept the running Quorix busy for ten minutes: the command line was not handed over!";
const char kNotTaken[] = "FATAL: The running Quorix did not take the command line within a minute!";
const char kNotEnded[] = "FATAL: The running Quorix took -exit but did not end within ten minutes!";
// Never shown: the running instance ended before it took the line, which
// was taken back; this start is the player now.
const char kPlayerEnded[] = "the running Quorix ended";
// Never shown: a termination signal came (HandOverSignal); what was written
// was taken back, and the start ends by the signal.
const char kSignalled[] = "a termination signal came";
// Never shown: the player refused a message in parts whose first parts it
// never had; what was left was taken back, and the message goes again.
const char kRefused[] = "the running Quorix refused the parts";
// Never shown: every slot is held, and the message goes to the command channel.
const char kNoSlot[] = "no slot is free";

constexpr DWORD kLockTimeout = 5000;
constexpr DWORD kRetryPause = 500;
// An entry of the command channel waits for the reader after every few
// parts of the others' messages: it looks for room more often than a slot does.
constexpr DWORD kPartRetryPause = 10;
constexpr size_t kPartSize = 16384;
// A message in parts waits for the senders before it, each of them until the
// reader took its last part (a minute at most, should the reader stop), and
// then for its own last part to be taken.
constexpr DWORD kTurnLimit = 600000;
constexpr DWORD kTakenPause = 50;
// A player's end waits for the work queued before the "-exit" and writes
// every file it keeps.
constexpr DWORD kEndLimit = 600000;
constexpr size_t kCommandCapacity = sizeof(IPCCommandText::bytes);
// The entry's length word.
constexpr size_t kEntryLength = 4;

template <typename T>
T* LockForWriting(CIPCSharedMemory<T>& channel, const char** fatal)
{
    T* data = channel.Lock(kLockTimeout);
    if (!data)
        *fatal = kAccessFailed;
    return data;
}

// The file-size limit when it is below the bytes a channel's memory takes:
// growing the memory to its size fails then. 0 when it is not.
unsigned long long FileSizeLimitBelow(size_t bytes)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= bytes)
        return 0;
    return limit.rlim_cur;
}

// The folder of the named objects that has less room left than the bytes
// (as a page each, the least a file takes there): the memory's, then the
// lock files'. Empty when neither is short of it.
std::string FolderWithoutRoom(size_t bytes)
{
    for (const std::string& folder : {std::string(GetSharedMemoryFolder()), GetRuntimeFolder()}) {
        struct statvfs room {};
        if (folder.empty() || statvfs(folder.c_str(), &room) != 0 || room.f_frsize == 0)
            continue;
        const unsigned long long pages = (bytes + room.f_frsize - 1) / room.f_frsize;
        if (room.f_bavail < pages || room.f_favail == 0)
            return folder;
    }
    return {};
}

}  // namespace

IPCChannels::~IPCChannels()
{
    slots.Close();
    commands.Close();
    exchange.Close();
}

const char* IPCChannels::MapFailed(size_t bytes)
{
    const std::string folder = GetLastError() == ERROR_DISK_FULL ? FolderWithoutRoom(bytes) : std::string();
    const unsigned long long limit = FileSizeLimitBelow(bytes);
    char text[600];
    if (limit != 0)
        std::snprintf(text, sizeof text,
                      "FATAL: Failed to map IPC-ShareMemory: the file size limit (ulimit -f) of %llu bytes is below "
                      "the %zu bytes it needs!",
                      limit, bytes);
    else if (!folder.empty())
        std::snprintf(text, sizeof text,
                      "FATAL: Failed to map IPC-ShareMemory: the folder '%s' is full, with no room for the %zu bytes "
                      "it needs!",
                      folder.c_str(), bytes);
    else
        return kMapFailed;
    m_fatalText = text;
    return m_fatalText.c_str();
}

bool IPCChannels::TakePlayer()
{
    if (!m_player) {
        m_player = NamedLock::Open("player", kIPCSlotChannelName);
        if (m_player && m_player->Created())
            m_player->Share();
    }
    return m_player && m_player->TryOwn();
}

IPCChannels::Outcome IPCChannels::Settle(const IPCMessage& message, const char** fatal)
{
    *fatal = nullptr;
    // Where another user took the usual folder, the log says which serves.
    std::string note;
    GetRuntimeFolder(&note);
    if (!note.empty())
        WriteErrorLog("%s", note.c_str());
    if (!slots.Open(kIPCSlotChannelName, "_Mutex", true)) {
        *fatal = MapFailed(sizeof(IPCSlots) + 4);
        return Failed;
    }
    // The process that holds the player's lock is the first instance: the
    // channels may outlive it in later starts that still wait for it.
    while (!TakePlayer()) {
        *fatal = HandOver(message);
        if (!*fatal && AsksOnlyForTheEnd(message)) {
            bool ended = false;
            *fatal = AwaitEnd(ended);
            if (*fatal == kSignalled) {
                m_fatalText = "The running Quorix took -exit and is ending, but a signal stopped this start's wait "
                              "before it learned whether the files of that end were written.";
                *fatal = m_fatalText.c_str();
                return EndUnsaved;
            }
            if (!*fatal) {
                *fatal = EndOutcome(ended);
                return *fatal ? EndUnsaved : HandedOver;
            }
        }
        if (*fatal != kPlayerEnded)
            return *fatal ? Failed : HandedOver;
    }
    *fatal = nullptr;
    // Its line, if any, was taken back: this start is no sender any more.
    m_sender.reset();
    // A start that only ends the player never becomes one: a script that
    // makes sure no player runs must not start one. What a player that died
    // left of the channels it alone made goes, as a player's start takes it.
    if (AsksOnlyForTheEnd(message)) {
        CIPCSharedMemoryBase::RemoveAbandoned(kIPCCommandChannelName);
        CIPCSharedMemoryBase::RemoveAbandoned(kIPCExchangeChannelName);
        return NoPlayer;
    }
    if (!commands.Open(kIPCCommandChannelName, "_MUTEX", false))
        *fatal = MapFailed(sizeof(IPCCommandText) + 4);
    else if (!exchange.Open(kIPCExchangeChannelName, "_MUTEX", false))
        *fatal = MapFailed(sizeof(IPCExchangeText) + 4);
    return *fatal ? Failed : FirstInstance;
}

const char* IPCChannels::Place(const std::function<Attempt(const char**)>& attempt, DWORD pause, DWORD limit)
{
    for (DWORD waited = 0;; waited += pause) {
        const char* fatal = nullptr;
        switch (attempt(&fatal)) {
        case Attempt::Written: return nullptr;
        case Attempt::Fatal: return fatal;
        case Attempt::NoRoom: break;
        }
        if (HandOverSignal::Held())
            return kSignalled;
        if (TakePlayer())
            return kPlayerEnded;
        if (waited > limit)
            return kWriteFailed;
        Sleep(pause);
    }
}

const char* IPCChannels::AwaitTaken(const std::function<Look(bool withdraw)>& look)
{
    for (DWORD waited = 0;; waited += kTakenPause) {
        const bool signalled = HandOverSignal::Held() != 0;
        const bool ended = TakePlayer() || (m_bell != 0 && IPCDoorbell::Present() != m_bell);
        const bool givesUp = signalled || ended || waited > waitLimit;
        const Look seen = look(givesUp);
        if (seen == Look::Taken) {
            // Carried out: from here a signal no longer ends this start by itself.
            HandOverSignal::LineTaken();
            return nullptr;
        }
        if (seen == Look::Fatal)
            return kAccessFailed;
        if (givesUp)
            return signalled ? kSignalled : ended ? kPlayerEnded : kNotTaken;
        if (seen == Look::Refused)
            return kRefused;
        Sleep(kTakenPause);
    }
}

const char* IPCChannels::AwaitEnd(bool& ended)
{
    // The player takes its bell away and lets go of its lock last, after its
    // files are written. A start that waited for that end may become the
    // next player first: its bell is another.
    for (DWORD waited = 0;; waited += kTakenPause) {
        ended = true;
        if (TakePlayer()) {
            // Free for a start that waits to become the player.
            m_player->Disown();
            return nullptr;
        }
        if (m_bell != 0 && IPCDoorbell::Present() != m_bell)
            return nullptr;
        ended = false;
        // A failed save is final: the box the user answers changes nothing.
        if (m_sender && IPCEndOutcome::Failed(m_sender->Id()))
            return nullptr;
        if (HandOverSignal::Held())
            return kSignalled;
        if (waited > kEndLimit)
            return kNotEnded;
        Sleep(kTakenPause);
    }
}

const char* IPCChannels::EndOutcome(bool ended)
{
    const std::optional<std::string> outcome = m_sender ? IPCEndOutcome::Take(m_sender->Id()) : std::nullopt;
    m_sender.reset();
    if (outcome && outcome->empty())
        return nullptr;
    // Failures are left before the player has ended: it may yet show them
    // to its user, and it ends after that.
    const char* what = ended ? "The running Quorix ended, but not every file of its end was written:\n"
                             : "The running Quorix is ending, but not every file of its end was written (it has "
                               "not ended yet):\n";
    m_fatalText = outcome ? what + *outcome
                          : std::string("The running Quorix ended without saying that its files were written (it "
                                        "was killed, or did not end by itself).");
    return m_fatalText.c_str();
}

const char* IPCChannels::WriteSlotChannel(const IPCMessage& message, bool orElseCommands)
{
    const std::string bytes = message.Encode();
    if (bytes.size() > kIPCSlotSenderTextMax)
        return kTooSmall;
    m_sender = std::make_unique<IPCSender>();
    const IPCSender& sender = *m_sender;
    if (!sender.IsReady())
        return kAccessFailed;
    const HandOverSignal signals;
    size_t at = 0;
    const auto attempt = [&](const char** fatal) {
        IPCSlots* data = LockForWriting(slots, fatal);
        if (!data)
            return Attempt::Fatal;
        for (at = 0; at < kIPCSlotCount; ++at) {
            if (ReadSlot(*data, at).empty()) {
                WriteSlot(*data, at, bytes, sender.Id());
                m_bell = IPCDoorbell::Present();
                slots.Unlock();
                return Attempt::Written;
            }
        }
        slots.Unlock();
        return Attempt::NoRoom;
    };
    if (orElseCommands) {
        const char* fatal = nullptr;
        switch (attempt(&fatal)) {
        case Attempt::Written: break;
        case Attempt::Fatal: return fatal;
        case Attempt::NoRoom: return kNoSlot;
        }
    } else if (const char* fatal = Place(attempt, kRetryPause, waitLimit)) {
        return fatal;
    }
    IPCDoorbell::Ring(message.body.empty() ? IPCDoorbell::Kind::Front : IPCDoorbell::Kind::Message);
    return AwaitTaken([&](bool withdraw) {
        IPCSlots* data = slots.Lock(kLockTimeout);
        if (!data)
            return Look::Fatal;
        const bool waiting = ReadSlot(*data, at) == bytes && SlotSender(*data, at) == sender.Id();
        if (waiting && withdraw)
            WriteSlot(*data, at, std::string());
        slots.Unlock();
        return waiting ? Look::Waiting : Look::Taken;
    });
}

const char* IPCChannels::HandOver(const IPCMessage& message)
{
    // Even an empty line goes through a slot: a player that ends takes none,
    // and the start waits for its end and becomes the player.
    if (message.Encode().size() <= kIPCSlotSenderTextMax) {
        const char* fatal = WriteSlotChannel(message, AsksOnlyForTheEnd(message));
        if (fatal != kNoSlot)
            return fatal;
    }
    // Too long for a slot: the running instance's command channel.
    if (!commands.IsOpened() && !commands.Join(kIPCCommandChannelName, "_MUTEX", false))
        return kMapFailed;
    return WriteCommandChannel(message);
}

const char* IPCChannels::WriteCommandChannel(const IPCMessage& message)
{
    if (message.body.empty())
        return nullptr;
    const std::string bytes = message.Encode();
    if (bytes.size() > kIPCMessageMax)
        return kTooSmall;
    // It lives until the start ends, so that the player leaves it its end's outcome.
    m_sender = std::make_unique<IPCSender>();
    const IPCSender& sender = *m_sender;
    if (!sender.IsReady())
        return kAccessFailed;
    // What fits into one entry goes whole; the reader holds the parts of a
    // longer one until the last comes, so its sender keeps a turn until then.
    const size_t whole = kCommandCapacity - kEntryLength - kIPCPartHeader;
    const std::vector<std::string> parts = SplitIntoParts(bytes, sender.Id(), bytes.size() <= whole ? whole : kPartSize);
    std::optional<IPCSendTurn> turn;
    if (parts.size() > 1 && !turn.emplace().Take(kTurnLimit))
        return kNoTurn;
    // Only from here: a wait for a turn has nothing to take back.
    const HandOverSignal signals;
    // Whether the sender's last part still lies in the channel, or the
    // player refused its parts; withdraw, or a refusal, takes every entry of
    // the sender out.
    auto look = [&](bool withdraw) {
        IPCCommandText* data = commands.Lock(kLockTimeout);
        if (!data)
            return Look::Fatal;
        const std::vector<std::string> entries = SplitEntries(ReadText(*data));
        const bool refused = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
            return RefusedSender(entry) == sender.Id();
        });
        withdraw |= refused;
        bool waiting = false;
        std::string kept;
        for (const std::string& entry : entries) {
            if (PartSender(entry) == sender.Id() || RefusedSender(entry) == sender.Id()) {
                waiting |= IsLastPart(entry);
                if (withdraw)
                    continue;
            }
            kept += MakeEntry(entry);
        }
        if (withdraw) {
            std::memcpy(data->bytes, kept.data(), kept.size());
            data->length = static_cast<uint32_t>(kept.size());
        }
        commands.Unlock();
        return refused ? Look::Refused : waiting ? Look::Waiting : Look::Taken;
    };
    // A player that took the first parts and ended with them leaves the next
    // one nothing to put the rest to: it refuses them, and the whole message
    // goes again.
    for (;;) {
        for (const std::string& part : parts) {
            if (const char* fatal = WriteCommandEntry(MakeEntry(part))) {
                look(true);
                return fatal;
            }
            IPCDoorbell::Ring(IPCDoorbell::Kind::Message);
        }
        if (const char* outcome = AwaitTaken(look); outcome != kRefused)
            return outcome;
    }
}

const char* IPCChannels::WriteCommandEntry(const std::string& entry)
{
    // Room comes as the reader takes the others' parts: it is waited for as
    // long as the taking is.
    return Place(
        [&](const char** fatal) {
            IPCCommandText* data = LockForWriting(commands, fatal);
            if (!data)
                return Attempt::Fatal;
            const size_t used = ReadText(*data).size();
            if (used + entry.size() > kCommandCapacity) {
                commands.Unlock();
                return Attempt::NoRoom;
            }
            std::memcpy(data->bytes + used, entry.data(), entry.size());
            data->length = static_cast<uint32_t>(used + entry.size());
            m_bell = IPCDoorbell::Present();
            commands.Unlock();
            return Attempt::Written;
        },
        kPartRetryPause, waitLimit);
}

IPCMessage MakeHandOverMessage(const std::vector<CString>& arguments, const std::string& workingFolder)
{
    std::vector<CString> kept;
    for (const CString& argument : arguments)
        if (argument.CompareNoCase("-console") != 0 && !argument.IsEmpty())
            kept.push_back(argument);
    MakeFileArgumentsAbsolute(kept, workingFolder);
    IPCMessage message;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            message.body += '\0';
        message.body += kept[i].str();
    }
    return message;
}

bool AsksOnlyForTheEnd(const IPCMessage& message)
{
    if (message.kind != IPCMSG_COMMANDLINE || message.body.empty())
        return false;
    for (const CString& argument : message.Arguments())
        if (argument.CompareNoCase("-exit") != 0)
            return false;
    return true;
}

IPCChannels::Outcome SettleSingleInstance(IPCChannels& channels, const IPCMessage& message)
{
    const char* fatal = nullptr;
    const IPCChannels::Outcome outcome = channels.Settle(message, &fatal);
    // A termination signal came meanwhile. A line the running instance took
    // is carried out, so the start says what became of it (a retry would
    // carry it out twice); else its line was taken back, and it ends as the
    // signal says.
    if (const int signal = HandOverSignal::Held(); signal && !HandOverSignal::WasLineTaken())
        EndBySignal(signal);
    // Its own end is the player's: the script that asked for it learns why
    // on standard error, and no box holds it, nor the display it would need.
    if (outcome == IPCChannels::EndUnsaved || (fatal && AsksOnlyForTheEnd(message)))
        std::fprintf(stderr, "%s\n", fatal);
    else if (fatal)
        MessageBox_Error("%s", fatal);
    return outcome;
}
