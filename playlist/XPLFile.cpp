/*
 * Translates between the bytes of an XPL playlist file and its parts: a header, an optional
 * extension, a block with two title formats and a block of song records. Reading goes from
 * XPL_ReadImage through XPL_ParseImage, which checks the layout and keeps the song block raw;
 * XPL_ReadRecords later turns that block into songs one at a time. XPL_BuildImage goes the
 * opposite way and derives the lengths and the count in the header from the blocks it has built.
 */
#include "playlist/XPLFile.h"

#include "audio/Song.h"
#include "platform/mfc/File.h"
#include "platform/mfc/FileException.h"
#include "platform/mfc/MemFile.h"

namespace {

// Archive blocks are built in a memory file that grows 1024 bytes at a time
// behind an archive buffer of 4096 bytes.
constexpr UINT kGrowBytes = 1024;
constexpr int kArchiveBuffer = 4096;

template <class Write>
std::string ArchiveBlock(const Write& write)
{
    CMemFile file(kGrowBytes);
    {
        CArchiveStream ar(&file, CArchive::store, kArchiveBuffer);
        write(ar);
        // Closing flushes the archive's buffer into the memory file. Without it the length taken
        // below could miss the last bytes.
        ar.Close();
    }
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

int32_t ReadInt32(const std::string& bytes, size_t offset)
{
    // Assembles the value with the lowest byte first: 10 27 00 00 (hex) gives 0x2710, which is
    // 10000. The cast to BYTE keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits. The caller must make sure that four bytes exist at the offset.
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<BYTE>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

bool ReadFormats(const std::string& block, XPLImage& image)
{
    // CMemFile takes a writable buffer, so it works on a copy that has to live as long as the
    // archive.
    std::string copy = block;
    CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        ar >> image.strGroupFormat >> image.strSongFormat;
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and released with Delete.
        e->Delete();
        return false;
    }
    return true;
}

}  // namespace

bool XPL_ParseImage(const std::string& bytes, XPLImage& image, const char*& errorFormat)
{
    // The message is set ahead of each group of checks, so a plain return false reports the
    // matching reason.
    errorFormat = XPL_ERROR_NOT_VALID;
    if (bytes.size() < XPL_VERSION_PREFIX_SIZE)
        return false;
    const auto version = XPL_RecordVersion(ReadInt32(bytes, 4), ReadInt32(bytes, 8));
    if (!version) {
        errorFormat = XPL_ERROR_NO_PARSER;
        return false;
    }
    // Reset only once the version is known; the two earlier failures leave the caller's image
    // untouched.
    image = XPLImage{};
    image.version = *version;
    const size_t headerSize = XPL_HeaderSize(*version);
    if (bytes.size() < headerSize || !XPL_DecodeHeader(reinterpret_cast<const BYTE*>(bytes.data()), *version,
                                                        image.header))
        return false;

    // Nothing the header says is trusted beyond the bytes that are really there.
    const XPLHeader& header = image.header;
    errorFormat = XPL_ERROR_DAMAGED;
    // A negative length would turn into a huge number in the unsigned sum below.
    if (header.nExtensionLength < 0)
        return false;
    // Computed in 64 bits so that large 32-bit lengths cannot wrap round and pass the size check.
    // With a header of 60 bytes, no extension, 20 format bytes and 400 song bytes, the formats
    // start at 60, the songs at 80, and the file needs at least 480 bytes. Extra bytes at the end
    // are accepted.
    const uint64_t formatStart = headerSize + static_cast<uint64_t>(header.nExtensionLength);
    const uint64_t songStart = formatStart + header.nFormatBlockLength;
    if (songStart + header.nSongBlockLength > bytes.size())
        return false;
    if (XPL_HasFormatBlock(*version) && !ReadFormats(bytes.substr(formatStart, header.nFormatBlockLength), image))
        return false;
    image.songBlock = bytes.substr(songStart, header.nSongBlockLength);
    errorFormat = nullptr;
    return true;
}

XPLReadResult XPL_ReadImage(const CString& path, XPLImage& image, const char*& errorFormat)
{
    CFile file;
    // The CannotOpen results leave errorFormat unset, so callers must choose their own text for
    // them.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return XPLReadResult::CannotOpen;
    std::string bytes;
    try {
        const ULONGLONG length = file.GetLength();
        file.LockRange(0, length);
        bytes.resize(static_cast<size_t>(length));
        // Shrinks the buffer to what was really read, so a short read is judged by its true size.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.UnlockRange(0, length);
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return XPLReadResult::CannotOpen;
    }
    return XPL_ParseImage(bytes, image, errorFormat) ? XPLReadResult::Ok : XPLReadResult::Failed;
}

void XPL_ReadRecords(const XPLImage& image, const std::function<bool(std::unique_ptr<CSong>)>& onRecord)
{
    std::string block = image.songBlock;
    CMemFile file(reinterpret_cast<BYTE*>(block.data()), static_cast<UINT>(block.size()));
    CArchiveStream ar(&file, CArchive::load);
    // A count of zero or below reads nothing.
    for (int32_t i = 0; i < image.header.nCount; ++i) {
        // The count may promise more records than the block holds; the surplus is dropped.
        if (ar.IsBufferEmpty() && file.GetPosition() >= file.GetLength())
            return;
        // The archive reads ahead, so the file position alone may be at the end while records
        // still wait in the buffer; the check above therefore needs both conditions.
        auto song = std::make_unique<CSong>();
        CString streamError;
        const bool usable = song->ReadFromArchive(ar, image.version, &streamError);
        // After a stream error the start of the next record is unknown, so reading ends here and
        // the broken record is not reported.
        if (!streamError.IsEmpty())
            return;
        // A record that was read but is not usable is passed on as null, so the callback can still
        // count its place. The callback returns false to stop early.
        if (!onRecord(usable ? std::move(song) : nullptr))
            return;
    }
}

std::string XPL_BuildImage(XPLHeader header, const CString& groupFormat, const CString& songFormat,
                           const std::vector<CSong*>& entries)
{
    const std::string formats = ArchiveBlock([&](CArchiveStream& ar) { ar << groupFormat << songFormat; });
    const std::string songs = ArchiveBlock([&](CArchiveStream& ar) {
        for (const CSong* song : entries)
            song->WriteToArchive(ar);
    });
    // Whatever the caller put in these four fields is overwritten, so they match the blocks joined
    // below in the order XPL_ParseImage expects.
    header.nExtensionLength = 0;
    header.nFormatBlockLength = static_cast<uint32_t>(formats.size());
    header.nSongBlockLength = static_cast<uint32_t>(songs.size());
    header.nCount = static_cast<int32_t>(entries.size());
    return XPL_EncodeHeader(header) + formats + songs;
}
