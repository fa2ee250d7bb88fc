/*
 * Opens libsndfile on the first call and returns that one result, table or null, to all later
 * callers.
 */
#include "platform/audiolib/formats/SndfileLibrary.h"

namespace audiolib {

const SndfileLibrary* GetSndfileLibrary()
{
    static const SndfileLibrary* const library =
        OpenKeptLibrary<SndfileLibrary>("libsndfile.so.1", [](void* library, SndfileLibrary& table) {
            return true QUORIX_SNDFILE_FUNCTIONS(QUORIX_LAZY_RESOLVE);
        });
    return library;
}

}  // namespace audiolib
