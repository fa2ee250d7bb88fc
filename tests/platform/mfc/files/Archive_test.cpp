/*
 * Checks the exact bytes CArchive writes to a CMemFile, and that reading them back gives the same
 * values or the right exception. A storing archive buffers its output, so it has to be closed or
 * destroyed before the file is examined, and the file must be rewound before it is loaded.
 * LoadCause turns a thrown CArchiveException into a plain number for the tests of damaged data.
 * The last test covers CMemFile by itself.
 */
#include "platform/mfc/files/Archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/mfc/files/MemFile.h"
#include "platform/mfc/MemoryException.h"

namespace {

using Bytes = std::vector<BYTE>;

// Leaves the file position at the end, so callers seek back before loading from the file.
Bytes Contents(CMemFile& file)
{
    Bytes out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// The cause of the CArchiveException that reading `bytes` as op throws, or -1.
template <class Op>
int LoadCause(const Bytes& bytes, Op op)
{
    // MFC exceptions are thrown by pointer and released with Delete, so the cause is copied out
    // first. Exceptions of other types pass through to the test.
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        op(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(ArchiveTest, StringLengthPrefixesAtTheBoundaries)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // Lengths up to 254 take one byte. From 255 on, 0xFF announces a WORD, and from 65534 on, a
    // WORD of 0xFFFF announces a DWORD: 70000 is 0x00011170, stored as 70 11 01 00. 65534 cannot
    // stay in the WORD, because FF FE FF marks a wide string.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString text('x', c.length);
        text.SetAt(0 < c.length ? c.length - 1 : 0, c.length ? 'y' : '\0');
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << text;
            ar.Close();
        }
        const Bytes bytes = Contents(file);
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<size_t>(c.length));  // no terminator
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix);

        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        CString back;
        in >> back;
        EXPECT_EQ(back, text);
    }
}

TEST(ArchiveTest, TypedValuesAreLittleEndian)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << BYTE(0x01) << WORD(0x0302) << DWORD(0x07060504) << LONG(-2) << LONGLONG(0x0F0E0D0C0B0A0908)
           << 1.0f << true << "ab";
    }  // the destructor flushes
    // The values follow one another without padding, 27 bytes in all: -2 is FE FF FF FF, 1.0f is
    // 0x3F800000, the bool takes one byte, and the string is its length 2 and two characters.
    const Bytes expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x09,
                            0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x02, 'a', 'b'};
    EXPECT_EQ(Contents(file), expected);

    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    LONG l;
    LONGLONG ll;
    float f;
    bool flag;
    CString s;
    ar >> b >> w >> d >> l >> ll >> f >> flag >> s;
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(d, 0x07060504u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ll, 0x0F0E0D0C0B0A0908);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(ar.IsLoading());
}

TEST(ArchiveTest, WideStringsReadAsUtf8)
{
    CString s;
    // After the wide marker FF FE FF the count 3 is in 16-bit units, not bytes: 'a', 0x00E9, which
    // becomes C3 A9, and 0xD83D, a high surrogate with no partner.
    EXPECT_EQ(LoadCause({0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0xE9, 0, 0x3D, 0xD8}, [&](CArchive& ar) { ar >> s; }), -1);
    EXPECT_EQ(s, "a\xC3\xA9\xEF\xBF\xBD");  // a lone surrogate becomes U+FFFD
}

TEST(ArchiveTest, TruncatedOrDamagedDataThrows)
{
    CString s;
    DWORD d;
    struct Case {
        Bytes bytes;
        bool string;
        int cause;
    };
    // A length larger than the data ends in endOfFile, even 0x7FFFFFFF with one byte behind it.
    // badIndex stands for lengths that cannot be accepted: a DWORD of 0xFFFFFFFF followed by the
    // 64-bit length 0x4000000000000000, or a second wide marker after the first.
    const Case cases[] = {
        {{0x05, 'a', 'b'}, true, CArchiveException::endOfFile},
        {{0xFF, 0x00}, true, CArchiveException::endOfFile},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, true, CArchiveException::endOfFile},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40}, true, CArchiveException::badIndex},
        {{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, true, CArchiveException::badIndex},
        {{0xFF, 0xFE, 0xFF, 0x02, 'a', 0}, true, CArchiveException::endOfFile},
        {{}, false, CArchiveException::endOfFile},
        {{1, 2, 3}, false, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        if (c.string)
            EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ar >> s; }), c.cause);
        else
            EXPECT_EQ(LoadCause(c.bytes, [&](CArchive& ar) { ar >> d; }), c.cause);
    }
    // Storing into an archive opened for loading fails whatever data it holds.
    EXPECT_EQ(LoadCause({1, 2}, [&](CArchive& ar) { ar << DWORD(1); }), CArchiveException::readOnly);
}

TEST(ArchiveTest, ReadingStopsWhereTheDataEnds)
{
    CMemFile file;
    // The block is far larger than the 256-byte archive buffer, so both directions have to get
    // past it while keeping the order with the small values around it.
    Bytes big(10000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    {
        CArchive ar(&file, CArchive::store, 256);
        ar << DWORD(1);
        ar.Write(big.data(), static_cast<UINT>(big.size()));
        ar << DWORD(2);
        ar.Close();
    }
    EXPECT_EQ(file.GetLength(), 10008u);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load, 256);
        DWORD first;
        ar >> first;
        Bytes back(big.size());
        EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size())), back.size());
        EXPECT_EQ(back, big);
        ar.Close();
    }
    // Closing a loading archive leaves the file just after what was read.
    EXPECT_EQ(file.GetPosition(), 10004u);
    CArchive ar(&file, CArchive::load);
    BYTE rest[8];
    // Read returns a short count at the end of the data, whereas the >> operators throw.
    EXPECT_EQ(ar.Read(rest, sizeof rest), 4u);
}

TEST(MemFileTest, GrowsSeeksAndDetaches)
{
    CMemFile file;
    // Seeking past the end is allowed; the write then fills the gap with zeros, so the length is 4
    // + 2.
    file.Seek(4, CFile::begin);
    file.Write("ab", 2);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(Contents(file), (Bytes{0, 0, 0, 0, 'a', 'b'}));
    file.SetLength(5);
    // Contents left the position at 6; shortening the file pulls it back to the new end.
    EXPECT_EQ(file.GetPosition(), 5u);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0u);
    try {
        // From position 5 this would lead to -1.
        file.Seek(-6, CFile::current);
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }

    // Detach hands the buffer over to the caller, who releases it with free, and leaves the file
    // empty.
    BYTE* buffer = file.Detach();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[4], 'a');
    std::free(buffer);
    EXPECT_EQ(file.GetLength(), 0u);

    CMemFile huge;
    try {
        // The largest 64-bit length cannot be allocated; the failed call must leave the length at
        // 0.
        huge.SetLength(~0ULL);
        ADD_FAILURE();
    } catch (CMemoryException* e) {
        e->Delete();
    }
    EXPECT_EQ(huge.GetLength(), 0u);

    BYTE fixed[4] = {1, 2, 3, 4};
    CMemFile attached(fixed, sizeof fixed);
    EXPECT_EQ(attached.GetLength(), 4u);
    // Three bytes from position 2 would need 5, one more than the caller's array holds.
    attached.Seek(2, CFile::begin);
    try {
        attached.Write("xyz", 3);  // cannot grow a buffer attached without a grow step
        ADD_FAILURE();
    } catch (CMemoryException* e) {
        e->Delete();
    }
}

}  // namespace
