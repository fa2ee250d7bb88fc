#pragma once
// A whole file mapped read-only into memory. The crash handler reads its
// debug files this way: no heap allocation while the heap may be broken.

#include <cstddef>
#include <cstdint>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False when the file is missing, unreadable, empty or not a regular file.
    bool Open(const char* path);
    void Close();

    const uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
