#pragma once
// One save of a file, which replaces the target whole or not at all: the new
// content goes into a temporary file beside it, named for its own inode
// (".<name>.quorix-save-<inode in hex>"), is flushed to disk and renamed over
// the target, and the folder is flushed after the rename. A user's own file
// is never taken for a temporary one. A save holds a lock on its temporary
// file while it lives; a temporary file that no save holds, that is the very
// file its name gives and that is older than the save in progress was left by
// a killed save and is removed.
//
// New content that the target holds already leaves the target as it is (its
// inode, time and attributes), so long as its mode is the one asked for.
//
// The target keeps its owner, group and mode, and the new file carries its
// extended attributes: the user's own (user.*) and its access list, which
// the mode asked for bounds as chmod does (the settings' 0600 leaves a listed
// user no access). A target that the new file cannot take the place of
// without losing its owner or group (they cannot be given to the new file),
// or that has other names (hard links), is written over in place instead, so
// that every name sees the new content: its old content is kept in a backup
// beside it (".<name>.quorix-backup-XXXXXX") until the new content is on
// disk, and is put back when the write fails. Only a crash in the middle of
// that write leaves the backup behind, for the user.
//
// A target that is a symbolic link (a chain of them) is saved where the
// links lead, in that file's own folder, and the links stay: a dangling
// one gets its file made, a loop fails with ELOOP.
//
// Only a regular file is ever replaced. A character device (a link to
// /dev/null) is written into as a shell's ">" writes it, with no temporary
// file; a folder is refused with EISDIR, and a FIFO, a socket or a block
// device with ENXIO, without waiting on it.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

class FileSave {
public:
    explicit FileSave(std::string target);
    // Removes the temporary file unless the save was committed.
    ~FileSave();
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // Creates the temporary file, open for reading and writing, with the
    // given permission bits and the owner and group of the target when it
    // exists; first removes what killed saves left in the target's folder.
    // A character device is opened for writing instead.
    bool Open(mode_t mode);
    // Open for reading and writing; -1 before Open.
    int Descriptor() const { return m_fd; }
    bool Write(const void* data, size_t size);
    // A stdio stream over the temporary file (at its offset) whose writes go
    // through Write; null before Open. It must be closed before the save ends.
    FilePtr Stream(const char* mode);
    // For new content made from the target as it was read: Commit refuses
    // once the target's name holds another file, or the file's size or
    // modification time differs from read (another program changed it).
    void ExpectTarget(const struct stat& read);
    // Flushes the file, puts it in the target's place and flushes the folder;
    // true and nothing more when the target holds the same already. False
    // (and the target as it was) when the file cannot be completed, its name
    // no longer holds it, the target's attributes cannot be carried over, or
    // the target is not as expected or no longer a regular file.
    bool Commit();
    // Whether the last Commit was refused because the target had changed.
    bool TargetChanged() const { return m_targetChanged; }
    // The system's error (an errno) of the first step that failed: making,
    // writing, flushing or putting the file in place (such as a full disk or
    // the file-size limit); 0 when none did.
    int Error() const { return m_error; }
    // For a file that is written on after it took the target's place: renames
    // it over the target now, unflushed, and hands its descriptor over (the
    // caller closes it); -1 on failure, with the target untouched.
    int CommitAndRelease();

private:
    bool OpenDevice();
    bool CloseDevice();
    bool ReplaceInPlace(const struct stat& target);
    void Discard();
    // Keeps errno as the save's error unless an earlier step already failed.
    void Failed();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    // m_fd is the target itself, a character device.
    bool m_device = false;
    mode_t m_mode = 0;
    std::optional<struct stat> m_expected;
    bool m_targetChanged = false;
    int m_error = 0;
};

// Writes all of data at fd's offset, through short writes and interruptions.
bool WriteAllTo(int fd, const void* data, size_t size);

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
    // True when a batch on this thread has already cleared path's folder of
    // what killed saves left; the first call for a folder marks it.
    static bool Cleared(const std::string& path);

private:
    std::set<std::string> m_folders;
    std::set<std::string> m_cleared;
    FolderFlushBatch* m_outer;
};

// A whole file saved at once. A new target gets mode; an existing one keeps
// its permission bits. On failure the save's error (FileSave::Error) goes to
// *error unless it is null.
bool SaveWholeFile(const std::string& path, const std::string& bytes, mode_t mode, int* error = nullptr);
