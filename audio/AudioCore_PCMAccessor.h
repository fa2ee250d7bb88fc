#pragma once
// Waveform of the playing channel for the oscilloscope: n bytes of its
// interleaved sample data.

#include "platform/win32/Types.h"

#include <memory>

class GAudioCore_PCMAccessor {
public:
    explicit GAudioCore_PCMAccessor(int length);
    virtual ~GAudioCore_PCMAccessor() = default;

    GAudioCore_PCMAccessor(const GAudioCore_PCMAccessor&) = delete;
    GAudioCore_PCMAccessor& operator=(const GAudioCore_PCMAccessor&) = delete;

    bool Update();

    // Room for n 16-bit values.
    std::unique_ptr<int16_t[]> m_pSamples;
    DWORD m_nLength;
    int m_nReturned = 0;
};
