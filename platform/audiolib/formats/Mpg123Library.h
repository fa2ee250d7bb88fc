#pragma once
// libmpg123, opened with the first MPEG file decoded or scanned instead of at
// start (see LazyLibrary.h).

#include "platform/audiolib/LazyLibrary.h"

#include <mpg123.h>

namespace audiolib {

// The functions the MPEG source and the frame scan call.
#define QUORIX_MPG123_FUNCTIONS(X)  \
    X(mpg123_init)                  \
    X(mpg123_new)                   \
    X(mpg123_delete)                \
    X(mpg123_param)                 \
    X(mpg123_rates)                 \
    X(mpg123_format_none)           \
    X(mpg123_format)                \
    X(mpg123_replace_reader_handle) \
    X(mpg123_open_handle)           \
    X(mpg123_getformat)             \
    X(mpg123_getstate)              \
    X(mpg123_info)                  \
    X(mpg123_scan)                  \
    X(mpg123_set_filesize)          \
    X(mpg123_length)                \
    X(mpg123_framelength)           \
    X(mpg123_read)                  \
    X(mpg123_seek)                  \
    X(mpg123_close)

struct Mpg123Library {
    QUORIX_MPG123_FUNCTIONS(QUORIX_LAZY_POINTER)
};

// The library of the version we were built against, opened and set up once
// and kept for the rest of the run; null when it or one function is missing.
// Safe from any thread.
const Mpg123Library* GetMpg123Library();

}  // namespace audiolib
