#include "app/instance/IPCExchange.h"

#include "app/commands/DDECommand.h"
#include "app/instance/IPCChannels.h"
#include "app/instance/IPCEndOutcome.h"
#include "app/instance/IPCSender.h"
#include "app/instance/RemoteInputWindow.h"
#include "app/MainThread.h"
#include "app/window/QuorixWnd.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/log/DumpContext.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DWORD kReadTimeout = 10;
// The shut-down's one look at the slots waits for a sender that writes.
constexpr DWORD kEndLinesTimeout = 1000;

// The channels of a player whose shut-down is under way; set on the main
// thread, read on the bell's too.
std::atomic<IPCChannels*> g_ending {nullptr};

void Hand(const IPCMessage& message)
{
    if (message.kind == IPCMSG_DDE)
        OnDDEExecute(CString(message.body));
    else if (!message.body.empty())
        GetRemoteInputWindow().QueueCommandArguments(message.Arguments());
}

// Hands the channel's messages on one at a time: each is taken out under the
// mutex (take gives the next one's bytes, or none) and handed on after it is
// let go of, since queuing may take a while. Once the player ends (an end was
// queued or began), it takes no more, unless the take itself chooses what it
// takes then (takesWhileEnding): what is left stays for its senders, who
// wait for the end and become the player. False when the mutex was not got
// or the player ends, so the task looks again.
// A message's bytes that ask for nothing but the end.
bool IsEndOnly(const std::string& bytes)
{
    IPCMessage message;
    return IPCMessage::Decode(bytes, message) && AsksOnlyForTheEnd(message);
}

template <typename T, typename Take>
bool Drain(CIPCSharedMemory<T>& channel, const char* logFormat, Take take, bool takesWhileEnding = false)
{
    while (channel.IsOpened()) {
        if (!takesWhileEnding && GetRemoteInputWindow().IsEnding())
            return false;
        T* data = channel.Lock(kReadTimeout);
        if (!data) {
            if (channel.IsOpened())
                return false;
            DumpContext::Log(GDumpContext, "IPC: a channel was cut short by another process; it is closed");
            break;
        }
        std::optional<std::string> bytes = take(*data);
        channel.Unlock();
        if (!bytes)
            break;
        IPCMessage message;
        if (!IPCMessage::Decode(*bytes, message))
            continue;
        DumpContext::Log(GDumpContext, logFormat, message.Describe().GetString());
        Hand(message);
    }
    return true;
}

}  // namespace

bool ExchangeIPCChannels(IPCChannels& channels)
{
    bool read = Drain(channels.exchange, "IPC_1: %s", [](IPCExchangeText& text) {
        std::optional<std::string> taken;
        if (text.length != 0)
            taken = ReadText(text);
        text.length = 0;
        return taken;
    });

    read &= Drain(channels.commands, "IPC_2: %s", [&channels](IPCCommandText& text) {
        // The entries up to the next whole message are taken; the rest stay.
        // A part whose message's first parts this player never had (another
        // took them and ended) becomes one refusal for its sender, who sends
        // the whole message again: taken, it would count as carried out.
        std::optional<std::string> whole;
        std::string kept;
        std::set<uint64_t> refused;
        for (const std::string& entry : SplitEntries(ReadText(text))) {
            if (const std::optional<uint64_t> sender = RefusedSender(entry)) {
                if (IPCSender::IsAlive(*sender) && refused.insert(*sender).second)
                    kept += MakeEntry(entry);
            } else if (whole) {
                kept += MakeEntry(entry);
            } else if (channels.parts.Refuses(entry)) {
                if (refused.insert(*PartSender(entry)).second)
                    kept += MakeEntry(MakeRefusal(*PartSender(entry)));
            } else {
                whole = channels.parts.Take(entry);
                // A line of nothing but the end that found every slot held:
                // its sender waits for the end, and for what the end wrote.
                if (whole && IsEndOnly(*whole))
                    IPCEndOutcome::NoteWaiter(*PartSender(entry));
            }
        }
        std::memcpy(text.bytes, kept.data(), kept.size());
        text.length = static_cast<uint32_t>(kept.size());
        if (!whole)
            channels.parts.DropGone();
        return whole;
    });

    // Once the player ends, a line of nothing but "-exit" is still taken: the
    // end it asks for comes, and its sender need not wait for an end that a
    // script line's waits put off (a sleep timer's). Any other stays.
    bool left = false;
    read &= Drain(
        channels.slots, "IPC_3: '%s'",
        [&left](IPCSlots& slots) {
            const bool ending = GetRemoteInputWindow().IsEnding();
            std::optional<std::string> taken;
            for (size_t i = 0; i < kIPCSlotCount && !taken; ++i) {
                std::string bytes = ReadSlot(slots, i);
                if (bytes.empty())
                    continue;
                const bool endOnly = IsEndOnly(bytes);
                if (ending && !endOnly) {
                    left = true;
                    continue;
                }
                // Its sender waits for the end, and for what the end wrote.
                if (endOnly)
                    IPCEndOutcome::NoteWaiter(SlotSender(slots, i));
                taken = std::move(bytes);
                WriteSlot(slots, i, std::string());
            }
            return taken;
        },
        true);
    return read && !left;
}

