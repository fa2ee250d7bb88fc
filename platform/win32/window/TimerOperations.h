#pragma once
// The SetTimer and KillTimer calls of the whole process so far: benchmarks
// watch that busy work does not arm a timer for each piece of it.

#include <cstdint>

namespace quorix::win {

uint64_t TimerOperations();

}  // namespace quorix::win
