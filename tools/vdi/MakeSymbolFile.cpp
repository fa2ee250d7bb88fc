// Writes the symbol information of a linked program, with addresses
// relative to its load base, under the program's build number.
//   quorix_make_symbols <executable> <output .vdi>
#include "runtime/crash/CrashBuild.h"
#include "tools/vdi/ElfImage.h"
#include "tools/vdi/SymbolNames.h"
#include "tools/vdi/VdiFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <executable> <output.vdi>\n", argv[0]);
        return 2;
    }
    ElfImage image;
    std::string error;
    if (!image.Load(argv[1], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<SymbolSegment> segments;
    for (const auto& [start, length] : image.ExecutableSegments())
        segments.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(length)});
    std::vector<SymbolFunction> functions;
    for (const ElfImage::Function& function : image.Functions())
        functions.push_back({static_cast<uint32_t>(function.address), SymbolNames::Readable(function.name)});
    // Code without function symbols (the PLT stubs) is named by its section
    // rather than counted to the function before it.
    for (const ElfImage::Section& section : image.GetSections())
        if (section.executable && section.address)
            functions.push_back({static_cast<uint32_t>(section.address), section.name});
    if (!VdiFile::WriteFile(argv[2], VdiFile::BuildSymbolFile(kProgramBuildNumber, functions, segments))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
