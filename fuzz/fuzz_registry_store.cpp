// The registry store's file: any text either parses, and then survives a
// format/parse round trip unchanged, or is refused.
#include "platform/win32/files/RegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegistryStore::Keys keys;
    if (!RegistryStore::Parse(std::string(reinterpret_cast<const char*>(data), size), keys))
        return 0;
    const std::string text = RegistryStore::Format(keys);
    RegistryStore::Keys again;
    if (!RegistryStore::Parse(text, again) || RegistryStore::Format(again) != text)
        std::abort();
    return 0;
}
