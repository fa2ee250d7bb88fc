#pragma once
// A block of zeroed memory straight from the system, for the crash handler,
// which must not depend on a heap that the crash may have broken.

#include <cstddef>
#include <cstdint>

class PageBlock {
public:
    PageBlock() = default;
    ~PageBlock();

    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    // False when the system has no memory left; the old block is freed first.
    bool Reserve(size_t size);
    void Free();

    uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
