#pragma once
// CStdioFile: a buffered CFile with lines of text. In text mode (the default;
// typeBinary turns it off) a line feed is written as CR LF, and CR LF reads
// back as a line feed; a bare line feed reads as one too.

#include <vector>

#include "platform/mfc/files/File.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;

    void WriteString(LPCTSTR lpsz);
    // The next line without its line ending; FALSE at the end of the file.
    BOOL ReadString(CString& rString);
    // Up to nMax - 1 characters, stopping after a line feed, which is kept;
    // NULL at the end of the file.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);

private:
    int PeekRaw();
    int GetRaw();
    int GetChar();
    void FlushWrites();
    void DropReads();

    bool m_bText = true;
    std::vector<char> m_readBuffer;
    size_t m_readPos = 0;
    std::vector<char> m_writeBuffer;
};
