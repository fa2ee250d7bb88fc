/*
 * Checks how a CSong is written to and read back from the binary records of an archive stream.
 * Record captures what a writer puts into an in-memory file, and ReadRecord loads such bytes into
 * an entry as a given record version. The newest layout comes from CSong's own writer, while the
 * older ones are laid out by hand, field by field. An entry whose file is missing keeps the stored
 * values, and one whose file has another modification time is loaded from that file instead. The
 * tests compare stored fields, fields derived on loading, and the error text of a failed read.
 */
#include "audio/AudioLibrary.h"
#include "audio/Song.h"
#include "platform/mfc/files/MemFile.h"
#include "tests/TestHome.h"
#include "tests/audio/AudioTestServices.h"
#include "tests/audio/TestMedia.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>

using quorix::test::FakeAudioServices;
using quorix::test::Home;

namespace {

// Bytes written through the archive stream.
std::vector<BYTE> Record(const std::function<void(CArchiveStream&)>& write)
{
    CMemFile file;
    {
        CArchiveStream ar(&file, CArchive::store);
        write(ar);
        // The archive buffers its output, so it is closed before the file's length is taken; a
        // length taken earlier could miss bytes still in the buffer.
        ar.Close();
    }
    const auto size = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(size);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(size));
    return bytes;
}

// Takes the bytes by value because CMemFile works directly on the buffer it is given and needs it
// writable. The copy outlasts both the file and the archive, and the caller can load the same
// record again.
bool ReadRecord(CSong& song, std::vector<BYTE> bytes, SongRecordVersion version, CString* error = nullptr)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchiveStream ar(&file, CArchive::load);
    return song.ReadFromArchive(ar, version, error);
}

void WriteText(CArchiveStream& ar, const char* text)
{
    ar << CString(text);
}

// The fields common to the older versions, from the format code to the track.
void WriteTechnical(CArchiveStream& ar, signed char format, float length)
{
    // The length goes in as a DWORD holding the float's bits, not as a number rounded to an
    // integer.
    ar.WriteChar(format).WriteQWord(1000).WriteQWord(2000).WriteDWord(std::bit_cast<DWORD>(length)).WriteShort(128);
    for (const char* tag : {"Title", "Artist", "Album", "1999", "03"})
        WriteText(ar, tag);
}

}  // namespace

