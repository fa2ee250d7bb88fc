#include "platform/audiolib/net/CurlLibrary.h"

#include "platform/audiolib/LazyLibrary.h"

namespace audiolib {

const CurlLibrary* GetCurlLibrary()
{
    static const CurlLibrary* const library =
        OpenKeptLibrary<CurlLibrary>("libcurl.so.4", [](void* library, CurlLibrary& curl) {
            return ResolveLazy(library, "curl_easy_init", curl.easy_init) &&
                   ResolveLazy(library, "curl_easy_setopt", curl.easy_setopt) &&
                   ResolveLazy(library, "curl_easy_perform", curl.easy_perform) &&
                   ResolveLazy(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                   ResolveLazy(library, "curl_slist_append", curl.slist_append) &&
                   ResolveLazy(library, "curl_slist_free_all", curl.slist_free_all);
        });
    return library;
}

}  // namespace audiolib
