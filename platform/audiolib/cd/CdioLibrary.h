#pragma once
// libcdio with its CD-DA reader and paranoia, opened when a CD drive is first
// looked for instead of at start (see LazyLibrary.h): most runs never read a CD.

#include "platform/audiolib/LazyLibrary.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace audiolib {

// The functions the drives, discs and track reader call.
#define QUORIX_CDIO_FUNCTIONS(X)  \
    X(cdio_get_devices)           \
    X(cdio_free_device_list)      \
    X(cdio_open)                  \
    X(cdio_destroy)               \
    X(cdio_get_driver_id)         \
    X(cdio_get_hwinfo)            \
    X(cdio_get_num_tracks)        \
    X(cdio_get_first_track_num)   \
    X(cdio_get_track_lsn)         \
    X(cdio_get_track_format)      \
    X(cdio_get_cdtext)            \
    X(cdtext_get_const)           \
    X(cdio_cddap_identify_cdio)   \
    X(cdio_cddap_open)            \
    X(cdio_cddap_close)           \
    X(cdio_paranoia_init)         \
    X(cdio_paranoia_free)         \
    X(cdio_paranoia_modeset)      \
    X(cdio_paranoia_seek)         \
    X(cdio_paranoia_read_limited)

struct CdioLibrary {
    QUORIX_CDIO_FUNCTIONS(QUORIX_LAZY_POINTER)
    // The level below which libcdio prints nothing.
    cdio_log_level_t* cdio_loglevel_default = nullptr;
};

// The library of the version we were built against, opened once and kept
// for the rest of the run, quiet on the terminal (a missing disc or drive is
// reported through the error codes); null when it or one function is
// missing. Safe from any thread.
const CdioLibrary* GetCdioLibrary();

}  // namespace audiolib
