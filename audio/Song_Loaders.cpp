// Filling a new entry from its source (local stream file, module, audio-CD
// track, Internet stream), reading its tags, and parsing tags from the file
// name of a song that has none.

#include "audio/AudioCore.h"
#include "audio/AudioLibrary.h"
#include "audio/AudioServices.h"
#include "audio/FlacDecoder.h"
#include "audio/Song.h"
#include "audio/tags/FlacBlocks.h"
#include "audio/tags/Id3TagWriter.h"
#include "audio/tags/Id3Text.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/tags/TagReading.h"
#include "audio/tags/VorbisTag.h"
#include "config/PublishedSettings.h"
#include "platform/mfc/values/Time.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Time.h"
#include "runtime/text/Conversions.h"
#include "runtime/log/DumpContext.h"
#include "runtime/text/GenreTable.h"
#include "runtime/text/InputKind.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/files/PathUtils.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Stands for a missing tag in the fields themselves. ReadTags and WriteParsedTags compare against
// this exact text to tell whether a field was filled, so all of them must use the one constant.
constexpr const char* UNKNOWN_TAG = "<?>";
constexpr const char* PARSE_FILENAME_SETTING = "quorix_cfg/playlist:try_to_parse_filename";
constexpr const char* TITLE_PARSER_SETTING = "quorix_cfg/playlist:title_parser";
// Bytes per second of CD audio: 44100 Hz, 2 channels, 16 bits.
constexpr DWORD CD_BYTES_PER_SECOND = 176400;

struct Extension {
    const char* extension;
    signed char format;
};

// Searched from the top, the first match deciding. Two extensions may share a format, as "flac"
// and "fla" do. Modules are not listed, since LoadMusic recognises them by another test.
constexpr Extension STREAM_EXTENSIONS[] = {
    {"mp3", SONGFORMAT_MP3}, {"mp2", SONGFORMAT_MP2}, {"mp1", SONGFORMAT_MP1},   {"ogg", SONGFORMAT_OGG},
    {"wav", SONGFORMAT_WAV}, {"wma", SONGFORMAT_WMA}, {"flac", SONGFORMAT_FLAC}, {"fla", SONGFORMAT_FLAC},
};

// Goes by the extension alone and does not open the file. SONGFORMAT_NONE makes StartFileLoad
// refuse the path.
signed char StreamFormatOf(const CString& path)
{
    for (const auto& e : STREAM_EXTENSIONS)
        if (HasFileExtension(path, e.extension))
            return e.format;
    return SONGFORMAT_NONE;
}

// kbit/s from the file size and the length; 0 ("unknown") without a length.
int16_t BitrateFromSize(int64_t fileSize, float seconds)
{
    // Written as a negated comparison so that a length that is not a number is turned away too,
    // along with zero and negative ones.
    if (!(seconds > 0.0f) || fileSize <= 0)
        return 0;
    // Bytes to bits, per second, then to kbit: 4000000 bytes in 200 seconds give 160.
    const double kbps = static_cast<double>(fileSize) * 8.0 / seconds * 0.001;
    // A big file with a tiny length can pass the 16-bit range, so the value is capped at 32767
    // before the cast.
    return static_cast<int16_t>(std::min<double>(kbps, std::numeric_limits<int16_t>::max()));
}

// A stream's length in bytes and seconds; a WMA file through a channel of its
// own, any other without one, an mp3 from the file and head its tags were read from.
bool MeasureStream(const CString& path, bool wma, const TagFile* file, const Mp3Tags* tags, QWORD& bytes,
                   float& seconds)
{
    // Tags come only together with the file they were read from, so file is not null in this
    // branch. The head and tail already in memory are handed over and need not be read again.
    if (tags)
        return BASS_StreamProbeOpenFile(file->Descriptor(), file->Size(), tags->Head().data(), tags->Head().size(),
                                        tags->Tail().data(), tags->Tail().size(), &bytes, &seconds);
    if (!wma)
        return BASS_StreamProbeFile(path.GetString(), &bytes, &seconds);
    const HSTREAM stream = BASS_WMA_StreamCreateFile(FALSE, path.GetString(), 0, 0, 0);
    if (!stream)
        return false;
    bytes = BASS_StreamGetLength(stream);
    seconds = BASS_ChannelBytes2Seconds(stream, bytes);
    // The channel served only for measuring and is freed here, after the length has been turned
    // into seconds, which needs it open.
    BASS_StreamFree(stream);
    return true;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

CString TagOrUnknown(const CString& text) { return text.IsEmpty() ? CString(UNKNOWN_TAG) : text; }

}  // namespace

