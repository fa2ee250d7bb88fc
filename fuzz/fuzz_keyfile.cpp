// Key files: any text parses, lookups of every parsed path find their entry,
// and loading over prepared keys (create clear) adds nothing.
#include "runtime/files/KeyFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The text is loaded twice: into an empty key file, whose entries are walked and looked up again
// by path, and into one holding a single prepared key, which must not gain others. A broken
// expectation aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    CKeyFile file;
    file.LoadFromText(text, true, true);

    DWORD position = 0;
    if (file.BeginIteration(position)) {
        do {
            for (int i = 0; i < file.GetEntryCount(position); ++i) {
                CString path;
                if (!file.GetEntryPath(position, i, path))
                    std::abort();
                const int bar = path.Find('|');
                // Only paths with one bar and text on both sides are looked up: "a|b" is, while
                // "|b", "a|" and "a|b|c" are not.
                if (bar > 0 && bar + 1 < path.GetLength() && path.Find('|', bar + 1) < 0 && !file.HasKey(path))
                    std::abort();
            }
        } while (file.Next(position));
        file.EndIteration();
    }

    CKeyFile prepared;
    prepared.GetOrAddEntry("QuorixLang|Language", false);
    prepared.LoadFromText(text, false, true);
    CStringList missing;
    prepared.ListMissing(missing, true);
    // One key was prepared, so a second missing one could only come from the load.
    if (missing.GetCount() > 1)
        std::abort();
    return 0;
}
