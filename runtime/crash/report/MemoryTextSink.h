#pragma once
// Collects text in a 64 KB block reserved at crash time; a text that does
// not fit is dropped whole.

#include "runtime/crash/symbols/PageBlock.h"
#include "runtime/crash/report/TextSink.h"

#include <cstddef>

class MemoryTextSink : public TextSink {
public:
    static constexpr size_t kSize = 64 * 1024;

    // False when no memory could be reserved; the sink then drops everything.
    bool Reserve();

    void Write(const char* text) override;

    // The text so far; empty without a block.
    const char* GetText() const;
    bool IsReserved() const { return m_block.GetData() != nullptr; }

private:
    PageBlock m_block;
    size_t m_length = 0;
};
