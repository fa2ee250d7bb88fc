#pragma once
// libsndfile, opened on the first WAVE file instead of at start (see
// LazyLibrary.h): with it come its encoders (Vorbis, Opus, LAME), which an
// idle player would otherwise keep resident for nothing.

#include "platform/audiolib/LazyLibrary.h"

#include <sndfile.h>

namespace audiolib {

// The functions the WAVE source calls.
#define QUORIX_SNDFILE_FUNCTIONS(X) \
    X(sf_open_virtual)              \
    X(sf_command)                   \
    X(sf_close)                     \
    X(sf_readf_float)               \
    X(sf_seek)

struct SndfileLibrary {
    QUORIX_SNDFILE_FUNCTIONS(QUORIX_LAZY_POINTER)
};

// The library of the version we were built against, opened once and kept
// for the rest of the run; null when it or one function is missing. Safe
// from any thread.
const SndfileLibrary* GetSndfileLibrary();

}  // namespace audiolib
