#pragma once
// A lock file in the user's runtime folder that stands for one named kernel
// object. Open-file-description locks on it say which processes hold the
// object open (byte 0, shared by every holder) and which one owns it
// (byte 1, exclusive). The kernel drops both when a holder dies, so a
// crashed process never leaves a name behind; the last holder to leave
// removes the file. A child made by fork() holds none of them: its copies
// are closed as it starts.

#include "platform/win32/Types.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class NamedLock {
public:
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // Joins the holders of the object of a kind ("mutex", "map") and name.
    // Null with the last error set when the name is unusable or the runtime
    // folder is not private. When no other handle anywhere held it, Created()
    // is true and the caller must call Share() once the object is set up;
    // other processes wait in Open() until then.
    static std::unique_ptr<NamedLock> Open(const char* kind, const char* name);
    bool Created() const { return m_created; }
    void Share();

    // Some process, this one included, holds the object open.
    static bool IsHeld(const char* kind, const char* name);

    // Run by the last holder as it leaves, before the name is free again.
    void SetCleanup(std::function<void()> cleanup) { m_cleanup = std::move(cleanup); }

    // The process ends at once, without its destructors (its display went
    // away, a signal ends it): every object with a cleanup (the memory of a
    // named mapping) whose last holder it is leaves now, as its destructor
    // would have left it, so that nothing of it stays in /dev/shm. The rest
    // stay as a killed process leaves them, the next holder taking their
    // files over: what their locks guard (the player's lock, ahead of the
    // program folder's) must last as long as the process. Every lock is held
    // until the process is gone.
    static void LeaveAllAtEnd();

    // Ownership: never blocks.
    bool TryOwn();
    void Disown();

    // A short text kept in the lock file for the other holders, such as the
    // name of the object's shared memory: the creator writes it before
    // Share(), the others read it. Only the user can write it: the file lies
    // in the private runtime folder.
    bool WriteNote(const std::string& note);
    std::string ReadNote() const;

private:
    NamedLock(int fd, std::string path, bool created);
    static bool SetLock(int fd, short type, off_t offset, bool wait);
    // Takes the name and what goes with it away when no other holder is left.
    void LeaveIfLast();
    // Every lock of this process, under the lock of the list.
    static std::set<NamedLock*>& Live();
    static void ForgetInForkedChild();

    static constexpr off_t kNoteOffset = 2;
    static constexpr size_t kNoteLimit = 256;

    int m_fd;
    std::string m_path;
    bool m_created;
    bool m_left = false;  // by LeaveAllAtEnd: the name may be another's now
    std::function<void()> m_cleanup;
};

// The per-user folder for named objects: $XDG_RUNTIME_DIR/quorix, else
// quorix/run in the user's cache folder (never a folder others can write
// to, where another user could take the name first); mode 0700, owned by
// the user. The cache folder's serves too where the first is not private
// (another user's, open to others, a symbolic link or no folder): the note
// then names it and says why. Empty when no folder can be made private.
std::string GetRuntimeFolder(std::string* note = nullptr);
