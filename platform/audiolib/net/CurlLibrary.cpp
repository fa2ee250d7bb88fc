#include "platform/audiolib/net/CurlLibrary.h"

#include "platform/audiolib/LazyLibrary.h"

#include <memory>

namespace audiolib {

namespace {

std::unique_ptr<CurlLibrary> Load()
{
    // Never closed: a connection thread may run until the end of the run.
    void* const library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto curl = std::make_unique<CurlLibrary>();
    const bool complete = ResolveLazy(library, "curl_easy_init", curl->easy_init)
        && ResolveLazy(library, "curl_easy_setopt", curl->easy_setopt)
        && ResolveLazy(library, "curl_easy_perform", curl->easy_perform)
        && ResolveLazy(library, "curl_easy_cleanup", curl->easy_cleanup)
        && ResolveLazy(library, "curl_slist_append", curl->slist_append)
        && ResolveLazy(library, "curl_slist_free_all", curl->slist_free_all);
    return complete ? std::move(curl) : nullptr;
}

}  // namespace

const CurlLibrary* GetCurlLibrary()
{
    static const std::unique_ptr<CurlLibrary> library = Load();
    return library.get();
}

}  // namespace audiolib
