#include "playlist/files/XPLFile.h"

#include "audio/Song.h"
#include "platform/mfc/files/File.h"
#include "platform/mfc/files/FileException.h"
#include "platform/mfc/files/MemFile.h"

#include <sys/stat.h>

namespace {

// Blocks are archived through a buffer of 4096 bytes straight into the
// block, sized for the longest the records can be: a memory file growing
// in small steps would copy a large playlist over and over.
constexpr int kArchiveBuffer = 4096;

// The most bytes a record can take: every string with the longest length prefix.
size_t RecordBound(const CSong& song)
{
    constexpr size_t kPrefix = 7;
    constexpr size_t kFixedFields = 1 + 4 + 1 + 8 + 8 + 4 + 2;
    size_t bound = kFixedFields;
    for (const CString* text : {&song.m_strPath, &song.m_strListTitle, &song.m_strGroupedTitle,
                                &song.m_strSplashTitle, &song.m_strGroupName, &song.m_strGroupKey, &song.m_strTitle,
                                &song.m_strArtist, &song.m_strAlbum, &song.m_strYear, &song.m_strTrack,
                                &song.m_strGenre, &song.m_strDiscID})
        bound += kPrefix + static_cast<size_t>(text->GetLength());
    return bound;
}

// Archives into the image from the offset on, within room for at most bound
// bytes, which the caller has made sure of; the length written.
template <class Write>
size_t ArchiveInto(std::string& image, size_t offset, size_t bound, const Write& write)
{
    CMemFile file(reinterpret_cast<BYTE*>(image.data() + offset), static_cast<UINT>(bound));
    CArchiveStream ar(&file, CArchive::store, kArchiveBuffer);
    write(ar);
    ar.Close();
    // An attached buffer counts as the file's length from the start: what was written ends at the position.
    return static_cast<size_t>(file.GetPosition());
}

int32_t ReadInt32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<BYTE>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

bool ReadFormats(const std::string& block, XPLImage& image)
{
    std::string copy = block;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        ar >> image.strGroupFormat >> image.strSongFormat;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

bool XPL_ParseImage(std::string bytes, XPLImage& image, const char*& errorFormat)
{
    errorFormat = XPL_ERROR_NOT_VALID;
    if (bytes.size() < XPL_VERSION_PREFIX_SIZE)
        return false;
    const auto version = XPL_RecordVersion(ReadInt32(bytes, 4), ReadInt32(bytes, 8));
    if (!version) {
        errorFormat = XPL_ERROR_NO_PARSER;
        return false;
    }
    image = XPLImage{};
    image.version = *version;
    const size_t headerSize = XPL_HeaderSize(*version);
    if (bytes.size() < headerSize || !XPL_DecodeHeader(reinterpret_cast<const BYTE*>(bytes.data()), *version,
                                                        image.header))
        return false;

    // Nothing the header says is trusted beyond the bytes that are really there.
    const XPLHeader& header = image.header;
    errorFormat = XPL_ERROR_DAMAGED;
    if (header.nExtensionLength < 0)
        return false;
    const uint64_t formatStart = headerSize + static_cast<uint64_t>(header.nExtensionLength);
    const uint64_t songStart = formatStart + header.nFormatBlockLength;
    if (songStart + header.nSongBlockLength > bytes.size())
        return false;
    if (XPL_HasFormatBlock(*version) && !ReadFormats(bytes.substr(formatStart, header.nFormatBlockLength), image))
        return false;
    image.nSongBlockOffset = static_cast<size_t>(songStart);
    image.bytes = std::move(bytes);
    errorFormat = nullptr;
    return true;
}

XPLReadResult XPL_ReadImage(const CString& path, XPLImage& image, const char*& errorFormat)
{
    // A FIFO or a device would open, but holds no file: refused unread, as a folder is.
    struct stat named {};
    if (::stat(path, &named) == 0 && !S_ISREG(named.st_mode))
        return XPLReadResult::CannotOpen;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return XPLReadResult::CannotOpen;
    std::string bytes;
    try {
        const ULONGLONG length = file.GetLength();
        file.LockRange(0, length);
        bytes.resize(static_cast<size_t>(length));
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.UnlockRange(0, length);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return XPLReadResult::CannotOpen;
    }
    return XPL_ParseImage(std::move(bytes), image, errorFormat) ? XPLReadResult::Ok : XPLReadResult::Failed;
}

bool XPL_ReadRecords(XPLImage& image, const std::function<bool(std::unique_ptr<CSong>)>& onRecord)
{
    if (image.header.nCount < 0)
        return false;
    // Only read: the memory file never writes into the image.
    CMemFile file(reinterpret_cast<BYTE*>(image.bytes.data() + image.nSongBlockOffset),
                  static_cast<UINT>(image.header.nSongBlockLength));
    CArchiveStream ar(&file, CArchive::load);
    for (int32_t i = 0; i < image.header.nCount; ++i) {
        // The count may promise more records than the block holds.
        if (ar.IsBufferEmpty() && file.GetPosition() >= file.GetLength())
            return false;
        auto song = std::make_unique<CSong>();
        CString streamError;
        const bool usable = song->ReadFromArchive(ar, image.version, &streamError);
        if (!streamError.IsEmpty())
            return false;
        if (!onRecord(usable ? std::move(song) : nullptr))
            return true;
    }
    return true;
}

std::string XPL_BuildImage(XPLHeader header, const CString& groupFormat, const CString& songFormat,
                           const std::vector<CSong*>& entries)
{
    std::string records;
    std::vector<size_t> ends;
    ends.reserve(entries.size());
    XPL_AppendRecords(records, std::vector<const CSong*>(entries.begin(), entries.end()), ends);
    return XPL_BuildImageOfRecords(header, groupFormat, songFormat, records, static_cast<int32_t>(entries.size()));
}

void XPL_AppendRecords(std::string& block, const std::vector<const CSong*>& songs, std::vector<size_t>& ends)
{
    size_t bound = 0;
    for (const CSong* song : songs)
        bound += RecordBound(*song);
    const size_t start = block.size();
    block.resize(start + bound);
    CMemFile file(reinterpret_cast<BYTE*>(block.data() + start), static_cast<UINT>(bound));
    CArchiveStream ar(&file, CArchive::store, kArchiveBuffer);
    for (const CSong* song : songs) {
        song->WriteToArchive(ar);
        // Each record reaches the block at once, so that its end is known.
        ar.Flush();
        ends.push_back(start + static_cast<size_t>(file.GetPosition()));
    }
    ar.Close();
    block.resize(start + static_cast<size_t>(file.GetPosition()));
}

std::string XPL_BuildImageOfRecords(XPLHeader header, const CString& groupFormat, const CString& songFormat,
                                    std::string_view records, int32_t count)
{
    const size_t formatBound = 14 + static_cast<size_t>(groupFormat.GetLength() + songFormat.GetLength());
    std::string image(XPL_HEADER_SIZE + formatBound, '\0');
    const size_t formatLength = ArchiveInto(image, XPL_HEADER_SIZE, formatBound,
                                            [&](CArchiveStream& ar) { ar << groupFormat << songFormat; });
    image.resize(XPL_HEADER_SIZE + formatLength);
    image.append(records);
    header.nExtensionLength = 0;
    header.nFormatBlockLength = static_cast<uint32_t>(formatLength);
    header.nSongBlockLength = static_cast<uint32_t>(records.size());
    header.nCount = count;
    image.replace(0, XPL_HEADER_SIZE, XPL_EncodeHeader(header));
    return image;
}
