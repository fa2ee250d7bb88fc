#pragma once
// Left and right levels of the playing channel (0..32768) for the VU meter.

#include "platform/win32/Types.h"

class GAudioCore_LVLAccessor {
public:
    GAudioCore_LVLAccessor() = default;
    virtual ~GAudioCore_LVLAccessor() = default;

    bool Update();

    DWORD m_nLeft = 0;
    DWORD m_nRight = 0;
};
