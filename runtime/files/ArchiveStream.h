#pragma once
// The little-endian typed stream of the playlist files and their song
// records: 1-, 2-, 4- and 8-byte values in their natural width, low byte
// first, through the archive's buffer. Running out of data raises the
// archive's end-of-file exception; callers catch it.

#include "platform/mfc/files/Archive.h"

class CArchiveStream : public CArchive {
public:
    CArchiveStream(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr)
        : CArchive(file, mode, bufferSize, buffer)
    {
    }
    virtual ~CArchiveStream() = default;

    CArchiveStream& WriteByte(BYTE value) { return Put(value); }
    CArchiveStream& WriteChar(signed char value) { return WriteByte(static_cast<BYTE>(value)); }
    CArchiveStream& WriteWord(WORD value) { return Put(value); }
    CArchiveStream& WriteShort(SHORT value) { return WriteWord(static_cast<WORD>(value)); }
    // Also a float's bits.
    CArchiveStream& WriteDWord(DWORD value) { return Put(value); }
    CArchiveStream& WriteQWord(ULONGLONG value) { return Put(value); }

    CArchiveStream& ReadByte(BYTE& value) { return Get(value); }
    CArchiveStream& ReadChar(signed char& value) { return GetAs<BYTE>(value); }
    CArchiveStream& ReadWord(WORD& value) { return Get(value); }
    CArchiveStream& ReadShort(SHORT& value) { return GetAs<WORD>(value); }
    CArchiveStream& ReadDWord(DWORD& value) { return Get(value); }
    CArchiveStream& ReadLong(LONG& value) { return GetAs<DWORD>(value); }
    CArchiveStream& ReadQWord(ULONGLONG& value) { return Get(value); }

private:
    // The archive buffers and orders the bytes (low byte first).
    template <class T>
    CArchiveStream& Put(T value)
    {
        static_cast<CArchive&>(*this) << value;
        return *this;
    }
    template <class T>
    CArchiveStream& Get(T& value)
    {
        static_cast<CArchive&>(*this) >> value;
        return *this;
    }
    template <class Raw, class T>
    CArchiveStream& GetAs(T& value)
    {
        Raw raw{};
        Get(raw);
        value = static_cast<T>(raw);
        return *this;
    }
};
