#include "platform/audiolib/net/CurlLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace audiolib {

namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::unique_ptr<CurlLibrary> Load()
{
    // Never closed: a connection thread may run until the end of the run.
    void* const library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto curl = std::make_unique<CurlLibrary>();
    const bool complete = Resolve(library, "curl_easy_init", curl->easy_init)
        && Resolve(library, "curl_easy_setopt", curl->easy_setopt)
        && Resolve(library, "curl_easy_perform", curl->easy_perform)
        && Resolve(library, "curl_easy_cleanup", curl->easy_cleanup)
        && Resolve(library, "curl_slist_append", curl->slist_append)
        && Resolve(library, "curl_slist_free_all", curl->slist_free_all);
    return complete ? std::move(curl) : nullptr;
}

}  // namespace

const CurlLibrary* GetCurlLibrary()
{
    static const std::unique_ptr<CurlLibrary> library = Load();
    return library.get();
}

}  // namespace audiolib
