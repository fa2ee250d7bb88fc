#pragma once

#include <cstdint>

// A state of a compiled scanner. Full 256-way tables keep a scan at one
// lookup per byte; each entry is the next state's place in the scanner's
// state array plus one, 0 for none (a quarter of the room of addresses).
struct DfaState {
    bool m_bAccepting = false;
    int32_t m_nToken = -2;  // the rule's token id, -2 when not accepting
    uint16_t m_Next[256] = {};
};
