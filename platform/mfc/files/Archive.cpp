/*
 * Moves bytes between a CFile and a private buffer in the direction the mode sets, and builds text
 * lines and length-prefixed strings on top. While loading, the unread bytes lie between m_nCur and
 * m_nMax; while storing, m_nCur counts the bytes not yet written. Need throws when the data runs
 * out, whereas Read returns a short count and leaves the decision to its caller. The archive
 * neither closes nor deletes the file, which must stay alive until Close, Abort or the destructor
 * has let go of it.
 */
#include "platform/mfc/files/Archive.h"

#include <algorithm>
#include <climits>

#include "platform/mfc/values/Utf8.h"

namespace {

// Large reads go straight to the file; strings arrive in slices of this size,
// so that a damaged length prefix cannot make us allocate more than the data holds.
constexpr size_t kStringSlice = 65536;

}  // namespace

// At least 128 bytes are allocated even for a zero or negative nBufSize, so the largest number, 8
// bytes, fits in the buffer as Need requires.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* /*lpBuf*/)
    : m_pFile(pFile), m_nMode(nMode), m_buffer(static_cast<size_t>(std::max(nBufSize, 128)))
{
    // The name is kept apart from the file, so errors can still name it once m_pFile is null.
    if (m_pFile)
        m_strFileName = m_pFile->GetFilePath();
}

CArchive::~CArchive()
{
    if (!m_pFile)
        return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    // An exception leaving a destructor would end the program, so a failed flush is caught here,
    // its exception object freed and the archive detached.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
        Abort();
    }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckLoading() const
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (!IsLoading())
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

void CArchive::Need(size_t nBytes)
{
    CheckLoading();
    if (m_nMax - m_nCur >= nBytes)
        return;
    // Unread bytes move to the front to make room behind them. With m_nCur 4094, m_nMax 4096 and 4
    // bytes needed, 2 bytes move and the file is read in after them. nBytes must not exceed the
    // buffer size.
    std::memmove(m_buffer.data(), m_buffer.data() + m_nCur, m_nMax - m_nCur);
    m_nMax -= m_nCur;
    m_nCur = 0;
    // A read may deliver less than was asked, so it repeats until enough has arrived; only 0
    // counts as the end.
    while (m_nMax < nBytes) {
        const UINT got = m_pFile->Read(m_buffer.data() + m_nMax, static_cast<UINT>(m_buffer.size() - m_nMax));
        if (got == 0)
            Throw(CArchiveException::endOfFile);
        m_nMax += got;
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    if (nMax == 0)
        return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    // Buffered bytes come first to keep the order. With a 4096-byte buffer holding 100 unread
    // bytes, a request for 10000 copies those 100 and asks the file for 9900 directly.
    UINT done = static_cast<UINT>(std::min<size_t>(nMax, m_nMax - m_nCur));
    std::memcpy(out, m_buffer.data() + m_nCur, done);
    m_nCur += done;
    while (done < nMax) {
        const UINT left = nMax - done;
        if (left >= m_buffer.size()) {
            const UINT got = m_pFile->Read(out + done, left);
            if (got == 0)
                break;
            done += got;
            continue;
        }
        // The buffer is used up at this point, so it can be refilled from the start. A refill of 0
        // bytes leaves both marks at 0, an empty buffer.
        m_nCur = 0;
        m_nMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        if (m_nMax == 0)
            break;
        const UINT n = static_cast<UINT>(std::min<size_t>(left, m_nMax));
        std::memcpy(out + done, m_buffer.data(), n);
        m_nCur = n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    if (nMax == 0)
        return;
    const auto* in = static_cast<const BYTE*>(lpBuf);
    // Data that exactly fills the buffer still fits and stays pending until the next write or
    // flush.
    if (m_nCur + nMax <= m_buffer.size()) {
        std::memcpy(m_buffer.data() + m_nCur, in, nMax);
        m_nCur += nMax;
        return;
    }
    // Pending bytes must reach the file before the new ones, above all when a large block then
    // bypasses the buffer.
    Flush();
    if (nMax >= m_buffer.size()) {
        m_pFile->Write(in, nMax);
        return;
    }
    std::memcpy(m_buffer.data(), in, nMax);
    m_nCur = nMax;
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsLoading()) {
        // With 4096 bytes buffered and 100 of them read, the file moves back by 3996.
        if (m_nMax > m_nCur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_nMax - m_nCur), CFile::current);
        m_nCur = m_nMax = 0;
        return;
    }
    if (m_nCur > 0) {
        const UINT n = static_cast<UINT>(m_nCur);
        // Reset before the write, so that if it throws, a later Close or the destructor does not
        // write the same bytes again.
        m_nCur = 0;
        m_pFile->Write(m_buffer.data(), n);
    }
}

