#include "app/instance/IPCExchange.h"

#include "app/commands/DDECommand.h"
#include "app/instance/IPCChannels.h"
#include "app/instance/RemoteInputWindow.h"
#include "app/MainThread.h"
#include "app/window/QuorixWnd.h"
#include "runtime/tasks/TaskMgr.h"
#include "runtime/log/DumpContext.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kReadTimeout = 10;

void Hand(const IPCMessage& message)
{
    if (message.kind == IPCMSG_DDE)
        OnDDEExecute(CString(message.body));
    else
        GetRemoteInputWindow().QueueCommandArguments(message.Arguments());
}

// The channel's messages, taken out under its mutex and logged.
// A channel whose mutex was not got clears read.
template <typename T, typename Take>
std::vector<IPCMessage> Drain(CIPCSharedMemory<T>& channel, const char* logFormat, Take take, bool& read)
{
    std::vector<IPCMessage> messages;
    if (!channel.IsOpened())
        return messages;
    T* data = channel.Lock(kReadTimeout);
    if (!data) {
        if (channel.IsOpened())
            read = false;
        else
            DumpContext::Log(GDumpContext, "IPC: a channel was cut short by another process; it is closed");
        return messages;
    }
    for (const std::string& bytes : take(*data)) {
        IPCMessage message;
        if (!IPCMessage::Decode(bytes, message))
            continue;
        DumpContext::Log(GDumpContext, logFormat, message.Describe().GetString());
        messages.push_back(std::move(message));
    }
    channel.Unlock();
    return messages;
}

}  // namespace

bool ExchangeIPCChannels(IPCChannels& channels)
{
    bool read = true;
    // Each channel's mutex is released before its messages go on, since
    // queuing them may take a while.
    const auto exchange = Drain(channels.exchange, "IPC_1: %s", [](IPCExchangeText& text) {
        std::vector<std::string> taken;
        if (text.length != 0)
            taken.push_back(ReadText(text));
        text.length = 0;
        return taken;
    }, read);
    for (const IPCMessage& message : exchange)
        Hand(message);

    const auto commands = Drain(channels.commands, "IPC_2: %s", [&channels](IPCCommandText& text) {
        std::vector<std::string> taken;
        for (const std::string& entry : SplitEntries(ReadText(text)))
            if (std::optional<std::string> whole = channels.parts.Take(entry))
                taken.push_back(std::move(*whole));
        channels.parts.DropGone();
        text.length = 0;
        return taken;
    }, read);
    for (const IPCMessage& message : commands)
        Hand(message);

    const auto slots = Drain(channels.slots, "IPC_3: '%s'", [](IPCSlots& slots) {
        std::vector<std::string> taken;
        for (size_t i = 0; i < kIPCSlotCount; ++i) {
            std::string bytes = ReadSlot(slots, i);
            if (bytes.empty())
                continue;
            taken.push_back(std::move(bytes));
            WriteSlot(slots, i, std::string());
        }
        return taken;
    }, read);
    for (const IPCMessage& message : slots)
        Hand(message);
    return read;
}

void CALLBACK VirtualTask_IPCExchange(HWND, UINT, UINT_PTR, DWORD)
{
    if (!GIPCChannels)
        return;
    const bool read = ExchangeIPCChannels(*GIPCChannels);
    // With a bell the task rests until it rings, unless a channel was busy.
    if (GIPCChannels->bell.IsListening() && GTaskMgr)
        GTaskMgr->SetTaskResting("IPC_Exchange", read);
}

void IPCExchange_Rung(bool front)
{
    RunOnMainThread([front] {
        // Before the main window has its tasks, their first run reads the channels.
        if (GTaskMgr && GTaskMgr->HasTask("IPC_Exchange"))
            VirtualTask_IPCExchange(nullptr, 0, 0, 0);
        if (front && GQuorixWnd)
            GQuorixWnd->ComeToFront();
    });
}
