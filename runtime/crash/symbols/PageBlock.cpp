/*
 * Owns at most one anonymous mapping: Reserve frees the old one first, and a failed or zero-size
 * request leaves the block empty with a null pointer.
 */
#include "runtime/crash/symbols/PageBlock.h"

#include <sys/mman.h>

PageBlock::~PageBlock()
{
    Free();
}

bool PageBlock::Reserve(size_t size)
{
    Free();
    if (size == 0)
        return false;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return false;
    m_data = static_cast<uint8_t*>(data);
    m_size = size;
    return true;
}

void PageBlock::Free()
{
    if (m_data)
        munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}
