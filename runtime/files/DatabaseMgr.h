#pragma once
// The program's small database "Quorix.xdb" in the program folder: named
// sections, each an in-memory file that its owner reads and writes as a
// stream. The manager does not interpret the sections. On loading it takes
// over the two older files "QuorixTime.xdb" and "QuorixXPL.xdb".
//
// File layout (all numbers 32-bit unsigned, little-endian): "XDB\0", the
// version 109, the section count N; N records of the data length and the
// name (64 bytes, zero-terminated and zero-filled); then each section's data
// in record order, and nothing after it.

#include "platform/mfc/Afx.h"
#include "runtime/locks/CriticalSectionLock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DatabaseMgr : public CCriticalSectionLock {
public:
    static constexpr uint32_t kVersion = 109;
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kRecordSize = 4 + kNameSize;
    static constexpr int kMaxBackupNumber = 100;

    DatabaseMgr();
    ~DatabaseMgr() override;

    // Reads the database and takes over the old files. A file the player
    // cannot use (damaged, another version's, not a database) is set aside
    // under a backup name and named in a box; one that cannot be read at all
    // is named and left as it is, and no save of this run writes over it.
    void Load();
    // The section's data rewound to its start; null when it does not exist
    // and create is false. Names are compared exactly and kept to 63 bytes.
    CMemFile* GetSection(const CString& name, bool create);
    void ClearSection(const CString& name);
    // Saves the database whole (FileSave) unless its file holds it already; on any
    // failure the file stays as it was and false is returned, the first of a run named.
    bool Save();
    // Saves and frees every section: why the save failed, empty when it
    // did not (or this run saves nothing over the file).
    CString Shutdown();

    static CString GetDatabasePath();

private:
    struct Section {
        std::string name;
        CMemFile data{1024};
    };

    enum class ReadResult { Absent, Unreadable, Foreign, Damaged, Read };

    ReadResult ReadDatabase(const CString& path, int& error);
    Section* FindSection(const std::string& name);
    Section& AddSection(const std::string& name);
    bool BuildImage(std::string& image);
    // On a failure its text goes to *failure, unless that is null.
    bool SaveLocked(CString* failure);
    void MigrateTimeFile();
    void MigrateLibraryFile();
    // Renames an old file to its backup name; false (after a message) when
    // no free name is left or the rename fails.
    static bool Backup(const CString& fileName);
    // The database the player cannot use, moved to its backup name and named
    // in a box with what was wrong; left, and saved over by nothing, when it
    // cannot be moved.
    void SetAside(const char* wrong);
    // The file at path stays as it is: nothing is saved over it in this run.
    void KeepFile(const CString& text);

    std::vector<std::unique_ptr<Section>> m_Sections;
    // Set while the file on disk is one the player could not take in.
    bool m_savesHeld = false;
    bool m_saveFailureTold = false;
};

// The program's database, set by the start-up.
extern DatabaseMgr* GDatabaseMgr;