// The first step of LoadStream and LoadMusic. ID, path and titles are set before the checks, so an
// entry whose load fails still has a name to show. An unsupported format, a missing file and an
// empty file each end the load with a log line.
bool CSong::StartFileLoad(const CString& path, signed char format, uint64_t* written, const TagFile* file)
{
    m_nSongID = GetAudioServices().LoadingMgr_GetNextSongID();
    m_strPath = path;
    m_strListTitle = m_strGroupedTitle = m_strSplashTitle = GetFileTitleFromPath(path);
    m_nFormat = format;
    if (format == SONGFORMAT_NONE) {
        DumpContext::Log(GDumpContext, "Loader: '%s' is an unsupported Format", path.GetString());
        return false;
    }
    // An open file answers from its handle. Otherwise GetFileInfo asks by m_strPath, which is why
    // the path has to be set before this point.
    if (file && file->IsOpen())
        SetFileInfo(static_cast<int64_t>(file->Size()), FileTimeFromTimespec(file->Written()), written);
    else if (!GetFileInfo(written)) {
        DumpContext::Log(GDumpContext, "Loader: '%s' doesn't exist", path.GetString());
        return false;
    }
    if (m_nFileSize == 0) {
        DumpContext::Log(GDumpContext, "Loader: '%s' is empty", path.GetString());
        return false;
    }
    return true;
}

