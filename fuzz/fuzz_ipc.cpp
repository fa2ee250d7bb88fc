// What another process left in the instance channels, and DDE command
// texts: any bytes decode within their bounds and parse without effect
// beyond the queue.
#include "app/commands/DDECommand.h"
#include "app/instance/IPCMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    IPCSlots slots{};
    std::memcpy(&slots, data, size < sizeof slots ? size : sizeof slots);
    for (size_t i = 0; i < kIPCSlotCount; ++i)
        if (ReadSlot(slots, i).size() > kIPCSlotTextMax)
            std::abort();

    IPCExchangeText text{};
    std::memcpy(&text, data, size < sizeof text ? size : sizeof text);
    size_t total = 0;
    for (const std::string& entry : SplitEntries(ReadText(text))) {
        total += entry.size() + 4;
        IPCMessage message;
        if (IPCMessage::Decode(entry, message)) {
            message.Arguments();
            message.Describe();
        }
    }
    if (total > sizeof text.bytes)
        std::abort();

    ExecuteDDECommand(CString(bytes));
    return 0;
}
