/*
 * Opens or joins a named memory block and its mutex, and hands out the payload only while the
 * mutex is held. OpenOrJoin settles the header under the mutex, then unlocks; after that
 * LockPayload and Unlock bracket each use. The block's size is checked on opening and again at
 * each lock, since another process may cut it short in between.
 */
#include "app/instance/IPCSharedMemory.h"

#include "platform/win32/files/FileMapping.h"
#include "platform/win32/kernel/Error.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/kernel/Sync.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

std::string MappingName(const char* name)
{
    std::string mappingName(name);
    for (char& c : mappingName)
        if (c == '\\')
            c = '_';
    return mappingName;
}

}  // namespace

bool CIPCSharedMemoryBase::Open(const char* name, const char* mutexSuffix, bool hasHeader)
{
    return OpenOrJoin(name, mutexSuffix, hasHeader, true);
}

bool CIPCSharedMemoryBase::Join(const char* name, const char* mutexSuffix, bool hasHeader)
{
    return OpenOrJoin(name, mutexSuffix, hasHeader, false);
}

bool CIPCSharedMemoryBase::OpenOrJoin(const char* name, const char* mutexSuffix, bool hasHeader, bool mayCreate)
{
    Close();
    m_hasHeader = hasHeader;
    const std::string mappingName = MappingName(name);
    // Four bytes are added for the header word even when the block has none, so that IsWhole can
    // use one rule for both kinds: a payload of 100 bytes needs 104.
    const DWORD size = static_cast<DWORD>(m_payloadSize + 4);

    m_mapping = OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, mappingName.c_str());
    if (!m_mapping && mayCreate) {
        m_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, mappingName.c_str());
        // Two first starts at once: the later one joins the earlier one's block.
        m_created = m_mapping && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    bool ok = m_mapping != nullptr;
    if (ok) {
        m_view = MapViewOfFile(m_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0);
        ok = m_view != nullptr && IsWhole();
    }
    if (ok) {
        m_mutex = CreateMutexA(nullptr, TRUE, (mappingName + mutexSuffix).c_str());
        ok = m_mutex != nullptr;
    }
    // GetLastError must still speak of CreateMutexA here, so no other system call may come between
    // the two.
    if (ok && GetLastError() == ERROR_ALREADY_EXISTS)
        ok = !m_created && WaitForSingleObject(m_mutex, INFINITE) == WAIT_OBJECT_0;
    if (ok) {
        // From here this process owns the mutex, so the header is settled.
        m_locked = true;
        if (m_hasHeader) {
            uint32_t header = 0;
            if (m_created) {
                header = static_cast<uint32_t>(m_payloadSize);
                std::memcpy(m_view, &header, sizeof header);
            } else {
                std::memcpy(&header, m_view, sizeof header);
                ok = header == m_payloadSize;
            }
            m_data = static_cast<char*>(m_view) + 4;
        } else {
            m_data = m_view;
        }
    }
    if (!ok) {
        // A header that does not match comes here with the mutex held; Close releases it before
        // closing its handle.
        Close();
        return false;
    }
    m_opened = true;
    Unlock();
    return true;
}

void CIPCSharedMemoryBase::RemoveAbandoned(const char* name)
{
    RemoveAbandonedFileMapping(MappingName(name).c_str());
}

void* CIPCSharedMemoryBase::LockPayload(DWORD timeout)
{
    // A second lock without an Unlock between gets null at once: the mutex would let its owner in
    // again, but the single release in Unlock would not undo two waits.
    if (!m_opened || m_locked)
        return nullptr;
    if (WaitForSingleObject(m_mutex, timeout) != WAIT_OBJECT_0)
        return nullptr;
    m_locked = true;
    if (!IsWhole()) {
        Close();
        return nullptr;
    }
    return m_data;
}

bool CIPCSharedMemoryBase::IsWhole() const
{
    return GetViewBackedSize(m_view) >= m_payloadSize + 4;
}

void CIPCSharedMemoryBase::Unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    ReleaseMutex(m_mutex);
}

void CIPCSharedMemoryBase::Close()
{
    Unlock();
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping && m_mapping != INVALID_HANDLE_VALUE)
        CloseHandle(m_mapping);
    if (m_mutex && m_mutex != INVALID_HANDLE_VALUE)
        CloseHandle(m_mutex);
    // Everything goes back to the unopened state, so a further Close, such as the destructor's,
    // finds nothing to release.
    m_opened = m_created = false;
    m_mutex = m_mapping = INVALID_HANDLE_VALUE;
    m_view = m_data = nullptr;
}