// Fills the entry in one of three ways: from facts the caller already knows, from the FLAC
// metadata, or by measuring through the audio library. If the file really was read, the new facts
// go out through read, for use as known in a later load.
bool CSong::LoadStream(const CString& path, const StreamFacts* known, std::optional<StreamFacts>* read)
{
    if (m_nFlags & SONGFLAG_LOADED)
        return false;
    // A file not read before in this load is opened first: the open tells
    // its size and time, which are not asked for by name as well.
    const signed char format = StreamFormatOf(path);
    // Stays empty for other formats and when known facts are given. With facts that turn out not
    // to fit, the branches below open the file then.
    std::optional<TagFile> file;
    if (!known && (format == SONGFORMAT_MP3 || format == SONGFORMAT_FLAC))
        file.emplace(path.GetString());
    uint64_t written = 0;
    if (!StartFileLoad(path, format, &written, file ? &*file : nullptr))
        return false;

    // As found before the read: a file the read changed (tags parsed from its
    // name written to it) is read again by the next entry.
    const int64_t size = m_nFileSize;
    // Size and time must both match. The time is the full file time, not the seconds in
    // m_tModified, so a second change within the same second is still noticed.
    const bool taken = known && known->fileSize == size && known->written == written;
    if (taken) {
        m_nLengthBytes = known->lengthBytes;
        m_fLength = known->length;
        m_nBitrate = known->bitrate;
        m_strTitle = known->title;
        m_strArtist = known->artist;
        m_strAlbum = known->album;
        m_strYear = known->year;
        m_strTrack = known->track;
        m_strGenre = known->genre;
    } else if (m_nFormat == SONGFORMAT_FLAC) {
        // The metadata blocks tell all a load needs: no decoder is made, and
        // pictures, padding and seek tables are stepped over unread.
        if (!file)
            file.emplace(path.GetString());
        FLAC__StreamMetadata_StreamInfo info {};
        // The order matters: Supports looks at info, which holds stream data only after the head
        // was read. A file that fails either test is refused before any tags are read.
        if (!ReadFlacHead(*file, &info, {}) || !FlacDecoder::Supports(info)) {
            DumpContext::Log(GDumpContext, "Loader: '%s' has no stream that plays", path.GetString());
            return false;
        }
        m_nLengthBytes = static_cast<int64_t>(FlacDecoder::LengthBytes(info));
        m_fLength = static_cast<float>(FlacDecoder::LengthMs(info)) * 0.001f;
        const double samples = static_cast<double>(info.total_samples);
        // Short for size times 8, divided by seconds and by 1000. For 30000000 bytes at 44100 Hz
        // and 13230000 samples, which is 300 seconds, it gives 800. An unknown sample count of 0
        // gives bitrate 0 instead of a division by zero.
        m_nBitrate = samples > 0 ? static_cast<int16_t>(std::min<double>(
                                       static_cast<double>(m_nFileSize) * info.sample_rate / (samples * 125),
                                       std::numeric_limits<int16_t>::max()))
                                 : 0;
        ReadTags(PublishedSettings::Current().GetBool(PARSE_FILENAME_SETTING), nullptr, &*file);
    } else {
        // An mp3 is opened once, and its head read once, for its tags and its stream alike.
        std::unique_ptr<Mp3Tags> mp3Tags;
        if (m_nFormat == SONGFORMAT_MP3) {
            if (!file)
                file.emplace(path.GetString());
            mp3Tags = std::make_unique<Mp3Tags>(*file);
        }
        QWORD bytes = 0;
        if (!MeasureStream(path, m_nFormat == SONGFORMAT_WMA, file ? &*file : nullptr, mp3Tags.get(), bytes,
                           m_fLength)) {
            // A failure for which the library has no error code returns false without a message to
            // the log.
            if (const int code = BASS_ErrorGetCode())
                GetRuntimeServices().LogMessageText(
                    FormatString("The following error occurred while streaming:\n\nFile:\t%s\nError:\t%s",
                                 path.GetString(), GAudioCore::GetBassErrorText(code)));
            return false;
        }
        // The audio library tells a length it cannot know as -1 bytes.
        if (bytes == static_cast<QWORD>(-1))
            m_fLength = -1.0f;
        // The unknown length becomes -1 in the signed field; whoever shows it has to allow for
        // that, as BuildInfoText does.
        m_nLengthBytes = static_cast<int64_t>(bytes);
        m_fLength = KnownLengthOrUnknown(m_fLength);
        if (mp3Tags) {
            const Mp3_Headerinfo* header = mp3Tags->GetMp3HeaderInfo();
            // The header states bits per second, so 128000 becomes 128. Without a usable value the
            // average is worked out from size and length and snapped to an mp3 bitrate: 3840000
            // bytes in 240 seconds pass 125 to SnapToMp3Bitrate. With no length either, the
            // bitrate is 0.
            if (header && header->bitrate > 0)
                m_nBitrate = static_cast<int16_t>(header->bitrate / 1000);
            else if (m_fLength > 0.0f)
                m_nBitrate = static_cast<int16_t>(
                    SnapToMp3Bitrate(static_cast<int>(static_cast<double>(m_nFileSize) * 8 / m_fLength / 1024)));
            else
                m_nBitrate = 0;
        } else {
            m_nBitrate = BitrateFromSize(m_nFileSize, m_fLength);
        }
        const bool parse = PublishedSettings::Current().GetBool(PARSE_FILENAME_SETTING);
        // The mp3 tags already read are passed on, which saves a second reading. WAV, WMA, MP1 and
        // MP2 get no call, as ReadTags has no case for them.
        if (m_nFormat == SONGFORMAT_MP3)
            ReadTags(parse, mp3Tags.get(), nullptr);
        else if (m_nFormat == SONGFORMAT_OGG)
            ReadTags(parse);
    }

    SetLengthText();
    m_strBitrate = IntToString(m_nBitrate);
    // Set only once all has succeeded. Each failure above returns with the flag still clear, so
    // the load guard does not block another attempt.
    m_nFlags |= SONGFLAG_LOADED;
    BuildListTitles();
    // Facts that were taken over are not handed back; in that case read stays as the caller left
    // it.
    if (read && !taken)
        *read = StreamFacts{size,        written,    m_nLengthBytes, m_fLength, m_nBitrate, m_strTitle,
                            m_strArtist, m_strAlbum, m_strYear,      m_strTrack, m_strGenre};
    return true;
}

