// Scans arbitrary text with the configuration language's four scanners: every
// text is consumed to its end, one token at a time.
#include "config/ConfigScanners.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ConfigScanners& scanners = ConfigScanners_Get();
    for (const ConfigScanner* scanner :
         {&scanners.m_Main, &scanners.m_Number, &scanners.m_BlockHead, &scanners.m_ValueSpec}) {
        const char* cursor = text.c_str();
        std::string token;
        while (ConfigScanner_NextToken(*scanner, &cursor, token) != -1)
            if (token.empty() || cursor > text.c_str() + text.size())
                std::abort();
    }
    return 0;
}
