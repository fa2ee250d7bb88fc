/*
 * Opens and initialises libmpg123 on the first call, in a static that is set once even among
 * threads, and keeps the result, null included.
 */
#include "platform/audiolib/formats/Mpg123Library.h"

namespace audiolib {

const Mpg123Library* GetMpg123Library()
{
    static const Mpg123Library* const library = [] {
        const Mpg123Library* opened = OpenKeptLibrary<Mpg123Library>(
            "libmpg123.so.0",
            [](void* library, Mpg123Library& table) { return true QUORIX_MPG123_FUNCTIONS(QUORIX_LAZY_RESOLVE); });
        if (opened)
            opened->mpg123_init();
        return opened;
    }();
    return library;
}

}  // namespace audiolib