// Works like LoadStream for tracker modules but reads no tags. A path that IsModuleFile turns down
// is passed on as SONGFORMAT_NONE, so StartFileLoad logs and refuses it.
bool CSong::LoadMusic(const CString& path)
{
    if (m_nFlags & SONGFLAG_LOADED)
        return false;
    if (!StartFileLoad(path, IsModuleFile(path) ? SONGFORMAT_MODULE : SONGFORMAT_NONE))
        return false;
    const HMUSIC music = BASS_MusicLoad(FALSE, path.GetString(), 0, 0, 0x128000, 0);
    if (!music) {
        if (const int code = BASS_ErrorGetCode())
            GetRuntimeServices().LogMessageText(
                FormatString("The following error occurred while loading:\n\nFile:\t%s\nError:\t%s", path.GetString(),
                             GAudioCore::GetBassErrorText(code)));
        return false;
    }
    const char* name = BASS_MusicGetName(music);
    // The name can be null, and a null must not reach the %s of the log format.
    DumpContext::Log(GDumpContext, "Loading Module... %s", name ? name : "");
    const QWORD bytes = BASS_MusicGetLength(music, TRUE);
    m_nLengthBytes = static_cast<int64_t>(bytes);
    // The library is asked for seconds only if the byte count is known; -1 as a count would
    // otherwise be converted like a real length.
    m_fLength = KnownLengthOrUnknown(bytes == static_cast<QWORD>(-1) ? -1.0f : BASS_ChannelBytes2Seconds(music, bytes));
    m_nBitrate = BitrateFromSize(m_nFileSize, m_fLength);
    SetLengthText();
    m_strBitrate = IntToString(m_nBitrate);
    // Freed only after the conversion to seconds above, which needs the handle.
    BASS_MusicFree(music);
    m_nFlags |= SONGFLAG_LOADED;
    BuildListTitles();
    return true;
}

// The reference packs two zero-based numbers, the drive in the low 16 bits and the track in the
// high 16. 0x00020001 is drive 1, track 2: the path becomes "CDA=1:2", and the title counts from
// one, "CDA[2] Track 03". A reference of -1 means no track.
bool CSong::LoadCDTrack(LONG reference)
{
    if ((m_nFlags & SONGFLAG_LOADED) || reference == -1)
        return false;
    const DWORD drive = static_cast<DWORD>(reference) & 0xFFFF;
    const DWORD track = (static_cast<DWORD>(reference) >> 16) & 0xFFFF;
    // Can be set at the start because nothing below makes the load fail: a track that cannot be
    // measured still becomes an entry, with length 0.
    m_nFlags |= SONGFLAG_LOADED;
    m_nFormat = SONGFORMAT_CDA;
    m_nSongID = GetAudioServices().LoadingMgr_GetNextSongID();
    m_strPath = FormatString("CDA=%u:%u", drive, track);
    m_strListTitle = "CDA[" + DWordToString(drive + 1) + "] Track " + FormatTwoDigits(static_cast<int>(track) + 1);
    m_strGroupedTitle = m_strSplashTitle = m_strListTitle;

    const DWORD bytes = BASS_CD_GetTrackLength(drive, track);
    // A track that cannot be measured (-1) has no length.
    const int64_t length = bytes == static_cast<DWORD>(-1) ? 0 : bytes;
    m_nFileSize = m_nLengthBytes = length;
    // A division of whole numbers, so part seconds are dropped: 10584000 bytes are 60 seconds, and
    // so are 10672200.
    m_fLength = static_cast<float>(length / CD_BYTES_PER_SECOND);
    SetLengthText();
    m_nBitrate = BitrateFromSize(m_nFileSize, m_fLength);
    m_strBitrate = IntToString(m_nBitrate);

    const char* id = BASS_CD_GetID(drive, 2);
    // The drive may give no ID; the null is replaced by an empty text before it is stored and
    // logged.
    m_strDiscID = id ? id : "";
    DumpContext::Log(GDumpContext, "Load CDA... CDDB-ID = %s", m_strDiscID.GetString());
    BuildListTitles();
    return true;
}

// Makes the entry without opening the stream, so size and length are 0. The address serves as path
// and as first title; the given title goes into the title tag, set before BuildListTitles is
// called.
bool CSong::LoadURL(const CString& url, const CString& title)
{
    if (m_nFlags & SONGFLAG_LOADED)
        return false;
    m_strPath = url;
    m_nFormat = SONGFORMAT_STREAM;
    m_nFlags |= SONGFLAG_LOADED;
    m_nSongID = GetAudioServices().LoadingMgr_GetNextSongID();
    m_strListTitle = m_strGroupedTitle = m_strSplashTitle = url;
    m_nFileSize = m_nLengthBytes = 0;
    m_fLength = 0.0f;
    m_strLength = FormatMinSec(0, 0);
    m_strTitle = title;
    BuildListTitles();
    return true;
}

// Refuses each path and leaves the entry untouched. It has the same shape as LoadMusic.
bool CSong::LoadFails(const CString& /*path*/) { return false; }

// Asks for size and time by name, without opening the file. On failure the members keep their
// former values and written is not set.
bool CSong::GetFileInfo(uint64_t* written)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(m_strPath, GetFileExInfoStandard, &data))
        return false;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296 bytes.
    SetFileInfo(static_cast<int64_t>(data.nFileSizeLow) | (static_cast<int64_t>(data.nFileSizeHigh) << 32),
                data.ftLastWriteTime, written);
    return true;
}