void IPCExchange_SetShutDown(IPCChannels* channels)
{
    g_ending = channels;
}

void TakeEndLines(IPCChannels& channels)
{
    std::vector<uint64_t> senders;
    if (IPCSlots* slots = channels.slots.Lock(kEndLinesTimeout)) {
        for (size_t i = 0; i < kIPCSlotCount; ++i) {
            if (IsEndOnly(ReadSlot(*slots, i))) {
                senders.push_back(SlotSender(*slots, i));
                WriteSlot(*slots, i, std::string());
            }
        }
        channels.slots.Unlock();
    }
    // Such lines that found every slot held lie in the command channel, each
    // whole in one entry; the rest stays.
    if (IPCCommandText* text = channels.commands.IsOpened() ? channels.commands.Lock(kEndLinesTimeout) : nullptr) {
        std::string kept;
        for (const std::string& entry : SplitEntries(ReadText(*text))) {
            const std::optional<std::string> whole = WholeMessage(entry);
            if (whole && IsEndOnly(*whole))
                senders.push_back(*PartSender(entry));
            else
                kept += MakeEntry(entry);
        }
        std::memcpy(text->bytes, kept.data(), kept.size());
        text->length = static_cast<uint32_t>(kept.size());
        channels.commands.Unlock();
    }
    for (const uint64_t sender : senders)
        IPCEndOutcome::Answer(sender);
}

void CALLBACK VirtualTask_IPCExchange(HWND, UINT, UINT_PTR, DWORD)
{
    if (IPCChannels* ending = g_ending) {
        TakeEndLines(*ending);
        return;
    }
    if (!GIPCChannels)
        return;
    const bool read = ExchangeIPCChannels(*GIPCChannels);
    // With a bell the task rests until it rings, unless a channel was busy.
    if (GIPCChannels->bell.IsListening() && GTaskMgr)
        GTaskMgr->SetTaskResting("IPC_Exchange", read);
}

void IPCExchange_Rung(bool front)
{
    // The shut-down's boxes may hold the main thread, and its calls are gone
    // by then: the end's lines are answered here, on the bell's thread.
    if (IPCChannels* ending = g_ending) {
        TakeEndLines(*ending);
        return;
    }
    RunOnMainThread([front] {
        // Before the main window has its tasks, the start reads the channels
        // and keeps their lines for it (KeepLinesForTheMainWindow).
        if (GTaskMgr && GTaskMgr->HasTask("IPC_Exchange"))
            VirtualTask_IPCExchange(nullptr, 0, 0, 0);
        else if (GIPCChannels)
            ExchangeIPCChannels(*GIPCChannels);
        if (front && GQuorixWnd && !GQuorixWnd->IsEnding())
            GQuorixWnd->ComeToFront();
    });
}
