#pragma once
// A lock file in the user's runtime folder that stands for one named kernel
// object. Open-file-description locks on it say which processes hold the
// object open (byte 0, shared by every holder) and which one owns it
// (byte 1, exclusive). The kernel drops both when a holder dies, so a
// crashed process never leaves a name behind.

#include "platform/win32/Types.h"

#include <memory>
#include <string>

class NamedLock {
public:
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Opens (creating) the lock file for an object of a kind ("mutex", "map")
    // and name. Null with the last error set when the name is unusable or the
    // runtime folder is not private.
    static std::unique_ptr<NamedLock> Open(const char* kind, const char* name);

    // Becomes a holder. True when no other handle anywhere held the object,
    // in which case the caller is its creator and must call Share() once
    // the object is set up; others wait in Join() until then.
    bool Join();
    void Share();
    // True when this is the only holder left (checked before cleaning up).
    bool IsLastHolder();

    // Ownership: never blocks.
    bool TryOwn();
    void Disown();

    // The text used to name the object's other resources (shared memory).
    const std::string& Key() const { return m_key; }

private:
    NamedLock(int fd, std::string key) : m_fd(fd), m_key(std::move(key)) {}
    bool SetLock(short type, off_t offset, bool wait);

    int m_fd;
    std::string m_key;
};

// The per-user folder for named objects: $XDG_RUNTIME_DIR/quorix, else
// /tmp/quorix-<uid>; mode 0700, owned by the user. Empty when it cannot be
// made private.
std::string GetRuntimeFolder();
