/*
 * Writes values through the archive stream into a memory file, then checks the stored bytes and
 * reads them back through a second stream. The two directions share one file, so the writer must
 * be closed and the file rewound before loading starts.
 */
#include "runtime/files/ArchiveStream.h"

#include "platform/mfc/files/ArchiveException.h"
#include "platform/mfc/files/MemFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rewinds before the read to get the whole file, and again after it so that a loading archive can
// start at the first byte.
std::vector<BYTE> Contents(CMemFile& file)
{
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

}  // namespace

TEST(ArchiveStream, WritesEveryWidthLittleEndianAndReadsItBack)
{
    CMemFile file;
    {
        CArchiveStream out(&file, CArchive::store, 0x1000);
        out.WriteByte(0xAB).WriteChar(-2).WriteWord(0x1234).WriteShort(-3);
        out.WriteDWord(0xDEADBEEF).WriteQWord(0x0000000100000002ull);
        out << CString("title");
        out.Close();
    }
    // Negative values are stored in two's complement: -2 is FE and -3 is FD FF. The string is one
    // length byte, 5, and its characters, which makes 24 bytes in all.
    const std::vector<BYTE> expected = {0xAB, 0xFE, 0x34, 0x12, 0xFD, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 2,   0,   0,
                                        0,    1,    0,    0,    0,    5,    't',  'i',  't',  'l',  'e'};
    EXPECT_EQ(Contents(file), expected);

    CArchiveStream in(&file, CArchive::load, 0x1000);
    BYTE b = 0;
    signed char c = 0;
    WORD w = 0;
    SHORT s = 0;
    DWORD d = 0;
    ULONGLONG q = 0;
    CString text;
    in.ReadByte(b).ReadChar(c).ReadWord(w).ReadShort(s).ReadDWord(d).ReadQWord(q);
    in >> text;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(c, -2);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(d, 0xDEADBEEFu);
    EXPECT_EQ(q, 0x0000000100000002ull);
    EXPECT_STREQ(text, "title");
}

TEST(ArchiveStream, ValuesStraddlingTheBufferEndSurviveAndReadingPastTheEndThrows)
{
    CMemFile file;
    {
        // A round is 1 + 8 + 4 = 13 bytes, so the second round's quad word covers offsets 14 to 21
        // and crosses offset 16.
        CArchiveStream out(&file, CArchive::store, 16);
        for (int i = 0; i < 7; ++i)
            out.WriteByte(static_cast<BYTE>(i)).WriteQWord(0x1122334455667788ull + i).WriteDWord(static_cast<DWORD>(-i));
        out.Close();
    }
    file.SeekToBegin();
    CArchiveStream in(&file, CArchive::load, 16);
    for (int i = 0; i < 7; ++i) {
        BYTE b = 0;
        ULONGLONG q = 0;
        LONG l = 0;
        in.ReadByte(b).ReadQWord(q).ReadLong(l);
        EXPECT_EQ(b, i);
        EXPECT_EQ(q, 0x1122334455667788ull + i);
        EXPECT_EQ(l, -i);
    }
    DWORD beyond = 0;
    try {
        in.ReadDWord(beyond);
        FAIL() << "read past the end";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // MFC exceptions are thrown by pointer, so the handler has to release them.
        e->Delete();
    }
}
