#include "runtime/crash/report/FileTextSink.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Names tried for the temporary before the report gives up.
constexpr int kTemporaryNames = 100;

}  // namespace

FileTextSink::~FileTextSink()
{
    Discard();
}

bool FileTextSink::Create(const char* path)
{
    Discard();
    const int length = std::snprintf(m_path, sizeof m_path, "%s", path);
    if (length < 0 || static_cast<size_t>(length) >= sizeof m_path)
        return false;
    // The temporary is always a file made here: a link or a file that lies
    // at a name (planted, or left by a killed report) is never written
    // through, and the next name is tried. A report holds the program's
    // memory and the user's paths: only its owner reads it, wherever it goes.
    for (int attempt = 0; attempt < kTemporaryNames && m_fd < 0; ++attempt) {
        if (attempt == 0)
            std::snprintf(m_temporary, sizeof m_temporary, "%s.tmp", path);
        else
            std::snprintf(m_temporary, sizeof m_temporary, "%s.%d.tmp", path, attempt);
        m_fd = open(m_temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    m_used = 0;
    m_error = false;
    return m_fd >= 0;
}

void FileTextSink::Write(const char* text)
{
    for (; *text; ++text) {
        // A text that already ends its lines with "\r\n" keeps them.
        if (*text == '\n' && m_previous != '\r') {
            if (m_used + 2 > sizeof m_buffer)
                Flush();
            m_buffer[m_used++] = '\r';
        } else if (m_used + 1 > sizeof m_buffer) {
            Flush();
        }
        m_buffer[m_used++] = *text;
        m_previous = *text;
    }
}

void FileTextSink::Flush()
{
    size_t done = 0;
    while (m_fd >= 0 && done < m_used) {
        const ssize_t written = write(m_fd, m_buffer + done, m_used - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = true;
            break;
        }
        done += static_cast<size_t>(written);
    }
    m_used = 0;
}

bool FileTextSink::Close()
{
    if (m_fd < 0)
        return false;
    Flush();
    if (fsync(m_fd) != 0 && errno != EINVAL)
        m_error = true;
    if (close(m_fd) != 0)
        m_error = true;
    m_fd = -1;
    if (!m_error && rename(m_temporary, m_path) != 0)
        m_error = true;
    if (m_error)
        unlink(m_temporary);
    return !m_error;
}

void FileTextSink::Discard()
{
    if (m_fd < 0)
        return;
    close(m_fd);
    m_fd = -1;
    unlink(m_temporary);
}