// Keeps the time in two grains: written gets the full 64-bit file time, which LoadStream compares,
// and m_tModified the seconds in 32 bits, which the playlist record stores. Callers that need no
// exact time pass null.
void CSong::SetFileInfo(int64_t size, const FILETIME& lastWrite, uint64_t* written)
{
    if (written)
        *written = static_cast<uint64_t>(lastWrite.dwLowDateTime) | (static_cast<uint64_t>(lastWrite.dwHighDateTime) << 32);
    m_nFileSize = size;
    m_tModified = static_cast<int32_t>(CTime(lastWrite).GetTime());
}

void CSong::ReadTags(bool parseFileName) { ReadTags(parseFileName, nullptr, nullptr); }

// Either pointer may be null; the tags are then read from m_strPath. Formats without a case return
// at once with their fields unchanged. The others end with each of the six fields either filled or
// set to the unknown mark.
void CSong::ReadTags(bool parseFileName, const Mp3Tags* mp3Tags, const TagFile* flacFile)
{
    // A tag whose fields could not be read is a tag all the same: the file name is not parsed over it.
    bool unreadTag = false;
    switch (m_nFormat) {
    case SONGFORMAT_MP3: {
        // Owns the tags if the caller brought none. It stands outside the inner block because
        // mp3Tags points to it until the end of the case.
        std::unique_ptr<Mp3Tags> own;
        if (!mp3Tags) {
            own = std::make_unique<Mp3Tags>(m_strPath.GetString());
            mp3Tags = own.get();
        }
        const auto set = [](CString& field, const std::optional<std::string>& text) {
            field = Trimmed(text ? CString(*text) : CString(UNKNOWN_TAG));
        };
        set(m_strTitle, mp3Tags->Title());
        set(m_strArtist, mp3Tags->Artist());
        set(m_strAlbum, mp3Tags->Album());
        set(m_strYear, mp3Tags->Year());
        set(m_strTrack, mp3Tags->Track());
        m_strGenre = GetGenreName(mp3Tags->GenreNumber());
        unreadTag = mp3Tags->HasUnreadFields();
        break;
    }
    case SONGFORMAT_OGG:
    case SONGFORMAT_FLAC: {
        CString texts[TAG_TEXT_COUNT];
        CString error;
        // Ogg is read by path. FLAC uses the file LoadStream already has open, or the path if
        // there is none.
        const bool read = m_nFormat == SONGFORMAT_OGG ? VorbisTAG_Load(m_strPath, texts, nullptr, error)
                          : flacFile                  ? FlacReadTag(*flacFile, texts)
                                                      : FlacReadTag(m_strPath, texts);
        CString* fields[] = {&m_strTitle, &m_strArtist, &m_strAlbum, &m_strYear, &m_strTrack, &m_strGenre};
        // Pairs with fields by position, so a change to one list needs the same change in the
        // other. If the reading failed, no text is used and all six become unknown.
        const TagText order[] = {TAG_TITLE, TAG_ARTIST, TAG_ALBUM, TAG_YEAR, TAG_TRACK, TAG_GENRE};
        for (size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = read ? Trimmed(texts[order[i]]) : CString(UNKNOWN_TAG);
        break;
    }
    default:
        return;
    }
    // Catches tags that exist but hold nothing or only blanks: trimming left them empty, and they
    // now count as missing, in the test below too.
    for (CString* field : {&m_strTitle, &m_strArtist, &m_strAlbum, &m_strYear, &m_strTrack, &m_strGenre})
        *field = TagOrUnknown(*field);
    m_strTrack = PadTrackNumber(m_strTrack);

    const bool noTags = !unreadTag && m_strTitle == UNKNOWN_TAG && m_strArtist == UNKNOWN_TAG &&
                        m_strAlbum == UNKNOWN_TAG && m_strYear == UNKNOWN_TAG && m_strTrack == UNKNOWN_TAG &&
                        m_strGenre == UNKNOWN_TAG;
    // A FLAC file is never parsed from its name, even though LoadStream passes the setting for it.
    // A single known field is enough to keep the name out.
    if (parseFileName && noTags && (m_nFormat == SONGFORMAT_MP3 || m_nFormat == SONGFORMAT_OGG))
        ParseFileNameIntoTags();
}

// Cuts pattern and file name at the same separators and pairs the pieces. With "%artist - %title"
// and the name "Band - Song" the separator is " - ", the two become "%artist|%title" and
// "Band|Song", and artist gets Band, title Song. Called by ReadTags when all fields are unknown.
void CSong::ParseFileNameIntoTags()
{
    CString pattern = PublishedSettings::Current().GetText(TITLE_PARSER_SETTING);
    // A name in another code page than UTF-8 is taken as ISO-8859-1, as tags are.
    CString name = TagTextToUtf8(GetFileTitleFromPath(m_strPath).GetString()).c_str();
    DumpContext::Log(GDumpContext, "Parse Filename into TAG: %s", name.GetString());
    // An empty pattern switches the parsing off, and the file is not written either.
    if (pattern.IsEmpty())
        return;

    // The order is shared with fields further down, where the index of a token picks the member it
    // fills.
    static const char* const TOKENS[] = {"%title", "%artist", "%album", "%year", "%track"};
    CString separatorsOnly = pattern;
    for (const char* token : TOKENS)
        separatorsOnly.Replace(token, "|");
    CStringArray separators;
    SplitString(separators, separatorsOnly, "|", true);
    for (INT_PTR i = 0; i < separators.GetSize(); ++i) {
        // Both texts get the same replacements, so they fall apart at the same places. It also
        // means that a separator occurring once more in the name makes an extra piece.
        pattern.Replace(separators[i], "|");
        name.Replace(separators[i], "|");
    }

    CStringArray values;
    CStringArray names;
    if (!SplitString(values, name, "|", true))
        return;
    SplitString(names, pattern, "|", true);
    // The counts must agree, or a value could land in the wrong field. "Band - Song - Live" has
    // three pieces for two tokens, so no field is set and WriteParsedTags then finds nothing to
    // write.
    if (values.GetSize() == names.GetSize()) {
        CString* fields[] = {&m_strTitle, &m_strArtist, &m_strAlbum, &m_strYear, &m_strTrack};
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            const CString field = Trimmed(names[i]);
            // A piece of the pattern that is no known token matches nothing here, and its value is
            // passed over.
            for (size_t t = 0; t < std::size(TOKENS); ++t)
                if (field == TOKENS[t])
                    *fields[t] = Trimmed(values[i]);
        }
    }
    WriteParsedTags();
}

