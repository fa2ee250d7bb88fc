#pragma once
// The opaque iteration position of the lists and maps.

#include <cstdint>

struct QuorixPosition;
typedef QuorixPosition* POSITION;

// A map's start position: iteration has not reached the first association yet.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))
