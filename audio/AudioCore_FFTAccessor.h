#pragma once
// Spectrum of the playing channel for the visual effects: 256 to 2048
// magnitudes of the mixed channels (modes 0..3) or of each channel,
// interleaved (modes 4..7).

#include "platform/win32/Types.h"

#include <memory>

class GAudioCore_FFTAccessor {
public:
    explicit GAudioCore_FFTAccessor(int mode);
    virtual ~GAudioCore_FFTAccessor() = default;

    GAudioCore_FFTAccessor(const GAudioCore_FFTAccessor&) = delete;
    GAudioCore_FFTAccessor& operator=(const GAudioCore_FFTAccessor&) = delete;

    // True when data was delivered; false while nothing plays or the read failed.
    bool Update();

    std::unique_ptr<float[]> m_pValues;
    int m_nMode;
    DWORD m_nCount = 0;
    DWORD m_nChannels = 1;
    int m_nReturned = 0;

private:
    // The mode's values for this many channels, and its request flags.
    DWORD ValueCount(DWORD channels) const;
    DWORD Flags() const;
    void Allocate(DWORD channels);
};
