#pragma once
// Writes text to a file through a 256-byte buffer, every "\n" as a carriage
// return and a line feed. The file is written beside its target and renamed
// over it when closed, so a failed report never leaves half a file; only
// its owner may read it.

#include "runtime/crash/report/TextSink.h"

#include <cstddef>

class FileTextSink : public TextSink {
public:
    FileTextSink() = default;
    ~FileTextSink() override;

    FileTextSink(const FileTextSink&) = delete;
    FileTextSink& operator=(const FileTextSink&) = delete;

    // Creates the file anew, through a temporary of its own beside it; false
    // when none can be created.
    bool Create(const char* path);
    void Write(const char* text) override;
    // Writes the buffer out and puts the file in place; true when the file
    // was created and no write or close failed.
    bool Close();

private:
    void Flush();
    void Discard();

    int m_fd = -1;
    char m_path[4096] = {};
    char m_temporary[4096 + 16] = {};
    char m_buffer[256] = {};
    size_t m_used = 0;
    char m_previous = 0;
    bool m_error = false;
};
