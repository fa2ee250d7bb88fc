#pragma once
// The process's CPU use in percent between two samples, from its kernel and
// user times; not divided by the number of processors.

#include "platform/win32/Types.h"

class CpuUsageMeter {
public:
    CpuUsageMeter();
    virtual ~CpuUsageMeter() = default;

    // The usage since the previous sample (or construction), rounded; 100
    // when no time passed; -1 when the process times cannot be read.
    int Sample();

private:
    bool m_processTimesAvailable = false;
    ULONGLONG m_lastProcessTime = 0;
    ULONGLONG m_lastSampleTime = 0;
};
