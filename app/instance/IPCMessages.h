#pragma once
// What travels through the instance channels, and how it is laid out.
// Every text goes byte-exact with its length, so paths keep every byte.
// A message is a kind byte and a body: a command line (its arguments
// joined by zero bytes) or a DDE command text.

#include "platform/mfc/Afx.h"

#include <cstdint>
#include <string>
#include <vector>

enum IPCMessageKind : char {
    IPCMSG_COMMANDLINE = 'L',
    IPCMSG_DDE = 'D',
};

struct IPCMessage {
    char kind = IPCMSG_COMMANDLINE;
    std::string body;

    std::string Encode() const { return kind + body; }
    static bool Decode(const std::string& bytes, IPCMessage& message);
    // The arguments of a command-line message.
    std::vector<CString> Arguments() const;
    // The body as one line for the log.
    CString Describe() const;
};

// The slot channel: five slots, each a 16-bit length (0: free) and the message.
constexpr size_t kIPCSlotCount = 5;
constexpr size_t kIPCSlotSize = 262;
struct IPCSlots {
    uint8_t slot[kIPCSlotCount][kIPCSlotSize];
};
constexpr size_t kIPCSlotTextMax = kIPCSlotSize - 2;

// The command channel (a run of entries, each a 32-bit length and the
// message) and the exchange channel (one message): a 32-bit length of the
// bytes in use, then the bytes.
template <size_t N>
struct IPCText {
    uint32_t length;
    uint8_t bytes[N];
};
typedef IPCText<65536> IPCCommandText;
typedef IPCText<1024> IPCExchangeText;

// A later start of this program puts its id (IPCSender) into the last eight
// bytes of its slot, past its message: it finds its own message again by
// it, and a reader asks by it whether its sender still lives. Its message is
// shorter for that.
constexpr size_t kIPCSlotSenderAt = kIPCSlotSize - 8;
constexpr size_t kIPCSlotSenderTextMax = kIPCSlotSenderAt - 2;

// A slot's message; empty for a free slot and for one whose sender is gone
// (IPCSender::IsAlive): such a line is never carried out, and a later start
// may write over it.
std::string ReadSlot(const IPCSlots& slots, size_t index);
void WriteSlot(IPCSlots& slots, size_t index, const std::string& message);
void WriteSlot(IPCSlots& slots, size_t index, const std::string& message, uint64_t sender);
uint64_t SlotSender(const IPCSlots& slots, size_t index);

template <size_t N>
std::string ReadText(const IPCText<N>& text)
{
    const size_t length = text.length < N ? text.length : N;
    return std::string(reinterpret_cast<const char*>(text.bytes), length);
}

// The entries of a command-channel text; a cut-off entry ends the list.
std::vector<std::string> SplitEntries(const std::string& text);
std::string MakeEntry(const std::string& message);
