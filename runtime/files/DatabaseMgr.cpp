/*
 * Holds named in-memory streams and moves them as one image between memory and a single file in
 * the program folder. Load checks the whole file before it replaces the section list, then takes
 * in the older files and saves if there were any. Save rebuilds the full image under the manager's
 * lock and writes it when the disk holds something else. A file that can not be taken in is
 * renamed away or, failing that, guarded by m_savesHeld, which makes later saves return early.
 * Shutdown saves once more and frees the sections, which ends the life of the streams GetSection
 * handed out.
 */
#include "runtime/files/DatabaseMgr.h"

#include "platform/win32/kernel/Error.h"
#include "platform/win32/files/File.h"
#include "platform/win32/files/FileHolds.h"
#include "platform/win32/files/FileSave.h"
#include "platform/win32/files/FileSystem.h"
#include "platform/win32/kernel/Handle.h"
#include "platform/win32/files/ProgramFolder.h"
#include "platform/win32/files/WholeFileRead.h"
#include "runtime/files/PathUtils.h"
#include "runtime/log/LogFiles.h"
#include "runtime/RuntimeServices.h"
#include "runtime/text/StringUtils.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// The zero is part of the mark: sizeof is 4, so writing and comparing both cover it.
constexpr char kMagic[4] = {'X', 'D', 'B', '\0'};

// Put together byte by byte, so neither the alignment of the pointer nor the byte order of the
// machine matters: 6D 00 00 00 gives 109.
uint32_t ReadU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The counterpart of ReadU32, low byte first: 300 is written as 2C 01 00 00.
void AppendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Names are held in 64-byte fields with their terminator.
std::string FieldName(const CString& name)
{
    // Without a zero byte find gives npos and the minimum is 63, so a name of 70 bytes is cut to
    // 63. Lookups and creation cut alike, so a long name finds its own section again, and two
    // names with the same first 63 bytes share one.
    std::string text = name.str().substr(0, std::min(name.str().find('\0'), DatabaseMgr::kNameSize - 1));
    return text;
}

// Closes a handle on every path out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    bool Close()
    {
        if (!IsValid())
            return true;
        const BOOL closed = CloseHandle(m_handle);
        // Forgetting the handle makes a second Close, such as the destructor's after an explicit
        // one, do nothing.
        m_handle = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE m_handle;
};

bool ReadWholeFile(HANDLE file, std::string& content)
{
    LARGE_INTEGER size{};
    // The size is checked before the buffer is allocated, so a huge file is refused without using
    // its size in memory.
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > kWholeFileLimit)
        return false;
    content.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < content.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 20));
        DWORD read = 0;
        if (!ReadFile(file, content.data() + done, chunk, &read, nullptr))
            return false;
        // The file became shorter after its size was taken. The content is cut to what arrived,
        // and the length checks in ReadDatabase judge the result.
        if (read == 0)
            break;
        done += read;
    }
    content.resize(done);
    return true;
}

CString ProgramFile(const char* name)
{
    return CString(GetProgramFolder()) + "/" + name;
}

std::string SystemReason(int error)
{
    return std::system_category().message(error);
}

// The backup name of a file: its name followed by ".old", else by ".old(n)"
// for the first n from 1 that is free; empty when none is.
CString BackupName(const CString& source)
{
    CString target = source + ".old";
    for (int number = 1; FileExists(target); ++number) {
        // The names tried are ".old" and ".old(1)" to ".old(100)"; number is 101 here only when
        // the last of them is taken too. With ".old" and ".old(1)" present the result is
        // ".old(2)".
        if (number > DatabaseMgr::kMaxBackupNumber)
            return CString();
        target.Format("%s.old(%d)", source.GetString(), number);
    }
    return target;
}

}  // namespace

DatabaseMgr* GDatabaseMgr = nullptr;

DatabaseMgr::DatabaseMgr() : CCriticalSectionLock(true) {}

DatabaseMgr::~DatabaseMgr() = default;

CString DatabaseMgr::GetDatabasePath()
{
    return ProgramFile("Quorix.xdb");
}

void DatabaseMgr::Load()
{
    const CString path = GetDatabasePath();
    int error = 0;
    switch (ReadDatabase(path, error)) {
    case ReadResult::Unreadable:
        KeepFile(FormatString("The database '%s' can not be read (%s). It is left as it is, and nothing of this "
                              "session is saved in it.",
                              path.GetString(), SystemReason(error).c_str()));
        break;
    case ReadResult::Foreign:
        SetAside("is not a database of this version of Quorix");
        break;
    case ReadResult::Damaged:
        SetAside("is damaged and can not be read");
        break;
    case ReadResult::Absent:
    case ReadResult::Read:
        break;
    }
    // Both tests come before either migration, because each migration ends by renaming its file
    // and the test for the save below would no longer see it.
    const bool timeFile = FileExists(ProgramFile("QuorixTime.xdb"));
    const bool libraryFile = FileExists(ProgramFile("QuorixXPL.xdb"));
    if (timeFile)
        MigrateTimeFile();
    if (libraryFile)
        MigrateLibraryFile();
    if (timeFile || libraryFile)
        Save();
}

