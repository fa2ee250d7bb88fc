#pragma once
// libcurl, opened on the first URL stream instead of at start: it and the
// libraries it pulls in (TLS, Kerberos, LDAP, SSH and more) would cost every
// start of the player about 5 MB for streams most runs never open.

#include <curl/curl.h>

namespace audiolib {

// The functions the stream connections call, without their "curl_" prefix
// (curl.h makes curl_easy_setopt a type-checking macro).
struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The library of the version we were built against, opened once and kept for
// the rest of the run; null when it or one function is missing. Safe from
// any thread.
const CurlLibrary* GetCurlLibrary();

}  // namespace audiolib
