#include "platform/audiolib/engine/SoxrLibrary.h"

#include <memory>

namespace audiolib {

namespace {

std::unique_ptr<SoxrLibrary> Load()
{
    // Never closed: a resampling channel may play until the end of the run.
    void* const library = dlopen("libsoxr.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto table = std::make_unique<SoxrLibrary>();
    const bool complete = true QUORIX_SOXR_FUNCTIONS(QUORIX_LAZY_RESOLVE);
    return complete ? std::move(table) : nullptr;
}

}  // namespace

const SoxrLibrary* GetSoxrLibrary()
{
    // Never destroyed: the mixing thread may still use it while the program exits.
    static const SoxrLibrary* const library = Load().release();
    return library;
}

}  // namespace audiolib
