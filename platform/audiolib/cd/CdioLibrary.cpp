#include "platform/audiolib/cd/CdioLibrary.h"

namespace audiolib {

const CdioLibrary* GetCdioLibrary()
{
    static const CdioLibrary* const library = [] {
        // The reader's library brings the CD-DA and the drive libraries with it.
        const CdioLibrary* opened =
            OpenKeptLibrary<CdioLibrary>("libcdio_paranoia.so.2", [](void* library, CdioLibrary& table) {
                return true QUORIX_CDIO_FUNCTIONS(QUORIX_LAZY_RESOLVE) &&
                       ResolveLazy(library, "cdio_loglevel_default", table.cdio_loglevel_default);
            });
        if (opened)
            *opened->cdio_loglevel_default = CDIO_LOG_ASSERT;
        return opened;
    }();
    return library;
}

}  // namespace audiolib
