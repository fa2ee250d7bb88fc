/*
 * Cuts a long message into parts that fit the command channel and joins them again on the reader's
 * side. Each part carries its sender's id and flags for first and last, so parts of several
 * senders may lie mixed while those of one sender must come in order. Take collects them per
 * sender in m_pending until the last one arrives; m_held is the sum of the bytes collected there
 * and has to change with each append and removal.
 */
#include "app/instance/IPCParts.h"

#include "app/instance/IPCSender.h"
#include "runtime/log/DumpContext.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr char kPartKind = 'P';
constexpr char kRefusalKind = 'R';
constexpr uint8_t kFirstPart = 1;
constexpr uint8_t kLastPart = 2;
// The kind byte, the sender and the flags.
constexpr size_t kPartHeader = kIPCPartHeader;
constexpr size_t kFlagsAt = 1 + 8;

}  // namespace

std::optional<uint64_t> PartSender(const std::string& entry)
{
    // The size check also covers the flags byte, so callers may read entry[kFlagsAt] once this
    // gives a sender.
    if (entry.size() < kPartHeader || entry[0] != kPartKind)
        return std::nullopt;
    uint64_t sender = 0;
    std::memcpy(&sender, entry.data() + 1, sizeof sender);
    return sender;
}

bool IsLastPart(const std::string& entry)
{
    return PartSender(entry) && (static_cast<uint8_t>(entry[kFlagsAt]) & kLastPart);
}

std::optional<std::string> WholeMessage(const std::string& entry)
{
    constexpr uint8_t whole = kFirstPart | kLastPart;
    if (!PartSender(entry) || (static_cast<uint8_t>(entry[kFlagsAt]) & whole) != whole)
        return std::nullopt;
    return entry.substr(kPartHeader);
}

std::string MakeRefusal(uint64_t sender)
{
    std::string refusal(1, kRefusalKind);
    refusal.append(reinterpret_cast<const char*>(&sender), sizeof sender);
    return refusal;
}

std::optional<uint64_t> RefusedSender(const std::string& entry)
{
    // The exact size of nine bytes, kind and id, is what MakeRefusal builds; anything longer is no
    // refusal.
    if (entry.size() != 1 + sizeof(uint64_t) || entry[0] != kRefusalKind)
        return std::nullopt;
    uint64_t sender = 0;
    std::memcpy(&sender, entry.data() + 1, sizeof sender);
    return sender;
}

std::vector<std::string> SplitIntoParts(const std::string& message, uint64_t sender, size_t partSize)
{
    std::vector<std::string> parts;
    // 25 bytes with a partSize of 10 give parts of 10, 10 and 5 bytes with flags 1, 0 and 2; a
    // message that fits one part gets 3. An empty message gives no parts, and partSize must be
    // above zero for the loop to advance.
    for (size_t at = 0; at < message.size(); at += partSize) {
        const size_t length = std::min(partSize, message.size() - at);
        uint8_t flags = 0;
        if (at == 0)
            flags |= kFirstPart;
        if (at + length == message.size())
            flags |= kLastPart;
        std::string part(1, kPartKind);
        part.append(reinterpret_cast<const char*>(&sender), sizeof sender);
        part += static_cast<char>(flags);
        part.append(message, at, length);
        parts.push_back(std::move(part));
    }
    return parts;
}

std::optional<std::string> IPCPartAssembler::Take(const std::string& entry)
{
    // An entry that is no part is a message by itself and goes back unchanged.
    if (entry.empty() || entry[0] != kPartKind)
        return entry;
    const std::optional<uint64_t> from = PartSender(entry);
    if (!from)
        return std::nullopt;
    const uint64_t sender = *from;
    const uint8_t flags = static_cast<uint8_t>(entry[kFlagsAt]);

    // A first part starts its sender's message over: bytes left from an unfinished one leave
    // m_held before they are cleared.
    if (flags & kFirstPart) {
        std::string& bytes = m_pending[sender].bytes;
        m_held -= bytes.size();
        bytes.clear();
    }
    // A part without its first one (or after one that was too much) is dropped.
    const auto it = m_pending.find(sender);
    if (it == m_pending.end())
        return std::nullopt;
    const size_t length = entry.size() - kPartHeader;
    // Checked before room is made, so a message that is too long pushes out nobody else's bytes.
    if (it->second.bytes.size() + length > kIPCMessageMax) {
        Drop(it);
        return std::nullopt;
    }
    // Room for the part: the others that waited longest for theirs go first.
    while (m_held + length > m_heldMax) {
        // With 90 bytes held, a limit of 100 and a part of 20, the other sender with the smallest
        // lastPart goes; if it held 15, 75 + 20 fits and the loop ends. When no other is left,
        // this message itself is dropped. Erasing another map entry leaves the iterator it valid.
        auto longest = m_pending.end();
        for (auto other = m_pending.begin(); other != m_pending.end(); ++other)
            if (other != it && (longest == m_pending.end() || other->second.lastPart < longest->second.lastPart))
                longest = other;
        const bool itself = longest == m_pending.end();
        const auto dropped = itself ? it : longest;
        DumpContext::Log(GDumpContext, "IPC: dropped the %zu bytes held for sender %016llx to stay within %zu bytes",
                         dropped->second.bytes.size(), static_cast<unsigned long long>(dropped->first), m_heldMax);
        Drop(dropped);
        if (itself)
            return std::nullopt;
    }
    it->second.bytes.append(entry, kPartHeader);
    // A running count serves as the clock: a smaller lastPart means a longer wait.
    it->second.lastPart = ++m_partsTaken;
    m_held += length;
    if (!(flags & kLastPart))
        return std::nullopt;
    // Its sender no longer waits for the taking: it was ended before.
    if (!IPCSender::IsAlive(sender)) {
        DumpContext::Log(GDumpContext,
                         "IPC: dropped the %zu bytes of sender %016llx, which ended before they were taken",
                         it->second.bytes.size(), static_cast<unsigned long long>(sender));
        Drop(it);
        return std::nullopt;
    }
    // The size is taken from whole, since the moved-from string no longer has a size to rely on;
    // Drop would read that one.
    std::string whole = std::move(it->second.bytes);
    m_held -= whole.size();
    m_pending.erase(it);
    return whole;
}

bool IPCPartAssembler::Refuses(const std::string& entry) const
{
    // A first part is never refused, as Take can begin with it. A later one is refused only while
    // nothing is held for its living sender, which is also the case after Take dropped the
    // message's beginning.
    const std::optional<uint64_t> sender = PartSender(entry);
    return sender && !(static_cast<uint8_t>(entry[kFlagsAt]) & kFirstPart) && !m_pending.contains(*sender) &&
           IPCSender::IsAlive(*sender);
}

void IPCPartAssembler::DropGone()
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Fetched before Drop, which erases the entry and leaves its iterator unusable.
        const auto next = std::next(it);
        if (!IPCSender::IsAlive(it->first)) {
            DumpContext::Log(GDumpContext, "IPC: dropped the %zu bytes held for sender %016llx, which ended midway",
                             it->second.bytes.size(), static_cast<unsigned long long>(it->first));
            Drop(it);
        }
        it = next;
    }
}

void IPCPartAssembler::Drop(std::map<uint64_t, Pending>::iterator pending)
{
    // The bytes are subtracted first, while the entry still exists.
    m_held -= pending->second.bytes.size();
    m_pending.erase(pending);
}
