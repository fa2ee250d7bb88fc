/*
 * Reads the bytes of the instance channels back into messages, and lays out slots and
 * length-prefixed entries. Decode splits off the kind byte; Arguments and Describe then shape the
 * body for the command line and for the log. The slot functions work directly on the memory they
 * are given and take no lock, so the caller holds the channel's mutex around them.
 */
#include "app/instance/IPCMessages.h"

#include "app/instance/IPCSender.h"

#include <cstring>

bool IPCMessage::Decode(const std::string& bytes, IPCMessage& message)
{
    if (bytes.empty() || (bytes[0] != IPCMSG_COMMANDLINE && bytes[0] != IPCMSG_DDE))
        return false;
    message.kind = bytes[0];
    message.body = bytes.substr(1);
    return true;
}

std::vector<CString> IPCMessage::Arguments() const
{
    // The body "a\0b" gives "a" and "b"; an empty body still gives one empty argument.
    std::vector<CString> arguments;
    size_t start = 0;
    for (;;) {
        const size_t end = body.find('\0', start);
        arguments.emplace_back(body.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return arguments;
        start = end + 1;
    }
}

CString IPCMessage::Describe() const
{
    std::string line = body;
    if (kind == IPCMSG_COMMANDLINE)
        for (char& c : line)
            if (c == '\0')
                c = ' ';
    return CString(line);
}

std::string ReadSlot(const IPCSlots& slots, size_t index)
{
    const uint8_t* slot = slots.slot[index];
    size_t length = slot[0] | (static_cast<size_t>(slot[1]) << 8);
    // Other processes write this length, so 300 is cut to the 260 bytes that follow it before
    // anything is copied.
    if (length > kIPCSlotTextMax)
        length = kIPCSlotTextMax;
    if (length == 0 || !IPCSender::IsAlive(SlotSender(slots, index)))
        return {};
    return std::string(reinterpret_cast<const char*>(slot + 2), length);
}

void WriteSlot(IPCSlots& slots, size_t index, const std::string& message)
{
    uint8_t* slot = slots.slot[index];
    const size_t length = message.size() < kIPCSlotTextMax ? message.size() : kIPCSlotTextMax;
    slot[0] = static_cast<uint8_t>(length & 0xFF);
    slot[1] = static_cast<uint8_t>(length >> 8);
    std::memcpy(slot + 2, message.data(), length);
}

void WriteSlot(IPCSlots& slots, size_t index, const std::string& message, uint64_t sender)
{
    // Cut to 252 bytes, the text ends at byte 253 and the id starts at byte 254, so neither
    // overwrites the other.
    WriteSlot(slots, index, message.substr(0, kIPCSlotSenderTextMax));
    std::memcpy(slots.slot[index] + kIPCSlotSenderAt, &sender, sizeof sender);
}

uint64_t SlotSender(const IPCSlots& slots, size_t index)
{
    uint64_t sender = 0;
    std::memcpy(&sender, slots.slot[index] + kIPCSlotSenderAt, sizeof sender);
    return sender;
}

std::vector<std::string> SplitEntries(const std::string& text)
{
    std::vector<std::string> entries;
    size_t at = 0;
    while (text.size() - at >= 4) {
        uint32_t length = 0;
        std::memcpy(&length, text.data() + at, sizeof length);
        at += 4;
        // Compared with what is left instead of added to at, so a huge length cannot wrap.
        if (length > text.size() - at)
            break;
        entries.push_back(text.substr(at, length));
        at += length;
    }
    return entries;
}

std::string MakeEntry(const std::string& message)
{
    const uint32_t length = static_cast<uint32_t>(message.size());
    std::string entry(reinterpret_cast<const char*>(&length), sizeof length);
    return entry + message;
}
