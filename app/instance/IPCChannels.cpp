#include "app/instance/IPCChannels.h"

#include "app/commands/FileArguments.h"
#include "app/instance/IPCParts.h"
#include "app/instance/IPCSendTurn.h"

#include "platform/win32/files/NamedLock.h"
#include "platform/win32/kernel/Thread.h"
#include "runtime/log/LogFiles.h"
#include "skin/controls/windows/MessageBoxes.h"

#include <cstring>
#include <functional>
#include <unistd.h>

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

constexpr DWORD kLockTimeout = 5000;
constexpr DWORD kRetryPause = 500;
constexpr DWORD kRetryLimit = 5000;
// An entry of the command channel waits for the reader after every few
// parts of the others' messages: it looks for room more often than a slot does.
constexpr DWORD kPartRetryPause = 10;
constexpr size_t kPartSize = 16384;
// A message in parts waits for the senders before it, each of them until the
// reader took its last part (a minute at most, should the reader stop), and
// then for its own last part to be taken.
constexpr DWORD kTurnLimit = 600000;
constexpr DWORD kTakenLimit = 60000;
constexpr DWORD kTakenPause = 50;

enum class Attempt { Written, NoRoom, Fatal };

// Tries until the attempt finds room: every pause (500 ms: twelve attempts
// at most) while up to 5 s have been waited.
const char* WriteWithRetries(const std::function<Attempt(const char**)>& attempt, DWORD pause = kRetryPause)
{
    for (DWORD waited = 0;; waited += pause) {
        const char* fatal = nullptr;
        switch (attempt(&fatal)) {
        case Attempt::Written: return nullptr;
        case Attempt::Fatal: return fatal;
        case Attempt::NoRoom: break;
        }
        if (waited > kRetryLimit)
            return kWriteFailed;
        Sleep(pause);
    }
}

template <typename T>
T* LockForWriting(CIPCSharedMemory<T>& channel, const char** fatal)
{
    T* data = channel.Lock(kLockTimeout);
    if (!data)
        *fatal = kAccessFailed;
    return data;
}

}  // namespace

IPCChannels::~IPCChannels()
{
    slots.Close();
    commands.Close();
    exchange.Close();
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
        *fatal = kMapFailed;
        return Failed;
    }
    if (!slots.IsCreated())
        *fatal = HandOver(message);
    else if (!commands.Open(kIPCCommandChannelName, "_MUTEX", false))
        *fatal = kMapFailed;
    else if (!commands.IsCreated())
        *fatal = WriteCommandChannel(message);
    else if (!exchange.Open(kIPCExchangeChannelName, "_MUTEX", false))
        *fatal = kMapFailed;
    else if (!exchange.IsCreated())
        *fatal = WriteExchangeChannel(message);
    else
        return FirstInstance;
    if (*fatal)
        return Failed;
    IPCDoorbell::Ring(message.body.empty() ? IPCDoorbell::Kind::Front : IPCDoorbell::Kind::Message);
    return HandedOver;
}

const char* IPCChannels::WriteSlotChannel(const IPCMessage& message)
{
    if (message.body.empty())
        return nullptr;
    if (message.body.size() >= kIPCSlotTextMax)
        return kTooSmall;
    const std::string bytes = message.Encode();
    return WriteWithRetries([&](const char** fatal) {
        IPCSlots* data = LockForWriting(slots, fatal);
        if (!data)
            return Attempt::Fatal;
        for (size_t i = 0; i < kIPCSlotCount; ++i) {
            if (ReadSlot(*data, i).empty()) {
                WriteSlot(*data, i, bytes);
                slots.Unlock();
                return Attempt::Written;
            }
        }
        slots.Unlock();
        return Attempt::NoRoom;
    });
}

const char* IPCChannels::HandOver(const IPCMessage& message)
{
    if (message.body.size() < kIPCSlotTextMax)
        return WriteSlotChannel(message);
    // Too long for a slot: the running instance's command channel.
    if (!commands.Join(kIPCCommandChannelName, "_MUTEX", false))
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
    // The entry's length word and kind byte fit into the margin of 10.
    size_t at = 0;
    if (message.body.size() + 10 <= sizeof(IPCCommandText::bytes))
        return WriteCommandEntry(MakeEntry(bytes), at);
    // The reader holds the parts until the last one comes: the sender is done
    // only once that one is taken, and keeps its turn until then.
    IPCSendTurn turn;
    if (!turn.Take(kTurnLimit))
        return kNoTurn;
    std::string entry;
    for (const std::string& part : SplitIntoParts(bytes, static_cast<uint32_t>(getpid()), kPartSize)) {
        entry = MakeEntry(part);
        if (const char* fatal = WriteCommandEntry(entry, at))
            return fatal;
        IPCDoorbell::Ring(IPCDoorbell::Kind::Message);
    }
    return WaitTaken(entry, at);
}

const char* IPCChannels::WriteCommandEntry(const std::string& entry, size_t& at)
{
    constexpr size_t capacity = sizeof(IPCCommandText::bytes);
    return WriteWithRetries([&](const char** fatal) {
        IPCCommandText* data = LockForWriting(commands, fatal);
        if (!data)
            return Attempt::Fatal;
        const size_t used = ReadText(*data).size();
        if (used + entry.size() + 5 > capacity) {
            commands.Unlock();
            return Attempt::NoRoom;
        }
        std::memcpy(data->bytes + used, entry.data(), entry.size());
        data->length = static_cast<uint32_t>(used + entry.size());
        commands.Unlock();
        at = used;
        return Attempt::Written;
    }, kPartRetryPause);
}

const char* IPCChannels::WaitTaken(const std::string& entry, size_t at)
{
    // The entry names this process, which writes nothing more: while the
    // same bytes lie at its place, it was not read.
    for (DWORD waited = 0;; waited += kTakenPause) {
        IPCCommandText* data = commands.Lock(kLockTimeout);
        if (!data)
            return kAccessFailed;
        const std::string text = ReadText(*data);
        commands.Unlock();
        if (text.size() < at + entry.size() || text.compare(at, entry.size(), entry) != 0)
            return nullptr;
        if (waited > kTakenLimit)
            return kNotTaken;
        Sleep(kTakenPause);
    }
}

const char* IPCChannels::WriteExchangeChannel(const IPCMessage& message)
{
    if (message.body.empty())
        return nullptr;
    constexpr size_t capacity = sizeof(IPCExchangeText::bytes);
    return WriteWithRetries([&](const char** fatal) {
        IPCExchangeText* data = LockForWriting(exchange, fatal);
        if (!data)
            return Attempt::Fatal;
        if (data->length != 0) {
            exchange.Unlock();
            return Attempt::NoRoom;
        }
        if (message.body.size() >= capacity) {
            exchange.Unlock();
            *fatal = kTooSmall;
            return Attempt::Fatal;
        }
        const std::string bytes = message.Encode();
        std::memcpy(data->bytes, bytes.data(), bytes.size());
        data->length = static_cast<uint32_t>(bytes.size());
        exchange.Unlock();
        return Attempt::Written;
    });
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

IPCChannels::Outcome SettleSingleInstance(IPCChannels& channels, const IPCMessage& message)
{
    const char* fatal = nullptr;
    const IPCChannels::Outcome outcome = channels.Settle(message, &fatal);
    if (fatal)
        MessageBox_Error("%s", fatal);
    return outcome;
}