// After a successful move the path is free, so the next save creates a new file there. With no
// free name or a refused move the file stays, and KeepFile stops saves from replacing it.
void DatabaseMgr::SetAside(const char* wrong)
{
    const CString path = GetDatabasePath();
    const CString kept = BackupName(path);
    // Never over another file: a name taken meanwhile fails the move.
    if (!kept.IsEmpty() && MoveFileExA(path, kept, 0)) {
        GetRuntimeServices().MessageBoxError(FormatString(
            "The database 'Quorix.xdb' %s. It was kept as '%s' and a new database is started.", wrong,
            kept.GetString()));
        return;
    }
    KeepFile(FormatString("The database 'Quorix.xdb' %s, and it could not be set aside. It is left as it is at "
                          "'%s', and nothing of this session is saved in it.",
                          wrong, path.GetString()));
}

void DatabaseMgr::KeepFile(const CString& text)
{
    Lock();
    m_savesHeld = true;
    // Released before the message, so a thread that wants a section or a save does not wait for
    // it.
    Unlock();
    GetRuntimeServices().MessageBoxError(text);
}

DatabaseMgr::ReadResult DatabaseMgr::ReadDatabase(const CString& path, int& error)
{
    // The system's reason is kept before anything else can change it.
    errno = 0;
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    // EACCES stands in when the open left no errno, so Load has a reason to print. The value
    // matters to Load only for Unreadable.
    error = errno != 0 ? errno : EACCES;
    if (!file.IsValid())
        return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                   ? ReadResult::Absent
                   : ReadResult::Unreadable;
    std::string content;
    LARGE_INTEGER size{};
    // LockFile takes the 64-bit size as two halves, and the unlock below must name the same range.
    // The read goes on without a lock too; locked only records whether there is one to release.
    const bool locked = GetFileSizeEx(file.Get(), &size) &&
                        LockFile(file.Get(), 0, 0, static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF),
                                 static_cast<DWORD>(size.QuadPart >> 32));
    const bool read = ReadWholeFile(file.Get(), content);
    if (locked)
        UnlockFile(file.Get(), 0, 0, static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF),
                   static_cast<DWORD>(size.QuadPart >> 32));
    file.Close();
    if (!read)
        return ReadResult::Damaged;

    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    const uint64_t total = content.size();
    // The size test stands first because the other two read bytes 0 to 7. An empty file is
    // therefore Foreign, not Damaged.
    if (total < kHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || ReadU32(bytes + 4) != kVersion)
        return ReadResult::Foreign;

    // Every count and length is checked against the bytes really there before
    // anything is taken from the file.
    const uint64_t count = ReadU32(bytes + 8);
    // Computed in 64 bits, as a count near 2^32 times 68 would overflow 32. Two sections put the
    // end of the table at 12 + 2 * 68 = 148; with data lengths 10 and 20 the file must be exactly
    // 178 bytes.
    const uint64_t tableEnd = kHeaderSize + count * kRecordSize;
    if (tableEnd > total)
        return ReadResult::Damaged;
    uint64_t dataEnd = tableEnd;
    for (uint64_t i = 0; i < count; ++i)
        dataEnd += ReadU32(bytes + kHeaderSize + i * kRecordSize);
    if (dataEnd != total)
        return ReadResult::Damaged;

    // Built aside and moved in under the lock in one step, so other threads find the former list
    // or the complete new one. The move frees the former sections, and streams taken from them
    // must not be used afterwards.
    std::vector<std::unique_ptr<Section>> sections;
    uint64_t offset = tableEnd;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* record = bytes + kHeaderSize + i * kRecordSize;
        const uint32_t length = ReadU32(record);
        const char* name = reinterpret_cast<const char*>(record + 4);
        auto section = std::make_unique<Section>();
        // The bound keeps a name field without a terminator from running on into the next record.
        section->name.assign(name, strnlen(name, kNameSize - 1));
        section->data.Write(content.data() + offset, length);
        section->data.SeekToBegin();
        offset += length;
        sections.push_back(std::move(section));
    }
    Lock();
    m_Sections = std::move(sections);
    Unlock();
    return ReadResult::Read;
}

// Takes no lock itself: the caller holds it. If a file carries the same name twice, the first
// section is the one found.
DatabaseMgr::Section* DatabaseMgr::FindSection(const std::string& name)
{
    for (const auto& section : m_Sections) {
        if (section->name == name)
            return section.get();
    }
    return nullptr;
}

