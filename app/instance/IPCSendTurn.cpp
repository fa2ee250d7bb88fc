/*
 * Limits how many processes send at once through a small set of named mutexes: the constructor
 * opens them all, Take waits for whichever comes free first, and the destructor gives back the one
 * held.
 */
#include "app/instance/IPCSendTurn.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"

#include <string>

IPCSendTurn::IPCSendTurn()
{
    for (size_t i = 0; i < m_turns.size(); ++i)
        m_turns[i] = CreateMutexA(nullptr, FALSE, ("QUORIX_IPC_TURN_" + std::to_string(i)).c_str());
}

IPCSendTurn::~IPCSendTurn()
{
    if (m_held)
        ReleaseMutex(m_held);
    for (HANDLE turn : m_turns)
        if (turn)
            CloseHandle(turn);
}

bool IPCSendTurn::Take(DWORD milliseconds)
{
    for (HANDLE turn : m_turns)
        if (!turn)
            return false;
    const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(m_turns.size()), m_turns.data(), FALSE, milliseconds);
    if (got >= WAIT_OBJECT_0 + m_turns.size())
        return false;
    // An offset of 1 from WAIT_OBJECT_0 means that m_turns[1] was got.
    m_held = m_turns[got - WAIT_OBJECT_0];
    return true;
}
