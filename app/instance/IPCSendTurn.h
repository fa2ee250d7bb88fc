#pragma once
// A later start that sends its message in parts holds one of the running
// instance's send turns (kIPCSendTurns named mutexes) until its last part is
// taken: the parts of at most that many messages are held at once, and a
// sender beyond them waits instead of having its message dropped. A sender
// that dies gives its turn up with its process.

#include "app/instance/IPCParts.h"

#include "platform/win32/Types.h"

#include <array>

class IPCSendTurn {
public:
    IPCSendTurn();
    ~IPCSendTurn();
    IPCSendTurn(const IPCSendTurn&) = delete;
    IPCSendTurn& operator=(const IPCSendTurn&) = delete;

    // Waits up to the time for a turn; false when none came free.
    bool Take(DWORD milliseconds);

private:
    std::array<HANDLE, kIPCSendTurns> m_turns{};
    HANDLE m_held = nullptr;
};
