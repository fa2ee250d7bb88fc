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
    enum class Outcome {
        Taken,     // ours until the process ends
        Held,      // a live process holds it
        Unusable,  // the file is there but cannot be locked: the folder may not be free
    };

    ProgramFolderLock() = default;
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Locks the file, made when missing. A folder that this process cannot
    // write at all has no files of its own to guard: Taken then, holding nothing.
    Outcome Take(const std::string& path);
    // Why the file could not be opened, after Unusable.
    const std::string& Problem() const { return m_problem; }

private:
    int m_fd = -1;
    std::string m_problem;
};
