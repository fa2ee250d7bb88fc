// The song information page: two parallel texts, labels and values, in the
// mark-up of the skinned static text, one line each ended by "<br>".

#include "audio/AudioServices.h"
#include "audio/Mp3FrameScan.h"
#include "audio/Song.h"
#include "audio/tags/FlacMetadata.h"
#include "audio/tags/Mp3Tags.h"
#include "audio/titles/Mp3HeaderText.h"
#include "audio/titles/TechnicalText.h"
#include "runtime/text/Conversions.h"
#include "runtime/text/NumberFormat.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

#include <algorithm>

namespace {

// Keeps the two texts in step: each call adds one line to both, so a label and its value stand at
// the same height. It holds references only, so the caller's strings must outlive it.
class InfoText {
public:
    InfoText(CString& labels, CString& values) : m_labels(labels), m_values(values) {}

    void Line(const char* fieldKey, const CString& value)
    {
        m_labels += Label(fieldKey) + "<br>";
        m_values += value + "<br>";
    }
    void EmptyLine()
    {
        m_labels += "<br>";
        m_values += "<br>";
    }

private:
    static CString Label(const char* key)
    {
        // The key is joined to a fixed prefix, so "Frames" looks up
        // "QuorixLang.Metadata.General.Field|Frames". A new line on the page needs a language text
        // under its key.
        return GetRuntimeServices().GetLanguageText(CString("QuorixLang.Metadata.General.Field|") + key);
    }

    CString& m_labels;
    CString& m_values;
};

CString ValueWord(const char* key)
{
    return GetRuntimeServices().GetLanguageText(CString("QuorixLang.Metadata.General.Value|") + key);
}

CString YesNo(bool yes) { return ValueWord(yes ? "Yes" : "No"); }

CString PathTag(const CString& path) { return "<path=\"" + path + "\">"; }

// Null means that the format has no fixed text here. BuildInfoText then gives no page, except for
// mp3, whose text comes from the frame header, and for streams, which have no such line. MP1 and
// MP2 fall under the default and so have no page.
const char* StreamTypeOf(signed char format)
{
    switch (format) {
    case SONGFORMAT_OGG: return "OGG-Vorbis";
    case SONGFORMAT_WAV:
    case SONGFORMAT_CDA: return "Pulse Code Modulation (PCM)";
    case SONGFORMAT_WMA: return "Windows Media Audio (WMA)";
    case SONGFORMAT_INTERNET: return "Stream";
    case SONGFORMAT_FLAC: return "Free Lossless Audio Compression (FLAC)";
    case SONGFORMAT_MODULE: return "Modul";
    default: return nullptr;
    }
}

// The FLAC format stores a frame size of 0 when the encoder did not know it, so 0 is not shown as
// a size.
CString ByteOrUnknown(unsigned bytes)
{
    return bytes == 0 ? TechnicalText_Unknown() : FormatString("%u", bytes) + " byte";
}

// Adds the same nine lines whether or not a header was found. Without one the texts read unknown
// and the three yes/no lines read No.
void AddMpegLines(InfoText& text, const Mp3_Headerinfo* header, const CString& path)
{
    Mp3FrameScan scan;
    // The file is scanned only if there is a header. Frame count and frame size both depend on
    // this scan, so they can be unknown while the header's own lines are filled.
    const bool scanned = header && ScanMp3Frames(path, scan);
    const CString unknown = TechnicalText_Unknown();
    text.Line("Channelmode", header ? Mp3Header_ChannelModeText(header) : unknown);
    text.Line("Emphasis", header ? Mp3Header_EmphasisText(header) : unknown);
    text.Line("CRC", header ? Mp3Header_CrcText(header) : unknown);
    text.Line("Samplerate", header ? FormatNumberGrouped(header->frequency) + " Hz" : unknown);
    text.Line("Frames", scanned ? FormatNumberGrouped(scan.frames) : unknown);
    text.Line("Framesize", scanned ? FormatNumberGrouped(scan.frameSize) + " byte" : unknown);
    text.Line("PrivateBit", YesNo(header && header->privatebit));
    text.Line("Copyrighted", YesNo(header && header->copyrighted));
    text.Line("Original", YesNo(header && header->original));
}

void AddFlacLines(InfoText& text, const CString& path, int16_t bitrate)
{
    const FlacBlockPtr info = FlacReadFirstBlock(path, FLAC__METADATA_TYPE_STREAMINFO);
    // Without a stream info block no FLAC lines are added; the caller still adds the lines common
    // to all formats.
    if (!info)
        return;
    // This refers into the block that info holds, so info has to live to the end of the function.
    const FLAC__StreamMetadata_StreamInfo& si = info->data.stream_info;
    const CString unknown = TechnicalText_Unknown();
    text.Line("Channels", FormatString("%u ", si.channels));
    text.Line("Samplerate", FormatString("%u", si.sample_rate) + " Hz");
    // A total of 0 samples is how the FLAC format says that the number is unknown.
    text.Line("Samples", si.total_samples == 0 ? unknown : FormatString("%llu", static_cast<unsigned long long>(si.total_samples)));
    text.Line("Samplesize", FormatString("%u", si.bits_per_sample) + " bit");
    if (si.min_framesize == si.max_framesize) {
        text.Line("Framesize", ByteOrUnknown(si.min_framesize));
    } else {
        text.Line("Framesize.Minimum", ByteOrUnknown(si.min_framesize));
        text.Line("Framesize.Maximum", ByteOrUnknown(si.max_framesize));
    }
    // Equal limits mean a fixed block size and need one line: 4096 and 4096 give "4096 samples".
    // Different limits get a line each.
    if (si.min_blocksize == si.max_blocksize) {
        text.Line("Blocksize", FormatString("%u", si.min_blocksize) + " samples");
    } else {
        text.Line("Blocksize.Minimum", FormatString("%u", si.min_blocksize) + " samples");
        text.Line("Blocksize.Maximum", FormatString("%u", si.max_blocksize) + " samples");
    }
    // Per mille of the raw PCM bitrate, in 64 bits: the product passes 32 bits above 4294 kbit/s.
    const uint64_t raw = static_cast<uint64_t>(si.sample_rate) * si.channels * si.bits_per_sample;
    // A zero in any of the three factors would make the division below a division by zero.
    if (raw == 0) {
        text.Line("CompressionRatio", unknown);
    } else {
        // The factor 1000000 turns kbit into bits and the quotient into per mille. With 44100 Hz,
        // 2 channels and 16 bits, raw is 1411200; 900 kbit/s then give 637, shown as "63.7 %". A
        // negative bitrate counts as 0.
        const uint64_t ratio = static_cast<uint64_t>(std::max<int16_t>(bitrate, 0)) * 1000000u / raw;
        text.Line("CompressionRatio", FormatString("%llu.%llu", static_cast<unsigned long long>(ratio / 10),
                                                   static_cast<unsigned long long>(ratio % 10)) + " %");
    }
    text.Line("MD5", BytesToHex(si.md5sum, sizeof si.md5sum));
}

}  // namespace

