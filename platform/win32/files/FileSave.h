#pragma once
// One save of a file, which replaces the target whole or not at all: the new
// content goes into "<target>.tmp" beside it, is flushed to disk and renamed
// over the target, and the folder is flushed after the rename. The temporary
// name is fixed per target, so that the next save replaces one that a killed
// save left behind.

#include <cstddef>
#include <set>
#include <string>
#include <sys/types.h>

class FileSave {
public:
    explicit FileSave(std::string target);
    // Removes the temporary file unless the save was committed.
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    static std::string TemporaryName(const std::string& target);

    // Creates the temporary file afresh, open for reading and writing, with
    // the given permission bits. A file or link left at its name is removed
    // first; a link is never followed.
    bool Open(mode_t mode);
    // Open for reading and writing; -1 before Open.
    int Descriptor() const { return m_fd; }
    bool Write(const void* data, size_t size);
    // Flushes the file, renames it over the target and flushes the folder.
    // False (and the target untouched) when the file cannot be completed or
    // its name no longer holds it.
    bool Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
};

// Puts the folder entry of path on disk: a rename is durable only after this.
// A folder that cannot be opened for it is left as it is.
void FlushFolderOf(const std::string& path);

// While one lives, the saves committed on its thread leave the flush of their
// folders to it, and it flushes each of those folders once as it ends: many
// saves into one folder pay for one folder flush. Each file's content is on
// disk before its rename, so a crash meanwhile can only cost a save its new
// content (the file is found as it was before), never the file.
class FolderFlushBatch {
public:
    FolderFlushBatch();
    ~FolderFlushBatch();
    FolderFlushBatch(const FolderFlushBatch&) = delete;
    FolderFlushBatch& operator=(const FolderFlushBatch&) = delete;

    // True when a batch on this thread takes over the flush of path's folder.
    static bool Defer(const std::string& path);

private:
    std::set<std::string> m_folders;
    FolderFlushBatch* m_outer;
};

// A whole file saved at once. A new target gets mode; an existing one keeps its permission bits.
bool SaveWholeFile(const std::string& path, const std::string& bytes, mode_t mode);
