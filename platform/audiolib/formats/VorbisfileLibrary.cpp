/*
 * Fills the libvorbisfile function table once, on the first call, and keeps the outcome, null
 * included, for later ones.
 */
#include "platform/audiolib/formats/VorbisfileLibrary.h"

namespace audiolib {

const VorbisfileLibrary* GetVorbisfileLibrary()
{
    static const VorbisfileLibrary* const library = OpenKeptLibrary<VorbisfileLibrary>(
        "libvorbisfile.so.3",
        [](void* library, VorbisfileLibrary& table) { return true QUORIX_VORBISFILE_FUNCTIONS(QUORIX_LAZY_RESOLVE); });
    return library;
}

}  // namespace audiolib
