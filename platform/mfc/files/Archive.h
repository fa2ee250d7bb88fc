#pragma once
// CArchive: buffered, typed binary I/O on a CFile. Numbers are little-endian;
// strings carry a length prefix of 1, 3, 7 or 15 bytes and no terminator.
// Reading past the end or malformed data throws CArchiveException*; errors
// of the file underneath arrive as CFileException*.

#include <bit>
#include <cstring>
#include <vector>

#include "platform/mfc/files/ArchiveException.h"
#include "platform/mfc/files/File.h"
#include "platform/mfc/values/String.h"
#include "platform/win32/Types.h"

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // lpBuf is accepted for compatibility; the archive always keeps a buffer of its own.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes a storing archive that was not closed, unless bNoFlushOnDelete;
    // errors at this point are dropped.
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return !IsLoading(); }
    BOOL IsBufferEmpty() const { return m_nCur == m_nMax; }
    CFile* GetFile() const { return m_pFile; }

    // Up to nMax bytes; fewer only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Storing: writes the buffer to the file. Loading: seeks the file back over
    // what was buffered but not read, so the file stands where reading stopped.
    void Flush();
    void Close();
    void Abort();

    // Text lines: WriteString writes the text as it is; ReadString reads up to
    // a line feed, dropping the line feed and a carriage return before it.
    void WriteString(LPCTSTR lpsz);
    BOOL ReadString(CString& rString);

    CArchive& operator<<(BYTE v) { return Put(v); }
    CArchive& operator<<(WORD v) { return Put(v); }
    CArchive& operator<<(DWORD v) { return Put(v); }
    CArchive& operator<<(LONG v) { return Put(v); }
    CArchive& operator<<(SHORT v) { return Put(v); }
    CArchive& operator<<(char v) { return Put(static_cast<BYTE>(v)); }
    CArchive& operator<<(bool v) { return Put(static_cast<BYTE>(v ? 1 : 0)); }
    CArchive& operator<<(LONGLONG v) { return Put(v); }
    CArchive& operator<<(ULONGLONG v) { return Put(v); }
    CArchive& operator<<(float v) { return Put(std::bit_cast<DWORD>(v)); }
    CArchive& operator<<(double v) { return Put(std::bit_cast<ULONGLONG>(v)); }
    CArchive& operator<<(const CString& s);
    // A plain C string is written as a CString (and never as a bool).
    CArchive& operator<<(LPCTSTR psz) { return *this << CString(psz); }

    CArchive& operator>>(BYTE& v) { return Get(v); }
    CArchive& operator>>(WORD& v) { return Get(v); }
    CArchive& operator>>(DWORD& v) { return Get(v); }
    CArchive& operator>>(LONG& v) { return Get(v); }
    CArchive& operator>>(SHORT& v) { return Get(v); }
    CArchive& operator>>(char& v) { return GetAs<BYTE>(v); }
    CArchive& operator>>(bool& v);
    CArchive& operator>>(LONGLONG& v) { return Get(v); }
    CArchive& operator>>(ULONGLONG& v) { return Get(v); }
    CArchive& operator>>(float& v) { return GetAs<DWORD>(v); }
    CArchive& operator>>(double& v) { return GetAs<ULONGLONG>(v); }
    // A string written by a wide-character program is read as UTF-8.
    CArchive& operator>>(CString& s);

    CString m_strFileName;

private:
    template <class T>
    CArchive& Put(T value)
    {
        const auto u = static_cast<ULONGLONG>(std::bit_cast<std::make_unsigned_t<T>>(value));
        BYTE bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<BYTE>(u >> (8 * i));
        Write(bytes, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& Get(T& value)
    {
        Need(sizeof(T));
        ULONGLONG u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<ULONGLONG>(m_buffer[m_nCur + i]) << (8 * i);
        m_nCur += sizeof(T);
        value = std::bit_cast<T>(static_cast<std::make_unsigned_t<T>>(u));
        return *this;
    }
    template <class Raw, class T>
    CArchive& GetAs(T& value)
    {
        Raw raw;
        Get(raw);
        value = std::bit_cast<T>(raw);
        return *this;
    }

    // Makes sure nBytes unread bytes are in the buffer, or throws endOfFile.
    void Need(size_t nBytes);
    void CheckLoading() const;
    void CheckStoring() const;
    [[noreturn]] void Throw(int cause) const;
    ULONGLONG ReadStringLength(int& nCharSize);
    void WriteStringLength(ULONGLONG nLength);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_nCur = 0;  // next byte to read or write
    size_t m_nMax = 0;  // loading: end of the buffered data
};
