/*
 * Resolves the resampler's soxr functions on the first call; the local static hands later calls
 * that same result, null included.
 */
#include "platform/audiolib/engine/SoxrLibrary.h"

namespace audiolib {

const SoxrLibrary* GetSoxrLibrary()
{
    static const SoxrLibrary* const library = OpenKeptLibrary<SoxrLibrary>(
        "libsoxr.so.0", [](void* library, SoxrLibrary& table) { return true QUORIX_SOXR_FUNCTIONS(QUORIX_LAZY_RESOLVE); });
    return library;
}

}  // namespace audiolib
