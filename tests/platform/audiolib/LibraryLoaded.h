#pragma once
// Whether a library is mapped into the process: the libraries opened when
// first needed (the sound card's, the CD reader's, the sound file reader's)
// are looked for by the tests of that.

#include <dlfcn.h>

inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

inline bool LibraryLoaded(const char* file)
{
    void* const handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
