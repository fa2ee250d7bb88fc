// The song records of playlist files: one reader for every version the
// program reads, and the writer of the newest. A damaged record never makes
// the reader trust a length beyond the bytes that remain.

#include "audio/AudioServices.h"
#include "audio/Song.h"
#include "platform/mfc/values/Time.h"
#include "platform/win32/files/FileSystem.h"
#include "runtime/text/Conversions.h"
#include "runtime/log/DumpContext.h"
#include "runtime/files/PathUtils.h"

#include <bit>
#include <vector>

namespace {

// Strings whose prefix says 255 bytes or more are checked against the rest of the file.
constexpr ULONGLONG SHORT_STRING_LIMIT = 0xFF;

// The archive exception thrown here is caught in ReadFromArchive, which turns it into a false
// return and, if asked, a message. Nothing after a call to this runs, so callers need no return of
// their own.
[[noreturn]] void ThrowDamaged(const CArchiveStream& ar)
{
    AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

ULONGLONG RemainingBytes(CArchiveStream& ar)
{
    // A loading archive's flush puts the file back where reading stands.
    ar.Flush();
    const CFile* file = ar.GetFile();
    const ULONGLONG length = file->GetLength();
    const ULONGLONG position = file->GetPosition();
    // A position at or past the end gives 0; the unsigned subtraction would otherwise wrap to a
    // huge count and let a false length through.
    return length > position ? length - position : 0;
}

// Reads the length prefix MFC uses for its strings: one byte below 255, or 0xFF and a 16-bit
// length, or 0xFF, 0xFFFF and a 32-bit length. A text of 300 bytes starts with FF 2C 01.
// WriteString is the counterpart and must keep to the same steps.
void ReadString(CArchiveStream& ar, CString& text)
{
    BYTE shortLength;
    ar.ReadByte(shortLength);
    ULONGLONG length = shortLength;
    if (shortLength == 0xFF) {
        WORD word;
        ar.ReadWord(word);
        length = word;
        // MFC uses this word to announce a Unicode string. The texts here are plain bytes, so it
        // counts as damage and not as a length of 65534.
        if (word == 0xFFFE)
            ThrowDamaged(ar);
        if (word == 0xFFFF) {
            DWORD dword;
            ar.ReadDWord(dword);
            length = dword;
        }
    }
    // The check stands before the allocation, since a damaged 32-bit prefix could ask for nearly 4
    // GB. Shorter strings skip it and its flush; for them the count test after the read is enough.
    if (length >= SHORT_STRING_LIMIT && length > RemainingBytes(ar))
        ThrowDamaged(ar);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (ar.Read(bytes.data(), static_cast<UINT>(length)) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    text = CString(std::move(bytes));
}

void WriteString(CArchiveStream& ar, const CString& text)
{
    const auto length = static_cast<ULONGLONG>(text.GetLength());
    if (length < 0xFF) {
        // The limits leave out the marker values: 254 is the last length in one byte and 65533 the
        // last in a word. A length of 65534 takes the 32-bit form, because ReadString refuses the
        // word 0xFFFE.
        ar.WriteByte(static_cast<BYTE>(length));
    } else if (length < 0xFFFE) {
        ar.WriteByte(0xFF).WriteWord(static_cast<WORD>(length));
    } else {
        ar.WriteByte(0xFF).WriteWord(0xFFFF).WriteDWord(static_cast<DWORD>(length));
    }
    ar.Write(text.GetString(), static_cast<UINT>(length));
}

int32_t ReadInt32(CArchiveStream& ar)
{
    LONG value;
    ar.ReadLong(value);
    return value;
}

int64_t ReadInt64(CArchiveStream& ar)
{
    ULONGLONG value;
    ar.ReadQWord(value);
    // The cast keeps the bits, so a -1 that WriteToArchive stored as an unsigned value comes back
    // as -1.
    return static_cast<int64_t>(value);
}

float ReadFloat(CArchiveStream& ar)
{
    DWORD bits;
    ar.ReadDWord(bits);
    return std::bit_cast<float>(bits);
}

// Changes the one flag and leaves the other bits of the byte as they are.
void SetFlag(BYTE& flags, BYTE flag, bool on)
{
    flags = on ? static_cast<BYTE>(flags | flag) : static_cast<BYTE>(flags & ~flag);
}

bool StoresTitles(SongRecordVersion v) { return v == SongRecordVersion::V112_1 || v == SongRecordVersion::V111_1; }

bool StoresModificationTime(SongRecordVersion v)
{
    return v == SongRecordVersion::V112_1 || v == SongRecordVersion::V111_1 || v == SongRecordVersion::V110_3 ||
           v == SongRecordVersion::V110_2;
}

}  // namespace

// The record holds no field names or markers, so the order of these reads is the format. One read
// too many or too few for a version shifts every field after it, and the next record too.
void CSong::ReadRecordFields(CArchiveStream& ar, SongRecordVersion version)
{
    using V = SongRecordVersion;
    if (version == V::V105_1)
        m_nIndex = ReadInt32(ar);
    ReadString(ar, m_strPath);
    if (StoresTitles(version)) {
        ReadString(ar, m_strListTitle);
        ReadString(ar, m_strGroupedTitle);
        ReadString(ar, m_strSplashTitle);
        ReadString(ar, m_strGroupName);
        ReadString(ar, m_strGroupKey);
    }
    if (StoresTitles(version) || version == V::V110_3)
        ar.ReadByte(m_nFlags);
    if (StoresModificationTime(version))
        m_tModified = ReadInt32(ar);
    ar.ReadChar(m_nFormat);
    m_nFileSize = ReadInt64(ar);
    m_nLengthBytes = ReadInt64(ar);
    // A damaged record, or one an older version wrote of a damaged file, can
    // hold any bits here: what is no length is a length not known.
    m_fLength = KnownLengthOrUnknown(ReadFloat(ar));
    ar.ReadShort(m_nBitrate);
    ReadString(ar, m_strTitle);
    ReadString(ar, m_strArtist);
    ReadString(ar, m_strAlbum);
    ReadString(ar, m_strYear);
    ReadString(ar, m_strTrack);
    if (version == V::V105_1) {
        // Version 105.1 has a string in the place of the genre. It must be read to keep the
        // position right, but its text is not kept; 109.1 has no string here at all.
        CString dropped;
        ReadString(ar, dropped);
    } else if (version != V::V109_1) {
        ReadString(ar, m_strGenre);
    }
    if (version == V::V112_1)
        ReadString(ar, m_strDiscID);

    if (StoresTitles(version) || version == V::V110_3) {
        // Versions with a flags byte end here. The active bit is cleared so that a song does not
        // come back active just because it was when the list was saved.
        m_nFlags &= static_cast<BYTE>(~SONGFLAG_ACTIVE);
        return;
    }
    // Older records keep their flags as 32-bit numbers at the end, zero meaning off. Version 105.1
    // has two of them, without the group head.
    if (version != V::V105_1)
        SetFlag(m_nFlags, SONGFLAG_GROUPHEAD, ReadInt32(ar) != 0);
    SetFlag(m_nFlags, SONGFLAG_FAVORITE, ReadInt32(ar) != 0);
    SetFlag(m_nFlags, SONGFLAG_SHUFFLED, ReadInt32(ar) != 0);
}

// Fills an entry that is not loaded yet. A loaded one gives false before a byte is read, so the
// archive has not moved on in that case.
bool CSong::ReadFromArchive(CArchiveStream& ar, SongRecordVersion version, CString* streamError)
{
    if (m_nFlags & SONGFLAG_LOADED)
        return false;
    try {
        ReadRecordFields(ar, version);
    } catch (CException* e) {
        if (streamError) {
            char message[512] = "";
            e->GetErrorMessage(message, sizeof message);
            *streamError = message;
        }
        // MFC throws its exceptions as pointers, and the one who catches them has to delete them.
        e->Delete();
        return false;
    }

    const bool groupHead = (m_nFlags & SONGFLAG_GROUPHEAD) != 0;
    if (groupHead)
        m_fLength = 0.0f;
    else if (version == SongRecordVersion::V109_1 && FileExists(m_strPath))
        ReadTags(false);  // supplies the genre, which this version does not store; a missing file keeps the stored tags
    m_nFlags |= SONGFLAG_LOADED;
    // A group head gets ID 0 and uses up no number; a record of version 105.1 takes a number in
    // any case.
    m_nSongID = groupHead && version != SongRecordVersion::V105_1 ? 0 : GetAudioServices().LoadingMgr_GetNextSongID();
    SetLengthText();
    m_strBitrate = IntToString(m_nBitrate);

    if (StoresModificationTime(version) && GetSourceClass() == SONGSOURCE_LOCAL && m_tModified != -1) {
        // A file changed since the list was saved is loaded anew. Times are compared as 32-bit
        // seconds, the form they are stored in. If the file cannot be queried, the record stays as
        // it was read.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExA(m_strPath, GetFileExInfoStandard, &data) &&
            static_cast<int32_t>(CTime(data.ftLastWriteTime).GetTime()) != m_tModified) {
            // Path and format are copied before Reset, so the reload does not depend on what it
            // leaves in the members.
            const CString path = m_strPath;
            const signed char format = m_nFormat;
            Reset();
            DumpContext::Log(GDumpContext, "Extern modified... reloading... -> %s", path.GetString());
            return format == SONGFORMAT_MODULE ? LoadMusic(path) : LoadStream(path);
        }
    }
    if (!StoresTitles(version))
        BuildListTitles();
    return true;
}

// Must match the path that ReadRecordFields takes for V112_1, field by field. The version itself
// is not written here, so a changed layout needs a new version value and its own branch in the
// reader.
void CSong::WriteToArchive(CArchiveStream& ar) const
{
    WriteString(ar, m_strPath);
    WriteString(ar, m_strListTitle);
    WriteString(ar, m_strGroupedTitle);
    WriteString(ar, m_strSplashTitle);
    WriteString(ar, m_strGroupName);
    WriteString(ar, m_strGroupKey);
    ar.WriteByte(m_nFlags);
    ar.WriteDWord(static_cast<DWORD>(m_tModified));
    ar.WriteChar(m_nFormat);
    ar.WriteQWord(static_cast<ULONGLONG>(m_nFileSize));
    ar.WriteQWord(static_cast<ULONGLONG>(m_nLengthBytes));
    ar.WriteDWord(std::bit_cast<DWORD>(m_fLength));
    ar.WriteShort(m_nBitrate);
    WriteString(ar, m_strTitle);
    WriteString(ar, m_strArtist);
    WriteString(ar, m_strAlbum);
    WriteString(ar, m_strYear);
    WriteString(ar, m_strTrack);
    WriteString(ar, m_strGenre);
    WriteString(ar, m_strDiscID);
}
