// Reads arbitrary bytes as an XPL playlist file: the header and block checks,
// then every record the count and the song block allow.

#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/Song.h"
#include "playlist/files/XPLFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XPLImage image;
    const char* error = nullptr;
    if (!XPL_ParseImage(std::string(reinterpret_cast<const char*>(data), size), image, error))
        return 0;
    XPL_ReadRecords(image, [](std::unique_ptr<CSong>) { return true; });
    return 0;
}
