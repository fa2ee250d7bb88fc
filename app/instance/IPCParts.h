#pragma once
// A message too long for one entry of the command channel goes in parts, one
// entry each, that the running instance puts together again. Each part names
// its sender (IPCSender's id), so parts of two later starts may interleave.
// A shorter message goes as one part, so that its sender finds it again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The longest message handed over whole: far above any command line this
// system lets a program take; what a sender sends beyond it is dropped.
constexpr size_t kIPCMessageMax = 16u << 20;

// Senders that send in parts at once: each waits for one of these turns, so
// that what is held stays within two of the longest messages.
constexpr int kIPCSendTurns = 2;

// The most held at once for messages whose last part has not come: met only
// through senders that take no turn, or what a dead one left for a reading.
constexpr size_t kIPCPartsHeldMax = kIPCSendTurns * kIPCMessageMax;

// The bytes a part carries besides the message's.
constexpr size_t kIPCPartHeader = 1 + 8 + 1;

// The encoded message as entries of at most partSize bytes of it each.
std::vector<std::string> SplitIntoParts(const std::string& message, uint64_t sender, size_t partSize);

// The sender of a part; nullopt for an entry that is no part.
std::optional<uint64_t> PartSender(const std::string& entry);
bool IsLastPart(const std::string& entry);
// The message of an entry that is the whole of it (its first part and its
// last); nullopt for any other entry.
std::optional<std::string> WholeMessage(const std::string& entry);

// An entry the reader leaves for a sender whose parts it cannot put
// together (the player that took its first parts ended with them): the
// sender takes it and its parts back, and sends its message again, whole.
// The reader keeps it until then, or until its sender is gone.
std::string MakeRefusal(uint64_t sender);
// The sender a refusal is for; nullopt for an entry that is no refusal.
std::optional<uint64_t> RefusedSender(const std::string& entry);

class IPCPartAssembler {
public:
    explicit IPCPartAssembler(size_t heldMax = kIPCPartsHeldMax) : m_heldMax(heldMax) {}

    // An entry of the command channel in: the whole message out, once its
    // last part came while its sender still lives (an entry that is no part
    // comes out as it is); a line whose sender is gone is never carried out,
    // and is dropped with a log line. A part that would hold more than
    // heldMax in all first drops, with a log line, the messages that waited
    // longest for their next part.
    std::optional<std::string> Take(const std::string& entry);
    // A part of a live sender that Take would drop since the message it
    // continues is not held here: its sender is to be refused.
    bool Refuses(const std::string& entry) const;

    // After each reading of the channel, while it is still held: drops, with
    // a log line, what senders that have ended left unfinished. None of them
    // can have a part on the way then. A sender that gave up took its parts
    // back before it ended.
    void DropGone();

    // The bytes held for messages whose last part has not come.
    size_t Held() const { return m_held; }

private:
    struct Pending {
        std::string bytes;
        uint64_t lastPart = 0;  // when its latest part came, in parts taken
    };

    void Drop(std::map<uint64_t, Pending>::iterator pending);

    // The parts so far, by sender. A sender that died midway leaves its
    // parts here until the reading after it is gone, or until they
    // are dropped for room.
    std::map<uint64_t, Pending> m_pending;
    size_t m_heldMax;
    size_t m_held = 0;
    uint64_t m_partsTaken = 0;
};
