#pragma once
// Shared memory: named file mappings backed by POSIX shared memory of the
// user (mode 0600), and unnamed ones private to this process. A named
// mapping takes its room when it is made: in a full folder the making
// fails with ERROR_DISK_FULL.

#include "platform/win32/Types.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

// Only INVALID_HANDLE_VALUE (memory, not a file) is offered as file. With a
// name that exists already, anywhere, the handle is to that mapping (its
// size kept) and GetLastError() gives ERROR_ALREADY_EXISTS. A mapping lives
// while some process holds a handle or a view; its name then disappears, so
// that a crashed program never leaves stale contents behind.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
inline HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                                DWORD maximumSizeLow, LPCSTR name)
{
    return CreateFileMappingA(file, attributes, protect, maximumSizeHigh, maximumSizeLow, name);
}
// NULL with ERROR_FILE_NOT_FOUND when no process holds that mapping.
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
inline HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenFileMappingA(desiredAccess, inheritHandle, name);
}

// The memory of the named mapping that a process which died holding it left
// behind goes, with its name; nothing changes while any process holds it.
void RemoveAbandonedFileMapping(LPCSTR name);

// bytes 0 maps from the offset to the end. The view keeps the mapping
// alive after its handle is closed.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID baseAddress);

// The folder that holds the memory of the named mappings (shm_open's).
const char* GetSharedMemoryFolder();

// The bytes of the view that its memory still holds, from its start: another
// process of the user may cut a named mapping short, and a touch past its end
// faults. 0 for an address that is no view.
SIZE_T GetViewBackedSize(LPCVOID baseAddress);