// Puts the parsed tags into the file itself, so that its next reading finds real tags and the name
// is not parsed again.
void CSong::WriteParsedTags()
{
    // A name that gave nothing leaves the file as it is.
    const CString* parsed[] = {&m_strTitle, &m_strArtist, &m_strAlbum, &m_strYear, &m_strTrack};
    if (std::all_of(std::begin(parsed), std::end(parsed), [](const CString* field) { return *field == UNKNOWN_TAG; }))
        return;
    // On a medium or file that cannot be written the parsed tags stay in this entry only.
    if (!IsWritableMedium(GetTargetFolder(m_strPath)) || FileHasAttributes(m_strPath, FILE_ATTRIBUTE_READONLY))
        return;
    // ReadTags lets only mp3 and Ogg files get this far, so the other branch always deals with
    // Vorbis comments.
    if (m_nFormat == SONGFORMAT_MP3) {
        WriteId3Tags(m_strPath, m_strTitle, m_strArtist, m_strAlbum, m_strYear, m_strTrack);
    } else {
        // Only what the name gave is written: the song's other comments (a
        // COMMENT or DESCRIPTION among them) are none of the parser's business.
        const TagText order[] = {TAG_TITLE, TAG_ARTIST, TAG_ALBUM, TAG_YEAR, TAG_TRACK};
        CString texts[TAG_TEXT_COUNT];
        TagTextsEdited edited{};
        for (size_t i = 0; i < std::size(parsed); ++i) {
            // Marks the fields the name supplied. If it gave only artist and title, album, year
            // and track stay unmarked, and their unknown mark is not put into texts.
            edited[order[i]] = *parsed[i] != UNKNOWN_TAG;
            if (edited[order[i]])
                texts[order[i]] = *parsed[i];
        }
        CString error;
        VorbisTAG_Save(m_strPath, texts, error, &edited);
    }
    // The write changed the file, so size and time are taken again. Otherwise a playlist saved now
    // would hold the old time, and ReadFromArchive would reload the song as changed from outside.
    GetFileInfo();
}
