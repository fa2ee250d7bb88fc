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

    // Reads the database (a damaged one is reported and set aside) and
    // takes over the old files.
    void Load();
    // The section's data rewound to its start; null when it does not exist
    // and create is false. Names are compared exactly and kept to 63 bytes.
    CMemFile* GetSection(const CString& name, bool create);
    void ClearSection(const CString& name);
    // Writes a temporary file beside the database and renames it over the
    // database; on any failure the old database stays and false is returned.
    bool Save();
    // Saves and frees every section.
    void Shutdown();

    static CString GetDatabasePath();

private:
    struct Section {
        std::string name;
        CMemFile data{1024};
    };

    enum class ReadResult { Absent, Foreign, Damaged, Read };

    ReadResult ReadDatabase(const CString& path);
    Section* FindSection(const std::string& name);
    Section& AddSection(const std::string& name);
    bool BuildImage(std::string& image);
    bool SaveLocked();
    void MigrateTimeFile();
    void MigrateLibraryFile();
    // Renames an old or damaged file to its backup name; false (after a
    // message) when no free name is left or the rename fails.
    static bool Backup(const CString& fileName);

    std::vector<std::unique_ptr<Section>> m_Sections;
};

// The program's database, set by the start-up.
extern DatabaseMgr* GDatabaseMgr;
