#include "platform/audiolib/formats/OpenmptLibrary.h"

#include <memory>

namespace audiolib {

namespace {

std::unique_ptr<OpenmptLibrary> Load()
{
    // Never closed: a module may play until the end of the run.
    void* const library = dlopen("libopenmpt.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto table = std::make_unique<OpenmptLibrary>();
    const bool complete = true QUORIX_OPENMPT_FUNCTIONS(QUORIX_LAZY_RESOLVE);
    return complete ? std::move(table) : nullptr;
}

}  // namespace

const OpenmptLibrary* GetOpenmptLibrary()
{
    // Never destroyed: the mixing thread may still use it while the program exits.
    static const OpenmptLibrary* const library = Load().release();
    return library;
}

}  // namespace audiolib
