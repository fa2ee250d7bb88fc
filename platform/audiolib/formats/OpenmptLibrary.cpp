/*
 * Resolves the libopenmpt functions into one table on the first call; a failed attempt is kept
 * too, so null stays null.
 */
#include "platform/audiolib/formats/OpenmptLibrary.h"

namespace audiolib {

const OpenmptLibrary* GetOpenmptLibrary()
{
    static const OpenmptLibrary* const library =
        OpenKeptLibrary<OpenmptLibrary>("libopenmpt.so.0", [](void* library, OpenmptLibrary& table) {
            return true QUORIX_OPENMPT_FUNCTIONS(QUORIX_LAZY_RESOLVE);
        });
    return library;
}

}  // namespace audiolib
