/*
 * Puts a read buffer and a write buffer between the caller and CFile, and converts line ends in
 * text mode. Unread and unwritten bytes do not exist side by side: Write gives the read-ahead back
 * first, and PeekRaw flushes pending bytes before it loads a block. While either buffer is in use,
 * the system's file position differs from the caller's, so Seek, SetLength and Close settle both
 * before they go on to CFile. The line-end conversion is done in GetChar, Write and the CString
 * form of ReadString.
 */
#include "platform/mfc/files/StdioFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 4096;

}  // namespace

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    // Inside this constructor the virtual call reaches CStdioFile::Open, which sets the text mode
    // and resets the buffers.
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // An exception must not leave a destructor, so a failed last write is dropped here. Callers
    // who need to know about it must call Close. The base destructor closes the handle afterwards.
    try {
        FlushWrites();
    } catch (CException* e) {
        e->Delete();
    }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_readBuffer.clear();
    m_writeBuffer.clear();
    m_readPos = 0;
    // Text mode is the default: it applies unless typeBinary is given. Both type bits are removed
    // before CFile sees the flags.
    m_bText = (nOpenFlags & typeBinary) == 0;
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

void CStdioFile::Close()
{
    if (m_hFile != hFileNull) {
        try {
            FlushWrites();
        } catch (CException*) {
            // The handle is closed even when the last write fails, and then the original exception
            // goes on to the caller.
            CFile::Abort();
            throw;
        }
    }
    DropReads();
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_writeBuffer.clear();
    DropReads();
    CFile::Abort();
}

void CStdioFile::FlushWrites()
{
    if (m_writeBuffer.empty() || m_hFile == hFileNull)
        return;
    std::vector<char> pending;
    // The buffer is emptied before the write, so bytes that failed to be written are not sent
    // again by a later flush or the destructor.
    pending.swap(m_writeBuffer);
    CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
}

// Gives the read-ahead back to the file, so that its position is ours again.
void CStdioFile::DropReads()
{
    // After 10 bytes are taken from a block of 4096, the system's position is 4086 bytes ahead,
    // and the seek below moves it back by that much.
    const size_t unread = m_readBuffer.size() - m_readPos;
    m_readBuffer.clear();
    m_readPos = 0;
    if (unread > 0 && m_hFile != hFileNull)
        CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

int CStdioFile::PeekRaw()
{
    if (m_readPos == m_readBuffer.size()) {
        FlushWrites();
        m_readBuffer.resize(kBufferSize);
        m_readPos = 0;
        m_readBuffer.resize(CFile::Read(m_readBuffer.data(), kBufferSize));
        if (m_readBuffer.empty())
            return -1;
    }
    // The cast keeps bytes from 0x80 up positive, so they cannot be mistaken for the -1 that marks
    // the end.
    return static_cast<unsigned char>(m_readBuffer[m_readPos]);
}

int CStdioFile::GetRaw()
{
    const int c = PeekRaw();
    if (c >= 0)
        ++m_readPos;
    return c;
}

int CStdioFile::GetChar()
{
    const int c = GetRaw();
    // The CR is already consumed, so PeekRaw may safely load the next block to look for the LF. A
    // CR followed by something else is returned as it is.
    if (m_bText && c == '\r' && PeekRaw() == '\n')
        return GetRaw();
    return c;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    for (int c; done < nCount && (c = GetChar()) >= 0;)
        out[done++] = static_cast<char>(c);
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile);
    // Moves the file back to the caller's position, so that the new bytes land there and not
    // behind the read-ahead.
    DropReads();
    const auto* in = static_cast<const char*>(lpBuf);
    for (UINT i = 0; i < nCount; ++i) {
        // Each LF is stored as CR LF, so the file can grow by more than nCount bytes: "a\n" takes
        // 3.
        if (m_bText && in[i] == '\n')
            m_writeBuffer.push_back('\r');
        m_writeBuffer.push_back(in[i]);
    }
    if (m_writeBuffer.size() >= kBufferSize)
        FlushWrites();
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CStdioFile::ReadString(CString& rString)
{
    rString.Empty();
    // FALSE means that the file had already ended. An empty line returns TRUE with an empty
    // string.
    if (PeekRaw() < 0)
        return FALSE;
    std::string line;
    while (PeekRaw() >= 0) {
        // Works on whole stretches of the buffer instead of single characters. A line that crosses
        // a block is joined in line, and a CR that ended one block is still removed when the LF
        // opens the next.
        const char* start = m_readBuffer.data() + m_readPos;
        const size_t available = m_readBuffer.size() - m_readPos;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t n = lf ? static_cast<size_t>(lf - start) : available;
        line.append(start, n);
        m_readPos += n;
        if (lf) {
            ++m_readPos;
            // Text mode reads CR LF as a line feed; a CR anywhere else stays.
            if (m_bText && !line.empty() && line.back() == '\r')
                line.pop_back();
            break;
        }
    }
    rString = CString(std::move(line));
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    UINT n = 0;
    int c = 0;
    // One place is kept for the terminator, so nMax 10 reads at most 9 characters. Unlike the
    // CString form, this one keeps the LF, which shows the caller that the line is complete.
    while (n + 1 < nMax && (c = GetChar()) >= 0) {
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[n] = '\0';
    // Null is returned just when the end comes before the first character.
    return (n == 0 && c < 0) ? nullptr : lpsz;
}

void CStdioFile::Flush()
{
    FlushWrites();
    CFile::Flush();
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    // The order of these steps matters for an offset from current: it has to count from the
    // caller's position, not from the end of the read-ahead.
    FlushWrites();
    DropReads();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    // Pending writes lie after the system's position and unread bytes before it. With 10 bytes
    // taken from a first block of 4096, this gives 4096 + 0 - 4086 = 10.
    return CFile::GetPosition() + m_writeBuffer.size() - (m_readBuffer.size() - m_readPos);
}

ULONGLONG CStdioFile::GetLength() const
{
    const ULONGLONG length = CFile::GetLength();
    // Pending writes may reach past the end on disk: 5 bytes waiting at the end of a file of 100
    // give 105.
    return std::max(length, GetPosition());
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    FlushWrites();
    DropReads();
    CFile::SetLength(dwNewLen);
}
