// What another process left in the instance channels (messages in parts
// too), and DDE command texts: any bytes decode within their bounds and
// parse without effect beyond the queue.
#include "app/commands/DDECommand.h"
#include "app/instance/IPCMessages.h"
#include "app/instance/IPCParts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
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
    // A bound the input can reach, so that parts are dropped for room.
    constexpr size_t kHeldMax = 4096;
    IPCPartAssembler parts(kHeldMax);
    for (const std::string& entry : SplitEntries(ReadText(text))) {
        total += entry.size() + 4;
        const std::optional<std::string> whole = parts.Take(entry);
        if ((whole && whole->size() > kIPCMessageMax) || parts.Held() > kHeldMax)
            std::abort();
        IPCMessage message;
        if (whole && IPCMessage::Decode(*whole, message)) {
            message.Arguments();
            message.Describe();
        }
    }
    if (total > sizeof text.bytes)
        std::abort();

    ExecuteDDECommand(CString(bytes));
    return 0;
}
