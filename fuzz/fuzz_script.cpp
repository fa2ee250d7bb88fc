// Any bytes as a command script handed over with "-execute=": read from its
// file, split into lines, tokenized and parsed into records that compose
// back. A script nests no further: its own "-execute=" stays a record.

#include "app/commands/CommandLine.h"
#include "tests/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = (quorix::test::RunFolder() / "script.xrc").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    std::vector<CString> lines;
    if (!CCommandLine::ReadScriptFile(path.c_str(), lines))
        std::abort();
    size_t bytes = 0;
    for (const CString& line : lines)
        bytes += static_cast<size_t>(line.GetLength());
    // A line gains at most the line end that replaces its comment.
    if (bytes > size + lines.size())
        std::abort();

    CCommandLine line;
    line.ParseArguments({CString("-execute=") + path.c_str()});
    for (int32_t i = 0; i < line.GetSize(); ++i)
        line.Compose(i);
    line.NeedsRunner();
    return 0;
}
