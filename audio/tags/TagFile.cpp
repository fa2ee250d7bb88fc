#include "audio/tags/TagFile.h"

#include "platform/win32/files/WholeFileRead.h"

#include <unistd.h>

TagFile::TagFile(const char* path) : m_fd(OpenRegularFile(path, &m_size)) {}

TagFile::~TagFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t TagFile::ReadAt(uint64_t position, void* buffer, size_t bytes) const
{
    return ReadFileAt(m_fd, position, buffer, bytes);
}
