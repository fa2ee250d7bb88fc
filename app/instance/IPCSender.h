#pragma once
// A later start as the running instance knows it: an id of its own, drawn at
// random (a process id is not one: starts in PID namespaces of their own,
// as sandboxes make them, share numbers), and a lock in the runtime folder
// that it holds for its life, which the running instance asks about.

#include "platform/win32/files/NamedLock.h"

#include <cstdint>
#include <memory>

class IPCSender {
public:
    IPCSender();
    IPCSender(const IPCSender&) = delete;
    IPCSender& operator=(const IPCSender&) = delete;

    // False when no id or no lock could be had: nothing may be sent then.
    bool IsReady() const { return m_life != nullptr; }
    uint64_t Id() const { return m_id; }

    // The sender of the id still lives, here or in any other process.
    static bool IsAlive(uint64_t id);

private:
    uint64_t m_id = 0;
    std::unique_ptr<NamedLock> m_life;
};
