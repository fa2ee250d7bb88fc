#pragma once

#include <cstdint>

// A state of a compiled scanner. Full 256-way tables of direct addresses keep
// a scan at one lookup per byte.
struct DfaState {
    bool m_bAccepting = false;
    int32_t m_nToken = -2;  // the rule's token id, -2 when not accepting
    const DfaState* m_Next[256] = {};
};