TEST(SongRecord, NewestFormRoundTrips)
{
    FakeAudioServices services;
    services.nextSongID = 40;
    CSong song;
    song.m_strPath = "/gone/song.mp3";  // missing: kept as read
    song.m_strListTitle = "List";
    song.m_strGroupedTitle = "Grouped";
    song.m_strSplashTitle = "Splash";
    song.m_strGroupName = "Group";
    song.m_strGroupKey = "Key";
    // Bits 0x10, 0x04 and 0x01 go in, but 0x11 is expected back: bit 0x04 does not survive the
    // round trip.
    song.m_nFlags = 0x15;
    song.m_tModified = 1234;
    song.m_nFormat = SONGFORMAT_MP3;
    // Too large for 32 bits, so a size cut to a DWORD anywhere on the way would show.
    song.m_nFileSize = 5'000'000'000LL;
    song.m_nLengthBytes = 42;
    song.m_fLength = 61.5f;
    song.m_nBitrate = 320;
    song.m_strTitle = std::string(300, 't').c_str();
    song.m_strArtist = "Caf\xC3\xA9";
    song.m_strGenre = "Rock";
    song.m_strDiscID = "disc";
    const auto bytes = Record([&](CArchiveStream& ar) { song.WriteToArchive(ar); });

    CSong read;
    ASSERT_TRUE(ReadRecord(read, bytes, SongRecordVersion::V112_1));
    EXPECT_EQ(read.m_nFlags, 0x11);
    // The identifier is handed out by the services on loading and is not taken from the record, as
    // the written song was never given one.
    EXPECT_EQ(read.m_nSongID, 40u);
    EXPECT_EQ(read.m_strListTitle, "List");
    EXPECT_EQ(read.m_strGroupKey, "Key");
    EXPECT_EQ(read.m_tModified, 1234);
    EXPECT_EQ(read.m_nFileSize, 5'000'000'000LL);
    EXPECT_EQ(read.m_fLength, 61.5f);
    // Derived from the length, with the fraction dropped: 61.5 gives 61 whole seconds, shown as
    // one minute and one second.
    EXPECT_EQ(read.m_strLength, "01:01");
    EXPECT_EQ(read.m_strBitrate, "320");
    EXPECT_EQ(read.m_strTitle, song.m_strTitle);
    EXPECT_EQ(read.m_strArtist, "Caf\xC3\xA9");
    EXPECT_EQ(read.m_strDiscID, "disc");

    // A loaded entry is refused without reading.
    CString error;
    EXPECT_FALSE(ReadRecord(read, bytes, SongRecordVersion::V112_1, &error));
    // The empty text tells a refused entry apart from a damaged record, which leaves a message.
    EXPECT_TRUE(error.IsEmpty());
}

TEST(SongRecord, StringPrefixes)
{
    // The length prefix grows with the string: one byte up to 254, then 0xFF and a WORD (3 bytes),
    // then 0xFF, 0xFFFF and a DWORD (7 bytes). The last form starts at 0xFFFE already, because
    // that WORD value marks wide strings.
    const struct {
        int length;
        size_t prefix;
    } cases[] = {{254, 1}, {255, 3}, {0xFFFD, 3}, {0xFFFE, 7}};
    for (const auto& c : cases) {
        const auto bytes = Record([&](CArchiveStream& ar) {
            CSong song;
            song.m_strPath = CString('x', c.length);
            song.WriteToArchive(ar);
        });
        const auto empty = Record([](CArchiveStream& ar) { CSong().WriteToArchive(ar); });
        // The empty path still costs its one prefix byte, hence the minus one: 255 characters add
        // 255 + 3 - 1 = 257 bytes.
        EXPECT_EQ(bytes.size() - empty.size(), c.length + c.prefix - 1) << c.length;
    }
}

TEST(SongRecord, GroupHeadsHaveIdentifierAndLengthZero)
{
    FakeAudioServices services;
    CSong head;
    head.SetGroupHead("Band");
    // A head's length is a sum over its members, and this one does not come back: the loaded head
    // has length 0.
    head.m_fLength = 300.0f;
    const auto bytes = Record([&](CArchiveStream& ar) { head.WriteToArchive(ar); });
    CSong read;
    ASSERT_TRUE(ReadRecord(read, bytes, SongRecordVersion::V112_1));
    EXPECT_EQ(read.m_nSongID, 0u);
    EXPECT_EQ(read.m_fLength, 0.0f);
    EXPECT_EQ(read.m_strLength, "00:00");
}

TEST(SongRecord, ALengthNoWholeSecondsCanHoldOrBelowZeroReadsAsNotKnown)
{
    FakeAudioServices services;
    // Negative lengths too: what an earlier version kept of a damaged file's header.
    for (const float damaged : {1.94901e31f, -3e9f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(), -1.0f, -357.0f, 1.05e14f}) {
        CSong song;
        song.m_strPath = "/music/a.mp3";
        song.m_fLength = damaged;
        CSong read;
        ASSERT_TRUE(ReadRecord(read, Record([&](CArchiveStream& ar) { song.WriteToArchive(ar); }),
                               SongRecordVersion::V112_1));
        // The values without a whole-second form and the negative ones all end as -1, the mark for
        // an unknown length. CountedLength turns that mark into 0, so an unknown length takes
        // nothing away from a sum.
        EXPECT_EQ(read.m_fLength, -1.0f) << damaged;
        EXPECT_EQ(read.m_strLength, "--:--") << damaged;
        EXPECT_EQ(read.CountedLength(), 0.0f) << damaged;
    }
}

TEST(SongRecord, OlderVersionsSetFlagsFromMarks)
{
    FakeAudioServices services;
    using V = SongRecordVersion;
    const struct {
        V version;
        BYTE expectedFlags;
        int32_t expectedIndex;
    } cases[] = {
        {V::V110_3, 0x11 | SONGFLAG_SHUFFLED, -1},
        {V::V110_2, 0x01 | SONGFLAG_FAVORITE | SONGFLAG_SHUFFLED, -1},
        {V::V111_1, 0x11 | SONGFLAG_SHUFFLED, -1},
        {V::V110_1, 0x01 | SONGFLAG_FAVORITE | SONGFLAG_SHUFFLED, -1},
        {V::V109_1, 0x01 | SONGFLAG_FAVORITE | SONGFLAG_SHUFFLED, -1},
        {V::V105_1, 0x01 | SONGFLAG_FAVORITE | SONGFLAG_SHUFFLED, 7},
    };
    for (const auto& c : cases) {
        const auto bytes = Record([&](CArchiveStream& ar) {
            // The layouts differ in what surrounds the common fields. V105_1 alone starts with an
            // index, and V111_1 alone stores the five titles after the path. V110_3 and V111_1
            // hold a flag byte; the others end with separate marks instead.
            if (c.version == V::V105_1)
                ar.WriteDWord(7);
            WriteText(ar, "/gone/song.mp3");
            if (c.version == V::V111_1)
                for (const char* title : {"List", "Grouped", "Splash", "Group", "Key"})
                    WriteText(ar, title);
            if (c.version == V::V110_3 || c.version == V::V111_1)
                ar.WriteByte(0x15 | SONGFLAG_SHUFFLED);
            if (c.version == V::V110_3 || c.version == V::V110_2 || c.version == V::V111_1)
                ar.WriteDWord(1234);
            WriteTechnical(ar, SONGFORMAT_MP3, 90.0f);
            if (c.version == V::V105_1)
                WriteText(ar, "dropped");
            else if (c.version != V::V109_1)
                WriteText(ar, "Genre");
            if (c.version != V::V110_3 && c.version != V::V111_1) {
                if (c.version != V::V105_1)
                    ar.WriteDWord(0);  // group-head mark
                // Marks of 5 and 1 set the favorite and shuffle flags, so a mark need not be
                // exactly 1 to count.
                ar.WriteDWord(5).WriteDWord(1);
            }
            WriteText(ar, "next record");
        });
        CSong read;
        ASSERT_TRUE(ReadRecord(read, bytes, c.version)) << static_cast<int>(c.version);
        EXPECT_EQ(read.m_nFlags, c.expectedFlags) << static_cast<int>(c.version);
        EXPECT_EQ(read.m_nIndex, c.expectedIndex);
        EXPECT_EQ(read.m_strTrack, "03");
        // V109_1 has no text after the track, and the one in V105_1 is read past, so both keep the
        // placeholder of a new entry.
        EXPECT_EQ(read.m_strGenre, c.version == V::V105_1 || c.version == V::V109_1 ? "<?>" : "Genre");
        EXPECT_EQ(read.m_strLength, "01:30");
        // Versions without stored titles rebuild them.
        EXPECT_EQ(read.m_strListTitle, c.version == V::V111_1 ? "List" : "Artist - Title");
    }
}

TEST(SongRecord, ChangedFileIsLoadedAfresh)
{
    FakeAudioServices services;
    // Device 0 is the BASS "no sound" device, so the file can be opened on a machine without audio
    // output.
    ASSERT_TRUE(BASS_Init(0, 44100, 0, 0, nullptr));
    const auto wav = quorix::test::MakeMedia(quorix::test::Media::Wav, Home() / "Band - Song.wav");
    CSong song;
    ASSERT_TRUE(song.LoadStream(wav.c_str()));
    song.m_nFlags |= SONGFLAG_FAVORITE;
    song.m_strListTitle = "Stored title";

    CSong same;
    ASSERT_TRUE(ReadRecord(same, Record([&](CArchiveStream& ar) { song.WriteToArchive(ar); }), SongRecordVersion::V112_1));
    EXPECT_EQ(same.m_strListTitle, "Stored title");
    EXPECT_TRUE(same.m_nFlags & SONGFLAG_FAVORITE);

    // A modification time that is off by ten seconds makes the stored record stale. The title then
    // comes from the file name, as the file has no tags, and the favorite flag is lost.
    song.m_tModified -= 10;
    CSong changed;
    ASSERT_TRUE(ReadRecord(changed, Record([&](CArchiveStream& ar) { song.WriteToArchive(ar); }), SongRecordVersion::V112_1));
    EXPECT_EQ(changed.m_strListTitle, "Band - Song");
    EXPECT_FALSE(changed.m_nFlags & SONGFLAG_FAVORITE);
    // The entry loaded afresh takes a later identifier than the one read before it.
    EXPECT_GT(changed.m_nSongID, same.m_nSongID);
    BASS_Free();
}

TEST(SongRecord, DamagedStreamStopsWithOneMessage)
{
    FakeAudioServices services;
    CSong song;
    song.m_strPath = "/gone/song.mp3";
    auto bytes = Record([&](CArchiveStream& ar) { song.WriteToArchive(ar); });

    std::vector<std::vector<BYTE>> damaged;
    damaged.emplace_back(bytes.begin(), bytes.end() - 3);  // truncated
    auto hostile = bytes;
    // A path claiming about 4 GB.
    const BYTE prefix[] = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF};
    // The path is the record's first field, with a one-byte prefix, so 1 + 14 bytes are replaced.
    // The new prefix claims 0xFFFFFFF0 characters, far more than the stream holds.
    hostile.erase(hostile.begin(), hostile.begin() + 1 + song.m_strPath.GetLength());
    hostile.insert(hostile.begin(), std::begin(prefix), std::end(prefix));
    damaged.push_back(hostile);
    auto wide = bytes;
    wide[0] = 0xFF;
    wide.insert(wide.begin() + 1, {0xFE, 0xFF});  // the wide-string marker is no record string
    damaged.push_back(wide);

    for (const auto& record : damaged) {
        CSong read;
        CString error;
        EXPECT_FALSE(ReadRecord(read, record, SongRecordVersion::V112_1, &error));
        EXPECT_FALSE(error.IsEmpty());
        // A failed read must not leave the entry marked as loaded, or a half-filled song would
        // pass for a complete one.
        EXPECT_FALSE(read.m_nFlags & SONGFLAG_LOADED);
    }
}
