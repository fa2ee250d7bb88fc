#pragma once
// libvorbisfile, opened with the first Ogg Vorbis stream instead of at start
// (see LazyLibrary.h). The Vorbis and Ogg libraries under it stay linked: the
// tag reader and libFLAC use them.

#include "platform/audiolib/LazyLibrary.h"

#include <vorbis/vorbisfile.h>

namespace audiolib {

// The functions the Vorbis source calls.
#define QUORIX_VORBISFILE_FUNCTIONS(X) \
    X(ov_open_callbacks)               \
    X(ov_info)                         \
    X(ov_pcm_total)                    \
    X(ov_read_float)                   \
    X(ov_pcm_seek)                     \
    X(ov_clear)

struct VorbisfileLibrary {
    QUORIX_VORBISFILE_FUNCTIONS(QUORIX_LAZY_POINTER)
};

// The library of the version we were built against, opened once and kept
// for the rest of the run; null when it or one function is missing. Safe
// from any thread.
const VorbisfileLibrary* GetVorbisfileLibrary();

}  // namespace audiolib
