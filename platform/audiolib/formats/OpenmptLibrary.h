#pragma once
// libopenmpt, opened on the first tracker module instead of at start (see
// LazyLibrary.h): modules are rare in a playlist.

#include "platform/audiolib/LazyLibrary.h"

#include <libopenmpt/libopenmpt.h>

namespace audiolib {

// The functions the module source calls.
#define QUORIX_OPENMPT_FUNCTIONS(X)              \
    X(openmpt_module_create_from_memory2)        \
    X(openmpt_log_func_silent)                   \
    X(openmpt_error_func_ignore)                 \
    X(openmpt_module_destroy)                    \
    X(openmpt_module_get_duration_seconds)       \
    X(openmpt_module_get_metadata)               \
    X(openmpt_free_string)                       \
    X(openmpt_module_read_interleaved_float_stereo) \
    X(openmpt_module_set_position_seconds)       \
    X(openmpt_module_get_num_orders)             \
    X(openmpt_module_get_current_order)          \
    X(openmpt_module_get_current_row)            \
    X(openmpt_module_set_position_order_row)

struct OpenmptLibrary {
    QUORIX_OPENMPT_FUNCTIONS(QUORIX_LAZY_POINTER)
};

// The library of the version we were built against, opened once and kept
// for the rest of the run; null when it or one function is missing. Safe
// from any thread.
const OpenmptLibrary* GetOpenmptLibrary();

}  // namespace audiolib
