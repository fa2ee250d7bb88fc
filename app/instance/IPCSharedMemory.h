#pragma once
// One channel between the instances of the program: a named shared-memory
// block guarded by a named mutex, both private to the user. The first
// process creates it; later processes open it, see that they did not
// create it, and hand their command line over through it.

#include "platform/win32/Types.h"

#include <cstddef>

class CIPCSharedMemoryBase {
public:
    CIPCSharedMemoryBase(const CIPCSharedMemoryBase&) = delete;
    CIPCSharedMemoryBase& operator=(const CIPCSharedMemoryBase&) = delete;
    virtual ~CIPCSharedMemoryBase() { Close(); }

    // Opens or creates the block "name" with the mutex "name" + mutexSuffix;
    // opened and unlocked on success. A block with a header carries the
    // payload's size in a 32-bit word before the payload, which a later
    // process must find equal to its own.
    bool Open(const char* name, const char* mutexSuffix, bool hasHeader);
    // The same for a block that a running instance made: false when there is none.
    bool Join(const char* name, const char* mutexSuffix, bool hasHeader);
    void Unlock();
    void Close();
    // The block "name" that a process which died left behind goes; nothing
    // changes while any process holds it.
    static void RemoveAbandoned(const char* name);

    bool IsOpened() const { return m_opened; }
    bool IsCreated() const { return m_created; }
    bool IsLocked() const { return m_locked; }

protected:
    explicit CIPCSharedMemoryBase(size_t payloadSize) : m_payloadSize(payloadSize) {}
    // The payload while the mutex is held, or null when it was not got in
    // time. A block that another process cut short is closed here, before
    // anything touches it: its payload would fault.
    void* LockPayload(DWORD timeout);

private:
    bool OpenOrJoin(const char* name, const char* mutexSuffix, bool hasHeader, bool mayCreate);
    // The view still holds the header and the whole payload.
    bool IsWhole() const;

    bool m_opened = false;
    bool m_created = false;
    bool m_locked = false;
    HANDLE m_mutex = INVALID_HANDLE_VALUE;
    void* m_view = nullptr;
    void* m_data = nullptr;
    HANDLE m_mapping = INVALID_HANDLE_VALUE;
    bool m_hasHeader = false;
    const size_t m_payloadSize;
};

template <typename T>
class CIPCSharedMemory : public CIPCSharedMemoryBase {
public:
    CIPCSharedMemory() : CIPCSharedMemoryBase(sizeof(T)) {}
    T* Lock(DWORD timeout) { return static_cast<T*>(LockPayload(timeout)); }
};