// Does not look for a duplicate, so FindSection comes first. Each section is allocated on its own,
// so growing the vector leaves streams already handed out where they are.
DatabaseMgr::Section& DatabaseMgr::AddSection(const std::string& name)
{
    m_Sections.push_back(std::make_unique<Section>());
    m_Sections.back()->name = name;
    return *m_Sections.back();
}

// The lock covers the lookup, the creation and the rewind, not the caller's later use of the
// stream.
CMemFile* DatabaseMgr::GetSection(const CString& name, bool create)
{
    const std::string key = FieldName(name);
    Lock();
    Section* section = FindSection(key);
    if (!section && create)
        section = &AddSection(key);
    if (section)
        section->data.SeekToBegin();
    Unlock();
    return section ? &section->data : nullptr;
}

// Empties the section but keeps it in the list, so its stream pointer stays valid and it is still
// saved, with length 0. An unknown name changes nothing.
void DatabaseMgr::ClearSection(const CString& name)
{
    Lock();
    if (Section* section = FindSection(FieldName(name)))
        section->data.SetLength(0);
    Unlock();
}

// Needs the lock held. The sections are walked twice because all records precede all data.
bool DatabaseMgr::BuildImage(std::string& image)
{
    image.assign(kMagic, sizeof kMagic);
    AppendU32(image, kVersion);
    AppendU32(image, static_cast<uint32_t>(m_Sections.size()));
    for (const auto& section : m_Sections) {
        const ULONGLONG length = section->data.GetLength();
        // The record has only 32 bits for the length.
        if (length > UINT32_MAX)
            return false;
        AppendU32(image, static_cast<uint32_t>(length));
        char name[kNameSize] = {};
        std::memcpy(name, section->name.data(), std::min(section->name.size(), kNameSize - 1));
        image.append(name, kNameSize);
    }
    for (const auto& section : m_Sections) {
        // The owner may be in the middle of its stream, so its position is put back after the
        // read, also when the read came up short.
        const ULONGLONG position = section->data.GetPosition();
        const size_t start = image.size();
        image.resize(start + static_cast<size_t>(section->data.GetLength()));
        section->data.SeekToBegin();
        const UINT read = section->data.Read(image.data() + start, static_cast<UINT>(image.size() - start));
        section->data.Seek(static_cast<LONGLONG>(position), CFile::begin);
        if (read != image.size() - start)
            return false;
    }
    return true;
}

bool DatabaseMgr::Save()
{
    // Held throughout, so that two saves never write the temporary file together.
    Lock();
    const bool saved = SaveLocked(nullptr);
    Unlock();
    return saved;
}

// Runs under the caller's lock. While saves are held it returns false without a text, which is why
// Shutdown then reports nothing.
bool DatabaseMgr::SaveLocked(CString* failure)
{
    if (m_savesHeld)
        return false;
    const CString path = GetDatabasePath();
    std::string image;
    // Stays 0 when BuildImage fails, since SaveWholeFile is then not reached; the text below names
    // the section size instead of a system reason.
    int error = 0;
    // A full disk shows as a failed write or flush; the old database stays.
    // One that holds the image already is left as it is: an end that changed
    // nothing needs no room on the disk.
    if (BuildImage(image) && (FileHolds(path.str(), image) || SaveWholeFile(path.str(), image, 0644, &error))) {
        m_saveFailureTold = false;
        return true;
    }
    const CString text = FormatString(
        "The database '%s' could not be saved (%s); %s.", path.GetString(),
        error ? SystemReason(error).c_str() : "a section is larger than 4 GiB",
        FileExists(path) ? "the one saved before stays" : "none was saved before");
    // Told once until a save succeeds again: the autosave tries every minute.
    if (!m_saveFailureTold)
        WriteProgramLog("%s", text.GetString());
    m_saveFailureTold = true;
    // Filled even when the log line was suppressed, so Shutdown can report a failure that an
    // earlier save has already logged.
    if (failure)
        *failure = text;
    return false;
}

CString DatabaseMgr::Shutdown()
{
    CString failure;
    Lock();
    // Saving must come before clearing, and the sections go even if the save fails. No save may
    // follow, as it would build an image without sections.
    SaveLocked(&failure);
    m_Sections.clear();
    Unlock();
    return failure;
}

bool DatabaseMgr::Backup(const CString& fileName)
{
    const CString source = ProgramFile(fileName);
    const CString target = BackupName(source);
    if (!target.IsEmpty() && MoveFileExA(source, target, 0))
        return true;
    GetRuntimeServices().MessageBoxError("Unable to backup '" + fileName + "' to '" + fileName + ".old'");
    return false;
}