void CArchive::Close()
{
    // If the flush throws, the file stays attached. After success the pointer is null, and a
    // second Close does nothing.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nCur = m_nMax = 0;
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

BOOL CArchive::ReadString(CString& rString)
{
    CheckLoading();
    rString.Empty();
    // Tells an empty line from the end of the data: both leave rString empty, but the line returns
    // TRUE.
    bool any = false;
    for (;;) {
        if (m_nCur == m_nMax) {
            m_nCur = 0;
            m_nMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
            if (m_nMax == 0)
                break;
        }
        any = true;
        const BYTE* start = m_buffer.data() + m_nCur;
        const auto* lf = static_cast<const BYTE*>(std::memchr(start, '\n', m_nMax - m_nCur));
        // Without a line feed the whole rest of the buffer is taken and the loop refills, so a
        // line may be longer than the buffer.
        const size_t n = lf ? static_cast<size_t>(lf - start) : m_nMax - m_nCur;
        rString.Append(reinterpret_cast<const char*>(start), static_cast<int>(n));
        m_nCur += n;
        if (lf) {
            ++m_nCur;
            break;
        }
    }
    // Checked only once the line is complete, because the carriage return may end one buffer and
    // the line feed begin the next. A last line without a line feed loses its carriage return too.
    if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r')
        rString.Delete(rString.GetLength() - 1);
    return any;
}

CArchive& CArchive::operator>>(bool& v)
{
    BYTE b;
    Get(b);
    v = b != 0;
    return *this;
}

// Each shorter form leaves its top value free to announce the next. As hex bytes, length 254 is
// FE, 300 is FF 2C 01, and 70000 is FF FF FF 70 11 01 00.
void CArchive::WriteStringLength(ULONGLONG nLength)
{
    if (nLength < 0xFF) {
        *this << static_cast<BYTE>(nLength);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    // 0xFFFE is left out because the reader takes it as the wide-character marker, so a length of
    // 65534 uses the DWORD form.
    if (nLength < 0xFFFE) {
        *this << static_cast<WORD>(nLength);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (nLength < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(nLength);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF) << nLength;
}

ULONGLONG CArchive::ReadStringLength(int& nCharSize)
{
    nCharSize = 1;
    BYTE b;
    *this >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        // The marker of a wide-character string; its own length follows.
        nCharSize = 2;
        *this >> b;
        if (b < 0xFF)
            return b;
        *this >> w;
    }
    if (w < 0xFFFE)
        return w;
    // The marker may appear only once; a second one is malformed data.
    if (w == 0xFFFE)
        Throw(CArchiveException::badIndex);
    DWORD d;
    *this >> d;
    if (d < 0xFFFFFFFF)
        return d;
    ULONGLONG q;
    *this >> q;
    return q;
}

CArchive& CArchive::operator<<(const CString& s)
{
    WriteStringLength(static_cast<ULONGLONG>(s.GetLength()));
    Write(s.GetString(), static_cast<UINT>(s.GetLength()));
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    int nCharSize;
    const ULONGLONG nLength = ReadStringLength(nCharSize);
    // Checked before multiplying, so the byte count can neither overflow nor exceed INT_MAX.
    if (nLength > static_cast<ULONGLONG>(INT_MAX) / static_cast<ULONGLONG>(nCharSize))
        Throw(CArchiveException::badIndex);
    const size_t bytes = static_cast<size_t>(nLength) * static_cast<size_t>(nCharSize);
    std::string data;
    while (data.size() < bytes) {
        // A string of 100000 bytes arrives as 65536 and then 34464. s is assigned only after all
        // slices are in, so a short file leaves it unchanged.
        const size_t slice = std::min(kStringSlice, bytes - data.size());
        const size_t old = data.size();
        data.resize(old + slice);
        if (Read(data.data() + old, static_cast<UINT>(slice)) != slice)
            Throw(CArchiveException::endOfFile);
    }
    if (nCharSize == 1) {
        s = CString(std::move(data));
        return *this;
    }
    std::u16string wide(bytes / 2, u'\0');
    // Joins byte pairs with the low byte first: 41 00 becomes 0x0041. The BYTE casts keep a
    // negative char from spreading its sign bits into the upper half.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<BYTE>(data[2 * i]) | (static_cast<BYTE>(data[2 * i + 1]) << 8));
    s = CString(quorix::utf8::FromUtf16(wide));
    return *this;
}
