/*
 * Implements the CFile operations on a block of memory instead of a handle. Write and SetLength
 * call GrowFile before they touch bytes beyond the buffer, so m_nFileSize does not exceed
 * m_nBufferSize, while m_nPosition may lie past both after a Seek. m_bOwnsBuffer tells whether the
 * block came from malloc here or belongs to the caller, and FreeBuffer brings all of this state
 * back to an empty file.
 */
#include "platform/mfc/files/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/mfc/MemoryException.h"

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { FreeBuffer(); }

void CMemFile::FreeBuffer()
{
    // A caller's buffer is just forgotten. m_nGrowBytes is kept, so the file can be written again
    // after Close.
    if (m_bOwnsBuffer)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_bOwnsBuffer = true;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // A buffer that may grow starts empty, one that may not is the file as it stands.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* buffer = m_lpBuffer;
    // With the pointer cleared first, FreeBuffer resets the state but has no block to free, and
    // the caller receives it intact. For an attached buffer that has not grown, this is the
    // caller's own pointer.
    m_lpBuffer = nullptr;
    FreeBuffer();
    return buffer;
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError)
{
    // A memory file has no name to open.
    if (pError)
        pError->m_cause = CFileException::invalidFile;
    return FALSE;
}

void CMemFile::Close() { FreeBuffer(); }

void CMemFile::Abort() { Close(); }

void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // With m_nGrowBytes 0 the size is fixed. The second test keeps the rounding below from
    // overflowing.
    if (m_nGrowBytes == 0 || dwNewLen > std::numeric_limits<SIZE_T>::max() - m_nGrowBytes)
        AfxThrowMemoryException();
    SIZE_T newSize = m_nBufferSize;
    // Rounds the missing bytes up to whole steps: from size 0 with steps of 1024, a length of 1500
    // gives (1500 + 1023) / 1024 = 2 steps, so 2048 bytes.
    const SIZE_T steps = (dwNewLen - newSize + m_nGrowBytes - 1) / m_nGrowBytes;
    newSize += steps * m_nGrowBytes;
    BYTE* grown;
    if (m_bOwnsBuffer) {
        grown = static_cast<BYTE*>(std::realloc(m_lpBuffer, newSize));
    } else {
        // A caller's buffer may not come from malloc, so it must not go to realloc. The contents
        // are copied and the caller keeps the old block.
        grown = static_cast<BYTE*>(std::malloc(newSize));
        if (grown && m_nFileSize > 0)
            std::memcpy(grown, m_lpBuffer, m_nFileSize);
    }
    // The members are still unchanged here, and a failed realloc leaves the old block valid, so
    // the file keeps its contents when this throws.
    if (!grown)
        AfxThrowMemoryException();
    m_lpBuffer = grown;
    m_bOwnsBuffer = true;
    m_nBufferSize = newSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    // At most the bytes up to the end of the file are copied: at position 90 of 100, a request for
    // 50 returns 10.
    const SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Checked before the addition, because a wrapped sum would look small and GrowFile would
    // accept it.
    if (m_nPosition > std::numeric_limits<SIZE_T>::max() - nCount)
        AfxThrowMemoryException();
    const SIZE_T end = m_nPosition + nCount;
    GrowFile(end);
    // Writing past the end after a seek leaves a gap, which reads as zeros.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_nPosition);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_nFileSize);
    else if (nFrom != begin)
        AfxThrowFileException(CFileException::badSeek);
    // Refuses a target before the start and a sum above the largest LONGLONG. From base 10, -10
    // gives 0 and -11 throws. A target past the end is allowed; Read returns 0 there and Write
    // fills the gap.
    if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    GrowFile(static_cast<SIZE_T>(dwNewLen));
    // Added bytes are cleared because the buffer may hold old data there, for example after the
    // file was shortened. Going from 10 to 16 clears 6 bytes.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
    m_nFileSize = static_cast<SIZE_T>(dwNewLen);
    // After shortening, a position past the new end is pulled back to it. The buffer itself keeps
    // its size.
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowFileException(CFileException::invalidFile); }

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowFileException(CFileException::invalidFile); }
