#pragma once
// libsoxr, opened on the first channel whose rate or speed differs from the
// mix instead of at start (see LazyLibrary.h).

#include "platform/audiolib/LazyLibrary.h"

#include <soxr.h>

namespace audiolib {

// The functions the resampler calls.
#define QUORIX_SOXR_FUNCTIONS(X) \
    X(soxr_io_spec)              \
    X(soxr_quality_spec)         \
    X(soxr_create)               \
    X(soxr_delete)               \
    X(soxr_process)              \
    X(soxr_delay)

struct SoxrLibrary {
    QUORIX_SOXR_FUNCTIONS(QUORIX_LAZY_POINTER)
};

// The library of the version we were built against, opened once and kept
// for the rest of the run; null when it or one function is missing. Safe
// from any thread.
const SoxrLibrary* GetSoxrLibrary();

}  // namespace audiolib
