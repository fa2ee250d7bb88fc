#pragma once
// The program folder of a running player is its own: it holds a lock on a
// file there for its whole life, which the kernel drops when the process
// ends. A start that settles as the first instance in its runtime folder
// yet finds the lock held is a second player on the same folder, started
// with another runtime folder: it must not go on, or the one that ends last
// overwrites the other's files.

#include <string>

class ProgramFolderLock {
public:
    ProgramFolderLock() = default;
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Locks the file, made when missing; false when a live process holds it.
    // A folder without room for the file has no other player's files to
    // guard either: true then.
    bool Take(const std::string& path);

private:
    int m_fd = -1;
};
