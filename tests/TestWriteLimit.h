#pragma once
// A full disk for the tests: while one lives, no file of the process grows
// past the limit (the write fails as on a full disk instead of raising
// SIGXFSZ). Works for any user, on any file system.

#include <csignal>
#include <sys/resource.h>

namespace quorix::test {

// The limit alone (ulimit -f), for the programs started while it lives: they
// inherit it, and handle SIGXFSZ as they do themselves.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)), m_limit(bytes) {}
    ~WriteLimit() { std::signal(SIGXFSZ, m_oldHandler); }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    void (*m_oldHandler)(int);
    FileSizeLimit m_limit;
};

}  // namespace quorix::test