// Both early returns come before the texts are emptied, so an entry not loaded, or of a format
// without a page, leaves the caller's strings unchanged.
void CSong::BuildInfoText(CString& labels, CString& values)
{
    if (!(m_nFlags & SONGFLAG_LOADED))
        return;
    const char* streamType = StreamTypeOf(m_nFormat);
    if (m_nFormat != SONGFORMAT_MP3 && m_nFormat != SONGFORMAT_STREAM && !streamType)
        return;

    labels.Empty();
    values.Empty();
    InfoText text(labels, values);
    if (m_nFormat == SONGFORMAT_STREAM) {
        UpdateICY_Meta();
        text.Line("URL", PathTag(m_strPath));
    } else {
        // Declared outside the mp3 branch because header comes from this object and is used until
        // the MPEG lines are added.
        std::unique_ptr<Mp3Tags> tags;
        const Mp3_Headerinfo* header = nullptr;
        if (m_nFormat == SONGFORMAT_MP3) {
            tags = std::make_unique<Mp3Tags>(m_strPath.GetString());
            header = tags->GetMp3HeaderInfo();
        }
        text.Line(m_nFormat == SONGFORMAT_CDA ? "Trackpath" : m_nFormat == SONGFORMAT_INTERNET ? "URL" : "Filepath",
                  PathTag(m_strPath));
        text.Line(m_nFormat == SONGFORMAT_CDA ? "Tracksize" : "Filesize",
                  FormatByteSize(static_cast<ULONGLONG>(std::max<int64_t>(m_nFileSize, 0)), true, true));
        // A length the audio library could not tell is stored as -1. Cast straight to unsigned it
        // would show as an enormous size, so negative values become 0 first.
        text.Line("Streamsize", FormatByteSize(static_cast<ULONGLONG>(std::max<int64_t>(m_nLengthBytes, 0)), true, true));
        text.Line("Streamtype", m_nFormat == SONGFORMAT_MP3 ? Mp3Header_VersionLayerText(header) : CString(streamType));
        // The singular holds up to and including 1.0 second; 1.01 seconds already take the plural.
        const CString unit = GetRuntimeServices().GetLanguageText(m_fLength <= 1.0f ? "QuorixLang.Time.Unit|Second:Singular"
                                                                                    : "QuorixLang.Time.Unit|Second:Plural");
        // The first part drops the fraction, the second keeps two decimals: 215.7 seconds are
        // passed on as 215 and then shown as 215.70.
        text.Line("Length", FormatDuration(static_cast<LONGLONG>(m_fLength), true) + " (" +
                                FloatToStringDecimals(m_fLength, 2) + " " + unit + ")");
        text.Line("Bitrate", m_strBitrate + " kBit/s");
        if (m_nFormat == SONGFORMAT_MP3)
            AddMpegLines(text, header, m_strPath);
        else if (m_nFormat == SONGFORMAT_FLAC)
            AddFlacLines(text, m_strPath, m_nBitrate);
    }

    // The player's song IDs are compared as signed 32-bit values, so the entry's own ID is brought
    // to that type once for both lines below.
    const int32_t id = static_cast<int32_t>(m_nSongID);
    AudioServices& services = GetAudioServices();
    text.EmptyLine();
    text.Line("Favorite", YesNo((m_nFlags & SONGFLAG_FAVORITE) != 0));
    text.Line("PlayAsNext", YesNo(services.Player_GetPlayAsNextSongID() == id));
    text.Line("Repeat", YesNo(services.Player_GetRepeatSongID() == id));
}
