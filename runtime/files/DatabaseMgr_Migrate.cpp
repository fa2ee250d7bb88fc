// Taking over the two database files of older versions.
#include "runtime/files/DatabaseMgr.h"

#include "platform/win32/files/ProgramFolder.h"
#include "runtime/files/ArchiveStream.h"
#include "runtime/RuntimeServices.h"

#include <vector>

namespace {

// Names and paths were held in 260-byte fields.
constexpr int kMaxFieldLength = 259;

// One library entry, its members in the order in which they are read and written back.
struct LibraryRecord {
    CString name;
    CString path;
    DWORD value = 0;
};

CString FoundMessage(const char* name)
{
    return CString("Found old formated database '") + name +
           "'. It will be included into the\nnew database 'Quorix.xdb' and a backup will be stored in '" + name +
           ".old'";
}

CString ReadErrorMessage(const char* name)
{
    return CString("An Error occured while reading '") + name +
           "'. The information can not\nbe included into the new database 'Quorix.xdb'.";
}

// Runs read over an archive of the old file; false when the file could not
// be opened or ended early.
template <class Reader>
bool ReadOldFile(const char* name, Reader read)
{
    CFile file;
    if (!file.Open(CString(GetProgramFolder()) + "/" + name, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    // The archive throws when the file ends early. What the reader stored until then stays in the
    // caller's variables, so a caller must discard it or fill them only at the end.
    try {
        CArchiveStream archive(&file, CArchive::load, 4096);
        read(archive);
        archive.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

CString Field(const CString& text)
{
    if (text.GetLength() <= kMaxFieldLength)
        return text;
    // Steps back while the first byte cut off is a UTF-8 continuation byte, so no character is
    // split. A three-byte character at 258 to 260 moves the cut from 259 to 258.
    int end = kMaxFieldLength;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.Left(end);
}

}  // namespace

void DatabaseMgr::MigrateTimeFile()
{
    GetRuntimeServices().MessageBoxInfo(FoundMessage("QuorixTime.xdb"));
    // These defaults are stored when the file can not be read or has another version.
    DWORD values[3] = {0xFFFFFFFF, 0, 0};
    const bool read = ReadOldFile("QuorixTime.xdb", [&values](CArchiveStream& archive) {
        DWORD version = 0;
        archive.ReadDWord(version);
        if (version != 108)
            return;
        // Read aside first, so a file that ends after one or two values leaves the defaults whole.
        DWORD read[3];
        for (DWORD& value : read)
            archive.ReadDWord(value);
        std::copy(std::begin(read), std::end(read), values);
    });
    if (!read)
        GetRuntimeServices().MessageBoxError(ReadErrorMessage("QuorixTime.xdb"));

    // Emptied first, or the end of a longer former content would remain behind the new values.
    ClearSection("Uptime");
    CMemFile* section = GetSection("Uptime", true);
    CArchiveStream archive(section, CArchive::store);
    archive.WriteDWord(108);
    for (const DWORD value : values)
        archive.WriteDWord(value);
    // Closing flushes the archive's buffer into the section, which must happen before the old file
    // is renamed and the database saved.
    archive.Close();
    Backup("QuorixTime.xdb");
}

void DatabaseMgr::MigrateLibraryFile()
{
    GetRuntimeServices().MessageBoxInfo(FoundMessage("QuorixXPL.xdb"));
    std::vector<LibraryRecord> records;
    DWORD extra = 0xFFFFFFFF;
    const bool read = ReadOldFile("QuorixXPL.xdb", [&records, &extra](CArchiveStream& archive) {
        DWORD version = 0;
        archive.ReadDWord(version);
        // The two versions differ by one value after the count; for 108 extra keeps 0xFFFFFFFF.
        if (version != 108 && version != 109)
            return;
        DWORD count = 0;
        archive.ReadDWord(count);
        if (version == 109)
            archive.ReadDWord(extra);
        // The count is not trusted: every record must really be there, and a
        // short file ends the read with an exception long before memory runs out.
        for (DWORD i = 0; i < count; ++i) {
            LibraryRecord record;
            archive >> record.name >> record.path;
            archive.ReadDWord(record.value);
            record.name = Field(record.name);
            record.path = Field(record.path);
            records.push_back(std::move(record));
        }
    });
    if (!read) {
        GetRuntimeServices().MessageBoxError(ReadErrorMessage("QuorixXPL.xdb"));
        // All or nothing: the records read before the failure are dropped, and an empty library is
        // stored.
        records.clear();
        extra = 0xFFFFFFFF;
    }

    ClearSection("XPL_Library");
    CMemFile* section = GetSection("XPL_Library", true);
    CArchiveStream archive(section, CArchive::store);
    // Written in the 109 layout whichever version was read: version, count, extra, then the
    // records. An empty library takes 12 bytes.
    archive.WriteDWord(109);
    archive.WriteDWord(static_cast<DWORD>(records.size()));
    archive.WriteDWord(extra);
    for (const LibraryRecord& record : records) {
        archive << record.name << record.path;
        archive.WriteDWord(record.value);
    }
    archive.Close();
    Backup("QuorixXPL.xdb");
}
