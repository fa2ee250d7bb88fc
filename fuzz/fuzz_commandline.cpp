// Command lines and script files: any text tokenizes within its bytes,
// parses into records that compose back, and script texts split into lines;
// the tokenizer's own comment and line-end modes read any text too.
#include "app/commands/CommandLine.h"
#include "app/commands/StringTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    CStringTokenizer tokenizer(text);
    tokenizer.ResetSyntax();
    tokenizer.WordChars('a', 'z');
    tokenizer.WhitespaceChars(0, ' ');
    tokenizer.QuoteChar('"');
    tokenizer.eolSignificant = (size & 1) != 0;
    tokenizer.lowerCaseWords = true;
    for (size_t steps = 0; tokenizer.NextToken() != CStringTokenizer::TT_EOF; ++steps) {
        // Every token consumes at least one byte.
        if (steps > size)
            std::abort();
        tokenizer.ToString();
    }

    size_t bytes = 0;
    for (const CString& token : CCommandLine::Tokenize(text))
        bytes += static_cast<size_t>(token.GetLength());
    if (bytes > size)
        std::abort();

    CCommandLine line;
    line.Parse(CString(text));
    for (int32_t i = 0; i < line.GetSize(); ++i)
        line.Compose(i);
    line.NeedsRunner();

    for (const CString& script : CCommandLine::SplitScriptLines(text))
        CCommandLine::Tokenize(script.str());
    return 0;
}
